// The node property dialog of the planning structure: the minimum presence and the description.
#pragma once

#include <string>

#include "Forms.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TClasifyNode;

class TEditStruct : public TForm {
    Q_OBJECT
public:
    TEditStruct(QWidget* owner, TClasifyNode* node);

    // Runs the dialog on the node; true when it closed with OK (an exception inside gives false).
    static bool Execute(QWidget* owner, TClasifyNode* node);

    void FormActivate();
    // "aceptar" follows whether the presence reads as an integer of 0 or more.
    void edPresenceMinimaExit();
    // Checks the presence as it stands, then stores both values in the node.
    void butAceptarClick();

    QLabel* lbPresence = nullptr;
    QLineEdit* edPresenceMinima = nullptr;
    QLabel* lbDescript = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    TClasifyNode* m_Node;
};
