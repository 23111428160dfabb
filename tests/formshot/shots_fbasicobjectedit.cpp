// Pictures of the generic object editor, viewing and editing, over an object with ordinary
// properties, a memo, a nested object and a hosted check list.
#include <filesystem>

#include <QCoreApplication>
#include <QPlainTextEdit>

#include "Allowedclasslist.h"
#include "Allowedclassview.h"
#include "Basicobjectmgrc.h"
#include "Comctrls.h"
#include "Fbasicobjectedit.h"
#include "Formshots.h"
#include "Globalmgr.h"
#include "User.h"

namespace shots_fbasicobjectedit {

// The nested object has a class of its own, bcCalendario, so its properties are listed apart from
// those of the sample that holds it.
class TShotInner : public TBasicObject {
public:
    TShotInner() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcCalendario; }
    TAutomaticObject* InstanceOf() override { return new TShotInner; }
};

class TShotSample : public TBasicObject {
public:
    // Started from this constructor's body because virtual calls reach TShotSample's GetClass and
    // iStartAutomatization only from here on; during the base's construction they would still go
    // to the base.
    TShotSample() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcIncidencia; }
    TAutomaticObject* InstanceOf() override { return new TShotSample; }
    std::string GetNotes() const { return m_Notes; }
    void SetNotes(const std::string& v) { m_Notes = v; }
    // Points at a member, so the sample owns it and nobody may delete it. The setter ignores what
    // it gets: the nested object is changed in place and cannot be swapped for another.
    TAutomaticObject* GetInner() { return &m_Inner; }
    void SetInner(TAutomaticObject*&) {}
    int32_t GetAllowed() const { return m_Allowed; }
    void SetAllowed(const int32_t& v) { m_Allowed = v; }
    TShotInner m_Inner;

    // Fills the host widget for ALLOWED, and does nothing without a host or an object. The user
    // and the list are static because the control left in the host can outlast this call. The
    // classes come from a fixed mask, 128 + 4096 + 16384 = 20608, not from m_Allowed.
    static void ShowClasses(void* host, TAutomaticObject* object, AutomaticPropertyBase*, bool editable,
                            TPropertyNotify) {
        static TUser user;
        static TAllowedClassList list;
        if (!host || !object) return;
        user.SetAllowedClass((1 << 7) | (1 << 12) | (1 << 14));
        list.Bind(&user, nullptr, editable, nullptr);
        ShowAllowedClassList(static_cast<QWidget*>(host), &list);
    }

protected:
    void iStartAutomatization() override {
        // Registration is kept by class, not by object: without this check a second sample would
        // add the same properties again.
        if (IsAutomatizationInited(bcIncidencia)) return;
        TBasicObject::iStartAutomatization();
        // The order NOTES, INNER, ALLOWED is the order of the pages that the pictures ask for: 1
        // the memo, 2 the nested object, 3 the check list. Page 0 has the ordinary properties.
        auto* notes = new AutomaticProperty<std::string>(utStringMemo, "NOTES", &TShotSample::GetNotes,
                                                         &TShotSample::SetNotes);
        notes->m_Label = "Observaciones";
        AddAutomaticProperty(bcIncidencia, notes);
        auto* inner = new AutomaticProperty<TAutomaticObject*>(utReferenciaObjeto, "INNER", &TShotSample::GetInner,
                                                               &TShotSample::SetInner);
        inner->m_Label = "Calendario propio";
        // Must agree with what TShotInner::GetClass returns.
        inner->m_Class = bcCalendario;
        AddAutomaticProperty(bcIncidencia, inner);
        auto* allowed = new AutomaticProperty<int32_t>(utLong, "ALLOWED", &TShotSample::GetAllowed,
                                                       &TShotSample::SetAllowed);
        allowed->m_Label = "Clases";
        allowed->m_ShowControl = &TShotSample::ShowClasses;
        AddAutomaticProperty(bcIncidencia, allowed);
    }

