// Shared pieces of the plan tests: employees and posts with the properties the plan reads of
// them (FULLNAME, PROFESSIONS with its display text), cache-only managers of both classes, items
// and free tasks built in one line, and small readers of the XML the plan writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Complexproperty.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Testunitymgr.h"
#include "Xmldoc.h"

namespace plantest {

constexpr int64_t Day = 86400;
constexpr int64_t Hour = 3600;

// An employee (class 14) or post (class 12) carrying FULLNAME and PROFESSIONS; the professions'
// display text is "PROF-" + the number.
class TStaffObject : public TBasicObject {
public:
    explicit TStaffObject(TBasicClass cls) : m_Cls(cls) {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return m_Cls; }
    TAutomaticObject* InstanceOf() override { return new TStaffObject(m_Cls); }

    std::string GetFullName() const { return m_FullName; }
    void SetFullName(const std::string& name) { m_FullName = name; }
    TSmartRef GetProfessions() const { return m_Professions; }
    void SetProfessions(const TSmartRef& ref) { m_Professions = ref; }
    std::string GetProfessionsName() const { return "PROF-" + std::to_string(m_Professions.Value()); }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(m_Cls)) return;
        TBasicObject::iStartAutomatization();
        using S = TStaffObject;
        AddAutomaticProperty(m_Cls, new AutomaticProperty<std::string>(utString, "FULLNAME", &S::GetFullName,
                                                                      &S::SetFullName));
        auto* professions =
            new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "PROFESSIONS", &S::GetProfessions,
                                             &S::SetProfessions);
        professions->SetGetDatoStr(&S::GetProfessionsName);
        AddAutomaticProperty(m_Cls, professions);
    }

private:
    TBasicClass m_Cls;
    std::string m_FullName;
    TSmartRef m_Professions;
};

// A cache-only manager of employees or posts.
class TStaffMgr : public TTestObjectMgr {
public:
    explicit TStaffMgr(TBasicClass cls) : TTestObjectMgr(cls), m_Cls(cls) {}
    TBasicObject* iGetNewObject() override { return new TStaffObject(m_Cls); }
    TStaffObject* Add(int32_t id, const std::string& code, int32_t professions, const std::string& name = "") {
        auto object = std::make_unique<TStaffObject>(m_Cls);
        object->SetRef(id);
        object->SetCode(code);
        object->SetProfessions(professions);
        object->SetFullName(name);
        if (!RegisterObject(object.get())) return nullptr;
        return object.release();
    }

private:
    TBasicClass m_Cls;
};

// A new planned item [from, from + length) of the type on the post.
inline TItemPlann* Item(int64_t from, int64_t length, short type = tpTarea, int32_t post = 0) {
    auto* item = new TItemPlann();
    item->SetState(type);
    item->SetInicio(TFecha(from));
    item->SetDuration(TDuration(length));
    item->SetActivity(post);
    return item;
}

// A new free task [from, from + length) of the post, with its end.
inline TItemActivity* Task(int32_t post, int64_t from, int64_t length) {
    auto* task = new TItemActivity();
    task->SetActivity(post);
    task->SetInicio(TFecha(from));
    task->SetDuration(TDuration(length));
    task->RestartEnd();
    return task;
}

// Starts of a list of points.
inline std::vector<int64_t> Starts(const std::vector<TBasicPoint*>& points) {
    std::vector<int64_t> starts;
    for (const TBasicPoint* p : points)
        starts.push_back(p->StartValue());
    return starts;
}

inline void DeleteAll(std::vector<TBasicPoint*>& points) {
    for (TBasicPoint* p : points)
        delete p;
    points.clear();
}

// Parses a text the plan wrote; fails the test when it is not XML.
inline std::unique_ptr<pugi::xml_document> Parse(const std::string& text) {
    auto doc = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(text.c_str())) << text;
    return doc;
}

// The element names of the children of a node, in order.
inline std::vector<std::string> ChildNames(const pugi::xml_node& node) {
    std::vector<std::string> names;
    for (pugi::xml_node n = FirstElement(node); n; n = NextElement(n))
        names.push_back(n.name());
    return names;
}

} // namespace plantest
