// A time field that takes digits typed over its selected text. Qt's time fields take keys section
// by section, and a digit typed over a selection that reaches past one section (the whole time
// selected, as a click into the field or the Tab key leaves it) does nothing at all. Given this
// helper, such a digit replaces the selection: the time starts afresh at 00:00 from its first
// section, and the digits typed fill the hours, then the minutes ("0830" and "8:30" give 08:30,
// "9" gives 09:00). A selection inside one section, and a field showing a date, are left to Qt.
// Tab and Shift+Tab leave a time field for the next or previous field of its window, as they leave
// a date field; the arrow keys and a click reach the hours and the minutes.
//
// Main thread only.
#pragma once

#include <QObject>

class QDateTimeEdit;

class TTypedTime : public QObject {
public:
    // Gives the field its helper, once.
    static void Attach(QDateTimeEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TTypedTime(QDateTimeEdit* edit);
    // A digit typed over a selection that reaches past one section of a time.
    bool iOverSelection(const QString& typed) const;

    QDateTimeEdit* m_Edit;
};
