// Managers whose objects live in their cache, for the tests, benchmarks and fuzz targets that
// need posts and employees without a database: the manager registers its class's properties as
// the real managers do. Also a post class with only what employees read of posts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automaticobject.h"
#include "Basicobject.h"
#include "Complexproperty.h"
#include "Testunitymgr.h"

// Objects of class T (with SetProfessions) kept in the cache under class Cls.
template <class T, TBasicClass Cls> class TTestCacheMgr : public TTestObjectMgr {
public:
    // Without reinit the manager leaves the environment file alone (no default objects).
    explicit TTestCacheMgr(bool reinit = true) : TTestObjectMgr(Cls, reinit) { T().StartAutomatization(); }
    TBasicObject* iGetNewObject() override { return new T; }
    // Registers a new object with that identifier, code and professions; null when refused.
    T* Add(int32_t id, const std::string& code, int32_t professions) {
        auto object = std::make_unique<T>();
        object->SetRef(id);
        object->SetCode(code);
        object->SetProfessions(professions);
        if (!RegisterObject(object.get())) return nullptr;
        return object.release();
    }
};

// A post: only the base properties and PROFESSIONS, which is all employees read of posts.
class TTestPost : public TBasicObject {
public:
    TTestPost() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcPlaza; }
    TAutomaticObject* InstanceOf() override { return new TTestPost; }
    TSmartRef GetProfessions() const { return m_Professions; }
    void SetProfessions(const TSmartRef& value) { m_Professions = value; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(bcPlaza)) return;
        TBasicObject::iStartAutomatization();
        auto* professions = new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "PROFESSIONS",
                                                             &TTestPost::GetProfessions, &TTestPost::SetProfessions);
        professions->m_Class = bcObjetoAuxiliar;
        AddAutomaticProperty(bcPlaza, professions);
    }

private:
    TSmartRef m_Professions;
};

// The posts of the tests, kept in the cache.
using TTestPostMgr = TTestCacheMgr<TTestPost, bcPlaza>;
