/*
 * Leads the user through the properties of one object, a property at a time, and then asks
 * TActivitySteps to create the result from them and the schedule fields. iShowStep shows the one
 * control that suits the current property; going back, on or accepting first calls iKeepStep,
 * which stores that control's value and can hold the user on the step. Schedule gathers the fields
 * that stay visible throughout. The m_Showing flag marks date changes made by the code, so the
 * handlers do not take them for the user's.
 */
#include "Factivitywizard.h"

#include <exception>

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "Datetime.h"
#include "Editpropertiesautom.h"
#include "Frmgetinterval.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Encoding.h"
#include "Translate.h"
#include "Typeddate.h"
#include "Typedtime.h"

using Transport::Translate;

namespace {

// Milliseconds are decoded but dropped, so a value of 10:30:15.400 is shown as 10:30:15.
QDateTime ToQDateTime(TDateTime value) {
    unsigned short y, m, d, h, mi, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, mi, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// Gives a time of day with no date part; a time that cannot be encoded becomes 0, which is
// midnight.
TDateTime FromQTime(const QTime& time) {
    TDateTime value;
    return TryEncodeTime(time.hour(), time.minute(), time.second(), 0, value) ? value : TDateTime(0);
}

void ShowCollected() {
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

QLabel* FieldLabel(QWidget* owner, const std::string& text) {
    return new QLabel(ToQ(Translate(text)), owner);
}

} // namespace

// m_Steps is made in the initialiser list because the body already asks it for the object, the
// first date and the current step.
TActivityWizard::TActivityWizard(QWidget* owner, TBasicClass cls)
    : TBasicForm(owner), m_Steps(std::make_unique<TActivitySteps>(cls)) {
    SetName("ActivityWizard");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetCaption(Translate("Creador: paso a paso"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);

    lbTitle = new QLabel(this);
    lbTitle->setObjectName("lbTitle");
    lbTitle->setAutoFillBackground(true);
    lbTitle->setStyleSheet("background-color: navy; color: white; font-weight: bold; padding: 6px;");
    if (m_Steps->Object())
        lbTitle->setText(ToQ("  " + GetClassAsStringToShow(m_Steps->Object()->GetClass())));
    root->addWidget(lbTitle);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    stName = new QLabel(this);
    stName->setObjectName("stName");
    stDescription = new QLabel(this);
    stDescription->setObjectName("stDescription");
    stDescription->setWordWrap(true);
    QFont italic = stDescription->font();
    italic.setItalic(true);
    stDescription->setFont(italic);
    // Keeps room for two lines even when a description is short, so the fields below do not jump
    // between steps. It is measured after the italic font is set.
    stDescription->setMinimumHeight(2 * stDescription->fontMetrics().height());
    body->addWidget(stName);
    body->addWidget(stDescription);
    auto* value = new QHBoxLayout;
    m_Edit = new QLineEdit(this);
    m_Edit->setObjectName("m_Edit");
    butClick = new QToolButton(this);
    butClick->setObjectName("butClick");
    butClick->setText("···");
    m_SelDate = new QDateTimeEdit(this);
    m_SelDate->setObjectName("m_SelDate");
    // One control serves both date steps and time steps, so both helpers are attached to it.
    TTypedDate::Attach(m_SelDate);
    TTypedTime::Attach(m_SelDate);
    m_Combo = new QComboBox(this);
    m_Combo->setObjectName("m_Combo");
    value->addWidget(m_Edit, 1);
    value->addWidget(m_SelDate, 1);
    value->addWidget(m_Combo, 1);
    value->addWidget(butClick);
    body->addLayout(value);

    CommonPanel = new QWidget(this);
    CommonPanel->setObjectName("CommonPanel");
    auto* common = new QFormLayout(CommonPanel);
    common->setContentsMargins(0, 8, 0, 0);
    edStartDate = new QDateEdit(CommonPanel);
    edStartDate->setObjectName("edStartDate");
    edStartDate->setDisplayFormat("dd/MM/yyyy");
    edStartDate->setCalendarPopup(true);
    TTypedDate::Attach(edStartDate);
    UpDown = new QSpinBox(CommonPanel);
    UpDown->setObjectName("UpDown");
    UpDown->setRange(1, 9999);
    UpDown->setValue(1);
    UpDown->setToolTip(ToQ(Translate("Indica el número de copias (plazas) a realizar")));
    // The spin box owns its line edit; it is looked up only to give it a name, and the pointer may
    // be null.
    edCount = UpDown->findChild<QLineEdit*>();
    if (edCount) edCount->setObjectName("edCount");
    edStartH = new QTimeEdit(CommonPanel);
    edStartH->setObjectName("edStartH");
    edStartH->setDisplayFormat("HH:mm");
    TTypedTime::Attach(edStartH);
    edDuration = new QLineEdit("8", CommonPanel);
    edDuration->setObjectName("edDuration");
    edDuration->setToolTip(ToQ(Translate("Indica la duración (en horas) de la presencia en la plaza")));
    common->addRow(FieldLabel(CommonPanel, "Inicio puesto"), edStartDate);
    common->addRow(FieldLabel(CommonPanel, "Cantidad:"), UpDown);
    common->addRow(FieldLabel(CommonPanel, "Inicio"), edStartH);
    common->addRow(FieldLabel(CommonPanel, "Horas"), edDuration);
    cbListDays = new QListWidget(CommonPanel);
    cbListDays->setObjectName("cbListDays");
    cbListDays->setToolTip(ToQ(Translate("Aquí se marcan los días en que habrá trabajo")));
    // The week holding today serves only for the day names; no date of it is stored. The items
    // keep its order, which Schedule relies on when it reads the checks back by position.
    const auto week = TActivitySteps::WeekOf(Date());
    for (size_t i = 0; i < week.size(); ++i) {
        auto* item = new QListWidgetItem(ToQ(FormatDateTime("ddd", week[i])), cbListDays);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The first five days start checked and the last two unchecked.
        item->setCheckState(i < 5 ? Qt::Checked : Qt::Unchecked);
    }
    // Shows seven rows without scrolling: with rows of 18 pixels and a frame of 1, 7 * 18 + 2 + 2
    // = 130. The items must exist by now, since an empty list has no row height to give.
    cbListDays->setFixedHeight(7 * cbListDays->sizeHintForRow(0) + 2 * cbListDays->frameWidth() + 2);
    common->addRow(FieldLabel(CommonPanel, "Días trabajo"), cbListDays);
    body->addWidget(CommonPanel);
    root->addLayout(body, 1);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName("BottomPanel");
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    // The cast is not checked at run time, so iMakeDialogButtons has to keep returning a
    // horizontal layout. It also hands back the two buttons through its arguments.
    auto* buttons = static_cast<QHBoxLayout*>(iMakeDialogButtons(aceptar, cancelar));
    BottomPanel->setLayout(buttons);
    buttons->setContentsMargins(10, 0, 10, 0);
    butAceptar = aceptar;
    butAceptar->setObjectName("butAceptar");
    butAceptar->setText(ToQ(Translate("aceptar")));
    butCancelar = cancelar;
    butCancelar->setObjectName("butCancelar");
    butCancelar->setText(ToQ(Translate("cancelar")));
    // Going back or on takes what is typed first, as "aceptar" does.
    butAnterior = new TCommandButton(ToQ(Translate("<< Anterior")), BottomPanel);
    butAnterior->setObjectName("butAnterior");
    butSiguiente = new TCommandButton(ToQ(Translate("siguiente >>")), BottomPanel);
    butSiguiente->setObjectName("butSiguiente");
    // Positions 1 and 2 put these directly after the first item of the layout; inserting them in
    // the other order with the same numbers would need care, as each insertion shifts what
    // follows.
    buttons->insertWidget(1, butAnterior);
    buttons->insertWidget(2, butSiguiente);
    root->addWidget(BottomPanel);

    connect(butAnterior, &QPushButton::clicked, this, [this] { Guard([this] { butAnteriorClick(); }); });
    connect(butSiguiente, &QPushButton::clicked, this, [this] { Guard([this] { butSiguienteClick(); }); });
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(butClick, &QToolButton::clicked, this, [this] { Guard([this] { evOnButtonClick(); }); });

    // Set before the handlers below are connected, so this starting value does not count as a day
    // given by the user.
    edStartDate->setDate(ToQDateTime(m_Steps->FirstDate()).date());
    // A date step keeps to the post's other dates, "Inicio tareas" to the first day too; the
    // first day, to the end of its tasks and to their start. Of the first day and "Inicio
    // tareas", the one the user has not given follows the other.
    TTypedDate::SetNeighbours(m_SelDate, [this](RutinasFecha::TDateRange& range) {
        // The other date is read when the function is called, not now, so the limits follow what
        // edStartDate holds at that moment.
        m_Steps->NarrowStep(range, FromQDate(edStartDate->date()));
    });
    TTypedDate::SetNeighbours(edStartDate, [this](RutinasFecha::TDateRange& range) {
        m_Steps->NarrowStart(range, FromQDate(m_SelDate->date()));
    });
    // GiveFirstDay stands on the left of the && so that it runs for every change by the user,
    // whatever step is shown; the other date follows only if it returns true and the tasks' start
    // is on show.
    connect(edStartDate, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (m_Showing) return;
        if (m_Steps->GiveFirstDay(FromQDate(day)) && m_Steps->OnTasksStart()) {
            // setDate fires the other handler at once. With the flag up that handler returns,
            // otherwise the copied day would be recorded as one the user gave. The flag drops back
            // when the scope ends, even on an exception.
            const QScopedValueRollback<bool> showing(m_Showing, true);
            m_SelDate->setDate(day);
        }
    });
    // m_SelDate is shared by the date and time steps, so changes on any step but the tasks' start
    // are ignored here. On that step the user's date is recorded first, and edStartDate follows
    // only while no first day has been given.
    connect(m_SelDate, &QDateTimeEdit::dateChanged, this, [this](QDate day) {
        if (m_Showing || !m_Steps->OnTasksStart()) return;
        m_Steps->GiveTasksStart();
        if (m_Steps->FirstDayGiven()) return;
        const QScopedValueRollback<bool> showing(m_Showing, true);
        edStartDate->setDate(day);
    });
    // Comes last because it needs all the controls, and the size below is taken with the first
    // step's control showing.
    iShowStep();
    resize(420, sizeHint().height());
}

TActivityWizard::~TActivityWizard() = default;

// Takes the fields as they stand, without checking them: the duration goes on as the typed text,
// and the count is between 1 and 9999 because the spin box keeps it there. The limit of 7 keeps
// the index within the week.
TWizardSchedule TActivityWizard::Schedule() const {
    TWizardSchedule schedule;
    for (int i = 0; i < cbListDays->count() && i < 7; ++i)
        schedule.Days[static_cast<size_t>(i)] = cbListDays->item(i)->checkState() == Qt::Checked;
    schedule.StartDate = FromQDate(edStartDate->date());
    schedule.StartHour = FromQTime(edStartH->time());
    schedule.Duration = FromQ(edDuration->text());
    schedule.Count = UpDown->value();
    return schedule;
}

// Hides all four editors first and then shows what the step needs, so a step with no control, or
// no step at all, leaves none visible. The buttons are refreshed in either case, since the
// position may have changed.
void TActivityWizard::iShowStep() {
    m_Edit->hide();
    butClick->hide();
    m_SelDate->hide();
    m_Combo->hide();
    AutomaticPropertyBase* step = m_Steps->Step();
    if (step) {
        m_Edit->setText(ToQ(m_Steps->StepText()));
        stName->setText(ToQ(step->m_Label));
        QFont heavy = stName->font();
        // A property with a validator has its name in bold. The label is reused, so the weight is
        // set both ways at each step.
        heavy.setBold(step->HasValidator());
        stName->setFont(heavy);
        stDescription->setText(ToQ(step->m_Description));
        TAutomaticObject* object = m_Steps->Object();
        switch (StepControlFor(*step)) {
        case TStepControl::Date:
        case TStepControl::Time: {
            // Both kinds share this branch and differ in format and calendar: a time shows hours
            // to seconds and has no popup.
            const bool time = StepControlFor(*step) == TStepControl::Time;
            m_SelDate->setDisplayFormat(time ? "HH:mm:ss" : "dd/MM/yyyy");
            m_SelDate->setCalendarPopup(!time);
            TTypedDate::Attach(m_SelDate); // its calendar, now it has one
            TTypedDate::SetFieldName(m_SelDate, step->m_Label);
            // Loading the stored value also fires dateChanged, which must not pass for a date
            // chosen by the user.
            const QScopedValueRollback<bool> showing(m_Showing, true);
            m_SelDate->setDateTime(ToQDateTime(step->GetValue<TDateTime>(object)));
            m_SelDate->show();
            break;
        }
        case TStepControl::Button:
            // A link takes the code of its object typed; other values come from the button.
            m_Edit->setReadOnly(!step->HayHyperLink());
            m_Edit->show();
            butClick->show();
            break;
        case TStepControl::Text:
            m_Edit->setReadOnly(false);
            m_Edit->show();
            break;
        case TStepControl::List: {
            m_Combo->clear();
            for (const std::string& item : SplitLines(step->GetTypeList()))
                if (!item.empty()) m_Combo->addItem(ToQ(item));
            // The property's number is the position in the list, so 2 selects the third entry;
            // iKeepStep hands the position back in the same way.
            m_Combo->setCurrentIndex(static_cast<int>(step->GetValue<int64_t>(object)));
            m_Combo->show();
            break;
        }
        case TStepControl::None:
            break;
        }
    }
    iSetButtons();
}

void TActivityWizard::iSetButtons() {
    butAnterior->setEnabled(m_Steps->CanBack());
    butSiguiente->setEnabled(m_Steps->CanNext());
    butAceptar->setEnabled(m_Steps->CanAccept());
}

// Stores the shown control's value in the step and tells whether the wizard may leave it. False
// means the user has to stay; with no current step there is nothing to store and the answer is
// true.
bool TActivityWizard::iKeepStep() {
    AutomaticPropertyBase* step = m_Steps->Step();
    if (!step) return true;
    // The control shown for the step gives the value; a button step's text is only shown, but
    // for a link's, which is the code typed.
    switch (StepControlFor(*step)) {
    case TStepControl::List:
        // Stores the position, not the text of the entry.
        m_Steps->KeepIndex(m_Combo->currentIndex());
        break;
    case TStepControl::Date:
        // A date typed and refused keeps the step, with the date it held.
        if (!TTypedDate::Take(m_SelDate)) return false;
        // The flag tells the kinds apart: false with a date alone here, true with a time alone
        // below.
        m_Steps->KeepDate(FromQDate(m_SelDate->date()), false);
        break;
    case TStepControl::Time:
        m_Steps->KeepDate(FromQTime(m_SelDate->time()), true);
        break;
    case TStepControl::Text:
        m_Steps->KeepText(FromQ(m_Edit->text()));
        break;
    case TStepControl::Button:
        if (step->HayHyperLink()) m_Steps->KeepText(FromQ(m_Edit->text()));
        break;
    case TStepControl::None:
        break;
    }
    // A value the step does not take is told in a box over the wizard, once; a link refused
    // keeps the step, showing the object it held.
    if (const std::string refused = m_Steps->TakeRefused(); !refused.empty()) {
        StopMsg(refused);
        // Only a link holds the user here. For the other kinds the message is shown and the method
        // goes on to return true, so the wizard moves although the value was refused.
        if (step->HayHyperLink()) {
            // Puts back the code of the object still held and selects it, so that typing replaces
            // it.
            m_Edit->setText(ToQ(m_Steps->StepText()));
            m_Edit->selectAll();
            m_Edit->setFocus();
            return false;
        }
    }
    // Empties the editors so nothing of this step carries over; iShowStep fills them again from
    // the object.
    m_Edit->hide();
    m_Edit->clear();
    m_Combo->clear();
    ShowCollected();
    return true;
}

void TActivityWizard::butSiguienteClick() {
    // Tested before iKeepStep, so nothing is stored when there is no step to go to.
    if (!m_Steps->CanNext()) return;
    if (!iKeepStep()) return;
    m_Steps->Next();
    iShowStep();
}

void TActivityWizard::butAnteriorClick() {
    if (!m_Steps->CanBack()) return;
    // What was typed on the step is kept, as going on keeps it: coming back shows it. A value
    // the step refuses keeps the step.
    if (!iKeepStep()) return;
    // The move comes after the value is stored, because iKeepStep works on whatever step is
    // current.
    m_Steps->Back();
    iShowStep();
}

void TActivityWizard::butAceptarClick() {
    if (MessagesMgr) MessagesMgr->PopMessages();
    if (!iKeepStep() || !TTypedDate::Take(edStartDate)) return;
    // Schedule is read only now, after the step's value has been stored. On success the collected
    // messages are shown while the wizard is still open, then the result is set before Close.
    if (m_Steps->Accept(Schedule())) {
        ShowCollected();
        SetModalResult(mrOk);
        Close();
    } else {
        // Refused: why, in a box over the wizard, which stays open with its values.
        ShowRefusal(Translate("No se pudieron crear las plazas"));
        // iKeepStep has hidden and emptied the step's editors, so they must be shown again before
        // the user can correct anything.
        iShowStep();
    }
}

void TActivityWizard::butCancelarClick() {
    Close();
}

// Runs the property's own picker for the object. Without a step or an object there is nothing to
// edit and the click does nothing.
void TActivityWizard::evOnButtonClick() {
    AutomaticPropertyBase* step = m_Steps->Step();
    TBasicObject* object = m_Steps->Object();
    if (!step || !object) return;
    bool picked = false;
    // The function passed in returns the current number unchanged. RunButton also fills picked,
    // but what counts here is its return value.
    const bool changed = TEditPropertiesAutom::RunButton(
        butClick, object, step, [](int32_t current) { return current; }, true, picked);
    // The text is read back from the steps, so the box shows what the property now holds.
    if (changed) m_Edit->setText(ToQ(m_Steps->StepText()));
}
