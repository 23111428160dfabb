// The dialog that records a delay (late arrival) of an employee by hand: who, when it started,
// how long it lasted and why. It fills the delay record; the caller stores it.
#pragma once

#include <cstdint>
#include <string>

#include "Frmbasic.h"
// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Delayinput.h"
#endif

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TPropaux;

class TAddRetraso : public TBasicForm {
    Q_OBJECT
public:
    explicit TAddRetraso(QWidget* owner = nullptr);
    ~TAddRetraso() override;

    // Runs the dialog for the employee `worker`. True when accepted: `worker` is then the chosen
    // employee and the record (a delay record only) is filled; false leaves both as they were.
    static bool Execute(QWidget* owner, int32_t& worker, TPropaux* record);

    QLabel* lbTitle;
    QLineEdit* edEmployeeCode;
    QToolButton* butSelEmployee;
    QLineEdit* edEmployeeName;
    QLineEdit* edProfesion;
    QLineEdit* edRangoFechas;
    QLabel* Label1;
    QLineEdit* edFromDate;
    QToolButton* butSelFromDate;
    QLabel* Label2;
    QLineEdit* edDuration;
    QToolButton* butSelDuration;
    QLineEdit* edMotivo;
    QPushButton* butAceptar;
    QPushButton* butCancelar;

    int32_t Worker() const { return m_Worker; }
    void SetWorker(int32_t id);
    // The length in seconds.
    int64_t Length() const { return m_Length; }

    // Accepts the delay, or refuses a start outside the employee's contract, naming the field
    // and his contract's days, the dialog staying open.
    void butAceptarClick();
    void butSelEmployeeClick();
    // Takes the employee's code typed, or refuses it (TTypedCode::Leave).
    void edEmployeeCodeExit();
    // Takes the start chosen in the picker, or refuses it as "Aceptar" does, keeping the start held.
    void butSelFromDateClick();
    void butSelDurationClick();

private:
    void iRefreshWorker();
    // "Aceptar" is enabled while an employee is found and the start and the length read.
    void iRefreshAccept();
    // The employee of the code held and shown; none for an empty code. False when no employee
    // has it.
    bool iTakeCode(const std::string& code);

    int32_t m_Worker;
    bool m_WorkerFound = false;
    std::string m_WorkerCode; // the code of the employee held, as the box shows it
    TDelayWorkerTexts m_WorkerTexts; // those of the employee held: his contract's days
    int64_t m_Length;
};
