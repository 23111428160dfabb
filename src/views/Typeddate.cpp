#include "Typeddate.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextCharFormat>
#include <QTimer>

#include "Controls.h"
#include "Frmgetinterval.h"
#include "Rutinasfecha.h"
#include "Rutinasmsg.h"
#include "Sysutils.h"

namespace {

// A maximum this far out stands for none: the fields' own default.
const QDate kOpenAfter(9998, 12, 31);

bool IsSeparator(QChar c) {
    return c == '/' || c == '-' || c == '.';
}

bool IsDateKey(const QString& text) {
    return text.size() == 1 && (text.at(0).isDigit() || IsSeparator(text.at(0)));
}

} // namespace

TTypedDate::TTypedDate(QDateTimeEdit* edit) : QObject(edit), m_Edit(edit) {
    setObjectName("TypedDate");
    m_Line = edit->findChild<QLineEdit*>();
    edit->installEventFilter(this);
    if (m_Line) m_Line->installEventFilter(this);
    // A command takes what is typed first, also when the focus has left it (its refusal waits).
    SetTypedField(edit, TTypedField{[this] { return m_Typing; }, [this] { return Take(); }});
}

void TTypedDate::iHookCalendar() {
    QCalendarWidget* calendar = m_Edit->calendarPopup() ? m_Edit->calendarWidget() : nullptr;
    if (!calendar || calendar == m_Calendar) return;
    m_Calendar = calendar;
    calendar->installEventFilter(this);
    if (auto* view = calendar->findChild<QTableView*>()) view->viewport()->installEventFilter(this);
    connect(calendar, &QCalendarWidget::currentPageChanged, this, [this] { iGreyOutside(); });
    // Every change of the field's date gives its calendar the field's own range again: while the
    // calendar is open (its keys change the date as they move), the neighbours narrow it anew.
    connect(m_Edit, &QDateTimeEdit::dateChanged, this, [this] {
        if (m_Calendar && m_Calendar->isVisible()) iLimitCalendar();
    });
    // A day chosen in range: the field has it already (its own connection came first).
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(calendar, signal, this, [this](QDate day) {
            if (iInLimits(day)) emit taken(m_Edit->date());
        });
}

TTypedDate* TTypedDate::Attach(QDateTimeEdit* edit) {
    if (!edit) return nullptr;
    TTypedDate* helper = Of(edit);
    if (!helper) helper = new TTypedDate(edit);
    helper->iHookCalendar();
    return helper;
}