private:
    std::string m_Notes;
    int32_t m_Allowed = 0;
};

// The client manager of the sample's class: the sample is new to it (it has no storage).
class TShotMgrC : public TBasicObjectMgrC {
public:
    TShotMgrC() { iReinit(false); }
    TBasicObject* iGetNewObject() override { return new TShotSample; }
    TBasicClass GetClass() const override { return bcIncidencia; }
};

// The managers keep their defaults in an environment file of the picture's own.
class TShotEnvironment {
public:
    // The old name is read in the initialiser, before SetFileEnv replaces it. A file left by an
    // earlier run is removed first, so its defaults cannot show up in this picture.
    TShotEnvironment() : m_Old(GlobalMgr->GetFileEnv()) {
        m_File = ShotTempPath("editor-env.xml");
        std::filesystem::remove(m_File);
        GlobalMgr->SetFileEnv(m_File);
    }
    ~TShotEnvironment() {
        GlobalMgr->SetFileEnv(m_Old);
        std::filesystem::remove(m_File);
    }

private:
    std::string m_Old, m_File;
};

QImage EditorShot(bool editing, int page) {
    // Editor has just reset the property lists. The static user in ShowClasses is constructed only
    // once, so it cannot register its class again for later pictures; this temporary does it each
    // time.
    TUser().StartAutomatization();
    // Declared before the manager and the sample, so it is destroyed after them and they never
    // outlive the picture's environment file.
    TShotEnvironment environment;
    TShotMgrC manager;
    TShotSample sample;
    sample.SetRef(12);
    sample.SetCode("VAC");
    sample.SetDescription("Vacaciones de verano");
    sample.SetNotes("Se solicitan con un mes de antelación.\nMáximo quince días seguidos.");
    sample.m_Inner.SetCode("LABORAL");
    sample.m_Inner.SetDescription("Calendario laboral");
    auto* editor = TForm::Create<TBasicObjectEdit>(nullptr, &sample, bsGenerico);
    editor->CreateControls();
    editor->resize(340, 380);
    if (editing) {
        // A new object: edited in place, without a manager to lock it.
        editor->show();
        editor->Edit(3);
        // The row is looked up by property, so the selection stays on DESCRIPTION even if the rows
        // before it change.
        editor->eMainGrid->SetRow(
            editor->Properties()->RowOf(TAutomaticObject::GetProperty(bcIncidencia, "DESCRIPTION")));
    } else {
        editor->Edit(2);
    }
    // Without a page control there is nothing to choose and the picture is taken as it stands.
    if (TPageControl* pages = editor->Properties()->Pages()) pages->setCurrentIndex(page);
    QImage image = GrabWindow(editor);
    // The editor works on a pointer to the local sample, so it is freed before the sample goes out
    // of scope.
    editor->Free();
    return image;
}

// The sample lends the incidence class its own properties: they go with the picture, before and
// after it, so no other picture meets them.
QImage Editor(bool editing, int page) {
    TAutomaticObject::ResetLists();
    QImage image = EditorShot(editing, page);
    // EditorShot is a function apart so that its editor, sample and manager are already gone when
    // the lists they use are reset.
    TAutomaticObject::ResetLists();
    return image;
}

// The second argument is the page, in the order of registration; the view and the check list are
// taken in viewing mode, the other three while editing.
TFormShotRegistrar shotView("fbasicobjectedit_consulta", [] { return Editor(false, 0); });
TFormShotRegistrar shotEdit("fbasicobjectedit_edicion", [] { return Editor(true, 0); });
TFormShotRegistrar shotMemo("fbasicobjectedit_memo", [] { return Editor(true, 1); });
TFormShotRegistrar shotNested("fbasicobjectedit_anidado", [] { return Editor(true, 2); });
TFormShotRegistrar shotHosted("fbasicobjectedit_clases", [] { return Editor(false, 3); });

} // namespace
