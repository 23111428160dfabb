#include "Frmfiltros.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Grids.h"
#include "Memorytable.h"
#include "Menus.h"
#include "Translate.h"

using Transport::Translate;

namespace {

constexpr int kColumna = 0;
constexpr int kOperador = 1;
constexpr int kDato1 = 2;
constexpr int kDato2 = 3;
constexpr int kComparar = 4;

// The glyphs of the three history buttons: a new sheet, two sheets, a cross.
QIcon Glifo(char cual) {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x30, 0x30, 0x30));
    pen.setWidthF(1.2);
    p.setPen(pen);
    p.setBrush(Qt::white);
    if (cual == 'i') {
        p.drawRect(QRectF(3.5, 1.5, 9, 12));
        p.setPen(QPen(QColor(0x10, 0x80, 0x10), 2));
        p.drawLine(QPointF(11, 9), QPointF(11, 15));
        p.drawLine(QPointF(8, 12), QPointF(14, 12));
    } else if (cual == 'c') {
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
    } else {
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return QIcon(image);
}

QToolButton* Boton(QWidget* parent, const char* nombre, char glifo, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setIcon(Glifo(glifo));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(23, 22);
    SetControlHint(b, hint);
    return b;
}

int Preguntar(const std::string& texto, const std::string& titulo) {
    return GetDialogRunner().RunBox(
        TBoxRequest{Translate(titulo), Translate(texto), MB_OKCANCEL | MB_ICONQUESTION});
}

} // namespace