TTypedDate* TTypedDate::Of(const QDateTimeEdit* edit) {
    return edit ? edit->findChild<TTypedDate*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TTypedDate::Take(QDateTimeEdit* edit) {
    TTypedDate* helper = Of(edit);
    return !helper || helper->Take();
}

void TTypedDate::SetLocked(QDateTimeEdit* edit, bool locked, const std::string& hint, const std::string& why) {
    if (!edit) return;
    if (TTypedDate* helper = Of(edit); helper && locked) helper->iStop();
    edit->setReadOnly(locked);
    // Read-only looks it: the window's colour behind the text, as a label has.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, locked ? palette.color(QPalette::Window) : QPalette().color(QPalette::Base));
    edit->setPalette(palette);
    edit->setToolTip(ToQ(locked && !why.empty() ? hint + (hint.empty() ? "" : "\n") + why : hint));
}

bool TTypedDate::iDatesOnly() const {
    return (m_Edit->displayedSections() & QDateTimeEdit::TimeSections_Mask) == 0;
}

void TTypedDate::SetNeighbours(QDateTimeEdit* edit, TNarrowing narrowing) {
    if (TTypedDate* helper = Attach(edit)) helper->m_Narrowing = std::move(narrowing);
}

RutinasFecha::TDateRange TTypedDate::Range() const {
    // Qt's own first day (1752) is no limit of ours: no field takes a day before the earliest.
    RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
    range.NarrowFirst({FromQDate(m_Edit->minimumDate())});
    if (m_Edit->maximumDate() < kOpenAfter) range.NarrowLast({FromQDate(m_Edit->maximumDate())});
    if (m_Narrowing) m_Narrowing(range);
    return range;
}

void TTypedDate::SetFieldName(QDateTimeEdit* edit, const std::string& name) {
    if (TTypedDate* helper = Attach(edit)) helper->m_FieldName = Trim(name);
}

std::string TTypedDate::FieldName() const {
    return m_FieldName.empty() ? FieldCaption(m_Edit) : m_FieldName;
}

bool TTypedDate::iInLimits(QDate day) const {
    return day.isValid() && Range().Holds(FromQDate(day));
}

void TTypedDate::iRefuseDay(QDate day) {
    StopMsg(RutinasFecha::DateRangeRefusal(FromQDate(day), Range(), FieldName()));
}

void TTypedDate::iStart() {
    // Over the selected month or year, the days before them stay; otherwise (the day, the whole
    // text, no selection) the date starts afresh.
    const QString shown = m_Line->text();
    int seed = 0;
    if (m_Line->hasSelectedText() && m_Line->selectedText() != shown)
        for (int i = 0; i < m_Line->selectionStart() && i < shown.size(); ++i)
            if (IsSeparator(shown.at(i))) seed = i + 1;
    m_Typed = shown.left(seed);
    m_Seed = seed;
    m_Typing = true;
    // The field's own check would refuse a day alone: it stands aside while the user types.
    m_Validator = m_Line->validator();
    m_Line->setValidator(nullptr);
    emit typing(true);
}

void TTypedDate::iShowTyped() {
    const QSignalBlocker blocker(m_Line);
    m_Line->setText(m_Typed);
    m_Line->setCursorPosition(int(m_Typed.size()));
}

void TTypedDate::iStop() {
    if (!m_Typing) return;
    m_Typing = false;
    m_Kept = false;
    m_Typed.clear();
    m_Seed = 0;
    {
        const QSignalBlocker blocker(m_Line);
        m_Line->setText(m_Edit->dateTime().toString(m_Edit->displayFormat()));
    }
    m_Line->setValidator(m_Validator);
    m_Validator = nullptr;
    emit typing(false);
}

bool TTypedDate::Take() {
    if (!m_Typing || m_Taking) return true;
    ++m_Takes;
    if (m_Kept) {
        // The date refused and told, left as it was: the field goes back to the date it holds.
        iStop();
        return true;
    }
    m_Taking = true;
    const QString shown = m_Typed;
    const std::string typed = FromQ(m_Typed);
    iStop();
    bool taken = true;
    if (!Trim(typed).empty()) {
        TDateTime read;
        if (!RutinasFecha::ReadTypedDate(typed, FromQDate(m_Edit->date()), read)) {
            StopMsg(RutinasFecha::TypedDateRefusal(typed, FieldName()));
            taken = false;
        } else if (const QDate day = ToQDate(read); !iInLimits(day)) {
            iRefuseDay(day);
            taken = false;
        } else {
            m_Edit->setDate(day);
            emit this->taken(day);
        }
    }
    m_Taking = false;
    if (!taken) iKeepRefused(shown);
    return taken;
}

void TTypedDate::iKeepRefused(const QString& typed) {
    // The field refused is still the one being edited: what was typed stays in it, selected, so
    // that the next keys type over it or mend it, and no other field takes them.
    if (!m_Line || !m_Edit->isVisible() || !m_Edit->isEnabled() || m_Edit->isReadOnly()) return;
    m_Typed = typed;
    m_Seed = 0;
    m_Typing = true;
    m_Kept = true;
    m_Validator = m_Line->validator();
    m_Line->setValidator(nullptr);
    emit typing(true);
    // The focus first: coming back to a date field (the refusal told on a click elsewhere) shows
    // the field's own date again.
    m_Edit->setFocus(Qt::OtherFocusReason);
    iShowTyped();
    m_Line->selectAll();
}

void TTypedDate::iLeft() {
    // A date that the field takes is taken at once, before whatever took the focus reads it.
    TDateTime read;
    if (RutinasFecha::ReadTypedDate(FromQ(m_Typed), FromQDate(m_Edit->date()), read) && iInLimits(ToQDate(read))) {
        Take();
        return;
    }
    // A refusal waits for the focus to settle (a box opened while a click moves it would leave
    // the click half done); whoever reads the field first (Take) tells it at once instead.
    // Taken meanwhile (a command read it), it was told then: nothing waits any more.
    QTimer::singleShot(0, this, [this, takes = m_Takes] {
        if (!m_Typing || m_Takes != takes) return;
        if (m_Edit->isVisible())
            Take();
        else
            iStop();
    });
}

bool TTypedDate::iKey(int key, const QString& text) {
    if (!m_Typing) {
        if (!IsDateKey(text) || m_Edit->isReadOnly() || !iDatesOnly() || !m_Line) return false;
        iStart();
    } else if (m_Line->hasSelectedText() && m_Line->selectedText() == m_Line->text() &&
               (key == Qt::Key_Backspace || key == Qt::Key_Delete || IsDateKey(text))) {
        // A refused date, kept selected: typed over, or wiped.
        m_Typed.clear();
        m_Seed = 0;
        m_Kept = false;
        if (!IsDateKey(text)) {
            iShowTyped();
            return true;
        }
    }
    switch (key) {
    case Qt::Key_Escape:
        iStop();
        return true;
    case Qt::Key_Backspace:
        m_Kept = false;
        if (!m_Typed.isEmpty()) m_Typed.chop(1);
        m_Seed = std::min(m_Seed, int(m_Typed.size()));
        iShowTyped();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A refused date keeps Enter from the window's default button.
        return !Take();
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // What was typed is taken first; the key then does its own work on the date.
        return !Take();
    default:
        break;
    }
    if (text.isEmpty() || !text.at(0).isPrint()) return true;
    m_Kept = false;
    if (m_Seed > 0 && IsSeparator(text.at(0))) {
        // A separator starts the date afresh: the user is typing more than one part.
        m_Typed.remove(0, m_Seed);
        m_Seed = 0;
    }
    m_Typed += text;
    iShowTyped();
    return true;
}

bool TTypedDate::iStep(QEvent* event) {
    if (!m_Narrowing || m_Edit->isReadOnly() || !iDatesOnly()) return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown)
            return false;
    }
    // The field steps as it does, quietly; the day it reaches, kept to the limits, is then shown
    // and told as one change.
    const QDate before = m_Edit->date();
    QDate day;
    {
        const QSignalBlocker quiet(m_Edit);
        m_Stepping = true;
        QCoreApplication::sendEvent(m_Edit, event);
        m_Stepping = false;
        day = m_Edit->date();
        m_Edit->setDate(before);
    }
    // A wheel the field does not take goes on to its window.
    if (!event->isAccepted()) return false;
    const RutinasFecha::TDateRange range = Range();
    if (FromQDate(day) < range.FirstDay()) day = ToQDate(range.FirstDay());
    if (range.LastDay().Val() != 0 && FromQDate(day) > range.LastDay()) day = ToQDate(range.LastDay());
    const QDateTimeEdit::Section section = m_Edit->currentSection();
    m_Edit->setDate(day);
    m_Edit->setSelectedSection(section);
    return true;
}

