/*
 * Collects the data of calendar points (start dates, type, repetition, hours, quantity, last day)
 * and turns an accepted entry into cycles. TPointEntryControls builds the controls inside a form
 * it is given, gathers them into a TPointEntry and checks it; TSelectFestives adds the type group
 * and the buttons. iSelect presets the dialog for one kind of entry and passes the accepted result
 * to GetEntryCycles, while ShowPoint displays an existing point and only reports whether it ended
 * with OK. Make must run before the controls' other methods, because it creates the widgets they
 * use.
 */
#include "Frmselfestives.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

#include "Datetime.h"
#include "Frmgetinterval.h"
#include "Frmseldatetime.h"
#include "Rutinasmsg.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Typeddate.h"

namespace {

// Makes a titled box of radio buttons whose ids are their positions in `items`, so callers can
// select and read by index. The button group belongs to the box and is handed out through
// `buttons`.
QGroupBox* MakeRadioGroup(QWidget* parent, const std::string& name, const std::string& caption,
                          const std::vector<std::string>& items, int columns, QButtonGroup*& buttons) {
    auto* box = new QGroupBox(ToQ(caption), parent);
    box->setObjectName(ToQ(name));
    buttons = new QButtonGroup(box);
    auto* grid = new QGridLayout(box);
    // Rounded up, and filled column by column: 11 items in 3 columns give (11 + 2) / 3 = 4 rows,
    // so item 5 lands in row 1 of column 1. `columns` must be above zero.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(ToQ(items[i]), box);
        buttons->addButton(b, int(i));
        grid->addWidget(b, int(i) % rows, int(i) / rows);
    }
    return box;
}

} // namespace

// The connected handlers keep `this`, so the object must stay at its address for as long as the
// form can send signals.
void TPointEntryControls::Make(TForm* form, QVBoxLayout* layout, QWidget* typeBox, int cycleColumns) {
    m_Form = form;
    lbDates = new QListWidget(form);
    lbDates->setObjectName("lbDates");
    SetControlHint(lbDates, "Haga doble click para cambiar las fechas");
    QObject::connect(lbDates, &QListWidget::itemDoubleClicked, form,
                     [this] { TApplication::Guard([this] { lbDatesDblClick(); }); });
    rgCycle = MakeRadioGroup(form, "rgCycle", "Repeticiones", {"Solo una vez", "Diario", "Semanal", "Mensual", "Anual"},
                             cycleColumns, rgCycleButtons);
    SetControlHint(rgCycle, "Indica la frecuencia de repetición del dato a introducir");
    QObject::connect(rgCycleButtons, &QButtonGroup::idClicked, form, [this] { rgCycleClick(); });
    edDuration = new QLineEdit("24", form);
    edDuration->setObjectName("edDuration");
    // Hours and quantity start disabled; iSelect opens the ones its kind of entry uses.
    edDuration->setEnabled(false);
    SetControlHint(edDuration, "Duración (en horas)del ciclo introducido");
    edQuantity = new QLineEdit("1", form);
    edQuantity->setObjectName("edQuantity");
    edQuantity->setEnabled(false);
    for (QLineEdit* edit : {edDuration, edQuantity}) {
        // QLineEdit sends returnPressed before editingFinished, so the flag is already set when
        // the next handler reads it.
        QObject::connect(edit, &QLineEdit::returnPressed, form, [this] { m_ReturnPressed = true; });
        QObject::connect(edit, &QLineEdit::editingFinished, form, [this, edit] {
            // Enter goes on to press "Aceptar", whose check tells the same mistake: one box.
            const bool byReturn = std::exchange(m_ReturnPressed, false);
            // The button is tested for null because the form creates it after Make has run.
            if (byReturn && butAceptar && butAceptar->isEnabled()) return;
            edDurationExit(edit);
        });
    }
    lbDateTo = new QLabel(ToQ(Transport::Translate(CaptionDateTo)), form);
    dtpDateTo = new QDateEdit(form);
    dtpDateTo->setObjectName("dtpDateTo");
    dtpDateTo->setDisplayFormat("dd/MM/yyyy");
    dtpDateTo->setCalendarPopup(true);
    // A repetition ends on or after the day of each listed start: one typed or clicked before the
    // last of them is refused, naming it.
    TTypedDate::SetNeighbours(
        dtpDateTo, [this](RutinasFecha::TDateRange& range) { range.NarrowFirst(EntryEndLimit(Lines())); });
    dtpDateTo->setEnabled(false);
    SetControlHint(dtpDateTo, "Indica el último día de la repetición (incluido)");
    cbWithWeekend = new QCheckBox(ToQ(std::string("Incluir sáb. y dom.")), form);
    cbWithWeekend->setObjectName("cbWithWeekend");
    SetControlHint(cbWithWeekend, "Indica si se han de tomar en cuenta Sábados y Domingos");

    auto* dates = new QVBoxLayout;
    lbDatesCaption = new QLabel(ToQ(Transport::Translate(CaptionDates)), form);
    lbDatesCaption->setObjectName("lbDatesCaption");
    lbDatesCaption->setBuddy(lbDates);
    dates->addWidget(lbDatesCaption);
    dates->addWidget(lbDates, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(dates, 1);
    auto* right = new QVBoxLayout;
    if (typeBox) right->addWidget(typeBox);
    right->addWidget(rgCycle);
    top->addLayout(right, 2);
    layout->addLayout(top, 1);
    auto* fields = new QFormLayout;
    fields->addRow(ToQ(Transport::Translate(CaptionHours)), edDuration);
    fields->addRow(ToQ(Transport::Translate(CaptionQuantity)), edQuantity);
    fields->addRow(lbDateTo, dtpDateTo);
    fields->addRow(QString(), cbWithWeekend);
    layout->addLayout(fields);
}

void TPointEntryControls::SetLines(const std::vector<std::string>& lines) {
    lbDates->clear();
    for (const std::string& line : lines) lbDates->addItem(ToQ(line));
    // Gives lbDatesDblClick a current line from the start.
    if (lbDates->count() > 0) lbDates->setCurrentRow(0);
}

std::vector<std::string> TPointEntryControls::Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < lbDates->count(); ++i) lines.push_back(FromQ(lbDates->item(i)->text()));
    return lines;
}

