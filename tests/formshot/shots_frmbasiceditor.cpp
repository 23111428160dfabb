// Pictures of the base editor in edit mode with a change made, and of the allowed-class check
// list of a user as the user editor shows it.
#include "Allowedclasslist.h"
#include "Allowedclassview.h"
#include "Formshots.h"
#include "Frmbasiceditor.h"
#include "User.h"

namespace shots_frmbasiceditor {

TFormShotRegistrar shotEditing("frmbasiceditor_edicion", [] {
    auto* editor = TForm::Create<TBasicEditor>();
    editor->Edit(4);
    editor->evChanged(nullptr);
    editor->iUpDateCaption();
    editor->eSetHintMessage("Editando");
    QImage image = GrabWindow(editor);
    editor->Free();
    return image;
});

TFormShotRegistrar shotClasses("frmbasiceditor_clases", [] {
    TUser().StartAutomatization();
    TUser user;
    user.SetAllowedClass((1 << 7) | (1 << 12) | (1 << 14));
    TAllowedClassList list;
    list.Bind(&user, nullptr, true, nullptr);
    auto* editor = TForm::Create<TBasicEditor>();
    editor->resize(340, 480);
    editor->Edit(4);
    editor->iUpDateCaption();
    ShowAllowedClassList(editor->eEditPanel, &list);
    QImage image = GrabWindow(editor);
    editor->Free();
    return image;
});

} // namespace
