/*
 * Lets the user choose where listings go and how the page is laid out. The form works on a copy of
 * the page set-up, m_Page, and on the data of the combo's current line, where an empty name means
 * the PDF file. Changing the printer or the page refreshes the two labels through iShowWhere.
 * Execute stores both choices for the program after OK, so a cancel drops them together.
 */
#include "Frmprinterchoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "Globalmgr.h"
#include "Printers.h"
#include "Rutinasmsg.h"

TPrinterChoice::TPrinterChoice(QWidget* owner) : TForm(owner), m_Page(PageSetup()) {
    SetName("PrinterChoice");
    SetCaption("Configurar impresora");
    SetBorderStyle(bsDialog);
    cbPrinter = new QComboBox(this);
    cbPrinter->setObjectName("cbPrinter");
    const std::vector<std::string> printers = Printers();
    // The PDF line appears when the system reports no printer. Its data is empty, which Chosen and
    // iShowWhere read as "save to a file".
    if (printers.empty()) cbPrinter->addItem(ToQ(PdfLine()), QString());
    for (const std::string& name : printers) cbPrinter->addItem(ToQ(name), ToQ(name));
    const int current = cbPrinter->findData(ToQ(PrinterName()));
    const QString system = QPrinterInfo::defaultPrinterName();
    // The printer in use comes first, then the system's default, then the first line: findData
    // gives -1 for a name not in the list, and max turns that into index 0.
    cbPrinter->setCurrentIndex(current >= 0 ? current : std::max(0, cbPrinter->findData(system)));
    lbWhere = new QLabel(this);
    lbWhere->setObjectName("lbWhere");
    lbWhere->setWordWrap(true);
    lbPage = new QLabel(this);
    lbPage->setObjectName("lbPage");
    butPagina = new QPushButton("Configurar &página...", this);
    butPagina->setObjectName("butPagina");
    auto* pagina = new QHBoxLayout;
    pagina->addWidget(lbPage, 1);
    pagina->addWidget(butPagina);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Impresora", this));
    layout->addWidget(cbPrinter);
    layout->addWidget(lbWhere);
    layout->addSpacing(6);
    layout->addWidget(new QLabel("Página", this));
    layout->addLayout(pagina);
    layout->addSpacing(6);
    layout->addLayout(iMakeDialogButtons(butAceptar, butCancelar));
    connect(cbPrinter, &QComboBox::currentIndexChanged, this, [this] { iShowWhere(); });
    connect(butPagina, &QPushButton::clicked, this, [this] { Guard([this] { butPaginaClick(); }); });
    connect(butAceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    // The index was set before the signal was connected, so the labels need this first fill.
    iShowWhere();
    resize(sizeHint().expandedTo(QSize(380, 0)));
}

std::vector<std::string> TPrinterChoice::Printers() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(FromQ(name));
    return names;
}

std::string TPrinterChoice::PdfLine() {
    return "Archivo PDF (en la carpeta de trabajo)";
}

std::string TPrinterChoice::Chosen() const {
    return FromQ(cbPrinter->currentData().toString());
}

void TPrinterChoice::butPaginaClick() {
    // Edited on a copy that outlives a refusal, so the next round shows the rejected margins;
    // leaving the page dialog by cancel keeps m_Page as it was.
    TPageSetup page = m_Page;
    for (;;) {
        if (!GetDialogRunner().RunPageSetup(page, Chosen())) return;
        // Margins that leave nothing to print on are refused: the set-up shows again with what
        // was typed, to be mended or cancelled.
        const std::string refusal = PageMarginsRefusal(page);
        if (refusal.empty()) break;
        ErrorMsg(refusal);
    }
    m_Page = page;
    iShowWhere();
}

void TPrinterChoice::iShowWhere() {
    lbWhere->setText(Chosen().empty() ? ToQ("Los listados se guardan como PDF en " + TGlobalMgr::GetWorkingDir())
                                      : ToQ("Los listados se imprimen en " + Chosen()));
    lbPage->setText(ToQ(PageSetupText(m_Page)));
}

bool TPrinterChoice::Execute(QWidget* owner) {
    TPrinterChoice* dialog = TForm::Create<TPrinterChoice>(owner);
    // Frees the form on each way out, exceptions included; those go on to the caller. The choices
    // are read below before the guard runs.
    struct TFree {
        TPrinterChoice* Form;
        ~TFree() { Form->Free(); }
    } guard{dialog};
    if (dialog->ShowModal() != mrOk) return false;
    SetPrinterName(dialog->Chosen());
    SetPageSetup(dialog->Page());
    return true;
}
