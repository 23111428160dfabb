// The family of the staff-movement dialogs: one employee, the days of the movement, its reason
// (an incidence type) and a second object of each dialog's own, turned into one restriction record.
// What they hold, show and check lives in TMovementForm; this is its window.
//
// Each dialog is run by a class-level entry operation of its class that creates it, refreshes it,
// shows it modally, copies the employee and the record out when it closed with OK, and destroys
// it; only OK answers true.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Employeeheader.h"
#include "Frmbasic.h"
#include "Movementform.h"
#include "Windowservices.h"

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TEmployeeHeader;
class TPlanifyRest;

class TMovementDialog : public TBasicForm {
    Q_OBJECT
public:
    TMovementDialog(QWidget* owner, TMovementKind kind, const std::string& title);
    // Leaving a code box while the window goes must not resolve anything.
    ~TMovementDialog() override;

    TEmployeeHeader* Header;
    QLabel* lbTitle;
    QLineEdit* edEmployeeCode;
    QToolButton* butSelEmployee;
    QLineEdit* edEmployeeName;
    QLineEdit* edProfesion;
    QLineEdit* edRangoFechas;
    QLabel* Label1;
    QDateEdit* edFromDate;
    QLabel* Label2;
    QDateEdit* edToDate;
    QLabel* lbDatesWrong; // why the days are wrong, while they are
    QLineEdit* edIncidence;
    QToolButton* butSelIncidence;
    QLineEdit* edInicidenceDesc;
    QPushButton* butAceptar;
    QPushButton* butCancelar;

    // Refreshes the boxes from the held objects; the flag enables the second object.
    void ShowData(bool enableSecond);
    // The record of the movement as the boxes and held values stand.
    TPlanifyRest GetRestriction();
    TMovementForm& Form() { return m_Form; }

    // Handlers.
    void FormClose(QObject* sender, TCloseAction& action);
    void butSelEmployeeClick();
    // Takes the employee's code typed, or refuses it (TTypedCode::Leave).
    void edEmployeeCodeExit();
    // The checks, then the record: a failed check shows its message, a failure to make the record
    // is told through the messages; either keeps the dialog open with what was typed. Only an
    // accepted movement gives the dialog the result OK, which ends its modal run.
    void butAceptarClick();

protected:
    // The grid below the reason where a dialog lays its second object, from row 0.
    QGridLayout* SecondGrid() const { return m_SecondGrid; }
    // Copies what the boxes of the dialog's own hold into the form (dates, percentage).
    virtual void iReadInputs();
    // Shows the second object's texts and state.
    virtual void iShowSecond() {}
    // A code row of the grid from `row` whose button picks, and whose code box resolves when left,
    // the object of `box`.
    TCodeRow iAddCodeRow(QGridLayout* grid, int row, const std::string& caption, const char* code,
                         const char* select, const char* name, const std::string& hint, TMovementBox box);
    // The picker of one box; refreshes the boxes when the held object changed.
    void iPick(TMovementBox box);
    // Makes `edit` the code field of the box: what is typed in it is taken into the form, or
    // refused naming the box (TTypedCode).
    void iWatchCode(QLineEdit* edit, TMovementBox box);
    // Shows the held texts in every box.
    void iRefresh();
    // Marks "Hasta fecha" and tells why while it lies before "Desde fecha"; otherwise the day
    // that lies outside the employee's contract, while one does.
    void iShowDates();
    void InitForm() override;
    // "Desde fecha" given after an end the user has not given takes the end along
    // (TMovementForm::FollowingEnd).
    void iFollowFrom();

    // A record given in with an end proposes its days ("Desde fecha", "Hasta fecha"): the caller's
    // plan may lie in another year than today. A fresh record (no end) keeps today's week.
    void iProposeDays(const TPlanifyRest& record);
    // Runs the dialog: the days the record proposes, ShowData with the flag, modal, and on OK the
    // employee and the record out (and whatever `onOk` copies). Given an accept, OK hands it the
    // employee and the record first, and a refusal is told in a box over the dialog, which stays
    // open with what was typed. A failure is told through the messages and answers false.
    // Destroys the dialog.
    static bool iRun(TMovementDialog* dialog, bool enableSecond, int32_t& employee, TPlanifyRest& record,
                     const TMovementAccept& accept, const std::function<void(TMovementDialog&)>& onOk = nullptr);

    TMovementForm m_Form;

private:
    // Pushes "EXP - Excepción al tramitar el movimiento" with the failure and shows the messages.
    static void iReportFailure(const std::string& failure);

    QGridLayout* m_SecondGrid;
    // The code boxes, each with its box of the form.
    std::vector<std::pair<QLineEdit*, TMovementBox>> m_CodeBoxes;
    // While the dialog sets its days itself: they are proposed, not given by the user.
    bool m_Proposing = false;
    // The record made when OK was accepted.
    std::unique_ptr<TPlanifyRest> m_Record;
    // While the dialog runs: the caller's record, and what stores an accepted movement.
    TPlanifyRest* m_Target = nullptr;
    TMovementAccept m_Accept;
};
