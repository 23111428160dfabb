// The head of the windows that act on one employee (the staff-movement and delay dialogs): the
// title bar, the employee's code with its picker button and his name, and his profession and
// contract period; with the helpers that lay out the code boxes of such dialogs.
//
// Read-only boxes have a pale green background and are skipped by the Tab key.
#pragma once

#include <string>

#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// A read-only box of these dialogs.
QLineEdit* MakeReadOnlyEdit(QWidget* parent, const char* name);

// A labelled code box: the caption above the code, the "···" button, then the read-only name.
struct TCodeRow {
    QLabel* Caption = nullptr;
    QLineEdit* Code = nullptr;
    QToolButton* Select = nullptr;
    QLineEdit* Name = nullptr;
    void SetEnabled(bool enabled);
};
// Adds the row on two lines of the grid from `row` (caption, then the boxes); the code box is
// named `code`, the button `select`, the name box `name` (none when null).
TCodeRow AddCodeRow(QGridLayout* grid, int row, QWidget* parent, const std::string& caption, const char* code,
                    const char* select, const char* name);

class TEmployeeHeader : public QWidget {
    Q_OBJECT
public:
    explicit TEmployeeHeader(QWidget* parent);

    QLabel* lbTitle;
    QLabel* lbEmployee;
    QLineEdit* edEmployeeCode;
    QToolButton* butSelEmployee;
    QLineEdit* edEmployeeName;
    QLabel* lbProfesion;
    QLineEdit* edProfesion;
    QLabel* lbRangoFechas;
    QLineEdit* edRangoFechas;

    void SetTitle(const std::string& title);
    // The employee's texts; the code box keeps a code typed and not taken yet, the boxes beside it
    // then empty (TTypedCode::Show).
    void ShowEmployee(const std::string& code, const std::string& name, const std::string& profession,
                      const std::string& contract);
};