int TPointEntryControls::Repetition() const {
    // Without a checked button the id is -1, which counts as 0, "Solo una vez".
    return std::max(0, rgCycleButtons->checkedId());
}

// An index without a button leaves the choice as it is. Checking in code does not send idClicked,
// so a caller that wants the end date and the weekend box to follow must call rgCycleClick itself.
void TPointEntryControls::SetRepetition(int index) {
    if (QAbstractButton* b = rgCycleButtons->button(index)) b->setChecked(true);
}

TFecha TPointEntryControls::EndDate() const {
    // A day typed and not taken yet is taken (or told why not) first.
    TTypedDate::Take(dtpDateTo);
    return TFecha(FromQDate(dtpDateTo->date()));
}

void TPointEntryControls::SetEndDate(const TFecha& date) {
    dtpDateTo->setDate(ToQDate(date.AsDate()));
}

// Hours and quantity go in as typed text, not yet checked; CheckAccept does that. The type is left
// for the form, which owns that group.
TPointEntry TPointEntryControls::Entry() const {
    TPointEntry entry;
    entry.Lines = Lines();
    entry.Periodicity = Repetition();
    entry.Hours = FromQ(edDuration->text());
    entry.Quantity = FromQ(edQuantity->text());
    entry.WithWeekend = cbWithWeekend->isChecked();
    entry.End = EndDate();
    return entry;
}

// A single occurrence has no use for a last day or for the weekend choice, so both follow whether
// the index is above 0.
void TPointEntryControls::rgCycleClick() {
    const bool repeats = Repetition() > 0;
    dtpDateTo->setEnabled(repeats);
    cbWithWeekend->setEnabled(repeats);
}

