/*
 * Collects the employee, start, length and reason of a delay and writes them to the record once
 * the user accepts. An employee arrives by typed code, by picker or from the caller, and in each
 * case passes through SetWorker, which reloads his texts and re-evaluates "Aceptar". The start is
 * kept only as the text of its box and is parsed again when needed, while the length is kept in
 * seconds in m_Length and its box merely displays it. Execute reads the results while the dialog
 * still exists, then frees it.
 */
#include "Taddretraso.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Delayinput.h"
#include "Frmedittime.h"
#include "Frmseldatetime.h"
#include "Propertyhooks.h"
#include "Rutinasmsg.h"
#include "Smartobject.h"
#include "Translate.h"
#include "Typedcode.h"

namespace {

QLineEdit* MakeEdit(QWidget* owner, const char* name, const char* hint, bool readOnly) {
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(name);
    // An empty hint means no tooltip, so it is not sent for translation either.
    if (*hint) edit->setToolTip(ToQ(Transport::Translate(hint)));
    edit->setReadOnly(readOnly);
    return edit;
}

QToolButton* MakeDots(QWidget* owner, const char* name) {
    auto* button = new QToolButton(owner);
    button->setText("···");
    button->setObjectName(name);
    return button;
}

QLabel* MakeLabel(QWidget* owner, const char* name, const char* caption) {
    auto* label = new QLabel(ToQ(Transport::Translate(caption)), owner);
    label->setObjectName(name);
    return label;
}

} // namespace

// Starts without an employee and with 15 * 60 = 900 seconds, a quarter of an hour.
TAddRetraso::TAddRetraso(QWidget* owner) : TBasicForm(owner), m_Worker(kNoDelayWorker), m_Length(15 * 60) {
    SetName("AddRetraso");
    SetCaption("");
    lbTitle = MakeLabel(this, "lbTitle", " Tramitar retraso de jornada");
    QFont bold = lbTitle->font();
    bold.setBold(true);
    lbTitle->setFont(bold);
    edEmployeeCode = MakeEdit(this, "edEmployeeCode", "Indica el código de empleado", false);
    butSelEmployee = MakeDots(this, "butSelEmployee");
    edEmployeeName = MakeEdit(this, "edEmployeeName", "", true);
    edProfesion = MakeEdit(this, "edProfesion", "Informa la categoría profesional del empleado", true);
    edRangoFechas = MakeEdit(this, "edRangoFechas", "Indica el rango de contratación del empleado", true);
    Label1 = MakeLabel(this, "Label1", DelayStartCaption);
    edFromDate = MakeEdit(this, "edFromDate", "Indica la hora (día-hora) de inicio del retraso", true);
    butSelFromDate = MakeDots(this, "butSelFromDate");
    Label2 = MakeLabel(this, "Label2", "Duración");
    edDuration = MakeEdit(this, "edDuration", "Indica la duración de retraso", true);
    butSelDuration = MakeDots(this, "butSelDuration");
    edMotivo = MakeEdit(this, "edMotivo", "Indica el motivo de cambio del retraso", false);

    auto* grid = new QGridLayout;
    QLabel* employee = MakeLabel(this, "lbEmployeeCode", "Empleado");
    employee->setBuddy(edEmployeeCode);
    grid->addWidget(employee, 0, 0, 1, 3);
    grid->addWidget(edEmployeeCode, 1, 0);
    grid->addWidget(butSelEmployee, 1, 1);
    grid->addWidget(edEmployeeName, 1, 2, 1, 2);
    grid->addWidget(MakeLabel(this, "lbProfesion", "Categoría profesional"), 2, 0, 1, 2);
    grid->addWidget(edProfesion, 2, 2, 1, 2);
    grid->addWidget(MakeLabel(this, "lbRangoFechas", "Validez contrato:"), 3, 0, 1, 2);
    grid->addWidget(edRangoFechas, 3, 2, 1, 2);
    grid->addWidget(Label1, 4, 0);
    grid->addWidget(edFromDate, 5, 0);
    grid->addWidget(butSelFromDate, 5, 1);
    grid->addWidget(Label2, 4, 2);
    grid->addWidget(edDuration, 5, 2);
    grid->addWidget(butSelDuration, 5, 3);
    grid->addWidget(MakeLabel(this, "lbMotivo", "Motivo"), 6, 0, 1, 2);
    grid->addWidget(edMotivo, 6, 2, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTitle);
    layout->addLayout(grid);
    layout->addLayout(iMakeDialogButtons(butAceptar, butCancelar));
    butAceptar->setObjectName("butAceptar");
    butAceptar->setText(ToQ(Transport::Translate("aceptar")));
    butCancelar->setObjectName("butCancelar");
    butCancelar->setText(ToQ(Transport::Translate("cancelar")));
    edEmployeeCode->setMinimumWidth(110);
    edEmployeeName->setMinimumWidth(220);

    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(butSelEmployee, &QToolButton::clicked, this, [this] { Guard([this] { butSelEmployeeClick(); }); });
    // The first function gives back the code of the employee held, the second tries a newly typed
    // one and returns false to refuse it. Both use this dialog, so the destructor has to detach
    // them.
    TTypedCode::Attach(edEmployeeCode, TCodeField{bcEmpleado, [this] { return m_WorkerCode; },
                                                  [this](const std::string& code) { return iTakeCode(code); }});
    connect(butSelFromDate, &QToolButton::clicked, this, [this] { Guard([this] { butSelFromDateClick(); }); });
    connect(butSelDuration, &QToolButton::clicked, this, [this] { Guard([this] { butSelDurationClick(); }); });

    edFromDate->setText(ToQ(DelayStartText(Now())));
    edDuration->setText(ToQ(DelayLengthText(TDuration(m_Length))));
    // Must follow the two texts above, which it reads. With no employee found yet, "Aceptar"
    // starts disabled.
    iRefreshAccept();
}

