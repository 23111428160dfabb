/*
 * Adds to the tree editor window a table of the objects classified under the tree's nodes, with a
 * "&Ver" menu, popup menus for tree and table, and the clipboard keys. The commands act on the
 * TClasifyTableEditor the base window owns and go through iRun, so the base's Refresh ends in
 * iRefreshOwn, which fills the grid again. Grid row 0 holds the titles, so grid row n shows entry
 * n - 1 of the editor's Rows(), and each passage between the two shifts by one.
 */
#include "Frmviewclasify.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Feditstruct.h"
#include "Pointsgrid.h"
#include "Translate.h"

// The base is built first and receives a TClasifyTableEditor, so the static_cast of Editor() back
// to that type holds. m_Table points at that same editor.
TViewClasify::TViewClasify(QWidget* owner, int32_t rootId, bool)
    : TTreeEditorForm(owner, std::make_unique<TClasifyTableEditor>(rootId), "Clasificación"),
      m_Table(static_cast<TClasifyTableEditor*>(&Editor())) {
    SetName("ViewClasify");
    SetCaption(rootId == TClasifyEditor::StructureRoot ? "Estructuras" : "Clasificación");
    ObjsPanel = m_RightPanel;
    ObjsPanel->setObjectName("ObjsPanel");
    auto* right = new QVBoxLayout(ObjsPanel);
    right->setContentsMargins(0, 0, 0, 0);
    cGrid = new TStringGrid(ObjsPanel);
    cGrid->SetName("cGrid");
    cGrid->SetColCount(4);
    cGrid->SetRowCount(2);
    cGrid->SetFixedCols(0);
    // Whole rows and ranges of them can be selected, which is what SelectedRows turns into a list
    // for copying and cutting.
    cGrid->SetOptions(cGrid->Options() | goRowSelect | goRangeSelect);
    const std::vector<std::string> headers = TClasifyTableEditor::Headers();
    for (int col = 0; col < 4; ++col) cGrid->SetCells(col, 0, headers[size_t(col)]);
    cGrid->SetColWidths(0, 50);
    cGrid->SetColWidths(1, 90);
    cGrid->SetColWidths(2, 90);
    cGrid->SetColWidths(3, 200);
    right->addWidget(cGrid);

    ButExpandAll = iButton("ButExpandAll", "Expandir", "Visualizar todos los niveles", [this] { Act_ExpandAllExecute(); });
    ButBuscar = iButton("ButBuscar", "Buscar", "Buscar elemento", [this] { Editor().SearchNode(); });

    TClasifyEditor& e = Editor();
    using C = TClasifyCommands;
    iFillEditMenu("Refrescar clasificación");
    MenuVer = new TMenuItem(cMainMenu);
    MenuVer->setObjectName("MenuVer");
    MenuVer->Caption = "&Ver";
    // In the group of "&Editar": merged into the main window's menu, it stands beside the main
    // window's own menus and takes none of them away.
    MenuVer->GroupIndex = MenuEditar->GroupIndex;
    cMainMenu->Items()->Add(MenuVer);
    // Given no command, so Refresh never disables it and the table can always be brought back.
    miViewClasified = iItem(MenuVer, "miViewClasified", "Ver elementos clasificados", [this] { Act_ViewClasifiedExecute(); });
    miViewClasified->Checked = true;
    miViewAll = iItem(MenuVer, "miViewAll", "Ver elementos de las subcategorías", [this] { Act_ViewAllExecute(); }, 0,
                      &C::ViewAll);
    iItem(MenuVer, "N3", "-", nullptr);
    iItem(MenuVer, "miExpandAll", "Visualizar todos los niveles", [this] { Act_ExpandAllExecute(); }, 0, &C::ExpandAll);

    TreePopupMenu = new TPopupMenu(this);
    TMenuItem* tree = TreePopupMenu->Items();
    miEditNode = iItem(tree, "miEditNode", "Editar nodo", [this] { iDoubleClick(); }, 0, &C::EditNode);
    iItem(tree, "miAnadirP", "Añadir nodo", [&e] { e.Add(); }, 0, &C::Anadir);
    iItem(tree, "miBorrarP", "Borrar nodo seleccionado", [&e] { e.Delete(); }, 0, &C::Borrar);
    iItem(tree, "miPegarP", "Pegar", [this] { m_Table->Paste(); }, 0, &C::Pegar);
    iItem(tree, "miBuscarP", "Buscar elemento", [&e] { e.SearchNode(); }, 0, &C::Buscar);
    cTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scrolling view Qt gives this position relative to the viewport, not to the widget,
        // so the viewport has to map it.
        const QPoint global = cTreeView->viewport()->mapToGlobal(at);
        TreePopupMenu->Popup(global.x(), global.y());
    });

    tPopupMenu = new TPopupMenu(this);
    iItem(tPopupMenu->Items(), "miClasificadoEn", "Objeto clasificado en ...", nullptr);
    TMenuItem* table = tPopupMenu->Items();
    miEliminarDeCategoria = iItem(
        table, "miEliminarDeCategoria", "Eliminar de esta categoría",
        [this] { m_Table->RemoveFromNode(cGrid->Row() - 1); }, 0, &C::EliminarDeCategoria);
    miCopiar = iItem(table, "miCopiar", "Copiar", [this] { m_Table->Copy(SelectedRows()); }, 0, &C::Copiar);
    miCortar = iItem(table, "miCortar", "Cortar", [this] { m_Table->Cut(SelectedRows()); }, 0, &C::Cortar);
    miPegar = iItem(table, "miPegar", "Pegar", [this] { m_Table->Paste(); }, 0, &C::Pegar);
    const auto searchObject = [this] {
        const int row = m_Table->SearchObject();
        // SearchObject gives an index into Rows(), negative when there is no row to go to; index 4
        // is grid row 5.
        if (row >= 0) cGrid->SetRow(row + 1);
    };
    miBuscarObjeto = iItem(table, "miBuscarObjeto", "Buscar objeto", searchObject, 0, &C::BuscarTabla);
    cGrid->PopupMenu = tPopupMenu;
    cGrid->installEventFilter(this);
    // The size hint counts the buttons present at this moment, so this must stay after the last
    // iButton call for the left side to be wide enough for the whole bar.
    MainPanel->setMinimumWidth(ToolBar->sizeHint().width());
    MainSplitter->setSizes({340, 400});
    resize(740, 420);
}

