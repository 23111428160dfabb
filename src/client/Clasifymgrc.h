// The client manager of classification nodes (class 5, global ClasifyMgrC).
//
// Besides the client cache of nodes it keeps, through the classification mix-in, the client's
// own membership set (the model classification manager's entries, shared, plus those added by
// ClasifyObject) and the visibility filter that GetVisibles of every client manager obeys:
// employees and posts outside the filter node's subtree are hidden while the filter node is 28 or
// above. Deletions through any client manager take the object's memberships out of this set.
//
// Nodes below 28 head the trees of the classes of that number (2 unit families, 18 schedule
// sequences, 27 the structure).
//
// Property hooks: "NUMERATOR" and "DENOMINATOR" of class 5 get the family picker.
#pragma once

#include <cstdint>

#include "Basicobjectmgrc.h"
#include "Clasifymgrcom.h"

// A tree control that the classification windows fill (the window layer adapts its widget).
class TClasifyTreeView : public TClasifyTree {
public:
    virtual size_t Count() const = 0;
    // The node of every item that holds one, in item order.
    virtual TBasicObjectList ItemNodes() const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Clear() = 0;
    virtual void SortAlphabetically() = 0;
};

class TClasifyMgrC : public TBasicObjectMgrC, public TClasifyMgrCom {
public:
    // The root of the unit families.
    static constexpr int32_t FamiliesRoot = 2;

    TClasifyMgrC();
    // Clears ClasifyMgrC when it names this manager.
    ~TClasifyMgrC() override;

    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcClasificacion; }
    // Empties the node cache and the membership set (deleting nothing); the filter is kept.
    void Reset() override;
    // ReloadClasify(1, true); the number of cached nodes.
    int LoadObjects() override;
    // Hands the list to the model manager when at least one node carries edit marks; else 0.
    int SaveObjects(TBasicObjectList& nodes) override;

    // Adds the membership (or refreshes the code and description of the one held); true when
    // it was new.
    bool ClasifyObject(int32_t node, TBasicObject* object);
    // The client's memberships of the object become the model classification's: those the
    // model gained (a saved object that its manager classified) join, those it lost leave.
    void ActualizeObject(TBasicClass cls, int32_t id);
    // Fetches every node and refills the membership set from the model classification; the
    // visibility filter is recomputed. The node and the flag do not narrow what is reloaded.
    bool ReloadClasify(int32_t node, bool flag);
    // Fills the tree with the root and its subtree (no members); `nodes` gets the node of every
    // item in item order.
    void GetTreeClasify(int32_t root, TClasifyTreeView* tree, TBasicObjectList& nodes);
    // Adds the node with its visible members and its subtree; 1 when the node was found. The
    // employees among the members that the tree names by their name (those without a
    // description) are read first, in one go, when no cache holds them.
    int AddClasifyToTree(int32_t node, TClasifyTreeView* tree);
    // The classification window embedded in the owner.
    TWindowRef ShowNodes(TWindowRef owner, int32_t node);

    // The picker of a unit family for "NUMERATOR" and "DENOMINATOR".
    static short usrChangeFamily(void* control, TBasicClass cls, int32_t editedId, int32_t& value);

    // The class whose root node (2 to 27) heads the node's tree; 0 when none does.
    TBasicClass RootClassOf(TBasicObject* node);

protected:
    // A node passes with the right on class 5 or on the class whose root heads its tree.
    bool iMayChange(TBasicObject* object, int32_t id) override;

private:
    // Reads the employees of the node's subtree that a tree names by their name, when the model
    // does not cache them: a tree takes names from cached employees only.
    void iFetchNamedEmployees(int32_t node);
};

// The process's client classification manager, while the client layer stands.
extern TClasifyMgrC* ClasifyMgrC;
