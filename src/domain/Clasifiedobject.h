// One membership of an object in a node of the classification tree: the node, the object's
// class and identifier, and copies of the object's code and description for display. It is a
// reflective object of class 6 with no identity of its own.
//
// Memberships are shared: the database manager's cache, a client manager's cache, the visible
// list and the sets handed to callers hold the same instances through shared pointers, so one
// dropped from one set never dangles in another. NODE, CLASS and ID are the key of every set:
// they must not change while a membership sits in a set (see TClasifyMgrCom::ClasifyObjects for
// the one supported way of moving a membership to another node).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Automaticobject.h"

class TClasifiedObject : public TAutomaticObject {
public:
    // Node 0, class 1, object 0, empty code and description.
    TClasifiedObject();
    TClasifiedObject(int32_t node, TBasicClass cls, int32_t id);
    TClasifiedObject(const TClasifiedObject& other) = default;
    TClasifiedObject& operator=(const TClasifiedObject& other) = default;

    TAutomaticObject* InstanceOf() override;

    int32_t GetNode() const { return m_Node; }
    void SetNode(const int32_t& node) { m_Node = node; }
    TBasicClass GetClass() const { return m_Class; }
    void SetClass(const TBasicClass& cls) { m_Class = cls; }
    int32_t GetRef() const { return m_ID; }
    void SetRef(const int32_t& id) { m_ID = id; }
    std::string GetCode() const { return m_Code; }
    void SetCode(const std::string& code) { m_Code = code; }
    std::string GetDescription() const { return m_Description; }
    void SetDescription(const std::string& description) { m_Description = description; }

    // 1: the description; 2: the code, "  (", the description and ")"; otherwise the code.
    std::string GetShowCode(short mode) const;

protected:
    // Files NODE, CLASS, ID, CODEX and DESCRIPTION under class 6, once.
    void iStartAutomatization() override;

private:
    int32_t m_Node = 0;
    TBasicClass m_Class = static_cast<TBasicClass>(1);
    int32_t m_ID = 0;
    std::string m_Code;
    std::string m_Description;
};

using TClasifiedPtr = std::shared_ptr<TClasifiedObject>;

// The key of a membership in the order of ObjClasif_Minor.
struct TClasifiedKey {
    TBasicClass Class;
    int32_t Node;
    int32_t ID;
};

// The order of every membership set: by class (as a signed byte), then node, then object.
// Code and description take no part, so a set holds one membership per object and node.
// Transparent: sets can be searched by TClasifiedKey without making a membership.
struct ObjClasif_Minor {
    using is_transparent = void;
    static TClasifiedKey Key(const TClasifiedObject& m) { return {m.GetClass(), m.GetNode(), m.GetRef()}; }
    static bool Less(const TClasifiedKey& a, const TClasifiedKey& b) {
        const int8_t ca = static_cast<int8_t>(a.Class), cb = static_cast<int8_t>(b.Class);
        if (ca != cb) return ca < cb;
        if (a.Node != b.Node) return a.Node < b.Node;
        return a.ID < b.ID;
    }
    bool operator()(const TClasifiedPtr& a, const TClasifiedPtr& b) const { return Less(Key(*a), Key(*b)); }
    bool operator()(const TClasifiedPtr& a, const TClasifiedKey& b) const { return Less(Key(*a), b); }
    bool operator()(const TClasifiedKey& a, const TClasifiedPtr& b) const { return Less(a, Key(*b)); }
};

// A set of memberships in the order of ObjClasif_Minor.
using TClasifiedSet = std::set<TClasifiedPtr, ObjClasif_Minor>;
