// The classes of the database benchmarks (and of the import fuzz target): plain entities of a
// class, an employee with a calendar (reference), an incidence type (multiple reference), hours
// and a model flag, and a database-backed manager of each over a table of the caller's.
// Columns of the employee table: the base columns, CALENDAR INTEGER, INCIDENCE INTEGER,
// HOURS FLOAT, ISMODEL SMALLINT. The classes are stand-ins filed under the class numbers of the
// real ones: a manager holds its class number from before its prototype starts until after its
// objects are gone (bench/support/Registrations.h), and the objects of a class live no longer
// than their manager.
#pragma once

#include <string>

#include "../support/Registrations.h"
#include "Basicobjectmgrs.h"
#include "Complexproperty.h"

namespace benchworker {

template <TBasicClass C> class TBenchPlain : public TBasicObject {
public:
    TBenchPlain() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return C; }
    TAutomaticObject* InstanceOf() override { return new TBenchPlain<C>; }
};

class TBenchWorker : public TBasicObject {
public:
    TBenchWorker() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcEmpleado; }
    TAutomaticObject* InstanceOf() override { return new TBenchWorker; }
    int32_t GetCalendar() const { return m_Calendar; }
    void SetCalendar(const int32_t& v) { m_Calendar = v; }
    TSmartRef GetIncidence() const { return m_Incidence; }
    void SetIncidence(const TSmartRef& v) { m_Incidence = v; }
    double GetHours() const { return m_Hours; }
    void SetHours(const double& v) { m_Hours = v; }
    short GetIsModel() const { return m_IsModel; }
    void SetIsModel(const short& v) { m_IsModel = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(bcEmpleado)) return;
        TBasicObject::iStartAutomatization();
        auto* calendar = new AutomaticProperty<int32_t>(utReferencia, "CALENDAR", &TBenchWorker::GetCalendar,
                                                        &TBenchWorker::SetCalendar);
        calendar->m_Class = bcCalendario;
        AddAutomaticProperty(bcEmpleado, calendar);
        auto* incidence = new AutomaticProperty<TSmartRef>(
            utReferenciaMultiple, "INCIDENCE", &TBenchWorker::GetIncidence, &TBenchWorker::SetIncidence);
        incidence->m_Class = bcIncidencia;
        AddAutomaticProperty(bcEmpleado, incidence);
        AddAutomaticProperty(bcEmpleado,
                             new AutomaticProperty<double>(utDouble, "HOURS", &TBenchWorker::GetHours,
                                                           &TBenchWorker::SetHours));
        AddAutomaticProperty(bcEmpleado,
                             new AutomaticProperty<short>(utShort, "ISMODEL", &TBenchWorker::GetIsModel,
                                                          &TBenchWorker::SetIsModel));
    }

private:
    int32_t m_Calendar = 0;
    TSmartRef m_Incidence;
    double m_Hours = 0;
    short m_IsModel = 0;
};

// The registrations come first among the bases: they are taken back after the manager's own
// destructor has deleted its objects.
template <class T, TBasicClass C>
class TBenchMgr : private benchsupport::TRegistrations, public TBasicObjectMgrS {
public:
    explicit TBenchMgr(const std::string& table) : TRegistrations({C}) {
        m_MainTableName = table;
        T prototype;
        iReinit(false);
        iVerifyTables();
    }
    TBasicObject* iGetNewObject() override { return new T; }
    TBasicClass GetClass() const override { return C; }
};

} // namespace benchworker
