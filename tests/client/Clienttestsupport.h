// Shared pieces of the client-layer tests: scripted window services, a recorder of the change
// announcements, an in-memory model manager and a client manager over it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Basicobjectmgrc.h"
#include "Callbacksmgr.h"
#include "Messagesmgr.h"
#include "Simpleobject.h"
#include "Testunitymgr.h"
#include "Windowservices.h"

namespace clienttest {

// The messages pushed since the last call, oldest first.
inline std::vector<std::string> Messages() {
    std::vector<std::string> result;
    while (!MessagesMgr->GetMessages().empty())
        result.insert(result.begin(), MessagesMgr->PopLastMessage());
    return result;
}

// The window services for one test: pickers answer from a script (nothing scripted: cancel),
// message boxes and editors are recorded. Empties the services again at its end.
class TScriptedWindows {
public:
    struct TPick {
        std::string Caption;
        std::vector<int32_t> Ids; // the offered objects
        int32_t Preselected;
        bool AllowNode;
        TBasicClass Cls; // the node picker's class
    };
    struct TEditor {
        TEditorRequest Request;
        std::vector<short> Runs;
        bool Destroyed = false;
    };

    TScriptedWindows() {
        WindowServices.Clear();
        WindowServices.OnStopMsg = [this](const std::string& text) { Stops.push_back(text); };
        WindowServices.OnSelObject = [this](const std::string& caption, const TBasicObjectList& objects,
                                            int32_t& id, bool allowNode) {
            TPick pick{caption, {}, id, allowNode, static_cast<TBasicClass>(0)};
            for (TBasicObject* object : objects)
                pick.Ids.push_back(object->GetRef());
            Picks.push_back(pick);
            return Answer(id);
        };
        WindowServices.OnSelNode = [this](const std::string& title, TBasicClass cls, int32_t& id, std::string& name) {
            Picks.push_back({title, {}, id, false, cls});
            name = "nodo";
            return Answer(id);
        };
        WindowServices.OnMakeEditor = [this](const TEditorRequest& request) {
            Editors.push_back(std::make_unique<TEditor>());
            Editors.back()->Request = request;
            return static_cast<TWindowRef>(Editors.back().get());
        };
        WindowServices.OnRunEditor = [this](TWindowRef editor, short mode) {
            static_cast<TEditor*>(editor)->Runs.push_back(mode);
            if (RunThrows) throw std::runtime_error("fallo del editor");
        };
        WindowServices.OnDestroyEditor = [](TWindowRef editor) { static_cast<TEditor*>(editor)->Destroyed = true; };
    }
    ~TScriptedWindows() { WindowServices.Clear(); }

    // The next picker confirms this choice; nullopt cancels.
    void Choose(std::optional<int32_t> choice) { m_Answers.push_back(choice); }

    std::vector<std::string> Stops;
    std::vector<TPick> Picks;
    std::vector<std::unique_ptr<TEditor>> Editors;
    bool RunThrows = false;

private:
    bool Answer(int32_t& id) {
        if (m_Answers.empty()) return false;
        std::optional<int32_t> answer = m_Answers.front();
        m_Answers.pop_front();
        if (!answer) return false;
        id = *answer;
        return true;
    }
    std::deque<std::optional<int32_t>> m_Answers;
};

// The announcements of CallBacksMgr for some groups, while it lives.
class TCallRecorder {
public:
    struct TCall {
        void* Sender;
        int Type;
        int Group;
        int64_t Value;
        bool operator==(const TCall&) const = default;
    };
    explicit TCallRecorder(std::initializer_list<int16_t> groups) {
        for (int16_t group : groups)
            CallBacksMgr->Add(group, MakeCallBack(this, &TCallRecorder::On));
    }
    ~TCallRecorder() {
        while (CallBacksMgr->Free(MakeCallBack(this, &TCallRecorder::On))) {
        }
    }
    void On(void* sender, TCallbackType type, int16_t group, int64_t value) {
        Calls.push_back({sender, type, group, value});
    }
    std::vector<TCall> Calls;
};

// A model manager whose storage is its cache: it owns its objects, saves, deletes and imports as
// told, and lists as models the IDs of m_Models.
class TMemModelMgr : public TTestObjectMgr {
public:
    explicit TMemModelMgr(TBasicClass cls) : TTestObjectMgr(cls, false) {}

    bool SaveObject(TBasicObject* object) override {
        Saved.push_back(object);
        return TTestObjectMgr::SaveObject(object);
    }
    short DelObject(TBasicObject* object, bool) override {
        Deleted.push_back(object->GetRef());
        return DelResult;
    }
    bool DelObjects(TObjectRefList& ids) override {
        Deleted.insert(Deleted.end(), ids.begin(), ids.end());
        return DelResult > 0;
    }
    int GetObjectList(TBasicObjectList& objects, TBasicSubclass subclass, short filter, bool use) override {
        TTestObjectMgr::GetObjectList(objects, subclass, filter, use);
        if (subclass != bsGenerico)
            std::erase_if(objects, [&](TBasicObject* o) {
                auto* entry = dynamic_cast<TSimpleObject*>(o);
                return entry && entry->GetSubclass() != subclass;
            });
        if (filter > 0)
            std::erase_if(objects, [&](TBasicObject* o) { return (Models.count(o->GetRef()) > 0) != (filter == 1); });
        return static_cast<int>(objects.size());
    }
    int ImportFromXML(void*, unsigned int count, const std::string& xml, TBasicSubclass subclass) override {
        Imports.push_back(xml + "/" + std::to_string(count) + "/" + std::to_string(subclass));
        return ImportResult;
    }

    // Caches a catalogue entry of the list (for a manager of class 11).
    TSimpleObject* AddEntry(int32_t id, const std::string& code, TBasicSubclass subclass) {
        auto entry = std::make_unique<TSimpleObject>();
        entry->SetRef(id);
        entry->SetCode(code);
        entry->SetSubclass(subclass);
        if (!RegisterObject(entry.get())) return nullptr;
        return entry.release();
    }

    std::vector<TBasicObject*> Saved;
    std::vector<int32_t> Deleted;
    std::vector<std::string> Imports;
    std::set<int32_t> Models;
    short DelResult = 1;
    int ImportResult = 0;
};

// A client manager of any class over TTestObject; it may hide objects by ID.
class TTestClientMgr : public TBasicObjectMgrC {
public:
    explicit TTestClientMgr(TBasicClass cls) : m_Cls(cls) { iReinit(false); }
    TBasicObject* iGetNewObject() override { return new TTestObject(m_Cls); }
    TBasicClass GetClass() const override { return m_Cls; }
    bool VisibleObject(TBasicObject* object) override { return Hidden.count(object->GetRef()) == 0; }
    using TBasicObjectMgrC::iCached;

    std::set<int32_t> Hidden;

private:
    TBasicClass m_Cls;
};

} // namespace clienttest
