// TActivityWizard: the step-by-step creator of posts. It walks through the editable properties
// of a new post one page at a time, then takes the weekly working days, the first day, the start
// hour and the daily hours of the post's tasks, and makes as many copies of the post as asked
// for, each with its own code. What it computes lives in TActivitySteps.
#pragma once

#include <memory>

#include "Activitysteps.h"
#include "Frmbasic.h"

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class QWidget;

class TActivityWizard : public TBasicForm {
    Q_OBJECT
public:
    TActivityWizard(QWidget* owner, TBasicClass cls);
    ~TActivityWizard() override;

    void butAnteriorClick();
    void butSiguienteClick();
    void butAceptarClick();
    void butCancelarClick();
    void evOnButtonClick();

    TActivitySteps& Steps() { return *m_Steps; }
    // What the common page holds now.
    TWizardSchedule Schedule() const;

    QLabel* lbTitle = nullptr;
    QLabel* stName = nullptr;
    QLabel* stDescription = nullptr;
    QLineEdit* m_Edit = nullptr;
    QToolButton* butClick = nullptr;
    QDateTimeEdit* m_SelDate = nullptr;
    QComboBox* m_Combo = nullptr;
    QWidget* CommonPanel = nullptr;
    QDateEdit* edStartDate = nullptr;
    QSpinBox* UpDown = nullptr;
    QLineEdit* edCount = nullptr;
    QTimeEdit* edStartH = nullptr;
    QLineEdit* edDuration = nullptr;
    QListWidget* cbListDays = nullptr;
    QWidget* BottomPanel = nullptr;
    QPushButton* butAnterior = nullptr;
    QPushButton* butSiguiente = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    void iShowStep();
    void iSetButtons();
    // Keeps the value of the visible control of the current step, going on or back; false when a
    // date or a link typed was refused (told), and the step stays.
    bool iKeepStep();

    std::unique_ptr<TActivitySteps> m_Steps;
    // While the wizard shows a date itself: not one the user gave.
    bool m_Showing = false;
};