TAddRetraso::~TAddRetraso() {
    TTypedCode::Detach(this);
}

void TAddRetraso::SetWorker(int32_t id) {
    m_Worker = id;
    // The employee set (picked) replaces what was typed in the box.
    edEmployeeCode->setModified(false);
    iRefreshWorker();
}

// A found employee, or none at all, replaces the texts shown and held. An id that is set but not
// found leaves the boxes as they were and just turns m_WorkerFound off, which disables "Aceptar".
void TAddRetraso::iRefreshWorker() {
    const TDelayWorkerTexts texts = DelayWorkerTexts(m_Worker);
    m_WorkerFound = texts.Found;
    m_WorkerCode = texts.Code;
    // No employee (the box emptied): his texts go with him.
    if (texts.Found || m_Worker == kNoDelayWorker) {
        // Kept for the later contract checks, which judge a start against these texts.
        m_WorkerTexts = texts;
        TTypedCode::Show(
            edEmployeeCode, texts.Code,
            {{edEmployeeName, texts.Name}, {edRangoFechas, texts.Contract}, {edProfesion, texts.Profession}});
    }
    iRefreshAccept();
}

void TAddRetraso::iRefreshAccept() {
    // Judges the texts in the boxes, not m_Length, so it has to run again after either text or the
    // employee changes.
    butAceptar->setEnabled(
        DelayCanAccept(m_WorkerFound, FromQ(edFromDate->text()), FromQ(edDuration->text())));
}

void TAddRetraso::butAceptarClick() {
    TFecha start;
    // An unreadable start ends the click without a message and the dialog stays open.
    if (!ReadDelayStart(FromQ(edFromDate->text()), start)) return;
    // The picker already checks the start, but the employee can change afterwards. A start
    // accepted for one contract may lie outside the next one's, so it is checked again here.
    if (const std::string refused = DelayStartRefusal(start, m_WorkerTexts); !refused.empty()) {
        StopMsg(refused);
        return;
    }
    SetModalResult(mrOk);
}

void TAddRetraso::butSelEmployeeClick() {
    int32_t chosen = m_Worker;
    // A result of 0 or less leaves the employee as he was.
    if (usrChangeRef(butSelEmployee, bcEmpleado, 0, chosen) > 0) SetWorker(chosen);
}

void TAddRetraso::edEmployeeCodeExit() {
    TTypedCode::Leave(edEmployeeCode);
}

// Changes the employee only when the code is empty or known; an unknown code returns false with
// the current employee untouched.
bool TAddRetraso::iTakeCode(const std::string& code) {
    SmartObject employee(bcEmpleado);
    if (code.empty())
        SetWorker(kNoDelayWorker);
    else if (employee.Exists(code))
        SetWorker(employee.GetRef());
    else
        return false;
    return true;
}

void TAddRetraso::butSelFromDateClick() {
    TFecha start;
    // If the box cannot be read, the picker opens at the current moment.
    if (!ReadDelayStart(FromQ(edFromDate->text()), start)) start = TFecha(Now());
    TDateTime value = start.AsDateTime();
    if (TSelDateTime::GetDateTime(this, value, "")) {
        if (const std::string refused = DelayStartRefusal(TFecha(value), m_WorkerTexts); !refused.empty())
            StopMsg(refused);
        else
            edFromDate->setText(ToQ(DateTimeToStr(value)));
    }
    iRefreshAccept();
}

void TAddRetraso::butSelDurationClick() {
    // TDateTime counts in days, so the seconds are converted: 900 seconds become 900 / 86400,
    // about 0.0104 of a day, shown as 00:15.
    TDateTime value(TDuration(m_Length).AsDays());
    if (!TEditTime::EditTime(this, value, "")) return;
    // The seconds are what Execute later records; the text in the box is derived from them.
    m_Length = DelayLengthFromTime(value).Value();
    edDuration->setText(ToQ(DelayLengthText(TDuration(m_Length))));
    iRefreshAccept();
}

bool TAddRetraso::Execute(QWidget* owner, int32_t& worker, TPropaux* record) {
    auto* dialog = TForm::Create<TAddRetraso>(owner);
    dialog->SetWorker(worker);
    const bool ok = dialog->ShowModal() == mrOk;
    if (ok) {
        TFecha start;
        // The result is not tested because butAceptarClick closes with OK only after reading this
        // same text.
        ReadDelayStart(FromQ(dialog->edFromDate->text()), start);
        // Written only after OK, so a cancelled dialog leaves the caller's employee unchanged.
        worker = dialog->m_Worker;
        FillDelayRecord(record, worker, start, TDuration(dialog->m_Length), FromQ(dialog->edMotivo->text()));
    }
    // Comes last, since the fields read above belong to the dialog.
    dialog->Free();
    return ok;
}
