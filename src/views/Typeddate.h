// A date field that takes what is typed into it. Qt's date fields take keys section by section
// and quietly drop what does not fit them: a whole date typed over the selected text, a day
// alone, a day outside their limits (typed, or clicked in the drop-down calendar). Given this
// helper, a field takes a typed date as plain text, read through RutinasFecha::ReadTypedDate when
// the user presses Enter, steps or leaves the field, and refuses aloud, in a stop box, a text that
// is no date and a day outside its limits, keeping the date it held; its calendar greys such
// days, keeps its keys off them, and refuses one clicked; its own steps (arrow keys, wheel) stop
// at them. The limits are the field's own (its minimum and maximum dates, never before
// RutinasFecha::EarliestDate) and those its neighbours set: another field, or a date of the
// object edited, named in the refusal. The refusal names the field too, as the user knows it: by
// the label its window shows for it (its form row's, or a label whose buddy it is), or by the
// name its window gives it (a grid cell's editor, named after its row). A refusal on leaving the
// field waits for the focus to settle, unless the window reads the field first through Take,
// which tells it then: a window that reads its dates on a click calls Take. A field refused keeps the focus and what was typed,
// selected: the next keys type over it (or Backspace wipes it, Escape goes back to the date held);
// left as it is, it is not told again: the next take (Enter, leaving, a command) goes back to the
// date held.
//
// Tab and Shift+Tab leave the field, what was typed taken first, for the next or previous field
// of its window (Qt's own would step on to the month and the year, so that a second date typed
// after Tab would land in the same field); the arrow keys and a click reach the day, month and
// year.
//
// Typing starts with a digit or a separator. Over the selected month or year the days before it
// stay ("16/" + "3"), until a separator is typed, which starts the date afresh; otherwise (the
// day, the whole text, no selection) it starts afresh. Backspace mends it, Escape drops it.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include <QDate>
#include <QObject>
#include <QString>

#include "Rutinasfecha.h"

class QCalendarWidget;
class QDateTimeEdit;
class QLineEdit;
class QValidator;

class TTypedDate : public QObject {
    Q_OBJECT
public:
    // Gives the field (of dates only; a field showing times is left to Qt) its helper, once:
    // later calls answer the same one. Call it after the field has its calendar pop-up, if any.
    static TTypedDate* Attach(QDateTimeEdit* edit);
    static TTypedDate* Of(const QDateTimeEdit* edit);
    // Takes what was typed into the field and not taken yet. False when it was refused (told,
    // and the field shows its date again); true otherwise, also with nothing typed.
    static bool Take(QDateTimeEdit* edit);
    bool Take();
    // The limits the field's neighbours set: a function that narrows the field's own range
    // (TDateRange::NarrowFirst, NarrowLast, the object's limits before another field's), asked
    // again at every check, so that they follow their neighbours as these change. It replaces the
    // one given before; an empty function leaves the field its own limits.
    using TNarrowing = std::function<void(RutinasFecha::TDateRange&)>;
    static void SetNeighbours(QDateTimeEdit* edit, TNarrowing narrowing);
    // The days the field takes now.
    RutinasFecha::TDateRange Range() const;
    // The name the field's refusals give it in place of its label's ("Inicio" for a cell of the
    // row "Inicio"); empty goes back to its label.
    static void SetFieldName(QDateTimeEdit* edit, const std::string& name);
    // What the field's refusals name it: the name given, else its label's text without its
    // shortcut mark and colon; empty when it has neither.
    std::string FieldName() const;
    bool IsTyping() const { return m_Typing; }
    // Whether the text shown is the one refused last, untouched since: the next take goes back to
    // the date the field holds, giving none.
    bool IsKept() const { return m_Kept; }
    // A field that cannot change: read-only, looking so, its hint `hint` followed by why. The
    // hint alone when it can change.
    static void SetLocked(QDateTimeEdit* edit, bool locked, const std::string& hint, const std::string& why);

signals:
    // A date the user gave and the field took: typed, or chosen in its calendar.
    void taken(QDate date);
    // The user started typing a date into the field (true), or it was taken or dropped (false).
    void typing(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TTypedDate(QDateTimeEdit* edit);
    // Watches the field's calendar pop-up, once it has one.
    void iHookCalendar();
    // The field lost the focus while typing.
    void iLeft();
    bool iDatesOnly() const;
    bool iKey(int key, const QString& text);
    void iStart();
    void iShowTyped();
    // Back to the field's own text, typing over.
    void iStop();
    // After a refusal: the text typed back in the field, selected, and the focus with it.
    void iKeepRefused(const QString& typed);
    bool iInLimits(QDate day) const;
    void iRefuseDay(QDate day);
    // A step of the field's own (the arrow and page keys, the wheel) stops at the limits its
    // neighbours set, as it does at its own. True when the step was made here.
    bool iStep(QEvent* event);
    // Keeps the calendar's keys to the days the field takes, and greys the others.
    void iLimitCalendar();
    // Greys the days of the calendar's page that the field's limits refuse.
    void iGreyOutside();
    // A click on a day of the calendar that its limits grey: refused aloud.
    bool iCalendarClick(QObject* viewport, const QPoint& at);

    QDateTimeEdit* m_Edit;
    QCalendarWidget* m_Calendar = nullptr;
    QLineEdit* m_Line = nullptr;
    const QValidator* m_Validator = nullptr;
    TNarrowing m_Narrowing;
    std::string m_FieldName;
    QString m_Typed;
    int m_Seed = 0; // characters of the date shown kept before what is typed
    bool m_Typing = false;
    bool m_Taking = false;
    bool m_Stepping = false;
    bool m_Kept = false; // the text shown is the one refused last, untouched since
    int m_Takes = 0;     // takes so far: a refusal left waiting is told only when none came since
};
