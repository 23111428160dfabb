/*
 * Lets the user pick one of the system's printers, or the PDF file when there are none, and stores
 * the pick with SetPrinterName only after OK. Each combo entry carries the printer's name as its
 * data, which Chosen reads back for both the label and the result.
 */
#include "Frmprinterchoice.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "Globalmgr.h"
#include "Printers.h"
#include "Runmodal.h"

TPrinterChoice::TPrinterChoice(QWidget* owner) : TForm(owner) {
    SetName("PrinterChoice");
    SetCaption("Configurar impresora");
    SetBorderStyle(bsDialog);
    cbPrinter = new QComboBox(this);
    cbPrinter->setObjectName("cbPrinter");
    const std::vector<std::string> printers = Printers();
    // The PDF entry carries an empty name, which Chosen returns and iShowWhere takes as the PDF
    // case.
    if (printers.empty()) cbPrinter->addItem(ToQ(PdfLine()), QString());
    for (const std::string& name : printers) cbPrinter->addItem(ToQ(name), ToQ(name));
    const int current = cbPrinter->findData(ToQ(PrinterName()));
    const QString system = QPrinterInfo::defaultPrinterName();
    // The printer in use wins, then the system's default, then the first entry: findData gives -1
    // for a name not listed, which max turns into 0.
    cbPrinter->setCurrentIndex(current >= 0 ? current : std::max(0, cbPrinter->findData(system)));
    lbWhere = new QLabel(this);
    lbWhere->setObjectName("lbWhere");
    lbWhere->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Impresora", this));
    layout->addWidget(cbPrinter);
    layout->addWidget(lbWhere);
    layout->addLayout(iMakeDialogButtons(butAceptar, butCancelar));
    connect(cbPrinter, &QComboBox::currentIndexChanged, this, [this] { iShowWhere(); });
    connect(butAceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    // The index was set before the signal was connected, so the label needs this first call.
    iShowWhere();
    resize(sizeHint().expandedTo(QSize(360, 0)));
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

void TPrinterChoice::iShowWhere() {
    lbWhere->setText(Chosen().empty() ? ToQ("Los listados se guardan como PDF en " + TGlobalMgr::GetWorkingDir())
                                      : ToQ("Los listados se imprimen en " + Chosen()));
}

bool TPrinterChoice::Execute(QWidget* owner) {
    return RunModal<TPrinterChoice>(TForm::Create<TPrinterChoice>(owner), nullptr,
                                    [](TPrinterChoice& dialog) { SetPrinterName(dialog.Chosen()); });
}
