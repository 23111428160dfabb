/*
 * Runs a modal dialog that edits one incidence: its type, held as a reference in m_Type, and the
 * point data in the shared entry controls. A typed code and the picker both end by setting m_Type
 * and calling ShowType, which redraws the box and sets the state of the accept button. On accept,
 * Entry joins the controls' values with the type and CheckAccept decides whether the result is OK.
 * Execute then turns the entry into cycles and hands the first one back, while ShowIncidence fills
 * the same dialog from an existing cycle.
 */
#include "Fselincidence.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Basicobject.h"
#include "Basicobjectmgr.h"
#include "Propertyhooks.h"
#include "Rutinasmsg.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Typedcode.h"

TSelIncidence::TSelIncidence(QWidget* owner) : TBasicForm(owner) {
    SetName("SelIncidence");
    SetCaption("Seleccionar inserción festivos");
    SetBorderStyle(bsToolWindow);
    SetPosition(poMainFormCenter);
    auto* typeRow = new QWidget(this);
    auto* row = new QHBoxLayout(typeRow);
    row->setContentsMargins(0, 0, 0, 0);
    edIncidence = new QLineEdit(typeRow);
    edIncidence->setObjectName("edIncidence");
    edIncidence->setMaximumWidth(90);
    butSelIncidence = new QToolButton(typeRow);
    butSelIncidence->setText(ToQ(std::string("···")));
    butSelIncidence->setObjectName("butSelIncidence");
    lbIncidenceDesc = new QLabel(typeRow);
    lbIncidenceDesc->setObjectName("lbIncidenceDesc");
    row->addWidget(edIncidence);
    row->addWidget(butSelIncidence);
    row->addWidget(lbIncidenceDesc, 1);
    auto* layout = new QVBoxLayout(this);
    Controls.Make(this, layout, typeRow, 1);
    Controls.SetRepetition(0);
    layout->addLayout(iMakeDialogButtons(Controls.butAceptar, Controls.butCancelar));
    // Disabled until a type is held; ShowType at the end of the constructor enables it if the
    // default type loads.
    Controls.butAceptar->setEnabled(false);
    connect(Controls.butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    // A code typed is taken as typed, else upper-cased; one that no type has is refused, naming
    // the field by the class (the box has no label of its own).
    TTypedCode::Attach(edIncidence, TCodeField{bcIncidencia, [this] { return iShownCode(); },
                                               [this](const std::string& code) { return iTakeCode(code); }});
    connect(butSelIncidence, &QToolButton::clicked, this, [this] { Guard([this] { butSelIncidenceClick(); }); });
    resize(460, 360);
    // Comes last because ShowType writes to the box, the label and the button made above.
    m_Type = TBasicObjectMgr::GetDefaultObject(bcIncidencia);
    ShowType();
}

// The callbacks attached to the code box capture this dialog, so they are detached while the
// members they use still exist.
TSelIncidence::~TSelIncidence() {
    TTypedCode::Detach(this);
}

// A reference that is neither zero nor loadable leaves the box and the button as they were, so a
// caller that needs them blank must clear them first, as ShowIncidence does.
void TSelIncidence::ShowType() {
    SmartObject type(bcIncidencia, m_Type);
    if (m_Type > 0 && type.Load()) {
        TTypedCode::Show(edIncidence, type->GetCode(), {{lbIncidenceDesc, type->GetDescription()}});
        Controls.butAceptar->setEnabled(true);
    } else if (m_Type == 0) {
        // No type (the box emptied): nothing to accept.
        TTypedCode::Show(edIncidence, "", {{lbIncidenceDesc, ""}});
        Controls.butAceptar->setEnabled(false);
    }
}

std::string TSelIncidence::iShownCode() const {
    SmartObject type(bcIncidencia, m_Type);
    return m_Type > 0 && type.Load() ? type->GetCode() : std::string();
}

// The code is tried as typed before its upper-case form: "ab" finds a type "ab" if there is one,
// and otherwise "AB". A refusal returns before ShowType and leaves m_Type unchanged.
bool TSelIncidence::iTakeCode(const std::string& code) {
    SmartObject found(bcIncidencia);
    if (code.empty())
        m_Type = 0;
    else if (found.Exists(code) || found.Exists(UpperCase(code)))
        m_Type = found.GetRef();
    else
        return false;
    ShowType();
    return true;
}

void TSelIncidence::SetIncidenceType(int32_t type) {
    m_Type = type;
    // Text typed before the pick no longer counts as a user's edit once the picked type replaces
    // it.
    edIncidence->setModified(false);
    ShowType();
}

void TSelIncidence::edIncidenceExit() {
    TTypedCode::Leave(edIncidence);
}

void TSelIncidence::butSelIncidenceClick() {
    int32_t chosen = m_Type;
    // Both the picker's result and the chosen reference must be positive; otherwise the held type
    // and the box stay as they are.
    if (usrChangeRef(this, bcIncidencia, m_Type, chosen) > 0 && chosen > 0) SetIncidenceType(chosen);
}

TPointEntry TSelIncidence::Entry() const {
    TPointEntry entry = Controls.Entry();
    entry.Type = tpIncidencia;
    entry.IncidenceEntry = true;
    entry.Incidence = m_Type;
    return entry;
}

void TSelIncidence::butAceptarClick() {
    // A refused entry sets mrNone, which is no result, so the dialog does not end as accepted.
    SetModalResult(Controls.CheckAccept(Entry()) ? mrOk : mrNone);
}

// The caller's cycle is written only when the result is true; a cancel, an entry without cycles or
// an exception leaves it as it came.
bool TSelIncidence::Execute(TDateTime date, TCyclePoint& cycle) {
    TSelIncidence* dialog = TForm::Create<TSelIncidence>();
    bool accepted = false;
    try {
        TPointEntryControls& c = dialog->Controls;
        c.SetLines({EntryLine(TFecha(date))});
        // Repetition, end date and the weekend box are fixed here and disabled, which ties the
        // entry to the one date passed.
        c.SetRepetition(0);
        c.rgCycle->setEnabled(false);
        const std::string hours = EntryNumber(cycle.GetDuration().AsHoras());
        c.edDuration->setText(ToQ(hours));
        c.edDuration->setEnabled(true);
        c.SetEndDate(TFecha(date));
        c.dtpDateTo->setEnabled(false);
        c.cbWithWeekend->setEnabled(false);
        dialog->SetCaption(Transport::Translate(CaptionIncidencia));
        if (dialog->ShowModal() == mrOk) {
            TPointEntry entry = dialog->Entry();
            // The entry carries the preset both as the text first shown in the box and as the
            // exact duration behind that text.
            entry.ProposedHours = hours;
            entry.ProposedLength = cycle.GetDuration();
            const std::vector<TCyclePoint> cycles = GetEntryCycles(entry);
            if (!cycles.empty()) {
                cycle = cycles.front();
                accepted = true;
            }
        }
    } catch (const std::exception& e) {
        StopMsg(e.what());
        accepted = false;
    }
    // Follows the try block so that a caught exception also releases the dialog; everything needed
    // from it has been read by now.
    dialog->Release();
    return accepted;
}

bool TSelIncidence::ShowIncidence(QWidget* owner, const TCyclePoint& cycle, bool editable) {
    TSelIncidence* dialog = TForm::Create<TSelIncidence>(owner);
    bool accepted = false;
    try {
        TPointEntryControls& c = dialog->Controls;
        c.butAceptar->setEnabled(editable);
        dialog->m_Type = cycle.GetIncidence();
        // ShowType leaves the box alone when the cycle's type does not load, so the constructor's
        // default type would stay visible without these two clears.
        dialog->edIncidence->clear();
        dialog->lbIncidenceDesc->clear();
        dialog->ShowType(); // enables "Aceptar" again when the type exists
        c.edQuantity->setText(ToQ(EntryNumber(cycle.GetLevel())));
        c.edDuration->setText(ToQ(EntryNumber(cycle.GetDuration().AsHoras())));
        c.SetLines({cycle.GetInicio().ToString("dd/mm/yyyy")});
        const TFecha end = cycle.GetEndDate();
        // A cycle without an end date shows its end value instead, so the field does not get a
        // zero date.
        c.SetEndDate(end.IsZero() ? TFecha(cycle.EndValue()) : end);
        c.cbWithWeekend->setEnabled(false);
        c.SetRepetition(cycle.GetPeriodicity());
        c.lbDates->setEnabled(editable);
        dialog->SetCaption(Transport::Translate(CaptionIncidencia));
        accepted = dialog->ShowModal() == mrOk;
    } catch (const std::exception& e) {
        StopMsg(e.what());
    }
    dialog->Release();
    return accepted;
}
