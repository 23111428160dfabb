// Planning parameters: what one planning run or plan edit is to do.
//
// The client fills one for each command; the planning run receives the object itself, a plan
// service its object XML (TXMLStream::WriteObject / ReadObject with class 25, identifier lists
// written as their identifiers joined by ";"). The fifteen reflective properties are its whole
// content and its whole text form:
//   ID_PLANN            the plan to plan or edit (0)
//   START_DATE          first instant of the operation's interval (0)
//   END_DATE            end of the interval, exclusive: the day after the last planned day (0)
//   CANCHANGESCHEDULE   covering may move a free slot to another daily schedule of the same
//                       length (false)
//   REASSIGNPOSTS       tasks freed by an edit may be covered again at once (true)
//   INMEDIATESAVE       true: the edit takes the plan's edit lock and stores the plan at once;
//                       false: it changes only the plan's working copy (false)
//   ISPLANIFY           true: full planning; false: reorganisation of the existing plan (true)
//   OPERATION           planning one object: true include it, false exclude it (false)
//   OBJECTCLASS         class of the object of the edit: 12 post, 14 employee (0)
//   ID_OBJECT1          the employee or post of the edit (0)
//   ID_OBJECT2          a second identifier (the staff-movement command puts the movement's) (0)
//   DATO1               text argument: an incidence's cycle-point text, a movement's text ("")
//   DATO2               a second text argument ("")
//   ACTIVITIESLIST      post identifiers (empty)
//   WORKERSLIST         employee identifiers (empty)
#pragma once

#include <cstdint>
#include <string>

#include "Automaticobject.h"

class TParamsAlgorithm : public TAutomaticObject {
public:
    static constexpr TBasicClass Class = bcParametrosAlgoritmo;

    // The defaults above. Registers the properties of class 25 when they are not registered yet.
    TParamsAlgorithm();
    // Every property copied from the other through the reflective copy of class 25.
    TParamsAlgorithm(const TParamsAlgorithm& other);
    TParamsAlgorithm& operator=(const TParamsAlgorithm& other);
    ~TParamsAlgorithm() override;

    TBasicClass GetClass() const { return Class; }

    int32_t GetPlann() const { return m_Plann; }
    void SetPlann(const int32_t& plan) { m_Plann = plan; }
    TFecha GetFromDate() const { return m_FromDate; }
    void SetFromDate(const TFecha& date) { m_FromDate = date; }
    TFecha GetToDate() const { return m_ToDate; }
    void SetToDate(const TFecha& date) { m_ToDate = date; }
    bool GetCanChangeSchedule() const { return m_CanChangeSchedule; }
    void SetCanChangeSchedule(const bool& value) { m_CanChangeSchedule = value; }
    bool GetReassignPosts() const { return m_ReassignPosts; }
    void SetReassignPosts(const bool& value) { m_ReassignPosts = value; }
    bool GetInmediateSave() const { return m_InmediateSave; }
    void SetInmediateSave(const bool& value) { m_InmediateSave = value; }
    bool IsPlanify() const { return m_IsPlanify; }
    void SetIsPlanify(const bool& value) { m_IsPlanify = value; }
    bool GetOperation() const { return m_Operation; }
    void SetOperation(const bool& value) { m_Operation = value; }
    TBasicClass GetObjClass() const { return m_ObjClass; }
    void SetObjClass(const TBasicClass& cls) { m_ObjClass = cls; }
    int32_t GetObject1() const { return m_Object1; }
    void SetObject1(const int32_t& id) { m_Object1 = id; }
    int32_t GetObject2() const { return m_Object2; }
    void SetObject2(const int32_t& id) { m_Object2 = id; }
    std::string GetDato1() const { return m_Dato1; }
    void SetDato1(const std::string& text) { m_Dato1 = text; }
    std::string GetDato2() const { return m_Dato2; }
    void SetDato2(const std::string& text) { m_Dato2 = text; }
    // The lists are answered as copies.
    TObjectRefList GetActivities() const { return m_Activities; }
    void SetActivities(const TObjectRefList& ids) { m_Activities = ids; }
    TObjectRefList GetWorkers() const { return m_Workers; }
    void SetWorkers(const TObjectRefList& ids) { m_Workers = ids; }

protected:
    void iStartAutomatization() override;

private:
    int32_t m_Plann = 0;
    TFecha m_FromDate;
    TFecha m_ToDate;
    bool m_CanChangeSchedule = false;
    bool m_ReassignPosts = true;
    bool m_InmediateSave = false;
    bool m_IsPlanify = true;
    bool m_Operation = false;
    TBasicClass m_ObjClass = static_cast<TBasicClass>(0);
    int32_t m_Object1 = 0;
    int32_t m_Object2 = 0;
    std::string m_Dato1;
    std::string m_Dato2;
    TObjectRefList m_Activities;
    TObjectRefList m_Workers;
};