void TPointEntryControls::lbDatesDblClick() {
    QListWidgetItem* item = lbDates->currentItem();
    if (!item) return;
    // The list's text is the only place the dates are kept, so the line is parsed for the edit and
    // written again afterwards. Cancelling leaves it untouched.
    TDateTime value = StrToDateTime(FromQ(item->text()));
    if (!TSelDateTime::GetDateTime(m_Form, value, "")) return;
    // A day no calendar shows is refused at once, the line keeping its own.
    if (const std::string refused = EntryLineRefusal(value); !refused.empty()) {
        StopMsg(refused);
        return;
    }
    item->setText(ToQ(EntryLine(TFecha(value))));
}

// Serves both fields and only tells the mistake: the text stays as typed, and CheckAccept checks
// the entry again on accepting. A disabled field is not checked, since the user cannot correct it.
void TPointEntryControls::edDurationExit(QLineEdit* edit) {
    if (!edit->isEnabled()) return;
    const std::string text = FromQ(edit->text());
    const std::string refused = edit == edQuantity ? EntryQuantityRefusal(text) : EntryHoursRefusal(text);
    if (!refused.empty()) StopMsg(refused);
}

// Runs from hard errors to a question: CheckEntry reports by exception, the end date by a text,
// and only an entry that passed both may ask about the two years. Answering no rejects the entry
// without a further message.
bool TPointEntryControls::CheckAccept(const TPointEntry& entry) {
    try {
        CheckEntry(entry);
    } catch (const std::exception& e) {
        StopMsg(e.what());
        return false;
    }
    if (const std::string refused = EntryEndRefusal(entry); !refused.empty()) {
        StopMsg(refused);
        return false;
    }
    if (EndPassesTwoYears(entry.Periodicity, entry.End, TFecha(Date())) && !AceptaMsg(Transport::Translate(TwoYearsQuestion)))
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------

TSelectFestives::TSelectFestives(QWidget* owner) : TForm(owner) {
    SetName("SelectFestives");
    SetCaption("Seleccionar inserción festivos");
    SetBorderStyle(bsToolWindow);
    SetPosition(poMainFormCenter);
    rgFestiveType = MakeRadioGroup(this, "rgFestiveType", "Tipo festivo",
                                   {"Libre", "Horario", "Tarea", "Festivo", "Festivo Laboral", "Incidencia", "Baja",
                                    "Cobertura", "Vacaciones", "Cambio plaza", "Reducción"},
                                   3, rgFestiveTypeButtons);
    SetControlHint(rgFestiveType, "Indica el tipo de dato a introducir");
    auto* layout = new QVBoxLayout(this);
    // Make creates the buttons that SetRepetition looks up, so it comes first.
    Controls.Make(this, layout, rgFestiveType, 2);
    // Index 2 is "Semanal", the choice a new dialog starts with.
    Controls.SetRepetition(2);
    layout->addLayout(iMakeDialogButtons(Controls.butAceptar, Controls.butCancelar));
    connect(Controls.butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    resize(520, 420);
}

TPointEntry TSelectFestives::Entry() const {
    TPointEntry entry = Controls.Entry();
    // Button ids count from 0 and the types from 1: "Incidencia", id 5, becomes type 6. ShowPoint
    // goes the opposite way with type - 1.
    entry.Type = static_cast<TTimePointType>(rgFestiveTypeButtons->checkedId() + 1);
    return entry;
}

void TSelectFestives::butAceptarClick() {
    // With mrNone the dialog stays open for the user to correct the entry.
    SetModalResult(Controls.CheckAccept(Entry()) ? mrOk : mrNone);
}

// Returns true only when the user accepted and the entry produced at least one cycle. `cycles` is
// left alone on cancel; an exception is shown as a message and answers false.
bool TSelectFestives::iSelect(TKind kind, const TDays& days, TDateTime defaultEnd, std::vector<TCyclePoint>& cycles) {
    TSelectFestives* dialog = TForm::Create<TSelectFestives>();
    bool accepted = false;
    try {
        // Index of the type button to check: 3 is "Festivo", and the branches below change it to
        // 5, "Incidencia", or 2, "Tarea".
        int item = 3;
        std::string caption = CaptionFestivos;
        int64_t timeOfDay = 0;
        if (kind == TKind::Incidencias) {
            item = 5;
            caption = CaptionIncidencias;
            dialog->Controls.edDuration->setEnabled(true);
        } else if (kind == TKind::Tareas) {
            item = 2;
            caption = CaptionTareas;
            // Half past eight in seconds, 28800 + 1800 = 30600; the other kinds start at 0.
            timeOfDay = 8 * 3600 + 30 * 60;
            dialog->Controls.edQuantity->setEnabled(true);
            dialog->Controls.edDuration->setText("9");
            dialog->Controls.edDuration->setEnabled(true);
        }
        dialog->rgFestiveTypeButtons->button(item)->setChecked(true);
        // The kind of entry fixes the type, so the user sees it but cannot change it.
        dialog->rgFestiveType->setEnabled(false);
        dialog->SetCaption(Transport::Translate(caption));
        dialog->Controls.SetLines(EntryLines(days, timeOfDay));
        dialog->Controls.SetEndDate(TFecha(defaultEnd));
        // The repetition was set in code, which sends no idClicked; this call enables the end date
        // and the weekend box to match it.
        dialog->Controls.rgCycleClick();
        if (dialog->ShowModal() == mrOk) {
            // Read before the dialog goes.
            TPointEntry entry = dialog->Entry();
            // Tasks get their type by name, whatever the button's id gives.
            if (kind == TKind::Tareas) entry.Type = tpTarea;
            cycles = GetEntryCycles(entry);
            // An accepted entry without any cycle is reported like a cancel.
            accepted = !cycles.empty();
        }
    } catch (const std::exception& e) {
        StopMsg(e.what());
        accepted = false;
    }
    // Reached after OK, cancel and a caught exception alike, so the dialog is released once on
    // each path.
    dialog->Release();
    return accepted;
}

bool TSelectFestives::SelectFestivos(const TDays& days, TDateTime defaultEnd, std::vector<TCyclePoint>& cycles) {
    return iSelect(TKind::Festivos, days, defaultEnd, cycles);
}

bool TSelectFestives::SelectIncidencias(const TDays& days, TDateTime defaultEnd, std::vector<TCyclePoint>& cycles) {
    return iSelect(TKind::Incidencias, days, defaultEnd, cycles);
}

bool TSelectFestives::SelectTareas(const TDays& days, TDateTime defaultEnd, std::vector<TCyclePoint>& cycles) {
    return iSelect(TKind::Tareas, days, defaultEnd, cycles);
}

// Shows one point in the entry dialog. The point is const and nothing is written back: true only
// means that the user pressed OK. A null point answers false without opening a window.
bool TSelectFestives::ShowPoint(QWidget* owner, const TBasicPoint* point, bool editable) {
    if (!point) return false;
    TSelectFestives* dialog = TForm::Create<TSelectFestives>(owner);
    bool accepted = false;
    try {
        const int type = point->GetType();
        // A type without a button leaves the group with none checked.
        if (QAbstractButton* b = dialog->rgFestiveTypeButtons->button(type - 1)) b->setChecked(true);
        dialog->Controls.edQuantity->setText(ToQ(EntryNumber(point->GetLevel())));
        dialog->Controls.edDuration->setText(ToQ(EntryNumber(point->GetDuration().AsHoras())));
        dialog->Controls.SetLines({point->GetInicio().ToString("dd/mm/yyyy hh:mm")});
        // A cycle without end date shows the end of its first occurrence.
        const TFecha end = point->GetEndDate();
        dialog->Controls.SetEndDate(end.IsZero() ? TFecha(point->EndValue()) : end);
        dialog->Controls.cbWithWeekend->setEnabled(false);
        const auto* cycle = dynamic_cast<const TCyclePoint*>(point);
        // A point that is not a cycle is shown as "Solo una vez".
        dialog->Controls.SetRepetition(cycle ? cycle->GetPeriodicity() : 0);
        dialog->Controls.lbDates->setEnabled(editable);
        // A point shown only for reading keeps "Aceptar" off and its start line disabled.
        dialog->Controls.butAceptar->setEnabled(editable);
        if (!editable) dialog->SetCaption(Transport::Translate(CaptionIntervalo));
        accepted = dialog->ShowModal() == mrOk;
    } catch (const std::exception& e) {
        StopMsg(e.what());
    }
    dialog->Release();
    return accepted;
}
