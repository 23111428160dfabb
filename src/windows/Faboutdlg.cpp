/*
 * Builds a fixed set of texts about the program and shows them in a modal window. The constructor
 * creates the widgets first and then nests them in layouts: picture beside texts, the two
 * read-only boxes, and the button at the bottom. Execute creates the dialog and hands it to
 * RunModal; the button ends it by setting the modal result.
 */
#include "Faboutdlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Runmodal.h"

TAboutDlg::TAboutDlg(QWidget* owner) : TForm(owner) {
    SetName("AboutDlg");
    SetCaption("Acerca de Vardex");
    SetBorderStyle(bsDialog);
    auto* picture = new QLabel(this);
    picture->setObjectName("ProgramIcon");
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    ProductName = new QLabel("Vardex", this);
    ProductName->setObjectName("ProductName");
    QFont big = ProductName->font();
    // A pixel size, so the heading does not follow the point size of the default font.
    big.setPixelSize(24);
    big.setBold(true);
    ProductName->setFont(big);
    auto* modules = new QLabel("1 - Asignación\n2 - Planificación\n3 - Optimización", this);
    modules->setObjectName("Modules");
    Version = new QLabel("Versión Local 2006", this);
    Version->setObjectName("Version");
    auto* copyright = new QLabel("© Equipo de Vardex. Todos los derechos reservados.", this);
    copyright->setObjectName("Copyright");
    auto* contact = new QLabel("Contacto: soporte de Vardex", this);
    contact->setObjectName("Comments");
    Notice = new QPlainTextEdit(this);
    Notice->setObjectName("Notice");
    Notice->setReadOnly(true);
    Notice->setPlainText("Este programa se entrega tal cual, sin garantías de ningún tipo. Su uso queda sujeto a "
                         "la licencia con la que se distribuye.");
    Credits = new QPlainTextEdit(this);
    Credits->setObjectName("Credits");
    Credits->setReadOnly(true);
    Credits->setPlainText("Construido con Qt, SQLite y pugixml.");
    // Both boxes get the same height of 58 pixels; longer text scrolls inside the box.
    for (QPlainTextEdit* box : {Notice, Credits}) box->setFixedHeight(58);
    butCerrar = new QPushButton("Cerrar", this);
    butCerrar->setObjectName("butCerrar");
    // As the default button it also answers the Enter key.
    butCerrar->setDefault(true);
    connect(butCerrar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(modules);
    texts->addWidget(Version);
    texts->addWidget(copyright);
    texts->addWidget(contact);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    // The texts take the spare width and the picture keeps its own.
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butCerrar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Notice);
    layout->addWidget(Credits);
    layout->addLayout(buttons);
    // Has to come after the layouts are filled, because sizeHint takes the height from them; only
    // the width is fixed.
    resize(380, sizeHint().height());
}

void TAboutDlg::Execute(QWidget* owner) {
    RunModal(TForm::Create<TAboutDlg>(owner));
}
