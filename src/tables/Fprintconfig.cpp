/*
 * Edits how a grid table looks on paper and keeps that design in the table's settings. Inicializa
 * binds the table, takes the settings manager from it and loads the design; until then m_Table and
 * m_ConfigMgr are null and most handlers do nothing. Focus, selection and grid clicks set
 * m_ActiveControl, which decides what the font, alignment and colour handlers act on. Title and
 * footer edits live in the rich edits themselves, column edits in m_GridProps, and the handlers
 * that alter them raise m_Changed. Nothing is stored until a save, or until FormClose asks about
 * pending changes.
 */
#include "Fprintconfig.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "Comctrls.h"
#include "Configmgr.h"
#include "Fprintpreview.h"
#include "Frmfontdialog.h"
#include "Gridtable.h"
#include "Menus.h"
#include "Printlayout.h"
#include "Rutinasmsg.h"
#include "Tcursorsmgr.h"

namespace {

// The font of the selection's first character.
TFont FuenteSeleccion(const TRichEdit* memo) {
    // QTextCursor::charFormat describes the character before the cursor, hence the + 1: for a
    // selection from 4 to 9 the cursor goes to 5 and reads character 4. The cap is the last valid
    // position of the document.
    QTextCursor c = memo->textCursor();
    QTextCursor primero(memo->document());
    primero.setPosition(std::min(c.selectionStart() + 1, memo->document()->characterCount() - 1));
    const QTextCharFormat f = primero.charFormat();
    // Text without its own foreground brush counts as colour 0, not as whatever colour an empty
    // brush would report.
    TFont fuente = FromQFont(f.font(), f.foreground().style() != Qt::NoBrush ? FromQColor(f.foreground().color()) : 0);
    // A font with no point size (one set in pixels, or none set) reports zero or less, so the size
    // comes from the rich edit's own font.
    if (f.font().pointSize() <= 0) fuente.Size = FromQFont(memo->font()).Size;
    return fuente;
}

// The merged format holds a complete font and colour, so the whole selection ends up uniform. It
// needs a selection: textCursor() returns a copy, and without selected text the merge would only
// reach that copy's typing format.
void FuenteASeleccion(TRichEdit* memo, const TFont& fuente) {
    QTextCharFormat formato;
    formato.setFont(ToQFont(fuente));
    formato.setForeground(ToQColor(fuente.Color));
    memo->textCursor().mergeCharFormat(formato);
}

const char* kPregunta = "¿Quiere guardar los cambios de la configuración?";

} // namespace

