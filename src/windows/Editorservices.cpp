#include "Editorservices.h"

#include "Allowedclassview.h"
#include "Frmbasiceditor.h"
#include "Windowservices.h"

void InstallEditorServices() {
    WindowServices.OnShowAllowedClasses = [](TWindowRef parent, TAllowedClassList* list) {
        ShowAllowedClassList(static_cast<QWidget*>(parent), list);
    };
    WindowServices.OnDestroyEditor = [](TWindowRef editor) {
        // An editor that freed itself when it closed is already on its way out.
        if (TBasicEditor::IsLiving(editor)) static_cast<TBasicEditor*>(editor)->Free();
    };
}
