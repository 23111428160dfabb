// The generic editor and viewer of one persistent object of any class without an editor of its
// own: the base editor's cycle over a locked working copy saved through the client manager of
// the object's class, its properties laid out on property pages, the window titled after the
// class and the object's place in the classification.
#pragma once

#include <memory>

#include "Basicobject.h"
#include "Editproperties.h"
#include "Frmbasiceditor.h"

class TBasicObjectMgrC;

class TBasicObjectEdit : public TBasicEditor {
    Q_OBJECT
public:
    TBasicObjectEdit(QWidget* owner, TBasicObject* object, TBasicSubclass subclass);

    // Lays the pages out once; must run before the window is used.
    void CreateControls();
    // Shows another object (the browsers' side viewer).
    void SetObject(TBasicObject* object, bool force);
    void FormResize();

    std::string iGetConfigSection() override;
    void iUpDateCaption() override;
    bool iPrepareData() override;
    void iUnprepareData() override;
    void iRefreshControls() override;
    void iRefreshObject() override;
    void iGetHistoric(short step) override;
    void iSetControlsActivity(bool active) override;
    bool iActualizeData() override;
    bool iControlData(bool check) override;
    void iFlushPending() override;
    void iLeaveCell() override;

    TBasicObject* Object() const { return m_Object; }
    TBasicObject* WorkObject() const { return m_Work; }
    bool IsNewObject() const { return m_New; }
    bool Created() const { return m_Created; }
    TEditProperties* Properties() const { return m_Pages.get(); }

    TStringGrid* eMainGrid = nullptr;

protected:
    void InitForm() override;
    void DestroyForm() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Widens the edit panel, or the window, so that the grid reads well.
    void iFitGrid();

    TBasicObject* m_Object;
    TBasicObject* m_Work = nullptr;
    TBasicSubclass m_Subclass;
    TBasicObjectMgrC* m_Mgr = nullptr;
    bool m_New = false;
    std::unique_ptr<TEditProperties> m_Pages;
    bool m_EndDone = false;
    bool m_Created = false;
};