// Builds the widgets, menus and connections with no table bound. Tool_Panel has to exist before
// the first iBoton call, because iBoton makes it the parent of each button.
TPrintConfig::TPrintConfig(QWidget* owner) : TForm(owner) {
    SetCaption("Vista antes de la impresión");
    SetPosition(poScreenCenter);
    resize(620, 371 + 24);

    Tool_Panel = new QWidget(this);
    Tool_Panel->setObjectName("Tool_Panel");
    auto* barra = new QHBoxLayout(Tool_Panel);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->setSpacing(1);
    But_Font = iBoton("But_Font", "cambio de fuente", "A");
    But_Font->setEnabled(false);
    CB_Fonts = new QComboBox(Tool_Panel);
    CB_Fonts->setObjectName("CB_Fonts");
    CB_Fonts->setToolTip("cambio del tipo de letra");
    CB_Fonts->setMinimumWidth(150);
    // Neither the list nor the buttons take the focus on a click, so the rich edit keeps it.
    // Getting the focus back would run RE_TituloEnter and switch the tools off.
    CB_Fonts->setFocusPolicy(Qt::NoFocus);
    // The last argument is the Tag that EstiloClick receives: 0 bold, 1 italic, 2 underline.
    But_FontAttributes = iBoton("But_FontAttributes", "cambiar fuente a negrita", "N", 0);
    QFont negrita = But_FontAttributes->font();
    negrita.setBold(true);
    But_FontAttributes->setFont(negrita);
    But_Italic = iBoton("But_Italic", "cambiar fuente a itálica", "K", 1);
    QFont cursiva = But_Italic->font();
    cursiva.setItalic(true);
    But_Italic->setFont(cursiva);
    But_Underline = iBoton("But_Underline", "cambiar fuente a subrayada", "S", 2);
    QFont subrayada = But_Underline->font();
    subrayada.setUnderline(true);
    But_Underline->setFont(subrayada);
    // These tags are also the values stored in a column's Alineacion: 0 left, 1 right, 2 centre.
    // They don't follow the order of the buttons on the bar, so renumbering them would change the
    // meaning of stored designs.
    But_Aligment = iBoton("But_Aligment", "alineación del texto a la izquierda", "◧", 0);
    But_CenterAlig = iBoton("But_CenterAlig", "alineación del texto al centro", "▣", 2);
    But_RightAlig = iBoton("But_RightAlig", "alineación del texto a la derecha", "◨", 1);
    But_Color = iBoton("But_Color", "cambiar el color de fondo", "Color");
    But_Config = iBoton("But_Config", "configuración de la impresión", "Opciones");
    But_LeerTodo = iBoton("But_LeerTodo", "Leer la configuraciones de todas las partes del reporte", "Leer");
    But_Grabar = iBoton("But_Grabar", "guardar las configuraciones de todas las partes del reporte", "Guardar");
    But_Preview = iBoton("But_Preview", "vista preliminar de la impresión", "Vista");
    But_Imprimir = iBoton("But_Imprimir", "imprimir el reporte", "Imprimir");
    barra->addWidget(But_Font);
    barra->addWidget(CB_Fonts);
    for (QToolButton* b : {But_FontAttributes, But_Italic, But_Underline, But_Aligment, But_CenterAlig, But_RightAlig,
                           But_Color})
        barra->addWidget(b);
    barra->addSpacing(6);
    for (QToolButton* b : {But_Config, But_LeerTodo, But_Grabar, But_Preview, But_Imprimir}) barra->addWidget(b);
    barra->addStretch(1);

    auto memo = [this](const char* nombre, const char* hint, int alto) {
        auto* m = new TRichEdit(this);
        m->SetName(nombre);
        m->setToolTip(QString::fromUtf8(hint));
        m->setFixedHeight(alto);
        // With this policy a right click emits customContextMenuRequested, connected further down
        // to the part's own menu, instead of opening Qt's standard edit menu.
        m->setContextMenuPolicy(Qt::CustomContextMenu);
        // The filter is how the form learns that a rich edit got the focus and became the part
        // being edited.
        m->installEventFilter(this);
        return m;
    };
    RE_Titulo = memo("RE_Titulo", "título del reporte", 50);
    MainGrid = new TStringGrid(this);
    MainGrid->SetName("MainGrid");
    // Without fixed columns, grid column c is also entry c of m_GridProps; the rest of the code
    // relies on that match.
    MainGrid->SetFixedCols(0);
    MainGrid->SetDefaultRowHeight(18);
    // goColSizing lets the user drag the column widths. The drag changes only the grid;
    // iGuardaRejilla copies the widths into m_GridProps before storing.
    MainGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing);
    MainGrid->OnDrawCell = [this](QObject*, int col, int row, TRect rect, unsigned) { MainGridDrawCell(col, row, rect); };
    // Only the left button makes the grid the active part, so the commands of its popup menu can't
    // assume that it already is.
    MainGrid->OnMouseUp = [this](QObject*, TMouseButton boton, TShiftState, int, int) {
        if (boton == mbLeft) MainGridClick();
    };
    RE_PiePagina = memo("RE_PiePagina", "pie de página del reporte", 34);

    // Menus.
    MainMenu1 = new TMainMenu(this);
    auto* opciones = new TMenuItem(this);
    opciones->Caption = "&Opciones";
    MainMenu1->Items()->Add(opciones);
    // A null action leaves the entry without a handler, as the "-" separators need.
    auto entrada = [this, opciones](const char* texto, std::function<void()> accion) {
        auto* i = new TMenuItem(this);
        i->Caption = texto;
        if (accion) i->OnClick = [accion](QObject*) { accion(); };
        opciones->Add(i);
        return i;
    };
    // The item is taken as a reference to the member pointer because the handler is built before
    // entrada has created the item. Captured by value, the pointer would be the one from before
    // the assignment.
    auto alternar = [this](TMenuItem*& item, TRichEdit* memo) {
        return [this, &item, memo] {
            item->Checked = !item->Checked;
            if (memo) memo->setVisible(item->Checked);
            m_Changed = true;
            MainMenu1->Rebuild();
        };
    };
    MI_Mostrartitulo = entrada("Mostrar título", alternar(MI_Mostrartitulo, RE_Titulo));
    MI_MostrarPiePagina = entrada("Mostrar pie de página", alternar(MI_MostrarPiePagina, RE_PiePagina));
    entrada("-", nullptr);
    // No rich edit goes with this option, so the toggle gets null and only flips the mark and
    // raises m_Changed.
    MI_MemorizarConfig = entrada("&Memorizar configuración", alternar(MI_MemorizarConfig, nullptr));
    entrada("-", nullptr);
    MI_Terminar = entrada("&Terminar", [this] { Close(); });
    MI_Terminar->ShortCut = (Qt::CTRL | Qt::Key_F4).toCombined();
    Barra = new QMenuBar(this);
    MainMenu1->SetMenuBar(Barra);

    PpM_Titulo = iMenuParte("PpM_Titulo", false);
    PpM_PiePagina = iMenuParte("PpM_PiePagina", false);
    PpM_MainGrid = iMenuParte("PpM_MainGrid", true);
    MainGrid->PopupMenu = PpM_MainGrid;
    for (TRichEdit* m : {RE_Titulo, RE_PiePagina})
        connect(m, &QWidget::customContextMenuRequested, this, [this, m](const QPoint& p) {
            // The signal gives the point relative to the rich edit, while the menu is placed in
            // screen coordinates.
            const QPoint g = m->mapToGlobal(p);
            (m == RE_Titulo ? PpM_Titulo : PpM_PiePagina)->Popup(g.x(), g.y());
        });

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->setMenuBar(Barra);
    todo->addWidget(Tool_Panel);
    todo->addWidget(RE_Titulo);
    // The grid takes the spare height; the title and the footer keep the fixed heights that
    // LeerConfiguracion gives them.
    todo->addWidget(MainGrid, 1);
    todo->addWidget(RE_PiePagina);

    connect(But_Font, &QToolButton::clicked, this, [this] { Guard([this] { CambiaFuente(); }); });
    // The signal is activated, which only a choice by the user emits. The setCurrentIndex calls
    // that show the current font therefore don't come back through CB_FontsChange and change that
    // font.
    connect(CB_Fonts, &QComboBox::activated, this, [this](int i) { Guard([this, i] { CB_FontsChange(i); }); });
    for (QToolButton* b : {But_FontAttributes, But_Italic, But_Underline})
        connect(b, &QToolButton::clicked, this, [this, b] { Guard([this, b] { EstiloClick(b->property("Tag").toInt()); }); });
    for (QToolButton* b : {But_Aligment, But_CenterAlig, But_RightAlig})
        connect(b, &QToolButton::clicked, this,
                [this, b] { Guard([this, b] { AlineacionClick(b->property("Tag").toInt()); }); });
    // The colour button isn't among the tools that HabilitaHerramientas switches, because a
    // background applies to a whole part or column and needs no selected text.
    connect(But_Color, &QToolButton::clicked, this, [this] { Guard([this] { But_ColorClick(); }); });
    connect(But_Config, &QToolButton::clicked, this, [this] { Guard([this] { But_ConfigClick(); }); });
    connect(But_LeerTodo, &QToolButton::clicked, this, [this] { Guard([this] { But_LeerTodoClick(); }); });
    connect(But_Grabar, &QToolButton::clicked, this, [this] { Guard([this] { But_GrabarClick(); }); });
    connect(But_Preview, &QToolButton::clicked, this, [this] { Guard([this] { But_PreviewClick(); }); });
    connect(But_Imprimir, &QToolButton::clicked, this, [this] { Guard([this] { But_ImprimirClick(); }); });
    for (TRichEdit* m : {RE_Titulo, RE_PiePagina})
        connect(m, &QTextEdit::selectionChanged, this, [this, m] { RE_TituloSelectionChange(m); });
    connect(MainGrid, &QAbstractItemView::doubleClicked, this, [this] { iRepinta(); });
    HabilitaHerramientas(false);
}

