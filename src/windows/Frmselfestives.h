// The dialogs that turn what the user enters into cycle points: holidays, tasks and incidences on
// days chosen in the calendar view, and the details of a day's point. The incidence dialog
// (Fselincidence.h) shares the entry controls.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Forms.h"
// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Pointentry.h"
#endif

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The controls both entry dialogs share, made into a form.
class TPointEntryControls {
public:
    // Makes the controls; `typeBox` (may be null) goes above the repetition.
    void Make(TForm* form, QVBoxLayout* layout, QWidget* typeBox, int cycleColumns);

    void SetLines(const std::vector<std::string>& lines);
    std::vector<std::string> Lines() const;
    int Repetition() const;
    void SetRepetition(int index);
    TFecha EndDate() const;
    void SetEndDate(const TFecha& date);
    // The entry as typed (type, incidence and default end are the caller's).
    TPointEntry Entry() const;

    void rgCycleClick();
    // The line's date and time chosen in the picker; a day no calendar shows is refused
    // (EntryLineRefusal), the line keeping its own.
    void lbDatesDblClick();
    // Reads a number when an edit is left: one the edit does not take is told, naming the field
    // and what it takes (left with Enter while "Aceptar" is enabled, the check of "Aceptar" tells
    // it instead).
    void edDurationExit(QLineEdit* edit);
    // The checks of "Aceptar": numbers and lines readable, a repetition's end not before a listed
    // day, the two-year question answered.
    bool CheckAccept(const TPointEntry& entry);

    QLabel* lbDatesCaption = nullptr;
    QListWidget* lbDates = nullptr;
    QGroupBox* rgCycle = nullptr;
    QButtonGroup* rgCycleButtons = nullptr;
    QLineEdit* edDuration = nullptr;
    QLineEdit* edQuantity = nullptr;
    QLabel* lbDateTo = nullptr;
    QDateEdit* dtpDateTo = nullptr;
    QCheckBox* cbWithWeekend = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    TForm* m_Form = nullptr;
    bool m_ReturnPressed = false; // Enter in a numeric edit, until the edit's exit
};

class TSelectFestives : public TForm {
    Q_OBJECT
public:
    explicit TSelectFestives(QWidget* owner = nullptr);

    using TDays = std::set<TFecha>;
    static bool SelectFestivos(const TDays& days, TDateTime defaultEnd, std::vector<TCyclePoint>& cycles);
    static bool SelectIncidencias(const TDays& days, TDateTime defaultEnd, std::vector<TCyclePoint>& cycles);
    static bool SelectTareas(const TDays& days, TDateTime defaultEnd, std::vector<TCyclePoint>& cycles);
    // The details of a point; true when closed with "Aceptar". Nothing is written back.
    static bool ShowPoint(QWidget* owner, const TBasicPoint* point, bool editable);

    void butAceptarClick();
    TPointEntry Entry() const;

    TPointEntryControls Controls;
    QGroupBox* rgFestiveType = nullptr;
    QButtonGroup* rgFestiveTypeButtons = nullptr;

private:
    enum class TKind { Festivos, Incidencias, Tareas };
    static bool iSelect(TKind kind, const TDays& days, TDateTime defaultEnd, std::vector<TCyclePoint>& cycles);
};
