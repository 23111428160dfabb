// The printer set-up ("Configurar impresora"): the printers the system knows, else the PDF file,
// and the page (paper, orientation, margins) through the system's page set-up dialog; on OK the
// choices are what every print uses.
#pragma once

#include <string>
#include <vector>

#include "Dialogrunner.h"
#include "Forms.h"

class QComboBox;
class QLabel;
class QPushButton;

class TPrinterChoice : public TForm {
    Q_OBJECT
public:
    explicit TPrinterChoice(QWidget* owner = nullptr);
    // Runs the set-up modally; on OK the chosen printer and page print from then on. True on OK.
    static bool Execute(QWidget* owner);

    // The names offered (empty: only the PDF file); the line of the PDF file has an empty name.
    static std::vector<std::string> Printers();
    static std::string PdfLine();
    std::string Chosen() const;
    const TPageSetup& Page() const { return m_Page; }

    // "Configurar página...": the page set-up of the chosen printer, kept until OK.
    void butPaginaClick();

    QComboBox* cbPrinter;
    QLabel* lbWhere;
    QLabel* lbPage;
    QPushButton* butPagina;
    QPushButton* butAceptar;
    QPushButton* butCancelar;

private:
    void iShowWhere();

    TPageSetup m_Page;
};
