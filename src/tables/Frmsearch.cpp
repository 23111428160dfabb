#include "Frmsearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Configmgr.h"
#include "Fgraphicscontainer.h"
#include "Gridtable.h"
#include "Rutinasgraficas.h"

TSearchDlg::TSearchDlg(QWidget* owner, TGridTable* table)
    : TForm(owner), m_Table(table), m_Vive(table ? table->GetContenedor() : nullptr) {
    SetCaption("Búsqueda en la tabla");
    SetBorderStyle(bsDialog);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    move(544, 222);

    lbColumna = new QLabel("Columna:", this);
    CB_Columnas = new QComboBox(this);
    CB_Columnas->setObjectName("CB_Columnas");
    lbColumna->setBuddy(CB_Columnas);
    lbValor = new QLabel("Valor:", this);
    edTexto = new QLineEdit(this);
    edTexto->setObjectName("edTexto");
    lbValor->setBuddy(edTexto);
    But_Anterior = new QPushButton("&Anterior", this);
    But_Anterior->setObjectName("But_Anterior");
    But_Siguiente = new QPushButton("&Siguiente", this);
    But_Siguiente->setObjectName("But_Siguiente");
    But_Cancelar = new QPushButton("Cancelar", this);
    But_Cancelar->setObjectName("But_Cancelar");
    SetDefaultButton(But_Siguiente);
    SetCancelButton(But_Cancelar);

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(6);
    campos->setVerticalSpacing(1);
    campos->addWidget(lbColumna, 0, 0);
    campos->addWidget(CB_Columnas, 1, 0);
    campos->addWidget(lbValor, 0, 1);
    campos->addWidget(edTexto, 1, 1);
    campos->setColumnStretch(0, 4);
    campos->setColumnStretch(1, 5);
    // The narrow bar of its design (320 pixels), as high as the desktop's font needs.
    CB_Columnas->setMinimumWidth(128);
    edTexto->setMinimumWidth(160);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {But_Anterior, But_Siguiente, But_Cancelar}) botones->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(6, 3, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(campos);
    layout->addLayout(botones);
    layout->activate();

    const bool filas = iTieneFilas();
    edTexto->setEnabled(filas || !m_Table);
    CB_Columnas->setEnabled(filas);
    if (m_Table) {
        But_Anterior->setEnabled(filas && m_Table->GetGrid() && m_Table->GetGrid()->Row() > 1);
        But_Siguiente->setEnabled(filas);
        TConfigMgr* config = m_Table->GetGestorConfiguracion();
        const int top = config->IntegerFromINI("SearchTop", Top());
        const int left = config->IntegerFromINI("SearchLeft", Left());
        move(left, top);
        // A place stored on another screen would leave the window out of reach.
        ControlaPosicion();
    } else {
        But_Anterior->setEnabled(false);
        SetPosition(poScreenCenter);
    }

    connect(But_Siguiente, &QPushButton::clicked, this, [this] { Guard([this] { But_SiguienteClick(); }); });
    connect(But_Anterior, &QPushButton::clicked, this, [this] { Guard([this] { But_AnteriorClick(); }); });
    connect(But_Cancelar, &QPushButton::clicked, this, [this] { Guard([this] { Close(); }); });
    OnClose = [this](QObject*, TCloseAction& action) {
        iGuardarPosicion();
        action = caFree;
    };
    // The window lives as long as the grid it searches, and is in sight while the grid is.
    if (owner) {
        connect(owner, &QObject::destroyed, this, [this] { Free(); });
        owner->installEventFilter(this);
    }
}

bool TSearchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Owner() && (event->type() == QEvent::Hide || event->type() == QEvent::Show))
        Guard([this, event] { iApartar(m_PorLista, event->type() == QEvent::Hide); });
    return TForm::eventFilter(watched, event);
}

bool TSearchDlg::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        Guard([this, event] { iApartar(m_PorModal, event->type() == QEvent::WindowBlocked); });
    return TForm::event(event);
}

void TSearchDlg::iApartar(bool& motivo, bool apartar) {
    const bool apartada = m_PorLista || m_PorModal;
    if (apartar) {
        if (motivo || (!apartada && !isVisible())) return;
        motivo = true;
        if (apartada) return;
        // Out of sight. The keyboard it had comes back with it after a modal window; when its list
        // goes, it goes to the list's window.
        const bool teclado = isActiveWindow();
        m_Teclado = teclado && m_PorModal;
        hide();
        QWidget* lista = Owner() ? Owner()->window() : nullptr;
        if (teclado && !m_PorModal && lista && lista != this && lista->isVisible()) lista->activateWindow();
        return;
    }
    if (!motivo) return;
    motivo = false;
    // Back once what brought it back is over: the window the user worked in has taken the keyboard
    // back from a modal window by then.
    if (!m_PorLista && !m_PorModal) QMetaObject::invokeMethod(this, [this] { Guard([this] { iVolver(); }); }, Qt::QueuedConnection);
}

void TSearchDlg::iVolver() {
    if (m_PorLista || m_PorModal || isVisible()) return;
    // Beside its list as it was; with the keyboard only when it had it before a modal window.
    setAttribute(Qt::WA_ShowWithoutActivating, !m_Teclado);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (m_Teclado) activateWindow();
    m_Teclado = false;
}

TGridTable* TSearchDlg::GetTabla() const {
    return m_Vive ? m_Table : nullptr;
}

