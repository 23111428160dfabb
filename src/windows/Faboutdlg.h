// "Acerca de Vardex": the product, its three modules, the edition, rights, contact, the legal
// notice and the credits.
#pragma once

#include "Forms.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAboutDlg : public TForm {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* owner = nullptr);
    // Shows it modally and deletes it when closed.
    static void Execute(QWidget* owner);

    QLabel* ProductName;
    QLabel* Version;
    QPlainTextEdit* Notice;
    QPlainTextEdit* Credits;
    QPushButton* butCerrar;
};
