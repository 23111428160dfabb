/*
 * Fills the slots of WindowServices, so that callers can open pickers, editors and viewers without
 * knowing the window classes. An editor is made, run modally and destroyed by three separate calls
 * that share only its reference. A viewer is made inside a panel and can later be given another
 * object. RemoveEditorServices empties the same slots, and the two lists have to stay matched.
 */
#include "Editorservices.h"

#include <algorithm>

#include <QLabel>
#include <QPointer>

#include "Allowedclassview.h"
#include "Frmbasiceditor.h"
#include "Fbasicobjectedit.h"
#include "Frmselectobject.h"
#include "Windowservices.h"

void InstallEditorServices() {
    WindowServices.OnShowAllowedClasses = [](TWindowRef parent, TAllowedClassList* list) {
        ShowAllowedClassList(static_cast<QWidget*>(parent), list);
    };
    WindowServices.OnSelObject = [](const std::string& caption, const TBasicObjectList& objects, int32_t& id,
                                    bool allowNode) { return TSelObject::SelObject(caption, objects, id, allowNode); };
    WindowServices.OnSelNode = [](const std::string& title, TBasicClass cls, int32_t& id, std::string& name) {
        return TSelObject::SelNode(title, cls, id, name);
    };
    WindowServices.OnMakeEditor = [](const TEditorRequest& request) -> TWindowRef {
        auto* editor = TForm::Create<TBasicObjectEdit>(static_cast<QWidget*>(request.Owner), request.Object, request.Subclass);
        if (request.Width > 0 && request.Height > 0) editor->resize(request.Width, request.Height);
        // The larger minimum wins: asked for 600 over the editor's own 400 gives 600, asked for
        // 300 leaves 400. A side left at 0 keeps the editor's minimum.
        if (request.MinWidth > 0 || request.MinHeight > 0)
            editor->SetConstraints(std::max(request.MinWidth, editor->MinWidth()), std::max(request.MinHeight, editor->MinHeight()));
        // The other slots cast the reference back to TBasicEditor, so it has to be stored as
        // exactly that base and not as the derived type.
        return static_cast<TBasicEditor*>(editor);
    };
    WindowServices.OnRunEditor = [](TWindowRef ref, short mode) {
        auto* editor = static_cast<TBasicEditor*>(ref);
        // The controls are created before the mode is set and the window runs.
        if (auto* objectEditor = dynamic_cast<TBasicObjectEdit*>(editor)) objectEditor->CreateControls();
        editor->Edit(static_cast<TEditType>(mode));
        editor->ShowModal();
    };
    WindowServices.OnMakeViewer = [](TWindowRef panel, TBasicObject* object) -> TWindowRef {
        auto* site = static_cast<QWidget*>(panel);
        // The shared status bar is remembered before the viewer is built and put back afterwards,
        // so an embedded viewer does not take it from the window around it. The QPointer turns
        // null if the bar dies meanwhile.
        QPointer<TStatusBar> shared = TBasicForm::m_StatusBar;
        auto* viewer = TForm::Create<TBasicObjectEdit>(site, object, bsGenerico);
        viewer->KeepMenuToItself();
        viewer->MyManualDock(site, false);
        viewer->CreateControls();
        viewer->PanelButtons->hide();
        viewer->eLabelTitulo->hide();
        viewer->LeaveSharedStatusBar();
        TBasicForm::m_StatusBar = shared;
        viewer->Show();
        return static_cast<TBasicEditor*>(viewer);
    };
    WindowServices.OnSetViewerObject = [](TWindowRef ref, TBasicObject* object) {
        // The caller's reference can outlive the viewer, so it is checked against the living
        // editors before any cast. An editor of another kind is ignored.
        if (!TBasicEditor::IsLiving(ref)) return;
        if (auto* viewer = dynamic_cast<TBasicObjectEdit*>(static_cast<TBasicEditor*>(ref))) viewer->SetObject(object, true);
    };
    WindowServices.OnDestroyEditor = [](TWindowRef editor) {
        // An editor that freed itself when it closed is already on its way out.
        if (TBasicEditor::IsLiving(editor)) static_cast<TBasicEditor*>(editor)->Free();
    };
}

void RemoveEditorServices() {
    WindowServices.OnShowAllowedClasses = nullptr;
    WindowServices.OnSelObject = nullptr;
    WindowServices.OnSelNode = nullptr;
    WindowServices.OnMakeEditor = nullptr;
    WindowServices.OnRunEditor = nullptr;
    WindowServices.OnDestroyEditor = nullptr;
    WindowServices.OnMakeViewer = nullptr;
    WindowServices.OnSetViewerObject = nullptr;
}