void TTypedDate::iLimitCalendar() {
    // The field gave its calendar its own range as it opened; the neighbours' limits narrow it,
    // quietly: the field's date stays as it is until a day is chosen.
    const RutinasFecha::TDateRange range = Range();
    {
        const QSignalBlocker quiet(m_Calendar);
        m_Calendar->setDateRange(ToQDate(range.FirstDay()), range.LastDay().Val() != 0
                                                                ? ToQDate(range.LastDay())
                                                                : m_Edit->maximumDate());
    }
    iGreyOutside();
}

void TTypedDate::iGreyOutside() {
    // The days of the page shown (six weeks round the month) that the field's limits refuse.
    m_Calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat grey;
    grey.setForeground(m_Calendar->palette().brush(QPalette::Disabled, QPalette::Text));
    const RutinasFecha::TDateRange range = Range();
    const QDate first = QDate(m_Calendar->yearShown(), m_Calendar->monthShown(), 1).addDays(-7);
    for (QDate day = first; day <= first.addDays(49); day = day.addDays(1))
        if (!range.Holds(FromQDate(day))) m_Calendar->setDateTextFormat(day, grey);
}

bool TTypedDate::iCalendarClick(QObject* viewport, const QPoint& at) {
    QCalendarWidget* calendar = m_Edit->calendarWidget();
    auto* view = calendar ? calendar->findChild<QTableView*>() : nullptr;
    if (!view || view->viewport() != viewport) return false;
    const QModelIndex index = view->indexAt(at);
    const int firstRow = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstCol = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    if (!index.isValid() || index.row() < firstRow || index.column() < firstCol) return false;
    bool number = false;
    const int dayNumber = index.data(Qt::DisplayRole).toInt(&number);
    if (!number) return false;
    // The grid's first rows may end the month before, its last rows begin the month after.
    QDate month(calendar->yearShown(), calendar->monthShown(), 1);
    const int row = index.row() - firstRow;
    if (row <= 1 && dayNumber > 20) month = month.addMonths(-1);
    if (row >= 4 && dayNumber < 15) month = month.addMonths(1);
    const QDate day(month.year(), month.month(), dayNumber);
    if (!day.isValid() || iInLimits(day)) return false;
    // The calendar goes first: the box stands over the field's window.
    calendar->window()->hide();
    iRefuseDay(day);
    return true;
}

bool TTypedDate::eventFilter(QObject* watched, QEvent* event) {
    bool handled = false;
    if (m_Stepping) return false;
    if (watched == m_Edit) {
        bool forward = true;
        if (event->type() == QEvent::KeyPress && IsFieldTab(*static_cast<QKeyEvent*>(event), forward)) {
            // Tab leaves the field with what was typed in it (Qt's own would step to the month).
            TApplication::Guard([&] {
                if (Take()) FocusNextField(m_Edit, forward);
            });
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            TApplication::Guard([&] { handled = iKey(key->key(), key->text()) || iStep(event); });
        } else if (event->type() == QEvent::Wheel) {
            TApplication::Guard([&] { handled = iStep(event); });
        } else if (event->type() == QEvent::FocusOut && m_Typing) {
            TApplication::Guard([this] { iLeft(); });
        } else if (event->type() == QEvent::Hide) {
            // A field put away (a cell's editor) drops what was left typed in it.
            iStop();
        }
    } else if (watched == m_Line) {
        // A click in the field while typing ends the typing: the field's sections take over.
        if (event->type() == QEvent::MouseButtonPress && m_Typing) TApplication::Guard([this] { Take(); });
    } else if (watched == m_Calendar) {
        if (event->type() == QEvent::Show) iLimitCalendar();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        TApplication::Guard([&] { handled = iCalendarClick(watched, at); });
    }
    return handled || QObject::eventFilter(watched, event);
}