bool TSearchDlg::iTieneFilas() const {
    return GetTabla() && GetTabla()->GetNumFilasVisibles() > 0;
}

void TSearchDlg::Buscar(int columna, bool elegirColumna) {
    m_Memos = false;
    const QSignalBlocker bloqueo(CB_Columnas);
    CB_Columnas->clear();
    if (TGridTable* t = GetTabla()) {
        for (const TColumnaBusqueda& c : ColumnasBusqueda(*t)) CB_Columnas->addItem(ToQ(c.Etiqueta), c.Indice);
        std::vector<unsigned> seleccion;
        t->GetColumnasSeleccionadas(seleccion);
        std::vector<TColumnaBusqueda> lista;
        for (int i = 0; i < CB_Columnas->count(); ++i)
            lista.push_back({FromQ(CB_Columnas->itemText(i)), CB_Columnas->itemData(i).toInt()});
        const std::string etiqueta =
            seleccion.empty() || seleccion[0] >= t->GetNumCols() ? std::string() : t->GetDisplayLabel(seleccion[0]);
        CB_Columnas->setCurrentIndex(ItemInicialBusqueda(lista, columna, etiqueta));
    }
    CB_Columnas->setEnabled(elegirColumna && iTieneFilas());
    if (!m_Conectado) {
        m_Conectado = true;
        connect(CB_Columnas, &QComboBox::currentIndexChanged, this, [this] { Guard([this] { edTextoChange(); }); });
        connect(edTexto, &QLineEdit::textChanged, this, [this] { Guard([this] { edTextoChange(); }); });
    }
    m_PorLista = m_PorModal = m_Teclado = false;
    Show();
    // The window opens with the keyboard, in the text to search: what is typed is searched and
    // Escape closes it.
    activateWindow();
    if (edTexto->isEnabled())
        edTexto->setFocus(Qt::ActiveWindowFocusReason);
    else
        But_Cancelar->setFocus(Qt::ActiveWindowFocusReason);
}

int TSearchDlg::iColumna() const {
    // The chosen item's own column: two columns may share a label.
    return CB_Columnas->currentIndex() < 0 ? -1 : CB_Columnas->currentData().toInt();
}

void TSearchDlg::iIrAFila(int fila) {
    if (TGridTable* t = GetTabla(); t && t->GetGrid()) t->GetGrid()->SetRow(fila);
}

bool TSearchDlg::BuscaSiguiente(const std::string& texto, bool desdeActual) {
    TGridTable* t = GetTabla();
    if (!t) return false;
    if (texto.empty() || t->GetNumFilasVisibles() == 0) {
        iIrAFila(1);
        return false;
    }
    const int columna = iColumna();
    if (columna < 0) return false;
    const int fila = t->FindValue(unsigned(columna), texto, desdeActual, false);
    if (fila < 0) return false;
    iIrAFila(fila + 1);
    But_Siguiente->setEnabled(true);
    return true;
}

bool TSearchDlg::BuscaAnterior(const std::string& texto, bool desdeActual) {
    TGridTable* t = GetTabla();
    if (!t) return false;
    if (texto.empty()) {
        iIrAFila(1);
        return false;
    }
    const int columna = iColumna();
    if (columna < 0) return false;
    const int fila = t->FindValue(unsigned(columna), texto, desdeActual, true);
    if (fila < 0) return false;
    iIrAFila(fila + 1);
    return true;
}

bool TSearchDlg::BuscaSiguienteMemos(const std::string& texto, bool) {
    TGridTable* t = GetTabla();
    if (t && (texto.empty() || t->GetNumFilasVisibles() == 0)) iIrAFila(1);
    return false;
}

bool TSearchDlg::BuscaAnteriorMemos(const std::string& texto, bool) {
    if (GetTabla() && texto.empty()) iIrAFila(1);
    return false;
}

void TSearchDlg::iPasoAdelante(bool desdeActual) {
    TGridTable* t = GetTabla();
    if (!t || !t->GetGrid()) return;
    const std::string texto = FromQ(edTexto->text());
    const bool hallado = m_Memos && desdeActual ? BuscaSiguienteMemos(texto, true) : BuscaSiguiente(texto, desdeActual);
    TStringGrid* g = t->GetGrid();
    But_Siguiente->setEnabled(hallado && g->Row() < g->RowCount() - 1);
    But_Anterior->setEnabled(g->Row() > 1);
}

void TSearchDlg::edTextoChange() {
    iPasoAdelante(false);
}

void TSearchDlg::But_SiguienteClick() {
    iPasoAdelante(true);
}

void TSearchDlg::But_AnteriorClick() {
    TGridTable* t = GetTabla();
    if (!t || !t->GetGrid()) return;
    const std::string texto = FromQ(edTexto->text());
    const bool hallado = m_Memos ? BuscaAnteriorMemos(texto, true) : BuscaAnterior(texto, true);
    TStringGrid* g = t->GetGrid();
    But_Anterior->setEnabled(hallado && g->Row() > 1);
    But_Siguiente->setEnabled(g->Row() < g->RowCount() - 1);
}

void TSearchDlg::iGuardarPosicion() {
    TGridTable* t = GetTabla();
    if (!t) return;
    TConfigMgr* config = t->GetGestorConfiguracion();
    config->IntegerToINI("SearchTop", Top());
    config->IntegerToINI("SearchLeft", Left());
}
