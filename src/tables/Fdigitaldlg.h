// The discretisation of a frequency chart: before the grid table charts its current column it
// asks how to cut the column's range into intervals (equal numeric steps between two limits,
// or days, weeks or months for a date-and-time column; any other column is not cut) and what
// each interval adds up (rows, or the values of another numeric column). A date grouping that
// would give more than MaxIntervalosFechas intervals is refused before anything is built: the
// dialog says so and waits for a wider grouping or a shorter range.
#pragma once

#include "Forms.h"
#include "Rutinasgraficas.h"
#include "Tablestypes.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TGridTable;
class TStringGrid;

class TSelectDiscretizacion : public TForm {
    Q_OBJECT
public:
    TSelectDiscretizacion(QWidget* owner, TGridTable* table);

    // The intervals of the grid, each bound read back as shown.
    void GetIntervalos(TIntervalosCalculados& intervalos) const;
    // -1 when rows are counted or no value column is chosen; else the chosen column.
    int GetColumnaValor() const;
    TTipoIntervalos GetTipo() const { return m_Tipo; }

    // Handlers.
    void Ed_IntervalosChange();
    void Ed_MinimoExit();
    void Ed_MaximoExit();
    void RB_SumarClick();

    QLabel* lbLimites;
    QLineEdit* Ed_Minimo;
    QLineEdit* Ed_Maximo;
    QTabWidget* PageControl;
    QWidget* TS_Numeros;
    QWidget* TS_Fechas;
    QSpinBox* Ed_Intervalos;
    QSpinBox* Ed_Precision;
    QGroupBox* RG_Agrupacion;
    QButtonGroup* Agrupacion;
    QRadioButton* RB_SumarItems;
    QRadioButton* RB_SumarValores;
    QComboBox* CB_ColumnaValor;
    TStringGrid* Grid;
    // Shown instead of the intervals when a date grouping would give too many.
    QLabel* lbRechazo;
    QPushButton* But_Aceptar;
    QPushButton* But_Cancelar;
    QPushButton* But_Terminar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void iMostrarFilas(const TFilasIntervalo& filas);
    void iLimite(bool minimo);

    TGridTable* m_Table;
    TTipoIntervalos m_Tipo = tiNinguno;
    double m_Minimo = 0;   // the column's extremes as measured
    double m_Maximo = 0;
};

// Empties the intervals and runs the dialog on the grid's current column; on "&Sí" fills the
// intervals and the value column (-1 counts rows) and answers true; "&No" and "&Cerrar" answer
// false.
bool SeleccionarDiscretizacion(TGridTable* table, TIntervalosCalculados& intervalos, int& columnaValor);