// Gives the selected grid rows as indexes into Rows(). The title row is left out: a selection from
// row 0 to row 3 gives 0, 1 and 2.
std::vector<int> TViewClasify::SelectedRows() const {
    const TGridRect s = cGrid->Selection();
    std::vector<int> rows;
    for (int row = std::max(s.Top, 1); row <= s.Bottom; ++row) rows.push_back(row - 1);
    return rows;
}

// Painting is held back so that a large tree is drawn once, not while its nodes open.
void TViewClasify::Act_ExpandAllExecute() {
    cTreeView->setUpdatesEnabled(false);
    cTreeView->expandAll();
    cTreeView->setUpdatesEnabled(true);
}

// The new state comes from the table editor and not from the menu's check mark; mark, panel and
// editor are then set together so that they agree.
void TViewClasify::Act_ViewClasifiedExecute() {
    const bool view = !m_Table->ViewClasified();
    miViewClasified->Checked = view;
    ObjsPanel->setVisible(view);
    m_Table->SetViewClasified(view);
}

void TViewClasify::Act_ViewAllExecute() {
    miViewAll->Checked = !m_Table->ViewAll();
    m_Table->SetViewAll(miViewAll->Checked);
}

// The editor chooses the node and calls the lambda with it, and the dialog's result goes back to
// the editor. The double click and "Editar nodo" both arrive here through iRun, so the window is
// redrawn afterwards.
void TViewClasify::iDoubleClick() {
    TClasifyTableEditor& e = *m_Table;
    e.EditNodeProperties([this](TClasifyNode* node) { return TEditStruct::Execute(this, node); });
}

void TViewClasify::TreeKey(QKeyEvent* event) {
    TTreeEditorForm::TreeKey(event);
}

// Returning true keeps the key from the grid. A key whose command is off, or pressed with a
// further modifier such as Shift, goes on to the usual handling.
bool TViewClasify::eventFilter(QObject* watched, QEvent* event) {
    // The table's own keys: Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste its objects.
    if (watched == cGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const TClasifyCommands& c = m_Table->Commands();
        if (key->modifiers() == Qt::ControlModifier) {
            if (key->key() == Qt::Key_C && c.Copiar) {
                iRun([this] { m_Table->Copy(SelectedRows()); });
                return true;
            }
            if (key->key() == Qt::Key_X && c.Cortar) {
                iRun([this] { m_Table->Cut(SelectedRows()); });
                return true;
            }
            if (key->key() == Qt::Key_V && c.Pegar) {
                iRun([this] { m_Table->Paste(); });
                return true;
            }
        }
    }
    return TTreeEditorForm::eventFilter(watched, event);
}

void TViewClasify::iRefreshOwn() {
    const auto& rows = m_Table->Rows();
    // At least one row stays under the titles: no entries give 2 grid rows, three entries give 4.
    cGrid->SetRowCount(std::max<int>(int(rows.size()) + 1, 2));
    // Blanks the first row, which the loop does not reach when there are no entries; otherwise the
    // texts of the previous node would stay in view.
    for (int col = 0; col < 4; ++col) cGrid->SetCells(col, 1, "");
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = int(i) + 1;
        cGrid->SetCells(0, row, rows[i].Order);
        cGrid->SetCells(1, row, rows[i].Type);
        cGrid->SetCells(2, row, rows[i].Code);
        cGrid->SetCells(3, row, rows[i].Description);
        // The grid gets a bare address while Rows() keeps the ownership, so it may be used only as
        // long as that entry exists.
        cGrid->SetObjects(0, row, reinterpret_cast<intptr_t>(rows[i].Membership.get()));
    }
    // Titles and texts whole; a long description keeps a sensible width.
    WidenColumnsToTexts(cGrid);
    const TClasifyCommands& c = m_Table->Commands();
    iCommand(ButExpandAll, c.ExpandAll);
    iCommand(ButBuscar, c.Buscar);
}

// Docks the window in `site` and hides the tool bar, leaving the commands to the menus and keys.
// Show comes last because it loads the branch. The window frees itself when closed (caFree in
// OnClose), so the returned pointer must not be used after that.
TViewClasify* ShowNodesWindow(QWidget* site, int32_t node) {
    auto* window = TForm::Create<TViewClasify>(site, node, false);
    window->MyManualDock(site, true);
    window->ButtonsPanel->hide();
    window->bLabelClasify->setStyleSheet("color: #000080;");
    window->Show();
    return window;
}
