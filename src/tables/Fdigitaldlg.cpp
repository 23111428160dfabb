/*
 * Builds and runs a modal dialog that cuts the range of a grid table's current column into
 * intervals and picks what they add up. The constructor lays out the controls, measures the column
 * over the selected rows and settles m_Tipo, on which the later steps branch. After that, a change
 * of option or grouping goes to Ed_IntervalosChange, which reads the controls and refills the
 * grid; a changed limit passes the checks of iLimite first. The grid's text is the store of the
 * result: GetIntervalos parses it once the dialog has been accepted. SeleccionarDiscretizacion
 * makes, runs, reads and frees the dialog.
 */
#include "Fdigitaldlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Gridtable.h"
#include "Translate.h"

namespace {

QPushButton* Boton(QWidget* parent, const char* nombre, const char* texto, const char* hint) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    SetControlHint(b, hint);
    return b;
}

} // namespace

// The controls are made first, because the numbered steps write the measured values into them, and
// the signals are connected last. Those steps prepare the dialog for a numeric column, for a date
// column, or shut it down when there is nothing to cut.
TSelectDiscretizacion::TSelectDiscretizacion(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Discretización de la columna ");
    SetBorderStyle(bsToolWindow);
    SetPosition(poScreenCenter);

    lbLimites = new QLabel("Límites de discretización", this);
    Ed_Minimo = new QLineEdit("00/00/0000", this);
    Ed_Minimo->setObjectName("Ed_Minimo");
    Ed_Maximo = new QLineEdit("00/00/0000", this);
    Ed_Maximo->setObjectName("Ed_Maximo");
    auto* limites = new QGridLayout;
    limites->addWidget(lbLimites, 0, 0, 1, 4);
    limites->addWidget(new QLabel("Mínimo:", this), 1, 0);
    limites->addWidget(Ed_Minimo, 1, 1);
    limites->addWidget(new QLabel("Máximo:", this), 1, 2);
    limites->addWidget(Ed_Maximo, 1, 3);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    // Both pages are made without a parent; addTab further down hands them to the tab widget,
    // which then owns them. The order of those calls matters: the setTabVisible calls count on
    // numbers being page 0 and dates page 1.
    TS_Numeros = new QWidget;
    TS_Numeros->setObjectName("TS_Numeros");
    Ed_Intervalos = new QSpinBox(TS_Numeros);
    Ed_Intervalos->setObjectName("Ed_Intervalos");
    Ed_Intervalos->setRange(1, 100);
    Ed_Intervalos->setValue(10);
    Ed_Precision = new QSpinBox(TS_Numeros);
    Ed_Precision->setObjectName("Ed_Precision");
    Ed_Precision->setRange(0, 6);
    Ed_Precision->setValue(2);
    auto* numeros = new QHBoxLayout(TS_Numeros);
    numeros->setContentsMargins(6, 3, 6, 3);
    numeros->addWidget(new QLabel("Intervalos:", TS_Numeros));
    numeros->addWidget(Ed_Intervalos);
    numeros->addSpacing(12);
    numeros->addWidget(new QLabel("Precisión", TS_Numeros));
    numeros->addWidget(Ed_Precision);
    numeros->addStretch(1);
    TS_Fechas = new QWidget;
    TS_Fechas->setObjectName("TS_Fechas");
    RG_Agrupacion = new QGroupBox("Agrupar por...", TS_Fechas);
    RG_Agrupacion->setObjectName("RG_Agrupacion");
    Agrupacion = new QButtonGroup(this);
    auto* grupos = new QHBoxLayout(RG_Agrupacion);
    grupos->setContentsMargins(6, 2, 6, 2);
    // The position in this list becomes the button's id, and Ed_IntervalosChange casts that id to
    // TAgrupacionFechas. The order must therefore agree with that enumeration: "semanas" has id 1
    // and stands for its value 1.
    const char* agrupar[] = {"días", "semanas", "meses"};
    for (int i = 0; i < 3; ++i) {
        auto* rb = new QRadioButton(agrupar[i], RG_Agrupacion);
        Agrupacion->addButton(rb, i);
        grupos->addWidget(rb);
    }
    Agrupacion->button(0)->setChecked(true);
    auto* fechas = new QVBoxLayout(TS_Fechas);
    fechas->setContentsMargins(4, 2, 4, 2);
    fechas->addWidget(RG_Agrupacion);
    PageControl->addTab(TS_Numeros, "Intervalos numéricos");
    PageControl->addTab(TS_Fechas, "Intervalos de fechas");
    PageControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    RB_SumarItems = new QRadioButton("Frecuencia", this);
    RB_SumarItems->setObjectName("RB_SumarItems");
    RB_SumarItems->setChecked(true);
    RB_SumarValores = new QRadioButton("Valores", this);
    RB_SumarValores->setObjectName("RB_SumarValores");
    CB_ColumnaValor = new QComboBox(this);
    CB_ColumnaValor->setObjectName("CB_ColumnaValor");
    CB_ColumnaValor->setEnabled(false);
    auto* sumar = new QGridLayout;
    sumar->addWidget(new QLabel("Al discretizar sumar...", this), 0, 0, 1, 3);
    sumar->addWidget(RB_SumarItems, 1, 0);
    sumar->addWidget(RB_SumarValores, 1, 1);
    sumar->addWidget(CB_ColumnaValor, 1, 2);
    sumar->setColumnStretch(2, 1);

    Grid = new TStringGrid(this);
    Grid->SetName("Grid");
    Grid->SetColCount(2);
    Grid->SetFixedCols(0);
    Grid->SetDefaultRowHeight(17);
    Grid->SetColWidths(0, 131);
    Grid->SetColWidths(1, 137);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
    Grid->SetCells(0, 0, Transport::Translate("Desde"));
    Grid->SetCells(1, 0, Transport::Translate("Hasta"));
    // Room for a few intervals; the grid scrolls through the rest.
    Grid->setMinimumHeight(100);

    // Why no intervals are shown, when a grouping would give too many.
    lbRechazo = new QLabel(this);
    lbRechazo->setObjectName("lbRechazo");
    lbRechazo->setWordWrap(true);
    lbRechazo->setStyleSheet("color: #B00000;");
    lbRechazo->hide();

    But_Aceptar = Boton(this, "But_Aceptar", "&Sí", "Aceptar la discretización con los intervalos actuales");
    But_Cancelar = Boton(this, "But_Cancelar", "&No", "No discretizar intervalos");
    But_Terminar = Boton(this, "But_Terminar", "&Cerrar", "no continuar con la gráfica");
    SetDefaultButton(But_Aceptar);
    SetCancelButton(But_Cancelar);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(But_Aceptar);
    botones->addWidget(But_Cancelar);
    botones->addWidget(But_Terminar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(5);
    layout->addLayout(limites);
    layout->addWidget(PageControl);
    layout->addLayout(sumar);
    layout->addWidget(Grid, 1);
    layout->addWidget(lbRechazo);
    layout->addLayout(botones);

    // SeleccionarDiscretizacion answers true for mrOk alone. The two other results differ for
    // whoever runs the dialog directly, but both come out of that function as false.
    connect(But_Aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(But_Cancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(But_Terminar, &QPushButton::clicked, this, [this] { SetModalResult(mrAbort); });
    Ed_Minimo->installEventFilter(this);
    Ed_Maximo->installEventFilter(this);

    // 1. The kind of the current column.
    const int columna = m_Table->GetColumnaSeleccionada();
    // A column number the table does not accept leaves col null, so GetColumna is not asked for it
    // and m_Tipo becomes tiNinguno. The caption step below tests the same pointer.
    const bool valida = m_Table->iIndiceColOk(columna);
    const TColumna* col = valida ? m_Table->GetColumna(unsigned(columna)) : nullptr;
    m_Tipo = col ? TipoIntervalos(col->GetTipo(), col->IsNumeric()) : tiNinguno;
    if (m_Tipo != tiNinguno) {
        // 2. and 3. The extremes over the selected rows (the whole table with fewer than two).
        std::vector<unsigned> filas;
        m_Table->GetFilasSeleccionadas(filas, true);
        double minimo = 0, maximo = 0;
        // The test for an empty list has to stand first, because front() and back() of an empty
        // vector are undefined. GetMinMax gets just the first and last entries, not the list. With
        // an empty list both extremes are still 0 when LimitesMedidos receives them.
        const bool medido =
            !filas.empty() && m_Table->GetMinMax(unsigned(columna), filas.front(), filas.back(), minimo, maximo);
        LimitesMedidos(medido, minimo, maximo);
        if (m_Tipo == tiNumerico) {
            PageControl->setTabVisible(1, false);
            Ed_Minimo->setText(ToQ(TextoNumero(minimo, Ed_Precision->value())));
            Ed_Maximo->setText(ToQ(TextoNumero(maximo, Ed_Precision->value())));
        } else {
            PageControl->setTabVisible(0, false);
            PageControl->setCurrentIndex(1);
            // Empty dates stand for the widest range; the checks measure against what is shown.
            if (minimo == 0) minimo = EncodeDate(1990, 1, 1).Val();
            if (maximo == 0) maximo = EncodeDate(2100, 1, 1).Val();
            Ed_Minimo->setText(ToQ(DateToStr(TDateTime(minimo))));
            Ed_Maximo->setText(ToQ(DateToStr(TDateTime(maximo))));
        }
        // Stored after empty dates have been replaced, so that iLimite compares typed limits with
        // those replacements and not with 0.
        m_Minimo = minimo;
        m_Maximo = maximo;
        // Called by hand, since the signals that lead here are not connected yet; without it the
        // grid would open with no intervals.
        Ed_IntervalosChange();
    } else {
        // 4. Nothing to cut.
        PageControl->setTabVisible(1, false);
        PageControl->setEnabled(false);
        Grid->setEnabled(false);
        But_Cancelar->setEnabled(false);
        // The box was set up for 1 to 100, so unless the minimum is lowered first, setValue(0)
        // would be held at 1.
        Ed_Intervalos->setMinimum(0);
        Ed_Intervalos->setValue(0);
        Ed_Precision->setValue(0);
        for (QLineEdit* e : {Ed_Minimo, Ed_Maximo}) {
            e->setText("0");
            e->setEnabled(false);
        }
        Grid->SetRowCount(2);
        Grid->SetCells(0, 1, "");
        Grid->SetCells(1, 1, "");
    }

    // 5. The numeric columns among those shown first.
    for (int c = 0; c < m_Table->GetNumColsVisibles() && c < int(m_Table->GetNumCols()); ++c)
        if (m_Table->GetColumna(unsigned(c))->IsNumeric()) CB_ColumnaValor->addItem(ToQ(m_Table->GetDisplayLabel(unsigned(c))), c);
    if (CB_ColumnaValor->count() > 0) CB_ColumnaValor->setCurrentIndex(0);
    // With no numeric column there are no values to add up, so this choice stays shut and
    // "Frecuencia", checked above, remains.
    RB_SumarValores->setEnabled(CB_ColumnaValor->count() > 0);

    // 6. The caption names the column.
    if (col) SetCaption(Caption() + col->GetDisplayLabel());

    // Connected after the values are set: earlier, each setValue of the steps above could have run
    // the handler on a half-prepared dialog.
    connect(Ed_Intervalos, &QSpinBox::valueChanged, this, [this] { Guard([this] { Ed_IntervalosChange(); }); });
    connect(Ed_Precision, &QSpinBox::valueChanged, this, [this] { Guard([this] { Ed_IntervalosChange(); }); });
    connect(Agrupacion, &QButtonGroup::idClicked, this, [this] { Guard([this] { Ed_IntervalosChange(); }); });
    connect(RB_SumarItems, &QRadioButton::clicked, this, [this] { Guard([this] { RB_SumarClick(); }); });
    connect(RB_SumarValores, &QRadioButton::clicked, this, [this] { Guard([this] { RB_SumarClick(); }); });

    // Its designed size (313 x 323), or as large as its layout needs in the desktop's font.
    layout->activate();
    resize(QSize(313, 323).expandedTo(minimumSize()));
}

// Row 0 holds the headings, so interval i goes to row i + 1: 10 intervals make 11 rows, and an
// empty list leaves the headings alone. GetIntervalos relies on the same shift.
void TSelectDiscretizacion::iMostrarFilas(const TFilasIntervalo& filas) {
    Grid->SetRowCount(int(filas.size()) + 1);
    for (size_t i = 0; i < filas.size(); ++i) {
        Grid->SetCells(0, int(i) + 1, filas[i].Desde);
        Grid->SetCells(1, int(i) + 1, filas[i].Hasta);
    }
    Grid->Refresh();
}

// Rebuilds the grid from what the controls hold now, without comparing the limits with the
// measured extremes; that is the work of iLimite, which calls this once a limit passes. A column
// that cannot be cut returns at once and keeps its blank row.
void TSelectDiscretizacion::Ed_IntervalosChange() {
    if (m_Tipo == tiNinguno) return;
    double minimo, maximo;
    LeerLimites(FromQ(Ed_Minimo->text()), FromQ(Ed_Maximo->text()), m_Tipo, minimo, maximo);
    std::string rechazo;
    if (m_Tipo == tiNumerico) {
        iMostrarFilas(IntervalosNumericos(minimo, maximo, Ed_Intervalos->value(), Ed_Precision->value()));
    } else {
        // Counted first: a grouping that gives too many rows builds nothing.
        const auto agrupacion = TAgrupacionFechas(std::max(0, Agrupacion->checkedId()));
        // An empty text means that the number of intervals is accepted. Otherwise the empty list
        // passed to iMostrarFilas clears the rows of the previous grouping, so that they cannot be
        // taken for the present one.
        rechazo = RechazoIntervalosFechas(ContarIntervalosFechas(TDateTime(minimo), TDateTime(maximo), agrupacion));
        iMostrarFilas(rechazo.empty() ? IntervalosFechas(TDateTime(minimo), TDateTime(maximo), agrupacion)
                                      : TFilasIntervalo{});
    }
    // The message takes the grid's place, which has no rows to show.
    lbRechazo->setText(ToQ(rechazo));
    lbRechazo->setVisible(!rechazo.empty());
    Grid->setVisible(rechazo.empty());
    // Accepting is shut together with the grid, since GetIntervalos would find no rows to read;
    // the next accepted grouping opens it again.
    But_Aceptar->setEnabled(rechazo.empty());
}

// The flag says which field was edited. A new minimum is checked against the other field and the
// measured maximum, a new maximum against the other field and the measured minimum. On a refusal
// the message is shown and the grid keeps its earlier rows.
void TSelectDiscretizacion::iLimite(bool minimo) {
    if (m_Tipo == tiNinguno) return;
    double nuevoMin, nuevoMax;
    LeerLimites(FromQ(Ed_Minimo->text()), FromQ(Ed_Maximo->text()), m_Tipo, nuevoMin, nuevoMax);
    const std::string rechazo =
        minimo ? RechazoMinimo(nuevoMin, nuevoMax, m_Maximo) : RechazoMaximo(nuevoMin, nuevoMax, m_Minimo);
    if (!rechazo.empty()) {
        GetDialogRunner().RunBox(TBoxRequest{Transport::Translate("Valor incorrecto"), rechazo, MB_OK | MB_ICONSTOP});
        return;
    }
    Ed_IntervalosChange();
}

void TSelectDiscretizacion::Ed_MinimoExit() {
    iLimite(true);
}

void TSelectDiscretizacion::Ed_MaximoExit() {
    iLimite(false);
}

void TSelectDiscretizacion::RB_SumarClick() {
    CB_ColumnaValor->setEnabled(CB_ColumnaValor->count() > 0 && RB_SumarValores->isChecked());
}

// Reads from row 1, below the headings. Since the displayed text is parsed, a bound that was
// rounded for display is passed on rounded.
void TSelectDiscretizacion::GetIntervalos(TIntervalosCalculados& intervalos) const {
    TFilasIntervalo filas;
    for (int r = 1; r < Grid->RowCount(); ++r) filas.push_back({Grid->Cells(0, r), Grid->Cells(1, r)});
    intervalos = LeerIntervalos(filas, m_Tipo);
}

int TSelectDiscretizacion::GetColumnaValor() const {
    if (RB_SumarItems->isChecked() || CB_ColumnaValor->currentIndex() < 0) return -1;
    // The item's data is the column number in the table, not its place in the list: if columns 2
    // and 5 are the numeric ones, the second item has index 1 but gives 5.
    return CB_ColumnaValor->currentData().toInt();
}

bool TSelectDiscretizacion::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, because only a key press may be read as a QKeyEvent.
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if ((event->type() == QEvent::FocusOut || enter) && (watched == Ed_Minimo || watched == Ed_Maximo)) {
        const bool minimo = watched == Ed_Minimo;
        Guard([this, minimo] { minimo ? Ed_MinimoExit() : Ed_MaximoExit(); });
        // Enter stops here; passed on, it could reach the default button and accept the dialog
        // while the limit is still being edited. A loss of focus goes on to the base class, as the
        // field needs it too.
        if (enter) return true;
    }
    return TForm::eventFilter(watched, event);
}

bool SeleccionarDiscretizacion(TGridTable* table, TIntervalosCalculados& intervalos, int& columnaValor) {
    // Cleared before anything can fail, so a refused dialog leaves no old intervals behind.
    // columnaValor, in contrast, keeps the caller's value unless the dialog is accepted.
    intervalos.clear();
    TSelectDiscretizacion* dialogo = TForm::Create<TSelectDiscretizacion>(table->GetGrid(), table);
    bool ok = false;
    // The result is read while the dialog still exists, and both ways out free it; an exception is
    // passed on after that.
    try {
        ok = dialogo->ShowModal() == mrOk;
        if (ok) {
            dialogo->GetIntervalos(intervalos);
            columnaValor = dialogo->GetColumnaValor();
        }
    } catch (...) {
        dialogo->Free();
        throw;
    }
    dialogo->Free();
    return ok;
}