TPrintConfig::~TPrintConfig() = default;

QToolButton* TPrintConfig::iBoton(const char* nombre, const char* hint, const char* texto, int tag) {
    auto* b = new QToolButton(Tool_Panel);
    b->setObjectName(nombre);
    b->setToolTip(QString::fromUtf8(hint));
    b->setText(QString::fromUtf8(texto));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Stored as a dynamic property, which the click handlers of the style and alignment buttons
    // read when they run.
    b->setProperty("Tag", tag);
    // A button never gets narrower than its caption.
    b->setMinimumWidth(std::max(24, b->sizeHint().width()));
    return b;
}

// Builds the popup menu of one part. The target is looked up through parte() when an entry is
// clicked, not while the menu is built, when m_ActiveControl is still null.
TPopupMenu* TPrintConfig::iMenuParte(const char* nombre, bool rejilla) {
    auto* menu = new TPopupMenu(this);
    menu->setObjectName(nombre);
    auto entrada = [this, menu](const char* texto, std::function<void()> accion) {
        auto* i = new TMenuItem(this);
        i->Caption = texto;
        if (accion) i->OnClick = [this, accion](QObject*) { Guard(accion); };
        menu->Items()->Add(i);
    };
    // The title and footer menus act on the part being edited; the grid's on the grid.
    auto parte = [this, rejilla] { return rejilla ? static_cast<QWidget*>(MainGrid) : m_ActiveControl; };
    if (rejilla) {
        entrada("Tipo de letra del &título", [this] { MI_LetraTituloClick(); });
        entrada("&Ajuste automático de columnas", [this] { PpMG_AjusteAutomaticoClick(); });
    }
    // Rereading a part leaves m_Changed as it was, since the other parts may still hold pending
    // edits. With no active part, parte() gives null and all three are reread.
    entrada("&Anular cambios", [this, parte] { LeerConfiguracion(parte()); });
    // The null check matters: GuardarConfiguracion takes null as "all three parts", and this entry
    // must store just one.
    entrada("&Guardar configuración", [this, parte] {
        if (QWidget* p = parte()) GuardarConfiguracion(p);
    });
    if (!rejilla) entrada("-", nullptr);
    // The grid's entry rereads the grid alone; the one in the title and footer menus rereads all
    // three parts.
    if (rejilla) entrada("&Apariencia estándard", [this] { LeerConfiguracion(MainGrid); });
    else entrada("&Apariencia estándar", [this] { LeerConfiguracion(nullptr); });
    return menu;
}

