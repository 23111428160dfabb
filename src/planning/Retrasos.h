// A delay of an employee in a plan (class 29, "Retraso"): a start, a duration, the plan, the
// employee, optionally the post, and a comment. Delays are rows of RETRASOS_TB; the presence
// confrontation makes them from the marks, the planning windows' delay dialog stores them one by
// one, and the list windows of auxiliary rows show them.
//
// Properties, in registration order (all but CLASS listed; CLASS has no setter, so the stored row
// holds the other six, in this order):
//   CLASS        the class number (29)
//   ID_PLANN     the plan; shown as its code           ID_WORKER  the employee; shown as his code
//   INICIO       the start (a date)                     DURATION   the length (a time of day)
//   ID_POST      the post, 0 for none; shown as its code
//   DESCRIPTION  the comment
// The start and the length are held as whole seconds and given as platform date-times (seconds /
// 86400). The plan manager registers the properties when it is built.
#pragma once

#include <cstdint>
#include <string>

#include "Datetime.h"
#include "Fecha.h"
#include "Propauxmgr.h"

class TRetraso : public TPropaux {
public:
    static constexpr TBasicClass Class = bcRetraso;
    static constexpr const char* Table = "RETRASOS_TB";

    // Identifiers 0, start and duration zero, empty comment.
    TRetraso() = default;
    // Identifiers 0, the start and the duration (its type byte kept), empty comment.
    TRetraso(TFecha start, TDuration duration) : m_Inicio(start), m_Duration(duration) {}
    ~TRetraso() override;

    TBasicClass GetClass() const override { return Class; }
    std::string GetTableName() const override { return Table; }
    TAutomaticObject* InstanceOf() override { return new TRetraso; }

    int32_t GetIDPlann() const { return m_IDPlann; }
    void SetIDPlann(const int32_t& id) { m_IDPlann = id; }
    int32_t GetIDWorker() const { return m_IDWorker; }
    void SetIDWorker(const int32_t& id) { m_IDWorker = id; }
    int32_t GetIDPost() const { return m_IDPost; }
    void SetIDPost(const int32_t& id) { m_IDPost = id; }
    std::string GetDescription() const { return m_Description; }
    void SetDescription(const std::string& text) { m_Description = text; }
    // The start as a date-time; set in whole seconds.
    TDateTime GetInicio() const { return m_Inicio.AsDateTime(); }
    void SetInicio(const TDateTime& start) { m_Inicio.SetValue(start); }
    // The length as a fraction of days; set in whole seconds, with duration type 3.
    TDateTime GetDuration() const { return TDateTime(m_Duration.AsDays()); }
    void SetDuration(const TDateTime& length) { m_Duration = TDuration(length); }
    TFecha GetStart() const { return m_Inicio; }
    TDuration GetLength() const { return m_Duration; }

    // The codes of the plan (class 21), employee (class 14) and post (class 12) the identifiers
    // name; "<N/A>" when it cannot be loaded (0 included).
    std::string GetPlannStr() const;
    std::string GetWorkerStr() const;
    std::string GetPostStr() const;

protected:
    void iStartAutomatization() override;

private:
    int32_t m_IDPlann = 0;
    int32_t m_IDWorker = 0;
    TFecha m_Inicio;
    TDuration m_Duration;
    int32_t m_IDPost = 0;
    std::string m_Description;
};