TDlgFiltros::TDlgFiltros(QWidget* owner, TMemoryTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Selección de filtros");
    SetBorderStyle(bsSizeToolWin);
    SetPosition(poDesktopCenter);
    resize(400, 303);
    setMinimumSize(340, 250);
    setMaximumWidth(412);

    lbFiltros = new QLabel("Filtros:", this);
    lbFiltros->setObjectName("Label1");
    CB_Historia = new QComboBox(this);
    CB_Historia->setObjectName("CB_Historia");
    CB_Historia->setEditable(true);
    CB_Historia->setInsertPolicy(QComboBox::NoInsert);
    CB_Historia->setCompleter(nullptr);
    SetControlHint(CB_Historia, "Historia de los filtros aplicados");
    But_Insertar = Boton(this, "But_Insertar", 'i', "Insertar un nuevo filtro");
    But_Clonar = Boton(this, "But_Clonar", 'c', "Permite duplicar el filtro actual");
    But_Eliminar = Boton(this, "But_Eliminar", 'e', "Eliminar el filtro seleccionado");
    lbFiltros->setBuddy(CB_Historia);

    Grid = new TStringGrid(this);
    Grid->SetName("Grid");
    Grid->SetFixedCols(0);
    Grid->SetColCount(5);
    Grid->SetRowCount(2);
    Grid->SetDefaultColWidth(70);
    Grid->SetDefaultRowHeight(18);
    // Wide enough for "Flag interno" and the usual values.
    const int anchos[] = {97, 68, 70, 54, 82};
    for (int c = 0; c < 5; ++c) Grid->SetColWidths(c, anchos[c]);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing);

    CBEditor = new QComboBox(this);
    CBEditor->setObjectName("CBEditor");
    CBEditor->setMaxVisibleItems(14);
    CBEditor->hide();
    bEdit = new QLineEdit(this);
    bEdit->setObjectName("bEdit");
    bEdit->hide();

    PopupMenu = new TPopupMenu(this);
    auto item = [this](const char* caption, const char* hint) {
        auto* i = new TMenuItem(PopupMenu);
        i->Caption = caption;
        i->Hint = hint;
        PopupMenu->Items()->Add(i);
        return i;
    };
    Mi_Anadir = item("Añadir condición", "Añadir una condición al filtro");
    Mi_Duplicar = item("Duplicar condición", "Duplicar la condición actual");
    item("-", "");
    Mi_Eliminar = item("Eliminar condición", "Eliminar la condición actual");
    Mi_Anadir->OnClick = [this](QObject*) { AnadirCondicionClick(); };
    Mi_Duplicar->OnClick = [this](QObject*) { DuplicarCondicionClick(); };
    Mi_Eliminar->OnClick = [this](QObject*) { EliminarCondicionClick(); };
    PopupMenu->OnPopup = [this](QObject*) { Mi_Eliminar->Enabled = Grid->RowCount() > 1; };
    Grid->PopupMenu = PopupMenu;

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(4);
    arriba->addWidget(lbFiltros);
    arriba->addWidget(CB_Historia, 1);
    arriba->addWidget(But_Insertar);
    arriba->addWidget(But_Clonar);
    arriba->addWidget(But_Eliminar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(arriba);
    layout->addWidget(Grid, 1);
    layout->addLayout(iMakeDialogButtons(But_Aceptar, But_Can));
    But_Aceptar->setObjectName("But_Aceptar");
    But_Can->setObjectName("But_Can");
    SetControlHint(But_Can, "No aplicar ningún filtro");

    connect(CB_Historia, &QComboBox::activated, this, [this](int) {
        Guard([this] {
            CB_HistoriaDropDown();
            CB_HistoriaChange();
        });
    });
    connect(CB_Historia->lineEdit(), &QLineEdit::textEdited, this, [this] { Guard([this] { CB_HistoriaChange(); }); });
    CB_Historia->lineEdit()->installEventFilter(this);
    CBEditor->installEventFilter(this);
    bEdit->installEventFilter(this);
    connect(CBEditor, &QComboBox::activated, this, [this](int) { Guard([this] { CBEditorExit(); }); });
    connect(But_Insertar, &QToolButton::clicked, this, [this] { Guard([this] { But_InsertarClick(); }); });
    connect(But_Clonar, &QToolButton::clicked, this, [this] { Guard([this] { But_ClonarClick(); }); });
    connect(But_Eliminar, &QToolButton::clicked, this, [this] { Guard([this] { But_EliminarClick(); }); });
    connect(But_Aceptar, &QPushButton::clicked, this, [this] { Guard([this] { But_AceptarClick(); }); });
    Grid->OnMouseUp = [this](QObject*, TMouseButton boton, TShiftState, int x, int y) {
        if (boton != mbLeft) return;
        int col, row;
        Grid->MouseToCell(x, y, col, row);
        GridSelectCell(col, row);
    };

    // 1. Titles; 2. the working history; 3. the choice lists.
    const char* titulos[] = {"Nombre", "Operador", "Dato 1", "Dato 2", "Comparar"};
    for (int c = 0; c < 5; ++c) Grid->SetCells(c, 0, Translate(titulos[c]));
    int actual = -1;
    m_Table->GetFiltros(m_Historia, actual);
    m_Columnas = ListaColumnasFiltro(*m_Table);
    m_Relaciones = ListaRelacionesFiltro();
    m_Comparar = ListaCompararFiltro();

    // 4. The history combo: the filters' names, or the placeholder.
    const std::string lista = m_Table->GetListaFiltros(actual);
    if (lista.empty()) {
        CB_Historia->addItem("Filtro vacío");
    } else {
        size_t desde = 0;
        for (size_t fin = lista.find('\n'); fin != std::string::npos; desde = fin + 1, fin = lista.find('\n', desde))
            CB_Historia->addItem(ToQ(lista.substr(desde, fin - desde)));
    }
    if (actual < 0) actual = 0;
    CB_Historia->setCurrentIndex(std::min(actual, CB_Historia->count() - 1));

    // 5. The current filter shown; nothing under edit.
    m_Tag = 1;
    CB_HistoriaChange();
    m_NombreEdit.clear();
}

TDlgFiltros::~TDlgFiltros() = default;

// --- Grid rows ------------------------------------------------------------------------------

TFilasCondicion TDlgFiltros::GetFilas() const {
    TFilasCondicion filas;
    for (int r = 1; r < Grid->RowCount(); ++r) {
        TFilaCondicion f;
        f.Columna = Grid->Cells(kColumna, r);
        f.IndiceCol = int(Grid->Objects(kColumna, r));
        f.Operador = Grid->Cells(kOperador, r);
        f.Relacion = int(Grid->Objects(kOperador, r));
        f.Dato1 = Grid->Cells(kDato1, r);
        f.Dato2 = Grid->Cells(kDato2, r);
        f.Comparar = Grid->Cells(kComparar, r);
        f.Base = int(Grid->Objects(kComparar, r));
        filas.push_back(std::move(f));
    }
    return filas;
}

void TDlgFiltros::iLimpiarFila(int row) {
    for (int c = 0; c < 5; ++c) {
        Grid->SetCells(c, row, "");
        Grid->SetObjects(c, row, 0);
    }
}

