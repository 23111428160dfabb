/*
 * Asks for a first and a last day and hands them back as midnight values. The form keeps
 * references to the caller's two dates and writes them when a valid interval is accepted. The
 * plain GetDateInterval fills in missing dates, places and runs the form; the keyed one wraps it,
 * reading the starting dates from the settings before and storing them after an OK. The date
 * helpers at the top also serve other dialogs.
 */
#include "Frmgetinterval.h"

#include <utility>

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Globalmgr.h"
#include "Rutinasmsg.h"
#include "Translate.h"
#include "Typeddate.h"

namespace {
const char* const kSection = "GENERAL";
// Here "mm" is the month after "dd/" and the minutes after "hh:"; Qt's own display formats need
// "MM" for the month, as in SetupDateEdit.
const char* const kDateFormat = "dd/mm/yyyy hh:mm";
} // namespace

QDate ToQDate(TDateTime value) {
    unsigned short y, m, d;
    DecodeDate(value, y, m, d);
    return QDate(y, m, d);
}

// The result is at 00:00, so a trip through ToQDate and back drops the time of day.
TDateTime FromQDate(const QDate& date) {
    return EncodeDate(date.year(), date.month(), date.day());
}

void SetupCalendar(QCalendarWidget* calendar) {
    calendar->setLocale(ProgramLocale());
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
}

void SetupDateEdit(QDateEdit* edit) {
    edit->setLocale(ProgramLocale());
    edit->setDisplayFormat("dd/MM/yyyy");
    // Room for one digit more than a full date, plus 40 pixels for the frame and the drop-down
    // button.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("00/00/00000") + 40);
    // Must come before calendarWidget(), which gives null while the pop-up is off.
    edit->setCalendarPopup(true);
    SetupCalendar(edit->calendarWidget());
    TTypedDate::Attach(edit);
}

TGetInterval::TGetInterval(QWidget* owner, TFecha& start, TFecha& end)
    : TForm(owner), m_Start(start), m_End(end) {
    SetCaption("Intervalo");
    SetBorderStyle(bsToolWindow);
    auto* grid = new QGridLayout;
    edFechaInicial = new QDateEdit(this);
    edFechaInicial->setObjectName("edFechaInicial");
    edFechaFinal = new QDateEdit(this);
    edFechaFinal->setObjectName("edFechaFinal");
    for (QDateEdit* e : {edFechaInicial, edFechaFinal}) SetupDateEdit(e);
    // Each date under its label, which names it when a day is refused.
    int column = 0;
    for (auto [caption, edit] :
         {std::pair{"Fecha inicial", edFechaInicial}, std::pair{"Fecha final", edFechaFinal}}) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        grid->addWidget(label, 0, column);
        grid->addWidget(edit, 1, column++);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(iMakeDialogButtons(Aceptar, Cancelar));
    connect(Aceptar, &QPushButton::clicked, this, [this] { Guard([this] { AceptarClick(); }); });
    edFechaInicial->setDate(ToQDate(start.AsDate()));
    edFechaFinal->setDate(ToQDate(end.AsDate()));
    adjustSize();
    setFixedSize(size());
}

void TGetInterval::AceptarClick() {
    // The typed texts are taken first, so the comparison sees what the user typed. If the first
    // date is refused the second is not looked at, and the form stays open.
    if (!TTypedDate::Take(edFechaInicial) || !TTypedDate::Take(edFechaFinal)) return;
    QDate first = edFechaInicial->date(), last = edFechaFinal->date();
    // Equal days pass: 05/03 to 05/03 is an interval of one day, with both ends at 00:00.
    if (first > last) {
        ErrorMsg(Transport::Translate("La fecha final debe ser mayor o igual que la fecha inicial"));
        return;
    }
    m_Start = TFecha(FromQDate(first));
    m_End = TFecha(FromQDate(last));
    SetModalResult(mrOk);
}

bool TGetInterval::GetDateInterval(QWidget* owner, TFecha& start, TFecha& end, std::string caption) {
    if (caption.empty()) caption = Transport::Translate("Intervalo");
    // The defaults go straight into the caller's variables and stay there after a cancel. A
    // missing end is tomorrow counted from now, whatever the start is.
    if (start.IsZero()) start = TFecha(Now());
    if (end.IsZero()) end = TFecha(TDateTime(Now() + 1.0));
    TGetInterval* dialog = nullptr;
    bool ok = false;
    try {
        dialog = TForm::Create<TGetInterval>(owner, start, end);
        dialog->SetCaption(caption);
        TPoint origin = ControlOrigin(owner);
        dialog->move(origin.x - 25, origin.y - 25);
        dialog->ControlaPosicion(30);
        ok = dialog->ShowModal() == mrOk;
    } catch (const std::exception&) {
        // A failure while building or showing the form counts as a cancel; the pointer is still
        // null if creation itself failed, hence the test before Free.
        ok = false;
    }
    if (dialog) dialog->Free();
    return ok;
}

bool TGetInterval::GetDateInterval(QWidget* owner, const std::string& key, short index, TFecha& start, TFecha& end,
                                   std::string caption) {
    // With key "Ventas" and index 2 the names are "Ventas_INIT_2" and "Ventas_END_2".
    std::string keyInit = key + "_INIT_" + IntToStr(index);
    std::string keyEnd = key + "_END_" + IntToStr(index);
    // A stored value that is not a date reads as the default.
    auto read = [&](const std::string& k, const TFecha& current) {
        std::string def = current.ToString(kDateFormat);
        TDateTime value;
        // Three steps: the stored text, then the current date written as text, and last the
        // current date itself if neither text reads. The time of day is dropped in each case.
        if (!TryStrToDateTime(GlobalMgr->GetConfigValue(kSection, k, def), value) &&
            !TryStrToDateTime(def, value))
            value = current.AsDateTime();
        return TFecha(TFecha(value).Date());
    };
    start = read(keyInit, start);
    end = read(keyEnd, end);
    // On cancel the settings keep the earlier interval, but start and end already hold the dates
    // read above.
    if (!GetDateInterval(owner, start, end, caption)) return false;
    GlobalMgr->SetConfigValue(kSection, keyInit, start.ToString(kDateFormat));
    GlobalMgr->SetConfigValue(kSection, keyEnd, end.ToString(kDateFormat));
    return true;
}
