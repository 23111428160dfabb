// "Configuración del cliente": the connection settings of the settings file and, while a session
// is open, the logged-in user's view year, visible structure and colours of the point types.
#pragma once

#include <vector>

#include "Forms.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TClientConfig : public TForm {
    Q_OBJECT
public:
    explicit TClientConfig(QWidget* owner = nullptr);

    // Runs the dialog modally; true when it closed with OK.
    static bool Execute(QWidget* owner);

    void butAceptarClick();
    void butCancelarClick();
    void cbYearChange();
    void butSelStructClick();
    // A colour label clicked.
    void lbFreeClick(QLabel* label);

    // The label's colour (0x00BBGGRR) and its point type.
    static int32_t LabelColor(const QLabel* label);
    static short LabelType(const QLabel* label);

    QLabel* lbLabelConfig;
    QTabWidget* Pages;
    QWidget* tsConnection;
    QLineEdit* edServerDir;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QCheckBox* cbSaveUser;
    QWidget* tsEntorno;
    QComboBox* cbYear;
    QDateEdit* edStartView;
    QDateEdit* edEndView;
    QLineEdit* edEstructura;
    int32_t edEstructuraTag = 0;
    QPushButton* butSelStruct;
    QGroupBox* gbColores;
    std::vector<QLabel*> ColorLabels; // point types 1 to 12
    QPushButton* butAceptar;
    QPushButton* butCancelar;

private:
    void iSetLabelColor(QLabel* label, int32_t color, int32_t textColor);
};