void TDlgFiltros::iCopiarFila(int from, int to) {
    for (int c = 0; c < 5; ++c) {
        Grid->SetCells(c, to, Grid->Cells(c, from));
        Grid->SetObjects(c, to, Grid->Objects(c, from));
    }
}

void TDlgFiltros::iMostrarFiltro(const TFiltros& filtros) {
    iCerrarEditores();
    Grid->SetRowCount(2);
    iLimpiarFila(1);
    const TFilasCondicion filas = FilasDeFiltro(filtros, *m_Table);
    int row = 1;
    for (const TFilaCondicion& f : filas) {
        Grid->SetRowCount(row + 1);
        Grid->SetCells(kColumna, row, f.Columna);
        Grid->SetObjects(kColumna, row, f.IndiceCol);
        Grid->SetCells(kOperador, row, f.Operador);
        Grid->SetObjects(kOperador, row, f.Relacion);
        Grid->SetCells(kDato1, row, f.Dato1);
        Grid->SetCells(kDato2, row, f.Dato2);
        Grid->SetCells(kComparar, row, f.Comparar);
        Grid->SetObjects(kComparar, row, f.Base);
        ++row;
    }
    Grid->Refresh();
}

void TDlgFiltros::iMostrarPosicion(int posicion) {
    m_Mostrado = posicion;
    if (posicion >= 0 && posicion < int(m_Historia.size())) iMostrarFiltro(m_Historia[size_t(posicion)].Filtros);
}

bool TDlgFiltros::iValidar() {
    const std::string mensaje = ValidarFilasCondicion(GetFilas(), *m_Table);
    if (mensaje.empty()) return true;
    GetDialogRunner().RunBox(TBoxRequest{"Vardex", mensaje, MB_OK});
    return false;
}

void TDlgFiltros::iGuardarFiltroNuevo() {
    const TFiltros filtros = FiltroDeFilas(GetFilas(), *m_Table);
    const TFiltroAplicado nuevo(FromQ(CB_Historia->currentText()), filtros);
    if (filtros.empty() || std::find(m_Historia.begin(), m_Historia.end(), nuevo) != m_Historia.end()) return;
    m_Historia.push_back(nuevo);
}

int TDlgFiltros::iPosicionNombrada() const {
    const std::string texto = FromQ(CB_Historia->currentText());
    if (m_Mostrado >= 0 && m_Mostrado < int(m_Historia.size()) && m_Historia[size_t(m_Mostrado)].Nombre == texto)
        return m_Mostrado;
    for (size_t i = 0; i < m_Historia.size(); ++i)
        if (m_Historia[i].Nombre == texto) return int(i);
    return -1;
}

// --- History combo --------------------------------------------------------------------------

void TDlgFiltros::CB_HistoriaDropDown() {
    m_Tag = 1;
}

void TDlgFiltros::CB_HistoriaChange() {
    if (m_Tag > 0 && !m_Historia.empty()) {
        bool seguir = true;
        if (m_Modificado)
            seguir = Preguntar("Con el cambio de filtro perderá los cambios realizados. ¿Desea continuar?",
                               "Cambios en el filtros actual") == IDOK;
        if (seguir) {
            iMostrarPosicion(CB_Historia->currentIndex());
            m_Modificado = false;
        } else if (m_Mostrado >= 0 && m_Mostrado < CB_Historia->count()) {
            // The grid still shows the other filter: so does the combo.
            CB_Historia->setCurrentIndex(m_Mostrado);
        }
    } else if (m_Tag > 0) {
        m_Mostrado = CB_Historia->currentIndex();
    }
    if (m_NombreEdit.empty() && CB_Historia->currentIndex() >= 0)
        m_NombreEdit = FromQ(CB_Historia->itemText(CB_Historia->currentIndex()));
    m_Tag = 0;
}

