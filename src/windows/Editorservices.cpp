#include "Editorservices.h"

#include "Allowedclassview.h"
#include "Frmbasiceditor.h"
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
    WindowServices.OnDestroyEditor = [](TWindowRef editor) {
        // An editor that freed itself when it closed is already on its way out.
        if (TBasicEditor::IsLiving(editor)) static_cast<TBasicEditor*>(editor)->Free();
    };
}
