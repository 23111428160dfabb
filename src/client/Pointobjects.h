// What the client managers of posts and employees share: the points of their weekly reports (each
// object's point manager labelled with its identifier and three text lines), their place in the
// structure and the view window that limits what browsers show.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "Basicobjectmgr.h"
#include "Windowservices.h"

// The three text lines of an object's row.
using TReportTexts = std::function<std::array<std::string, 3>(TBasicObject* object)>;

// The objects' point managers by identifier, labelled; objects that hold no points are left out.
TListPointsMgr ReportPoints(const TBasicObjectList& objects, const TReportTexts& texts);

// A weekly report over the view window: the status text `loading`, the objects expanded from the
// window's start to the day after its end, the status text "Cargando datos del reporte", then the
// report of their points of the type.
void ShowWeeklyReport(TWindowRef owner, const std::string& loading,
                      const std::function<TBasicObjectList(const TFecha& first, const TFecha& last)>& expand,
                      const TReportTexts& texts, const std::string& title, TTimePointType type);

// Classifies the object under the structure (node 27) in the client classification.
void ClasifyInStructure(TBasicObject* object);

// Whether the days from `from` to `to` meet the days from `first` to `last` (dates alone).
bool Overlaps(const TFecha& from, const TFecha& to, const TFecha& first, const TFecha& last);
// Whether the object's period [from, to] meets the view window, compared by days.
bool InViewWindow(const TFecha& from, const TFecha& to);
// Why a period keeps an object out of the lists: what it is ("su empleo"), its dates and that it
// stays out (`outside`, "queda fuera") of the window: "su empleo, del 01/01/2026 al 31/12/2026,
// queda fuera del año de visualización 2027" (a window of other than one year by its dates).
std::string OutOfViewWindowText(const std::string& what, const std::string& outside, const TFecha& from,
                                const TFecha& to);
