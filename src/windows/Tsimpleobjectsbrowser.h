// TSimpleObjectsBrowser: the list window of one simple catalogue (professions, tasks, turns,
// presence codes): the objects browser of class 11 restricted to the active entries of one
// subclass, creating its new entries in that subclass. The window registry gives it the subclass
// of the main-window command that opens it.
#pragma once

#include "Tobjectsbrowser.h"

class TSimpleObjectsBrowser : public TObjectsBrowser {
    Q_OBJECT
public:
    TSimpleObjectsBrowser(QWidget* owner, TBasicClass cls);

    // The subclass listed; the caption and the title become its plural name, and rows shown
    // already are listed again.
    void SetSubClass(TBasicSubclass subclass) override;
    TBasicSubclass GetSubClass() const { return m_SubClass; }

    bool iGetObjectList(TBasicObjectList& out) override;
    TBasicObject* iGetNewObject(TBasicClass cls) override;
    bool iListsObject(TBasicObject* object) override;

protected:
    void InitForm() override;

private:
    TBasicSubclass m_SubClass = bsGenerico;
};

// Fills the program's window slot of the catalogue browsers.
void InstallSimpleObjectsBrowser();
