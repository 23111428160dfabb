// Pictures of the users' list as the administrator opens it ("Sistema de usuarios") in the main
// window, of his account's editor with a new password being typed, and of the boxes that tell a
// refused value and a code another object holds.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

#include "Basicobjectmgrc.h"
#include "Clientstart.h"
#include "Editproperties.h"
#include "Fbasicobjectedit.h"
#include "Formshots.h"
#include "Frmlogs.h"
#include "Hoursrest.h"
#include "Propertygrid.h"
#include "Rutinasmsg.h"
#include "Shotconnection.h"
#include "User.h"
#include "Vardexapp.h"
#include "Windowservices.h"

namespace shots_users {

// The program's own wiring around a picture.
QImage InProgram(const std::function<QImage()>& take) {
    InstallProgram();
    QImage image = take();
    RemoveProgram();
    return image;
}

QImage UsersList() {
    TShotConnection program("users");
    TMain_Form* form = program.Main();
    form->resize(1000, 560);
    form->show();
    form->Action("Act_Users")->Execute();
    QApplication::processEvents();
    if (LogForm) LogForm->Hide();
    return GrabWindow(form);
}

// The administrator's account in its editor, its password cell open with a new one typed.
QImage PassWordEditor() {
    TShotConnection program("user-editor");
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(bcUsuario);
    TBasicObject* object = mgr->GetObjectS(LoginSetting::InitialUser, true);
    auto* editor = dynamic_cast<TBasicObjectEdit*>(static_cast<TBasicEditor*>(mgr->GetEditor(nullptr, object)));
    editor->CreateControls();
    editor->show();
    editor->Edit(4);
    QApplication::processEvents();
    editor->eMainGrid->SetRow(
        editor->Properties()->RowOf(TAutomaticObject::GetProperty(bcUsuario, "USRPASS")));
    editor->Properties()->EditBox()->setText("Nueva.Clave-7");
    QImage image = GrabWindow(editor);
    editor->Properties()->LeaveCell();
    editor->Free();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mgr->UnloadObject(object->GetRef(), false);
    return image;
}

QImage BoxOf(const std::function<void()>& ask) {
    TScriptedRunner scripted;
    scripted.Box(IDOK);
    WithRunner(scripted, ask);
    if (scripted.Boxes().empty()) return {};
    std::unique_ptr<QMessageBox> box(CreateMessageBox(scripted.Boxes().front()));
    return GrabWindow(box.get());
}

TFormShotRegistrar shotList("usuarios_lista", [] { return InProgram(UsersList); });
TFormShotRegistrar shotEditor("usuarios_editor_contrasena", [] { return InProgram(PassWordEditor); });
TFormShotRegistrar shotNumber("caja_numero_con_letras", [] {
    THoursRest hours;
    AutomaticPropertyBase* property = TAutomaticObject::GetProperty(THoursRest::Class, "MINHOURS");
    return BoxOf([property] { StopMsg(RefusedValueText(*property, "")); });
});
TFormShotRegistrar shotHours("caja_horas_fuera_de_orden", [] {
    THoursRest hours;
    AutomaticPropertyBase* property = TAutomaticObject::GetProperty(THoursRest::Class, "MINHOURS");
    return BoxOf([&hours, property] { StopMsg(hours.TypedRefusal(property, "3000")); });
});
TFormShotRegistrar shotCode("caja_codigo_repetido", [] {
    return BoxOf([] { StopMsg("Ya existe un objeto con el código 'PD' (Incidencia): indique otro código."); });
});

} // namespace shots_users
