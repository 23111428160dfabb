// "Configurar impresora": the printers the system knows, else the PDF file; the choice becomes
// the printer every print goes to.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"

class QComboBox;
class QLabel;
class QPushButton;

class TPrinterChoice : public TForm {
    Q_OBJECT
public:
    explicit TPrinterChoice(QWidget* owner = nullptr);
    // Runs the choice modally; on OK the chosen printer prints from then on. True on OK.
    static bool Execute(QWidget* owner);

    // The names offered (empty: only the PDF file); the line of the PDF file has an empty name.
    static std::vector<std::string> Printers();
    static std::string PdfLine();
    std::string Chosen() const;

    QComboBox* cbPrinter;
    QLabel* lbWhere;
    QPushButton* butAceptar;
    QPushButton* butCancelar;

private:
    void iShowWhere();
};