// ---------------------------------------------------------------------------------------------
// Loading and storing

void TPrintConfig::Inicializa(TGridTable* table) {
    if (!table) return;
    TCursorsMgr cursor(crHourGlass);
    MainGrid->hide();
    // Lets the hiding reach the screen before the loading starts. Pending events run here while
    // the previous table, or none, is still bound.
    QApplication::processEvents();
    // The order counts from here on: LeeOpciones takes the settings manager from m_Table,
    // PreparaGrid gives the grid its columns, and LeerConfiguracion needs both, as it returns
    // without a manager and sets widths only for existing columns.
    m_Table = table;
    LeeOpciones();
    PreparaGrid();
    LeerConfiguracion(nullptr);
    MainGrid->show();
    MainGrid->setEnabled(true);
    Tool_Panel->show();
    RE_Titulo->setEnabled(true);
    RE_PiePagina->setEnabled(true);
    // The grid becomes the active part, but this doesn't switch the font tools on; that takes a
    // click on a column, through MainGridClick.
    m_ActiveControl = MainGrid;
    MainGrid->setFocus();
    m_Changed = false;
}

void TPrintConfig::LeeOpciones() {
    m_ConfigMgr = m_Table->GetGestorConfiguracion();
    // Each family once, sorted, with its character set.
    TStrings fuentes;
    TConfigMgr::GetSystemFontsNames(&fuentes);
    std::vector<std::pair<std::string, int>> lista;
    for (int i = 0; i < fuentes.Count(); ++i) {
        const std::string& n = fuentes.Strings[size_t(i)];
        // A family listed more than once keeps the character set of its first appearance; one that
        // comes without an object gets 1.
        if (std::none_of(lista.begin(), lista.end(), [&n](const auto& f) { return f.first == n; }))
            lista.emplace_back(n, fuentes.Objects[size_t(i)] ? fuentes.Objects[size_t(i)]->Charset : 1);
    }
    std::sort(lista.begin(), lista.end());
    CB_Fonts->clear();
    for (const auto& [nombre, charset] : lista) CB_Fonts->addItem(ToQ(nombre), charset);
    // findText gives -1 for a family that isn't in the list, and the box then shows no entry.
    CB_Fonts->setCurrentIndex(CB_Fonts->findText(ToQ(FromQFont(RE_Titulo->font()).Name)));
    // With nothing stored, the title and the footer start hidden and the remembering of changes
    // starts switched on.
    MI_Mostrartitulo->Checked = m_ConfigMgr->IntegerFromINI("MostrarTitulo", 0) != 0;
    MI_MostrarPiePagina->Checked = m_ConfigMgr->IntegerFromINI("MostrarPiePagina", 0) != 0;
    MI_MemorizarConfig->Checked = m_ConfigMgr->IntegerFromINI("MemorizarConfiguracion", 1) != 0;
    MainMenu1->Rebuild();
    // Setting Checked directly doesn't run the toggle's handler, so the visibility of both rich
    // edits has to follow here.
    RE_Titulo->setVisible(MI_Mostrartitulo->Checked);
    RE_PiePagina->setVisible(MI_MostrarPiePagina->Checked);
}

