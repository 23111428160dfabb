// Small object managers for the tests of the object model: a persistent test class whose class
// number is chosen per object, a manager of it that keeps everything in its cache, and the
// manager of physical units (class 2) that the object model expects of the domain model.
#pragma once

#include <atomic>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Basicobjectmgr.h"
#include "Globalmgr.h"
#include "Testsupport.h"

// A persistent object with only the base properties, of any class number. Alive counts the
// instances, so that tests see which objects a manager deleted.
class TTestObject : public TBasicObject {
public:
    static inline std::atomic<int> Alive{0};

    explicit TTestObject(TBasicClass cls) : m_Cls(cls) {
        ++Alive;
        StartAutomatization();
        Reset();
    }
    TTestObject(const TTestObject& other) : TBasicObject(other), m_Cls(other.m_Cls) { ++Alive; }
    ~TTestObject() override { --Alive; }

    TBasicClass GetClass() const override { return m_Cls; }
    TAutomaticObject* InstanceOf() override { return new TTestObject(m_Cls); }

private:
    TBasicClass m_Cls;
};

// A manager whose storage is its cache. Counts the look-ups that references make.
class TTestObjectMgr : public TBasicObjectMgr {
public:
    explicit TTestObjectMgr(TBasicClass cls, bool reinit = true) : m_Cls(cls) {
        if (reinit) iReinit(false);
    }

    TBasicObject* iGetNewObject() override {
        if (m_FailNewAfter >= 0 && m_NewCalls++ >= m_FailNewAfter) throw std::runtime_error("sin objetos");
        return new TTestObject(m_Cls);
    }
    TBasicClass GetClass() const override { return m_Cls; }
    TBasicObject* GetObjectA(int32_t id, bool use) override {
        ++m_GetObjectACalls;
        return TBasicObjectMgr::GetObjectA(id, use);
    }
    bool ObjectExists(int32_t id, bool onlyCache) override {
        ++m_ObjectExistsCalls;
        return TBasicObjectMgr::ObjectExists(id, onlyCache);
    }
    bool SaveObject(TBasicObject* object) override {
        if (m_SaveResult) object->m_State = TBasicObject::StateStored;
        return m_SaveResult;
    }
    int SaveObjects(TBasicObjectList& objects) override { return static_cast<int>(objects.size()); }
    short DelObject(TBasicObject*, bool) override { return 0; }
    bool DelObjects(TObjectRefList&) override { return false; }
    int LoadObjects() override { return static_cast<int>(CacheSize()); }

    // Registers a new object with that identifier and code (one use, held by the cache).
    TBasicObject* Add(int32_t id, const std::string& code) {
        auto object = std::make_unique<TTestObject>(m_Cls);
        object->SetRef(id);
        object->SetCode(code);
        if (!RegisterObject(object.get())) return nullptr;
        return object.release();
    }
    int16_t Uses(int32_t id) {
        TBasicObject* object = TBasicObjectMgr::GetObjectA(id, false);
        return object ? object->m_UseCount : -999;
    }

    std::atomic<int> m_GetObjectACalls{0};
    std::atomic<int> m_ObjectExistsCalls{0};
    bool m_SaveResult = true;
    int m_FailNewAfter = -1; // iGetNewObject throws from this call on (-1: never)
    int m_NewCalls = 0;

private:
    TBasicClass m_Cls;
};

// The manager of physical units (class 2) of the tests.
class TTestUnityMgr : public TTestObjectMgr {
public:
    TTestUnityMgr() : TTestObjectMgr(bcUnidadFisica) {}
};

// Other tests register their own classes under the same class numbers (an employee class with
// more properties, say). Clears the descriptor lists of the classes on construction and again on
// destruction, so that neither side finds the other's descriptors. Declare it before the objects
// of those classes, so that it outlives them.
class ScopedClassLists {
public:
    ScopedClassLists(std::initializer_list<TBasicClass> classes) : m_Classes(classes) { Reset(); }
    ~ScopedClassLists() { Reset(); }

private:
    void Reset() {
        for (TBasicClass cls : m_Classes)
            TAutomaticObject::ResetList(cls);
    }
    std::vector<TBasicClass> m_Classes;
};

// Points the working folder and the environment file at a fresh temporary folder, and puts the
// previous environment file back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() : m_Previous(TGlobalMgr::Instance().GetFileEnv()) {
        TGlobalMgr::Instance().SetFileEnv(File());
    }
    ~ScopedEnvironment() { TGlobalMgr::Instance().SetFileEnv(m_Previous); }
    std::string File() const { return m_Dir.File("Enviroment.xml"); }

private:
    ScopedWorkDir m_Dir;
    std::string m_Previous;
};
