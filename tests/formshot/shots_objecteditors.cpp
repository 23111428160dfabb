// Pictures of the object editors as the program opens them, connected to a new database: an
// employee with his contract entries, a weekly schedule at the editor's usual size and in a small
// window, and a new object of each class.
#include <QApplication>

#include "Activity.h"
#include "Activitymgr.h"
#include "Basicobjectmgrc.h"
#include "Fbasicobjectedit.h"
#include "Frmlogs.h"
#include "Formshots.h"
#include "Planifyrest.h"
#include "Schedule.h"
#include "Seqschedule.h"
#include "Seqschedulemgr.h"
#include "Shotconnection.h"
#include "Simpleobject.h"
#include "Simpleobjectsmgr.h"
#include "Vardexapp.h"
#include "Windowservices.h"
#include "Worker.h"
#include "Workermgr.h"

namespace shots_objecteditors {

// Makes an object through the manager, fills it, then saves and registers it. The fill function
// runs before SaveObject, so what it sets is stored. The cast is unchecked: T must be the class
// that this manager creates.
template <class T>
T* Stored(TBasicObjectMgr* mgr, const std::string& code, const std::function<void(T&)>& fill) {
    auto* object = static_cast<T*>(mgr->GetNewObject(bsGenerico, true));
    object->SetCode(code);
    fill(*object);
    mgr->SaveObject(object);
    mgr->RegisterObject(object);
    return object;
}

// A week of mornings, Monday to Friday, 08:00-15:00.
TSeqSchedule* Mornings() {
    return Stored<TSeqSchedule>(SeqScheduleMgr, "L-V", [](TSeqSchedule& sequence) {
        sequence.SetDescription("Mañanas de lunes a viernes");
        // The sequence spans seven days, but the loop fills days 0 to 4, so 5 and 6 get no
        // interval. Times are in seconds: start 8 x 3600 = 28800 plus duration 7 x 3600 = 25200
        // gives 54000, which is 15:00.
        sequence.SetCountDays(7);
        sequence.SetInitDay(0);
        sequence.ResetSchedules();
        for (int day = 0; day < 5; ++day)
            sequence.AddInterval(day, new TBasicPoint(TFecha(8 * 3600), TDuration(7 * 3600)));
        // Still inside the fill function, so it runs before the sequence is saved.
        SeqScheduleMgr->ReuseSchedules(TSeqSchedule::m_NewSchedules, true);
    });
}

// The program connects again, so that it reads what the pictures stored as a later session would.
void Reconnect(TShotConnection& program) {
    // The action works as a switch: with the connection open, the first run closes it and the
    // second opens it again. Callers keep ids across this call, not object pointers, and look the
    // objects up afresh afterwards.
    program.Main()->Action("Act_Connect")->Execute();
    program.Main()->Action("Act_Connect")->Execute();
    // Hidden again after connecting, so that the editor is the window in view.
    program.Main()->hide();
}

// The editor of the stored object, as its client manager makes it, viewing or editing.
QImage EditorOf(TBasicClass cls, int32_t id, bool editing, int width, int height) {
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(cls);
    TBasicObject* object = mgr->GetObjectA(id, true);
    // Two casts are needed: the first recovers the TBasicEditor behind the window reference, and
    // the second crosses from there to the form class with a run-time check.
    auto* editor =
        dynamic_cast<TBasicObjectEdit*>(static_cast<TBasicEditor*>(mgr->GetEditor(nullptr, object)));
    // The controls are created before the resize and show, so that they are laid out at the
    // requested size.
    editor->CreateControls();
    editor->resize(width, height);
    editor->show();
    // Mode 4 edits and mode 2 views. It is set once the editor is on screen, and the pending
    // events then run before the grab.
    editor->Edit(editing ? 4 : 2);
    QApplication::processEvents();
    QImage image = GrabWindow(editor);
    editor->Free();
    // Forces any deletion that Free left pending. The editor must be gone before UnloadObject
    // releases the object it was showing.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mgr->UnloadObject(id, false);
    return image;
}

QImage EmployeeEditor() {
    TShotConnection program("employee-editor");
    // The objects are stored in order of dependence: profession, schedule, post, then the
    // employee, who refers to the other three by ref.
    auto* profession = Stored<TSimpleObject>(SimpleObjectsMgr, "ENF",
                                             [](TSimpleObject& p) { p.SetDescription("Enfermería"); });
    const int32_t schedule = Mornings()->GetRef();
    const int32_t post = Stored<TActivity>(ActivityMgr, "URG-1", [&](TActivity& p) {
                             p.SetDescription("Urgencias, mañana");
                             p.SetProfessions(TSmartRef(profession->GetRef()));
                         })->GetRef();
    // The contract dates follow the current year, so the entries fall in the present year whenever
    // the picture is taken.
    const int year = TFecha(Date()).Year();
    const int32_t id = Stored<TWorker>(WorkerMgr, "E0042", [&](TWorker& worker) {
                           worker.SetFullName("María Fernández López");
                           worker.SetProfessions(TSmartRef(profession->GetRef()));
                           // The two entries adjoin without overlapping: 1 January to 30 June,
                           // then 1 July to 30 September.
                           TPlanifyRest contract;
                           contract.SetRestType(rtContrato);
                           contract.SetDescription("Contrato indefinido");
                           contract.SetInitWorkRest(TFecha(EncodeDate(year, 1, 1)));
                           contract.SetEndWork(TFecha(EncodeDate(year, 6, 30)));
                           contract.SetActivity(post);
                           contract.SetSchedule(schedule);
                           worker.AddCycle(&contract, nullptr, false);
                           // Built from the contract entry, then given its own type, description
                           // and dates. Post and schedule are not set again.
                           TPlanifyRest summer(&contract);
                           summer.SetRestType(1);
                           summer.SetDescription("Pacto de verano");
                           summer.SetInitWorkRest(TFecha(EncodeDate(year, 7, 1)));
                           summer.SetEndWork(TFecha(EncodeDate(year, 9, 30)));
                           worker.AddCycle(&summer, nullptr, false);
                       })->GetRef();
    Reconnect(program);
    return EditorOf(bcEmpleado, id, true, 1100, 700);
}

QImage SchedulesEditor(int width, int height) {
    TShotConnection program("schedules-editor");
    // The id is read before reconnecting, and the editor then finds the schedule by that id.
    const int32_t id = Mornings()->GetRef();
    Reconnect(program);
    return EditorOf(bcHorarios, id, false, width, height);
}

// The program's own wiring around a picture.
QImage InProgram(const std::function<QImage()>& take) {
    // The picture function must open and close its own connection and windows between these two
    // calls. The image it returns stays usable after the program is removed.
    InstallProgram();
    QImage image = take();
    RemoveProgram();
    return image;
}

// A new object of the class, edited as its browser's "new" command runs it.
QImage NewObjectEditor(TBasicClass cls, TBasicSubclass subclass) {
    TShotConnection program("objecteditor");
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(cls);
    TBasicObject* object = mgr ? mgr->GetNewObject(subclass, true) : nullptr;
    // A class without a manager, or a manager that makes no object, gives a null image.
    if (!object) return {};
    object->SetDescription("Descripción de ejemplo");
    QImage image;
    TScriptedRunner scripted;
    // The grab happens inside the runner: when RunEditor runs the form, this callback receives it
    // in place of a user session. The image is captured by reference and filled there.
    scripted.Form([&image](TForm& form) { image = GrabWindow(&form); });
    WithRunner(scripted, [&] {
        TWindowRef editor = mgr->GetEditor(nullptr, object);
        // Run and destroyed while the scripted runner is still in force, and before the object is
        // deleted.
        WindowServices.RunEditor(editor, 3);
        WindowServices.DestroyEditor(editor);
    });
    // The object was neither saved nor registered here, so it is deleted by hand, after the editor
    // that showed it.
    delete object;
    return image;
}

TFormShotRegistrar shotEmployee("editor_empleado_contratos", [] { return InProgram(EmployeeEditor); });
TFormShotRegistrar shotSchedules("editor_horarios",
                                 [] { return InProgram([] { return SchedulesEditor(1100, 700); }); });
// The same schedule as above in a 700 x 420 window, to show the editor with little room.
TFormShotRegistrar shotSchedulesSmall("editor_horarios_pequeno",
                                      [] { return InProgram([] { return SchedulesEditor(700, 420); }); });

// Binds class and subclass into a function without arguments, which is the form InProgram takes.
QImage NewObjectShot(TBasicClass cls, TBasicSubclass subclass) {
    return InProgram([cls, subclass] { return NewObjectEditor(cls, subclass); });
}

TFormShotRegistrar shotNewIncidence("objecteditor_incidencia",
                                    [] { return NewObjectShot(bcIncidencia, bsGenerico); });
// The one picture of a new object that asks for a subclass other than bsGenerico.
TFormShotRegistrar shotNewCategory("objecteditor_categoria",
                                   [] { return NewObjectShot(bcObjetoAuxiliar, bsProfesiones); });
TFormShotRegistrar shotNewCalendar("objecteditor_calendario",
                                   [] { return NewObjectShot(bcCalendario, bsGenerico); });
TFormShotRegistrar shotNewPost("objecteditor_plaza", [] { return NewObjectShot(bcPlaza, bsGenerico); });
TFormShotRegistrar shotNewEmployee("objecteditor_empleado",
                                   [] { return NewObjectShot(bcEmpleado, bsGenerico); });
TFormShotRegistrar shotNewSchedules("objecteditor_horarios",
                                    [] { return NewObjectShot(bcHorarios, bsGenerico); });
TFormShotRegistrar shotNewUser("objecteditor_usuario", [] { return NewObjectShot(bcUsuario, bsGenerico); });

} // namespace
