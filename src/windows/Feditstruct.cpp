/*
 * Edits two values of one classification node in a modal form: its PRESENCIA_MINIMA property and
 * its description. The constructor builds the form and fills it from the node, leaving the
 * presence field updates the accept button, and accepting hands both texts to
 * AcceptNodeProperties, whose refusal keeps the form open. Execute covers the form's whole life,
 * from creation to Free.
 */
#include "Feditstruct.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Clasifyeditor.h"
#include "Clasifynode.h"

TEditStruct::TEditStruct(QWidget* owner, TClasifyNode* node) : TForm(owner), m_Node(node) {
    SetName("EditStruct");
    SetCaption(" Propiedades del nodo");
    SetBorderStyle(bsToolWindow);
    SetPosition(poOwnerFormCenter);
    auto* grid = new QGridLayout(this);
    lbPresence = new QLabel("Presencia mínima", this);
    edPresenceMinima = new QLineEdit(this);
    edPresenceMinima->setObjectName("edPresenceMinima");
    edPresenceMinima->setToolTip("Indica la presencia mínima de empleados en la estructura (planificación)");
    lbPresence->setBuddy(edPresenceMinima);
    lbDescript = new QLabel("Descripción", this);
    lbDescript->setObjectName("lbDescript");
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setMinimumSize(260, 80);
    grid->addWidget(lbPresence, 0, 0);
    grid->addWidget(edPresenceMinima, 0, 1);
    grid->addWidget(lbDescript, 1, 0, 1, 2);
    grid->addWidget(Memo, 2, 0, 1, 2);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    butAceptar = new QPushButton("aceptar", this);
    butAceptar->setObjectName("butAceptar");
    butCancelar = new QPushButton("cancelar", this);
    butCancelar->setObjectName("butCancelar");
    row->addWidget(butAceptar);
    row->addWidget(butCancelar);
    grid->addLayout(row, 3, 0, 1, 2);
    SetDefaultButton(butAceptar);
    SetCancelButton(butCancelar);
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(butCancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(edPresenceMinima, &QLineEdit::editingFinished, this, [this] { edPresenceMinimaExit(); });
    FormActivate();
}

// Run by the constructor. A null node leaves the accept button disabled, so the form can then only
// be cancelled or closed.
void TEditStruct::FormActivate() {
    if (m_Node) {
        edPresenceMinima->setText(ToQ(m_Node->GetPropertyValue("PRESENCIA_MINIMA")));
        Memo->setPlainText(ToQ(m_Node->GetDescription()));
    }
    butAceptar->setEnabled(m_Node != nullptr);
}

void TEditStruct::edPresenceMinimaExit() {
    butAceptar->setEnabled(m_Node && PresenceValid(FromQ(edPresenceMinima->text())));
}

void TEditStruct::butAceptarClick() {
    // Enter may accept without leaving the field: the text is checked as it stands.
    if (!AcceptNodeProperties(m_Node, FromQ(edPresenceMinima->text()), FromQ(Memo->toPlainText()))) {
        // After a refusal the button's state is worked out again from the text; with no modal
        // result set, the form stays open.
        edPresenceMinimaExit();
        return;
    }
    SetModalResult(mrOk);
}

bool TEditStruct::Execute(QWidget* owner, TClasifyNode* node) {
    // Declared outside the try so that a form whose ShowModal throws is still freed below; when
    // the creation itself throws it stays null.
    TEditStruct* dialog = nullptr;
    bool ok = false;
    try {
        dialog = TForm::Create<TEditStruct>(owner, node);
        ok = dialog->ShowModal() == mrOk;
    } catch (...) {
        ok = false;
    }
    if (dialog) dialog->Free();
    return ok;
}