void TPrintConfig::PreparaGrid() {
    TStringGrid* origen = m_Table->GetGrid();
    MainGrid->SetFont(origen->Font());
    const int columnas = m_Table->GetNumColsVisibles();
    MainGrid->SetColCount(columnas);
    // One row more than the data has, for the column titles: 20 visible rows make 21.
    MainGrid->SetRowCount(int(m_Table->GetNumFilasVisibles()) + 1);
    // Starts from the widths on the table's own grid, or its default width beyond its last column.
    // LeerConfiguracion then replaces them with the print widths.
    for (int c = 0; c < columnas; ++c)
        MainGrid->SetColWidths(c, c < origen->ColCount() ? origen->ColWidths(c) : origen->DefaultColWidth());
}

void TPrintConfig::LeerConfiguracion(QWidget* parte) {
    if (!m_ConfigMgr) return;
    for (TRichEdit* memo : {RE_Titulo, RE_PiePagina}) {
        if (parte && parte != memo) continue;
        TListaProperties lineas;
        m_ConfigMgr->LoadMemoProperties(memo, lineas);
        // The entry of the first line carries the height of the whole rich edit, with 30 as the
        // floor: a stored 20 gives 30, a stored 50 stays 50. With no entries the height is left
        // alone.
        if (!lineas.empty()) memo->setFixedHeight(std::max(30, lineas.front()->Extra));
        memo->update();
    }
    if (!parte || parte == MainGrid) {
        m_ConfigMgr->LoadGridPrintProperties(m_Table, MainGrid, m_GridProps);
        // Stops at the shorter of the two, as the loaded designs and the grid's columns may differ
        // in number. A negative width becomes 0 in the grid only.
        for (size_t c = 0; c < m_GridProps.size() && int(c) < MainGrid->ColCount(); ++c)
            MainGrid->SetColWidths(int(c), std::max(0, m_GridProps[c]->Ancho));
        MainGrid->Refresh();
    }
}

void TPrintConfig::iGuardaRejilla() {
    // Widths dragged by the user exist only in the grid, so they must go into the designs before
    // these are saved. Both callers have already checked m_ConfigMgr.
    for (size_t c = 0; c < m_GridProps.size() && int(c) < MainGrid->ColCount(); ++c)
        m_GridProps[c]->Ancho = MainGrid->ColWidths(int(c));
    m_ConfigMgr->SaveGridPrintProperties(m_Table, MainGrid, m_GridProps);
}

void TPrintConfig::GuardarConfiguracion(QWidget* parte) {
    if (!m_ConfigMgr) return;
    // Only the designs of the parts are stored here. The menu marks are written by But_GrabarClick
    // and FormClose.
    for (TRichEdit* memo : {RE_Titulo, RE_PiePagina})
        if (!parte || parte == memo) m_ConfigMgr->SaveMemoProperties(memo);
    if (!parte || parte == MainGrid) iGuardaRejilla();
    // Only storing every part leaves nothing pending.
    if (!parte) m_Changed = false;
}

// ---------------------------------------------------------------------------------------------
// The part being edited

void TPrintConfig::HabilitaHerramientas(bool si) {
    for (QWidget* w : std::initializer_list<QWidget*>{But_Font, CB_Fonts, But_FontAttributes, But_Italic, But_Underline,
                                                      But_Aligment, But_CenterAlig, But_RightAlig})
        w->setEnabled(si);
}

bool TPrintConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == RE_Titulo || watched == RE_PiePagina))
        RE_TituloEnter(static_cast<TRichEdit*>(watched));
    // The event always goes on to the base class; the filter only watches, so the rich edit still
    // handles its own focus.
    return TForm::eventFilter(watched, event);
}

void TPrintConfig::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    RE_Titulo->update();
    RE_PiePagina->update();
}

void TPrintConfig::RE_TituloEnter(TRichEdit* memo) {
    m_ActiveControl = memo;
    // The tools stay off until the next selection change finds selected text, since the font and
    // style handlers need a selection to act on.
    HabilitaHerramientas(false);
}

void TPrintConfig::RE_TituloSelectionChange(TRichEdit* memo) {
    // A selection change in a rich edit that isn't the active part must not switch tools that are
    // serving another part.
    if (memo != m_ActiveControl) return;
    const bool seleccion = memo->textCursor().hasSelection();
    if (seleccion) CB_Fonts->setCurrentIndex(CB_Fonts->findText(ToQ(FuenteSeleccion(memo).Name)));
    HabilitaHerramientas(seleccion);
}

TProperties* TPrintConfig::iColumnaActual() const {
    // Covers a grid without a current column and one whose column has no design loaded. The
    // pointer belongs to m_GridProps, so don't keep it across a reload.
    const int c = MainGrid->Col();
    return c >= 0 && c < int(m_GridProps.size()) ? m_GridProps[size_t(c)].get() : nullptr;
}