void TDlgFiltros::CB_HistoriaExit() {
    const std::string texto = FromQ(CB_Historia->currentText());
    if (texto != m_NombreEdit && !m_NombreEdit.empty()) {
        int pos = CB_Historia->findText(ToQ(m_NombreEdit), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (m_Mostrado >= 0 && m_Mostrado < CB_Historia->count() && FromQ(CB_Historia->itemText(m_Mostrado)) == m_NombreEdit)
            pos = m_Mostrado;
        if (pos >= 0) {
            if (pos < int(m_Historia.size())) m_Historia[size_t(pos)].Nombre = texto;
            CB_Historia->setItemText(pos, ToQ(texto));
            m_NombreEdit.clear();
        }
    }
    m_Tag = 0;
}

// --- Buttons --------------------------------------------------------------------------------

void TDlgFiltros::But_InsertarClick() {
    if (!iValidar()) return;
    iGuardarFiltroNuevo();
    const std::string vacio = NombreFiltroVacio();
    m_Historia.emplace_back(vacio, TFiltros{});
    CB_Historia->addItem(ToQ(vacio));
    CB_Historia->setCurrentIndex(CB_Historia->count() - 1);
    m_Mostrado = CB_Historia->count() - 1;
    iMostrarFiltro({});
}

void TDlgFiltros::But_ClonarClick() {
    if (!iValidar()) return;
    iGuardarFiltroNuevo();
    const std::string nombre = NombreClonFiltro(FromQ(CB_Historia->currentText()));
    const TFiltros filtros = FiltroDeFilas(GetFilas(), *m_Table);
    m_Historia.emplace_back(nombre, filtros);
    CB_Historia->addItem(ToQ(nombre));
    CB_Historia->setCurrentIndex(CB_Historia->count() - 1);
    m_Mostrado = CB_Historia->count() - 1;
    iMostrarFiltro(filtros);
}

void TDlgFiltros::But_EliminarClick() {
    if (Preguntar("¿De verdad desea eliminar el filtro seleccionado?", "Eliminar filtro") != IDOK) return;
    const int pos = iPosicionNombrada();
    if (pos >= 0) {
        const std::string nombre = m_Historia[size_t(pos)].Nombre;
        m_Historia.erase(m_Historia.begin() + pos);
        int item = pos < CB_Historia->count() && FromQ(CB_Historia->itemText(pos)) == nombre
                       ? pos
                       : CB_Historia->findText(ToQ(nombre), Qt::MatchExactly | Qt::MatchCaseSensitive);
        const bool eraActual = item == CB_Historia->currentIndex();
        if (item >= 0) CB_Historia->removeItem(item);
        if (CB_Historia->count() == 0) {
            const std::string vacio = NombreFiltroVacio();
            m_Historia.emplace_back(vacio, TFiltros{});
            CB_Historia->addItem(ToQ(vacio));
            CB_Historia->setCurrentIndex(0);
        }
        if (eraActual || CB_Historia->currentIndex() < 0) CB_Historia->setCurrentIndex(0);
        iMostrarPosicion(CB_Historia->currentIndex());
    }
    CB_Historia->setEnabled(CB_Historia->count() > 0);
    But_Eliminar->setEnabled(CB_Historia->count() > 0 || !m_Historia.empty());
}

void TDlgFiltros::But_AceptarClick() {
    iCerrarEditores();
    Grid->setFocus();
    if (!iValidar()) {
        SetModalResult(mrNone);
        return;
    }
    int pos = iPosicionNombrada();
    if (pos < 0) {
        // The combo's text names an item without its filter (the placeholder), or nothing.
        const int item = CB_Historia->findText(CB_Historia->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0 && item < int(m_Historia.size())) pos = item;
    }
    if (pos < 0) {
        m_Historia.emplace_back();
        pos = int(m_Historia.size()) - 1;
    }
    m_Historia[size_t(pos)].Nombre = FromQ(CB_Historia->currentText());
    m_Historia[size_t(pos)].Filtros = FiltroDeFilas(GetFilas(), *m_Table);
    m_Table->SetFiltros(m_Historia, pos);
    m_Modificado = true;
    SetModalResult(mrOk);
}

// --- Condition rows -------------------------------------------------------------------------

void TDlgFiltros::AnadirCondicionClick() {
    iCerrarEditores();
    Grid->SetRowCount(Grid->RowCount() + 1);
    const int row = Grid->RowCount() - 1;
    Grid->SetRow(row);
    iLimpiarFila(row);
    m_Modificado = true;
}

void TDlgFiltros::DuplicarCondicionClick() {
    iCerrarEditores();
    const int actual = Grid->Row();
    Grid->SetRowCount(Grid->RowCount() + 1);
    const int row = Grid->RowCount() - 1;
    iCopiarFila(actual, row);
    Grid->SetRow(row);
    m_Modificado = true;
}

void TDlgFiltros::EliminarCondicionClick() {
    iCerrarEditores();
    for (int r = Grid->Row(); r < Grid->RowCount() - 1; ++r) iCopiarFila(r + 1, r);
    if (Grid->RowCount() > 1) iLimpiarFila(Grid->RowCount() - 1);
    if (Grid->RowCount() > 2) Grid->SetRowCount(Grid->RowCount() - 1);
    m_Modificado = true;
    Grid->Refresh();
}

// --- Cell editors ---------------------------------------------------------------------------

void TDlgFiltros::iColocarEditor(QWidget* editor, int col, int row) {
    const TRect celda = Grid->CellRect(col, row);
    const QPoint origen = Grid->geometry().topLeft() + Grid->ClientOrigin();
    editor->setGeometry(origen.x() + celda.Left + 1, origen.y() + celda.Top + 1, celda.Right - celda.Left + 1,
                        std::max(celda.Bottom - celda.Top, editor->sizeHint().height()));
    m_EditorCol = col;
    m_EditorFila = row;
    editor->show();
    editor->raise();
    editor->setFocus();
}

void TDlgFiltros::GridSelectCell(int col, int row) {
    if (col < 0 || row < 1) return;
    const bool segunda = col == m_UltimaCol && row == m_UltimaFila;
    m_UltimaCol = col;
    m_UltimaFila = row;
    if (!segunda) return;
    iCerrarEditores();
    const TListaElecciones* lista = col == kColumna ? &m_Columnas : col == kOperador ? &m_Relaciones
                                  : col == kComparar ? &m_Comparar : nullptr;
    if (lista) {
        CBEditor->clear();
        for (const TEleccion& e : *lista) CBEditor->addItem(ToQ(e.Texto), e.Objeto);
        CBEditor->setCurrentIndex(std::max(0, PosicionEleccion(*lista, Grid->Cells(col, row))));
        iColocarEditor(CBEditor, col, row);
    } else if (col == kDato1 || (col == kDato2 && Grid->Objects(kOperador, row) == rEntre)) {
        bEdit->setText(ToQ(Grid->Cells(col, row)));
        iColocarEditor(bEdit, col, row);
    }
}

void TDlgFiltros::CBEditorExit() {
    if (!CBEditor->isVisible() || m_EditorFila < 1 || m_EditorFila >= Grid->RowCount()) return;
    CBEditor->hide();
    const int row = m_EditorFila, col = m_EditorCol;
    m_EditorCol = m_EditorFila = -1;
    const std::string texto = FromQ(CBEditor->currentText());
    const intptr_t objeto = CBEditor->currentData().toInt();
    if (CBEditor->currentIndex() < 0) return;
    Grid->SetCells(col, row, texto);
    Grid->SetObjects(col, row, objeto);
    auto contenido = [&] {
        if (!Grid->Cells(kComparar, row).empty()) return;
        Grid->SetCells(kComparar, row, m_Comparar[0].Texto);
        Grid->SetObjects(kComparar, row, m_Comparar[0].Objeto);
    };
    if (col == kColumna) {
        contenido();
        m_Modificado = true;
    } else if (col == kOperador) {
        if (objeto != rEntre) Grid->SetCells(kDato2, row, "");
        contenido();
        m_Modificado = true;
    }
    Grid->Refresh();
}

void TDlgFiltros::bEditExit() {
    if (!bEdit->isVisible() || m_EditorFila < 1 || m_EditorFila >= Grid->RowCount()) return;
    bEdit->hide();
    Grid->SetCells(m_EditorCol, m_EditorFila, FromQ(bEdit->text()));
    m_EditorCol = m_EditorFila = -1;
    m_Modificado = true;
    Grid->Refresh();
}

void TDlgFiltros::iCerrarEditores() {
    CBEditorExit();
    bEditExit();
}

bool TDlgFiltros::eventFilter(QObject* watched, QEvent* event) {
    const bool salida = event->type() == QEvent::FocusOut;
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (salida || enter) {
        if (watched == CB_Historia->lineEdit()) {
            if (enter) Grid->setFocus();
            Guard([this] { CB_HistoriaExit(); });
            if (enter) return true;
        } else if (watched == CBEditor) {
            // The drop-down list takes the focus while it is open: that is no exit.
            if (!(salida && CBEditor->view()->isVisible())) Guard([this] { CBEditorExit(); });
            if (enter) return true;
        } else if (watched == bEdit) {
            Guard([this] { bEditExit(); });
            if (enter) return true;
        }
    }
    return TForm::eventFilter(watched, event);
}
