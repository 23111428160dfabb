/*
 * Prepares the weekly report of a list of objects and tests periods against the view window, read
 * from RutinasFecha at each call. In ShowWeeklyReport the expand callback supplies the objects,
 * ReportPoints labels them and keys them by reference, and WindowServices receives the result. The
 * point managers are the listed objects themselves, not copies, so labelling writes into those
 * objects.
 */
#include "Pointobjects.h"

#include "Clasifymgrc.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Translate.h"

TListPointsMgr ReportPoints(const TBasicObjectList& objects, const TReportTexts& texts) {
    TListPointsMgr points;
    for (TBasicObject* object : objects) {
        auto* manager = dynamic_cast<TBasicPointMgr*>(object);
        if (!manager) continue;
        const std::array<std::string, 3> lines = texts(object);
        manager->m_Id = static_cast<uint32_t>(object->GetRef());
        manager->m_Code = lines[0];
        manager->m_Code2 = lines[1];
        manager->m_Group1 = lines[2];
        // Should two objects share a reference, the later one in the list takes the entry.
        points[object->GetRef()] = manager;
    }
    return points;
}

void ClasifyInStructure(TBasicObject* object) {
    // Does nothing for a null object or while there is no classification manager.
    if (ClasifyMgrC && object) ClasifyMgrC->ClasifyObject(bcEstructura, object);
}

bool Overlaps(const TFecha& from, const TFecha& to, const TFecha& first, const TFecha& last) {
    // Both ends count: a period ending on 10 January meets one that starts that day, whatever
    // their times.
    return to.Date() >= first.Date() && from.Date() <= last.Date();
}

bool InViewWindow(const TFecha& from, const TFecha& to) {
    return Overlaps(from, to, RutinasFecha::StartViewDate, RutinasFecha::EndViewDate);
}

std::string OutOfViewWindowText(const std::string& what, const std::string& outside, const TFecha& from,
                                const TFecha& to) {
    using Transport::Translate;
    const TFecha start = RutinasFecha::StartViewDate, end = RutinasFecha::EndViewDate;
    // The short wording needs a window that runs exactly from the first to the last day of one
    // year; a window from 1 January to 30 June is given by its two dates.
    const bool oneYear = start.Year() == end.Year() && start.Date() == start.StartOfYear().Date() &&
                         end.Date() == end.EndOfYear().Date();
    const std::string window =
        oneYear ? Translate("del año de visualización") + " " + std::to_string(start.Year())
                : Translate("del período de visualización") + " " + start.ToString("dd/mm/yyyy") + " - " +
                      end.ToString("dd/mm/yyyy");
    return Translate(what) + ", " + Translate("del") + " " + from.ToString("dd/mm/yyyy") + " " + Translate("al") +
           " " + to.ToString("dd/mm/yyyy") + ", " + Translate(outside) + " " + window;
}

void ShowWeeklyReport(TWindowRef owner, const std::string& loading,
                      const std::function<TBasicObjectList(const TFecha& first, const TFecha& last)>& expand,
                      const TReportTexts& texts, const std::string& title, TTimePointType type) {
    if (MessagesMgr) MessagesMgr->ShowMessage(Transport::Translate(loading));
    const TBasicObjectList objects = expand(RutinasFecha::StartViewDate, RutinasFecha::EndViewDate.IncDay(1));
    // The texts callback runs inside ReportPoints, so this status is showing while the rows are
    // labelled.
    if (MessagesMgr) MessagesMgr->ShowMessage(Transport::Translate("Cargando datos del reporte"));
    WindowServices.ReportOrganize(owner, Transport::Translate(title), type, ReportPoints(objects, texts));
}
