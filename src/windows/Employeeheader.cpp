/*
 * Lays out the widgets that name an employee and gives other dialogs the same building blocks.
 * AddCodeRow makes a caption, code box, button and optional name box, using MakeReadOnlyEdit for
 * the last; TEmployeeHeader uses both for its own grid. Texts arrive later through SetTitle and
 * ShowEmployee, so a new header shows captions and empty boxes.
 */
#include "Employeeheader.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "Translate.h"
#include "Typedcode.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QLineEdit* MakeReadOnlyEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Click focus takes the box out of the Tab order but still lets the user click in it to select
    // and copy its text.
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(0xC0, 0xDC, 0xC0));
    edit->setPalette(palette);
    return edit;
}

// The name box is left alone: it is read-only in either state, and may be null.
void TCodeRow::SetEnabled(bool enabled) {
    Code->setEnabled(enabled);
    Select->setEnabled(enabled);
}

TCodeRow AddCodeRow(QGridLayout* grid, int row, QWidget* parent, const std::string& caption, const char* code,
                    const char* select, const char* name) {
    TCodeRow result;
    result.Caption = new QLabel(Q(Transport::Translate(caption)), parent);
    result.Code = new QLineEdit(parent);
    result.Code->setObjectName(code);
    // Wide enough for ten capital M's in the box's own font, so the minimum follows the font size.
    result.Code->setMinimumWidth(result.Code->fontMetrics().horizontalAdvance("MMMMMMMMMM"));
    result.Caption->setBuddy(result.Code);
    result.Select = new QToolButton(parent);
    result.Select->setText("···");
    result.Select->setObjectName(select);
    grid->addWidget(result.Caption, row, 0, 1, 2);
    grid->addWidget(result.Code, row + 1, 0);
    grid->addWidget(result.Select, row + 1, 1);
    // Without a name the row ends at the button and result.Name stays null, so a caller that
    // passes null must not use it.
    if (name) {
        result.Name = MakeReadOnlyEdit(parent, name);
        result.Name->setMinimumWidth(result.Name->fontMetrics().horizontalAdvance("M") * 24);
        grid->addWidget(result.Name, row + 1, 2, 1, 2);
    }
    return result;
}

TEmployeeHeader::TEmployeeHeader(QWidget* parent) : QWidget(parent) {
    setObjectName("EmployeeHeader");
    lbTitle = new QLabel(this);
    lbTitle->setObjectName("lbTitle");
    lbTitle->setAutoFillBackground(true);
    QPalette palette = lbTitle->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::WindowText, Qt::white);
    lbTitle->setPalette(palette);
    QFont font = lbTitle->font();
    font.setBold(true);
    // A font sized in pixels reports a point size of -1, so the title is enlarged by a quarter in
    // whichever unit the font uses: 10 points become 12.5, 16 pixels become 20.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    lbTitle->setFont(font);
    lbTitle->setMargin(4);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lbTitle, 0, 0, 1, 4);
    // The title holds grid row 0, so this row takes 1 and 2 and the profession and contract go on
    // 3 and 4.
    TCodeRow employee =
        AddCodeRow(grid, 1, this, "Empleado", "edEmployeeCode", "butSelEmployee", "edEmployeeName");
    lbEmployee = employee.Caption;
    edEmployeeCode = employee.Code;
    edEmployeeCode->setToolTip(Q(Transport::Translate("Indica el código dempleado que estará de baja")));
    butSelEmployee = employee.Select;
    edEmployeeName = employee.Name;
    lbProfesion = new QLabel(Q(Transport::Translate("Categoría profesional")), this);
    edProfesion = MakeReadOnlyEdit(this, "edProfesion");
    lbRangoFechas = new QLabel(Q(Transport::Translate("Validez contrato:")), this);
    edRangoFechas = MakeReadOnlyEdit(this, "edRangoFechas");
    // Room for two full dates and the dash between them, plus 12 pixels for the frame and margins.
    edRangoFechas->setMinimumWidth(edRangoFechas->fontMetrics().horizontalAdvance("00/00/0000 - 00/00/0000") +
                                   12);
    grid->addWidget(lbProfesion, 3, 0, 1, 3);
    grid->addWidget(lbRangoFechas, 3, 3);
    grid->addWidget(edProfesion, 4, 0, 1, 3);
    grid->addWidget(edRangoFechas, 4, 3);
    // Column 2 takes the spare width, so the name and profession boxes grow while the code box and
    // its button keep their size.
    grid->setColumnStretch(2, 1);
}

void TEmployeeHeader::SetTitle(const std::string& title) {
    lbTitle->setText(Q(Transport::Translate(title)));
}

void TEmployeeHeader::ShowEmployee(const std::string& code, const std::string& name,
                                   const std::string& profession, const std::string& contract) {
    TTypedCode::Show(edEmployeeCode, code,
                     {{edEmployeeName, name}, {edProfesion, profession}, {edRangoFechas, contract}});
}
