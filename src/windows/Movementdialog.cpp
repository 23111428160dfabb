#include "Movementdialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include "Employeeheader.h"
#include "Frmgetinterval.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Rutinasmsg.h"
#include "Translate.h"
#include "Typedcode.h"
#include "Typeddate.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TMovementDialog::TMovementDialog(QWidget* owner, TMovementKind kind, const std::string& title)
    : TBasicForm(owner), m_Form(kind) {
    SetCaption("");
    SetBorderStyle(bsDialog);
    auto* layout = new QVBoxLayout(this);
    Header = new TEmployeeHeader(this);
    Header->SetTitle(title);
    lbTitle = Header->lbTitle;
    edEmployeeCode = Header->edEmployeeCode;
    butSelEmployee = Header->butSelEmployee;
    edEmployeeName = Header->edEmployeeName;
    edProfesion = Header->edProfesion;
    edRangoFechas = Header->edRangoFechas;
    layout->addWidget(Header);

    auto* grid = new QGridLayout;
    Label1 = new QLabel(Q(Transport::Translate("Desde fecha")), this);
    Label2 = new QLabel(Q(Transport::Translate("Hasta fecha")), this);
    edFromDate = new QDateEdit(this);
    edFromDate->setObjectName("edFromDate");
    edToDate = new QDateEdit(this);
    edToDate->setObjectName("edToDate");
    for (QDateEdit* edit : {edFromDate, edToDate})
        SetupDateEdit(edit);
    Label1->setBuddy(edFromDate);
    Label2->setBuddy(edToDate);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(edFromDate, 1, 0);
    grid->addWidget(edToDate, 1, 1);
    // Days the wrong way round, or outside the contract, are told here as soon as they are so; OK
    // refuses them.
    lbDatesWrong = new QLabel(this);
    lbDatesWrong->setObjectName("lbDatesWrong");
    lbDatesWrong->setStyleSheet("color: #C00000;");
    // Room for two lines: a day outside the contract takes them, and the dialog keeps its width.
    lbDatesWrong->setWordWrap(true);
    lbDatesWrong->setMinimumHeight(2 * lbDatesWrong->fontMetrics().lineSpacing());
    grid->addWidget(lbDatesWrong, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto* reason = new QGridLayout;
    TCodeRow row =
        iAddCodeRow(reason, 0, "Motivo", "edIncidence", "butSelIncidence", "edInicidenceDesc", "", mbReason);
    edIncidence = row.Code;
    butSelIncidence = row.Select;
    edInicidenceDesc = row.Name;
    reason->setColumnStretch(2, 1);
    layout->addLayout(reason);

    m_SecondGrid = new QGridLayout;
    m_SecondGrid->setColumnStretch(2, 1);
    layout->addLayout(m_SecondGrid);
    layout->addStretch(1);

    layout->addLayout(iMakeDialogButtons(butAceptar, butCancelar));
    butAceptar->setObjectName("butAceptar");
    butAceptar->setText(Q(Transport::Translate("aceptar")));
    butCancelar->setObjectName("butCancelar");
    butCancelar->setText(Q(Transport::Translate("cancelar")));

    edFromDate->setDate(ToQDate(m_Form.From.AsDate()));
    edToDate->setDate(ToQDate(m_Form.To.AsDate()));

    OnClose = [this](QObject* sender, TCloseAction& action) { FormClose(sender, action); };
    connect(butSelEmployee, &QToolButton::clicked, this,
            [this] { Guard([this] { butSelEmployeeClick(); }); });
    iWatchCode(edEmployeeCode, mbEmployee);
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(edFromDate, &QDateEdit::dateChanged, this, [this] {
        Guard([this] {
            iFollowFrom();
            iShowDates();
        });
    });
    connect(edToDate, &QDateEdit::dateChanged, this, [this] {
        Guard([this] {
            if (!m_Proposing) m_Form.ToGiven = true;
            iShowDates();
        });
    });
    // The days lie inside the employee's contract, the end not before the start: a day typed or
    // clicked outside is refused, naming what it must keep to. The end limits the start only once
    // the user gave it: typed first, a later start takes the proposed end along.
    TTypedDate::SetNeighbours(edFromDate, [this](RutinasFecha::TDateRange& range) {
        m_Form.NarrowFrom(range, TFecha(FromQDate(edToDate->date())));
    });
    TTypedDate::SetNeighbours(edToDate, [this](RutinasFecha::TDateRange& range) {
        m_Form.NarrowTo(range, TFecha(FromQDate(edFromDate->date())));
    });
}

TMovementDialog::~TMovementDialog() {
    TTypedCode::Detach(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->disconnect(this);
}

void TMovementDialog::InitForm() {
    TBasicForm::InitForm();
    iLoadFormConfig();
}

void TMovementDialog::FormClose(QObject*, TCloseAction& action) {
    action = caFree;
}

void TMovementDialog::iReadInputs() {
    m_Form.From = TFecha(FromQDate(edFromDate->date()));
    m_Form.To = TFecha(FromQDate(edToDate->date()));
}

void TMovementDialog::iShowDates() {
    const TFecha from(FromQDate(edFromDate->date())), to(FromQDate(edToDate->date()));
    std::string wrong = m_Form.DatesMessage(from, to);
    // A day outside the employee's contract (chosen after the days, perhaps) is told too, on its box.
    bool fromWrong = false;
    if (wrong.empty()) wrong = m_Form.ContractMessage(from, to, &fromWrong);
    lbDatesWrong->setText(Q(wrong));
    for (QDateEdit* edit : {edFromDate, edToDate}) {
        const bool marked = !wrong.empty() && (edit == edFromDate) == fromWrong;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base,
                         marked ? QColor(0xFF, 0xE0, 0xE0) : QPalette().color(QPalette::Base));
        edit->setPalette(palette);
        edit->setToolTip(marked ? Q(wrong) : QString());
    }
}

void TMovementDialog::iProposeDays(const TPlanifyRest& record) {
    if (record.GetEndWork().IsZero()) return;
    m_Form.From = TFecha(record.GetInitWorkRest().Date());
    m_Form.To = TFecha(record.GetEndWork().Date());
    const QScopedValueRollback<bool> proposing(m_Proposing, true);
    edFromDate->setDate(ToQDate(m_Form.From.AsDate()));
    edToDate->setDate(ToQDate(m_Form.To.AsDate()));
}

void TMovementDialog::iFollowFrom() {
    if (m_Form.ToGiven) return;
    const TFecha from(FromQDate(edFromDate->date()));
    if (TFecha(FromQDate(edToDate->date())) >= from) return;
    const QScopedValueRollback<bool> proposing(m_Proposing, true);
    edToDate->setDate(ToQDate(m_Form.FollowingEnd(from).AsDate()));
}

void TMovementDialog::iRefresh() {
    Header->ShowEmployee(m_Form.EmployeeCode, m_Form.EmployeeName, m_Form.Profession, m_Form.Contract);
    TTypedCode::Show(edIncidence, m_Form.ReasonCode, {{edInicidenceDesc, m_Form.ReasonDesc}});
    iShowSecond();
    butAceptar->setEnabled(m_Form.OkEnabled);
    iShowDates();
}

void TMovementDialog::ShowData(bool enableSecond) {
    iReadInputs();
    m_Form.ShowData(enableSecond);
    iRefresh();
}

TCodeRow TMovementDialog::iAddCodeRow(QGridLayout* grid, int row, const std::string& caption,
                                      const char* code, const char* select, const char* name,
                                      const std::string& hint, TMovementBox box) {
    TCodeRow result = AddCodeRow(grid, row, this, caption, code, select, name);
    if (!hint.empty()) result.Code->setToolTip(Q(Transport::Translate(hint)));
    connect(result.Select, &QToolButton::clicked, this, [this, box] { Guard([this, box] { iPick(box); }); });
    iWatchCode(result.Code, box);
    return result;
}

void TMovementDialog::iWatchCode(QLineEdit* edit, TMovementBox box) {
    m_CodeBoxes.emplace_back(edit, box);
    TTypedCode::Attach(edit, TCodeField{m_Form.BoxClass(box), [this, box] { return m_Form.Code(box); },
                                        [this, box](const std::string& code) {
                                            iReadInputs();
                                            if (!m_Form.Resolve(box, code)) return false;
                                            iRefresh();
                                            return true;
                                        }});
}

void TMovementDialog::iPick(TMovementBox box) {
    // The picker shows the held objects of the other boxes afresh: what is typed in them is
    // taken, or refused, first. What is typed in the box's own is what the picker replaces.
    for (const auto& [edit, other] : m_CodeBoxes)
        if (other != box && !TTypedCode::Take(edit)) return;
    iReadInputs();
    if (!m_Form.Pick(box, this)) return;
    // The object picked replaces what was typed in its box.
    for (const auto& [edit, own] : m_CodeBoxes)
        if (own == box) edit->setText(Q(m_Form.Code(box)));
    iRefresh();
}

void TMovementDialog::butSelEmployeeClick() {
    iPick(mbEmployee);
}

void TMovementDialog::edEmployeeCodeExit() {
    TTypedCode::Leave(edEmployeeCode);
}

void TMovementDialog::butAceptarClick() {
    // Only an accepted movement gives the dialog its result: a result given before the checks
    // would end the modal run under the refusal's message, and the dialog would go with it.
    m_Record.reset();
    // A date typed and not taken yet is taken, or told why not, before anything else.
    if (!TTypedDate::Take(edFromDate) || !TTypedDate::Take(edToDate)) return;
    std::string message;
    try {
        iReadInputs();
        message = m_Form.Check();
        // Made while the dialog is open: a failure leaves it open with what was typed.
        if (message.empty()) m_Record = std::make_unique<TPlanifyRest>(GetRestriction());
    } catch (const std::exception& e) {
        iReportFailure(e.what());
        return;
    }
    if (!message.empty()) {
        StopMsg(message);
        return;
    }
    if (m_Accept && m_Target) {
        // Stored while the dialog is open: a refusal is told over it, and what was typed stays to
        // be corrected.
        TMovementForm::AssignRecord(*m_Target, *m_Record);
        bool stored = false;
        try {
            stored = m_Accept(m_Form.Employee, *m_Target);
        } catch (const std::exception& e) {
            if (MessagesMgr) MessagesMgr->PushException("EXP - " + Transport::Translate("Excepción al tramitar el movimiento") +
                                                        "\r\n" + e.what());
        }
        if (!stored) {
            m_Record.reset();
            ShowRefusal(Transport::Translate("No se pudo tramitar el movimiento"));
            return;
        }
    }
    SetModalResult(mrOk);
}

void TMovementDialog::iReportFailure(const std::string& failure) {
    if (!MessagesMgr) return;
    MessagesMgr->PushException("EXP - " + Transport::Translate("Excepción al tramitar el movimiento") + "\r\n" +
                               failure);
    MessagesMgr->ShowMessages(true);
}

TPlanifyRest TMovementDialog::GetRestriction() {
    iReadInputs();
    std::unique_ptr<TPlanifyRest> record = m_Form.GetRestriction();
    return TPlanifyRest(*record);
}

bool TMovementDialog::iRun(TMovementDialog* dialog, bool enableSecond, int32_t& employee,
                           TPlanifyRest& record, const TMovementAccept& accept,
                           const std::function<void(TMovementDialog&)>& onOk) {
    QPointer<TMovementDialog> guard(dialog);
    dialog->m_Target = &record;
    dialog->m_Accept = accept;
    bool ok = false;
    try {
        dialog->iProposeDays(record);
        dialog->ShowData(enableSecond);
        ok = dialog->ShowModal() == mrOk && guard && dialog->m_Record;
        if (ok) {
            employee = dialog->m_Form.Employee;
            TMovementForm::AssignRecord(record, *dialog->m_Record);
            if (onOk) onOk(*dialog);
        }
    } catch (const std::exception& e) {
        ok = false;
        iReportFailure(e.what());
    }
    if (guard) guard->Free();
    return ok;
}