void TPrintConfig::MainGridClick() {
    m_ActiveControl = MainGrid;
    // Without a shown column there is nothing to edit.
    TProperties* p = iColumnaActual();
    // A column without a cell font of its own leaves the font box showing its previous entry.
    if (p && p->FontDatos) CB_Fonts->setCurrentIndex(CB_Fonts->findText(ToQ(p->FontDatos->Name)));
    HabilitaHerramientas(p != nullptr);
}

bool TPrintConfig::GetFuenteActiva(TFont& fuente, bool titulo) const {
    if (m_ActiveControl == RE_Titulo || m_ActiveControl == RE_PiePagina) {
        const auto* memo = static_cast<const TRichEdit*>(m_ActiveControl);
        // Without selected text there is no target, and iCambiaFuente then changes nothing.
        if (!memo->textCursor().hasSelection()) return false;
        fuente = FuenteSeleccion(memo);
        return true;
    }
    if (m_ActiveControl != MainGrid) return false;
    TProperties* p = iColumnaActual();
    if (!p) return false;
    const std::unique_ptr<TFont>& f = titulo ? p->FontTitulo : p->FontDatos;
    // The caller gets a copy, with the grid's font standing in when the column has none of its
    // own. Changing that copy has no effect until iCambiaFuente writes it back.
    fuente = f ? *f : MainGrid->Font();
    return true;
}

void TPrintConfig::iCambiaFuente(const std::function<void(TFont&)>& cambio, bool titulo) {
    TFont fuente;
    if (!GetFuenteActiva(fuente, titulo)) return;
    cambio(fuente);
    if (m_ActiveControl == MainGrid) {
        // iColumnaActual can't be null here: with the grid active, GetFuenteActiva has just
        // succeeded and that requires a column.
        std::unique_ptr<TFont>& f = titulo ? iColumnaActual()->FontTitulo : iColumnaActual()->FontDatos;
        // A column that was following the grid's font owns one from now on and no longer changes
        // with it.
        f = std::make_unique<TFont>(fuente);
    } else {
        // The selection takes the first character's font plus the change. If it starts in bold 10
        // and goes on in plain 8, picking another family makes all of it bold 10 in that family.
        FuenteASeleccion(static_cast<TRichEdit*>(m_ActiveControl), fuente);
    }
    m_Changed = true;
    iRepinta();
}

void TPrintConfig::iRepinta() {
    if (m_ActiveControl) m_ActiveControl->update();
    MainGrid->Refresh();
}

// ---------------------------------------------------------------------------------------------
// Editing

void TPrintConfig::CambiaFuente() {
    TFont fuente;
    // The dialog starts from the target's font. If it returns false nothing is applied and
    // m_Changed stays; otherwise the chosen font replaces the old one whole.
    if (GetFuenteActiva(fuente) && TFontDialog::Elegir(this, fuente))
        iCambiaFuente([&fuente](TFont& f) { f = fuente; });
}

void TPrintConfig::MI_LetraTituloClick() {
    // Checked before the active part is changed, so the command has no effect at all without a
    // column. The next line is needed because the right click that opens this menu doesn't
    // activate the grid.
    if (!iColumnaActual()) return;
    m_ActiveControl = MainGrid;
    TFont fuente;
    if (GetFuenteActiva(fuente, true) && TFontDialog::Elegir(this, fuente))
        iCambiaFuente([&fuente](TFont& f) { f = fuente; }, true);
}

void TPrintConfig::CB_FontsChange(int indice) {
    if (indice < 0 || indice >= CB_Fonts->count()) return;
    const std::string nombre = FromQ(CB_Fonts->itemText(indice));
    const int charset = CB_Fonts->itemData(indice).toInt();
    iCambiaFuente([&](TFont& f) {
        f.Name = nombre;
        // The character set travels with the name, as LeeOpciones stored it beside each entry;
        // changing the name alone would leave the set of the previous family.
        f.Charset = uint8_t(charset);
    });
}

void TPrintConfig::EstiloClick(int tag) {
    const uint8_t bit = tag == 0 ? fsBold : tag == 1 ? fsItalic : fsUnderline;
    TFont actual;
    if (!GetFuenteActiva(actual)) return;
    // The first character, or the column's cell font, decides the direction: if it is already
    // bold, the click takes bold off the whole selection. A bold italic column clicked on bold
    // keeps only the italic.
    const bool poner = (actual.Style & bit) == 0;
    if (m_ActiveControl != MainGrid) {
        // Only that style changes across the selection, whatever each character had.
        QTextCharFormat formato;
        if (bit == fsBold) formato.setFontWeight(poner ? QFont::Bold : QFont::Normal);
        else if (bit == fsItalic) formato.setFontItalic(poner);
        else formato.setFontUnderline(poner);
        static_cast<TRichEdit*>(m_ActiveControl)->textCursor().mergeCharFormat(formato);
        m_Changed = true;
        iRepinta();
        return;
    }
    iCambiaFuente([&](TFont& f) { f.Style = uint8_t(poner ? f.Style | bit : f.Style & ~bit); });
}

