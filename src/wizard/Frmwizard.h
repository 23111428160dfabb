// Dunmere's window: the four pages of the database wizard over its logic (TConnectionWizard).
#pragma once

#include <memory>

#include "Comctrls.h"
#include "Connectionwizard.h"
#include "Forms.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TMainForm : public TForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    TConnectionWizard& Wizard() { return *m_Wizard; }
    // True once the window has closed: it frees itself (with the connection manager), and the
    // program ends.
    bool Closed() const { return m_Closed; }

    QLabel* lbTitle = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* tsConfigFile = nullptr;
    QWidget* tsServer = nullptr;
    QWidget* tsUser = nullptr;
    QWidget* TabSheet1 = nullptr;
    QLineEdit* edConfigFile = nullptr;
    QToolButton* butSelFile = nullptr;
    QLabel* lbServer = nullptr;
    QLineEdit* edServer = nullptr;
    QGroupBox* rgServerType = nullptr;
    QRadioButton* rbServerType[3] = {nullptr, nullptr, nullptr};
    QLabel* lbEdition = nullptr;
    QLineEdit* edUserName = nullptr;
    QLineEdit* edUserPass = nullptr;
    QLabel* lbNoPassword = nullptr;
    QLineEdit* edDatabaseName = nullptr;
    QComboBox* comboBD = nullptr;
    QLineEdit* edFileScripts = nullptr;
    QToolButton* butSelFileScripts = nullptr;
    TRichEdit* RichEdit = nullptr;
    QWidget* BottomPanel = nullptr;
    QPushButton* butAnterior = nullptr;
    QPushButton* butSiguiente = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

    // The handlers.
    void butSelFileClick();
    void butAnteriorClick();
    void butSiguienteClick();
    void butAceptarClick();
    void butCancelarClick();
    void comboBDChange();
    void rgServerTypeClick();
    // Pages never change by their tabs.
    bool PageControlChanging() const { return false; }
    void butSelFileScriptsClick() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void iReadControls();
    void iShowValues();
    void iRefresh();

    std::unique_ptr<TConnectionWizard> m_Wizard;
    bool m_Closed = false;
};

// The creation scripts of the database, packed (gzip and Base64), carried by the program.
const char* DunmereScripts();