void TPrintConfig::AlineacionClick(int tag) {
    if (m_ActiveControl == RE_Titulo || m_ActiveControl == RE_PiePagina) {
        auto* memo = static_cast<TRichEdit*>(m_ActiveControl);
        QTextBlockFormat parrafo;
        // Alignment is a paragraph format, so it reaches every paragraph the selection touches,
        // including the text outside the selection.
        parrafo.setAlignment(tag == 1 ? Qt::AlignRight : tag == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        memo->textCursor().mergeBlockFormat(parrafo);
    } else if (TProperties* p = m_ActiveControl == MainGrid ? iColumnaActual() : nullptr) {
        p->Alineacion = tag;
    } else {
        // Without a column nothing was edited, so m_Changed must not be raised.
        return;
    }
    m_Changed = true;
    iRepinta();
}

void TPrintConfig::But_ColorClick() {
    TProperties* columna = m_ActiveControl == MainGrid ? iColumnaActual() : nullptr;
    auto* memo = m_ActiveControl == RE_Titulo || m_ActiveControl == RE_PiePagina ? static_cast<TRichEdit*>(m_ActiveControl)
                                                                                 : nullptr;
    if (!memo && !columna) return;
    // For a rich edit the background is the base colour of its palette, one for the whole part.
    // For a column it is the colour of the cells; the title's FondoTitulo isn't touched.
    TColor color = memo ? FromQColor(memo->palette().color(QPalette::Base)) : columna->Fondo;
    if (TColorDialog::Elegir(this, color)) {
        if (memo) {
            QPalette pal = memo->palette();
            pal.setColor(QPalette::Base, ToQColor(color));
            memo->setPalette(pal);
        } else {
            columna->Fondo = color;
        }
    }
    // Cancelling counts as a change too.
    m_Changed = true;
    iRepinta();
}

void TPrintConfig::PpMG_AjusteAutomaticoClick() {
    if (!m_Table) return;
    // The loops index both the designs and the grid, so they stop at the shorter.
    const int columnas = std::min(int(m_GridProps.size()), MainGrid->ColCount());
    std::vector<std::string> titulos;
    std::vector<TFont> fuentesTitulo, fuentes;
    for (int c = 0; c < columnas; ++c) {
        const TProperties& p = *m_GridProps[size_t(c)];
        titulos.push_back(m_Table->GetDisplayLabel(unsigned(c)));
        fuentesTitulo.push_back(p.FontTitulo ? *p.FontTitulo : MainGrid->Font());
        fuentes.push_back(p.FontDatos ? *p.FontDatos : MainGrid->Font());
    }
    TMedidorCanvas medidor(MainGrid->Canvas());
    // The two functions get data rows counted from 0, without the title row; an image index of 0
    // or more means the cell also shows an image.
    const std::vector<int> anchos = TPrintLayout::AjusteAutomatico(
        medidor, titulos, fuentesTitulo, fuentes, int(m_Table->GetNumFilasVisibles()),
        [this](int f, int c) { return m_Table->GetDato(unsigned(f), unsigned(c)); },
        [this](int f, int c) { return m_Table->GetImageIndex(unsigned(f), unsigned(c)) >= 0; });
    for (int c = 0; c < int(anchos.size()); ++c)
        if (MainGrid->ColWidths(c) != anchos[size_t(c)]) {
            // The width goes to the grid and to the design together, so both agree without waiting
            // for iGuardaRejilla.
            MainGrid->SetColWidths(c, anchos[size_t(c)]);
            m_GridProps[size_t(c)]->Ancho = anchos[size_t(c)];
        }
    MainGrid->Refresh();
}

// ---------------------------------------------------------------------------------------------
// Storing, options, preview and printing

void TPrintConfig::But_GrabarClick() {
    if (!m_ConfigMgr) return;
    GuardarConfiguracion(nullptr);
    // The three menu marks aren't part of any part's design, so GuardarConfiguracion doesn't cover
    // them.
    m_ConfigMgr->IntegerToINI("MemorizarConfiguracion", MI_MemorizarConfig->Checked ? 1 : 0);
    m_ConfigMgr->IntegerToINI("MostrarTitulo", MI_Mostrartitulo->Checked ? 1 : 0);
    m_ConfigMgr->IntegerToINI("MostrarPiePagina", MI_MostrarPiePagina->Checked ? 1 : 0);
}

void TPrintConfig::But_LeerTodoClick() {
    const int respuesta = GetDialogRunner().RunBox(
        TBoxRequest{Transport::Translate("Anular cambios"),
                    Transport::Translate("¿De verdad quiere anular los cambios de la configuración?"), MB_OKCANCEL});
    if (respuesta != IDOK) return;
    // Rereads the three parts but not the menu marks, which stay as the user left them.
    LeerConfiguracion(nullptr);
    m_Changed = false;
}

void TPrintConfig::But_ConfigClick() {
    if (!m_ConfigMgr || !m_ConfigMgr->PrintSetup(m_Table)) return;
    // The grid as shown (its widths included), then everything as stored.
    iGuardaRejilla();
    LeerConfiguracion(nullptr);
    LeeOpciones();
    // Everything on screen has just been read back from the settings, so nothing is pending.
    m_Changed = false;
}

void TPrintConfig::But_PreviewClick() {
    if (m_Table) m_Table->PrintPreview();
}

void TPrintConfig::But_ImprimirClick() {
    if (!m_Table) return;
    // ImprimeTabla loads the design from the settings, so edits that haven't been stored don't
    // appear on paper.
    TPrintPreview::ImprimeTabla(m_Table->GetGrid(), m_Table);
}

TModalResult TPrintConfig::ShowModal() {
    const TModalResult r = TForm::ShowModal();
    FormClose();
    return r;
}

void TPrintConfig::FormClose() {
    if (!m_ConfigMgr) return;
    // Stored whatever the answer below, and even when nothing else changed.
    m_ConfigMgr->IntegerToINI("MemorizarConfiguracion", MI_MemorizarConfig->Checked ? 1 : 0);
    // With the remembering switched off, pending edits are dropped without a question.
    if (m_Changed && MI_MemorizarConfig->Checked) {
        const int respuesta = GetDialogRunner().RunBox(TBoxRequest{
            Transport::Translate("Hay cambios en la configuración"), Transport::Translate(kPregunta), MB_YESNO});
        if (respuesta == IDYES) {
            m_ConfigMgr->IntegerToINI("MostrarTitulo", MI_Mostrartitulo->Checked ? 1 : 0);
            m_ConfigMgr->IntegerToINI("MostrarPiePagina", MI_MostrarPiePagina->Checked ? 1 : 0);
            GuardarConfiguracion(nullptr);
        }
    }
    // Cleared even after a "no", so a second call doesn't ask again about the same edits.
    m_Changed = false;
    TConfigMgr::DeleteProperties(m_GridProps);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TPrintConfig::MainGridDrawCell(int col, int row, const TRect& rect) {
    // A column without a loaded design is left undrawn.
    if (!m_Table || col < 0 || col >= int(m_GridProps.size())) return;
    const TProperties& p = *m_GridProps[size_t(col)];
    TCanvas* canvas = MainGrid->Canvas();
    std::string texto;
    int imagen = -1;
    if (row == 0) {
        texto = m_Table->GetDisplayLabel(unsigned(col));
        canvas->Font = p.FontTitulo ? *p.FontTitulo : MainGrid->Font();
        canvas->Brush.Color = p.FondoTitulo;
    } else {
        // Row 0 holds the titles, so grid row 1 shows data row 0. A row beyond the table's present
        // count gets its colours but no text.
        const unsigned fila = unsigned(row - 1);
        if (fila < m_Table->GetNumFilasVisibles()) {
            texto = m_Table->GetDato(fila, unsigned(col));
            imagen = m_Table->GetImageIndex(fila, unsigned(col));
        }
        canvas->Font = p.FontDatos ? *p.FontDatos : MainGrid->Font();
        canvas->Brush.Color = p.Fondo;
    }
    canvas->Brush.Clear = false;
    unsigned flags = 0;
    // AnclaTexto returns the x of the anchor and sets in flags the text alignment that goes with
    // it, so the two must be used together.
    const int x = TPrintLayout::AnclaTexto(rect, p.Alineacion, imagen >= 0, flags);
    const unsigned antes = canvas->SetTextAlign(flags);
    canvas->TextRect(rect, x, rect.Top + 2, texto);
    // The canvas is shared by all the cells, so the alignment is put back for the next one.
    canvas->SetTextAlign(antes);
    if (imagen >= 0 && m_Table->GetListaImagenes())
        m_Table->GetListaImagenes()->Draw(canvas, rect.Left + 1, rect.Top + 1, imagen);
}
