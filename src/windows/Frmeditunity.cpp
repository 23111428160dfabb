/*
 * Shows a tree of unit families beside a table with the units of the selected one. Buttons, menu
 * items, keys and the table's double click all end in calls to the TUnityEditor, run through iRun
 * or handed to iItem, with iRow naming the unit meant. The editor reports changes through
 * OnChanged, which refreshes the window, and iRefreshOwn then redraws the table and the buttons
 * from the editor's rows and command flags. Row 0 of the table holds the titles, so table row 3
 * stands for index 2 in Rows().
 */
#include "Frmeditunity.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Pointsgrid.h"

// The base class receives the editor and owns it; m_Units is a plain pointer to the same object
// under its real type. The cast holds because this constructor is what makes the editor, and the
// pointer must not be deleted here.
TEditUnity::TEditUnity(QWidget* owner, int32_t rootId)
    : TTreeEditorForm(owner, std::make_unique<TUnityEditor>(rootId, nullptr), "Familias de unidades"),
      m_Units(static_cast<TUnityEditor*>(&Editor())) {
    SetName("EditUnity");
    SetCaption("Unidades");
    PanelUnities = m_RightPanel;
    PanelUnities->setObjectName("PanelUnities");
    auto* right = new QVBoxLayout(PanelUnities);
    right->setContentsMargins(0, 0, 0, 0);
    cGrid = new TStringGrid(PanelUnities);
    cGrid->SetName("cGrid");
    cGrid->SetFixedCols(0);
    const TPropertyList& columns = m_Units->Columns();
    // The grid keeps at least one column even when the editor has none.
    cGrid->SetColCount(std::max<int>(int(columns.size()), 1));
    // One row of titles and one blank row, the same minimum iRefreshOwn keeps.
    cGrid->SetRowCount(2);
    for (size_t col = 0; col < columns.size(); ++col) {
        cGrid->SetCells(int(col), 0, columns[col]->m_Label);
        cGrid->SetColWidths(int(col), 90);
    }
    cGrid->installEventFilter(this);
    right->addWidget(cGrid, 1);
    tbUnities = new QToolBar(PanelUnities);
    tbUnities->setObjectName("tbUnities");
    auto button = [this](const char* name, const char* caption, const char* hint, std::function<void()> run) {
        auto* b = new QToolButton(tbUnities);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tbUnities->addWidget(b);
        // The action is copied into the connection, since the parameter is gone once the helper
        // returns.
        connect(b, &QToolButton::clicked, this, [this, run] { iRun(run); });
        return b;
    };
    tbInsertUnity = button("tbInsertUnity", "Insertar", "Insertar unidad en la familia seleccionada",
                           [this] { m_Units->InsertUnity(); });
    tbEditUnity = button("tbEditUnity", "Editar", "Edita la unidad actual", [this] { m_Units->EditUnity(iRow(), true); });
    tbDelUnity = button("tbDelUnity", "Eliminar", "Permite eliminar la unidad de la familia seleccionada",
                        [this] { m_Units->DelUnity(iRow()); });
    right->addWidget(tbUnities);
    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar");
    layout()->addWidget(status);
    // The double click passes false where the button, the menu and F3 pass true.
    connect(cGrid, &QAbstractItemView::doubleClicked, this, [this] { iRun([this] { m_Units->EditUnity(iRow(), false); }); });

    // The menu actions capture the editor object through this reference, so they stay valid after
    // the constructor returns, for as long as the base class keeps the editor.
    TClasifyEditor& e = Editor();
    using C = TClasifyCommands;
    iFillEditMenu("Refrescar familias");
    TreePopupMenu = new TPopupMenu(this);
    iItem(TreePopupMenu->Items(), "miAnadirP", "Añadir nodo", [&e] { e.Add(); }, 0, &C::Anadir);
    iItem(TreePopupMenu->Items(), "miBorrarP", "Borrar nodo seleccionado", [&e] { e.Delete(); }, 0, &C::Borrar);
    iItem(TreePopupMenu->Items(), "miBuscarElemento", "Buscar elemento", nullptr);
    GridPopupMenu = new TPopupMenu(this);
    TMenuItem* grid = GridPopupMenu->Items();
    iItem(grid, "miInsertar", "&Insertar", [this] { m_Units->InsertUnity(); }, 0, &C::InsertUnity);
    iItem(grid, "miEditarU", "&Editar", [this] { m_Units->EditUnity(iRow(), true); }, 0, &C::EditUnity);
    iItem(grid, "miEliminar", "Eliminar", [this] { m_Units->DelUnity(iRow()); }, 0, &C::DelUnity);
    iItem(grid, "miBuscarUnidad", "Buscar unidad", nullptr);
    cGrid->PopupMenu = GridPopupMenu;
    // Units saved or deleted elsewhere show at once.
    QPointer<TEditUnity> self(this);
    // The QPointer turns null when the window is destroyed, and IsFreeing covers the time between
    // the request to free it and the destruction. Without both tests, a late change could refresh
    // a window that is going away.
    m_Units->OnChanged = [self] {
        if (self && !self->IsFreeing()) self->Refresh();
    };
    // The tree's side cannot be dragged narrower than its toolbar needs.
    MainPanel->setMinimumWidth(ToolBar->sizeHint().width());
    MainSplitter->setSizes({300, 440});
    resize(740, 400);
}

void TEditUnity::iRefreshOwn() {
    const auto& rows = m_Units->Rows();
    // Three units give four rows; no units still give two, the titles and a blank one.
    cGrid->SetRowCount(std::max<int>(int(rows.size()) + 1, 2));
    // Row 1 is blanked first because with no units the loop below writes nothing, and the first
    // unit of the family shown before would stay in sight.
    for (int col = 0; col < cGrid->ColCount(); ++col) cGrid->SetCells(col, 1, "");
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t col = 0; col < rows[i].Cells.size(); ++col) cGrid->SetCells(int(col), int(i) + 1, rows[i].Cells[col]);
        cGrid->SetObjects(0, int(i) + 1, reinterpret_cast<intptr_t>(rows[i].Unit));
    }
    // Titles and texts whole; a long description keeps a sensible width.
    WidenColumnsToTexts(cGrid);
    // The flags are read anew on each refresh, as what is allowed may change with the selection or
    // the units.
    const TClasifyCommands& c = m_Units->Commands();
    cGrid->setEnabled(c.GridEnabled);
    tbInsertUnity->setEnabled(c.InsertUnity);
    tbEditUnity->setEnabled(c.EditUnity);
    tbDelUnity->setEnabled(c.DelUnity);
}

// Opens the family; a double click on a unit is connected separately in the constructor.
void TEditUnity::iDoubleClick() {
    m_Units->EditFamily();
}

void TEditUnity::TreeKey(QKeyEvent* event) {
    TTreeEditorForm::TreeKey(event);
}

bool TEditUnity::eventFilter(QObject* watched, QEvent* event) {
    // The unit table's keys: Del deletes, Ctrl+I inserts, F3 edits the current unit.
    if (watched == cGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const TClasifyCommands& c = m_Units->Commands();
        // The command flag is tested here because a key does not pass through the button that
        // iRefreshOwn disables. The modifiers must match exactly, so Shift+Del is not taken as
        // Del.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && c.DelUnity) {
            iRun([this] { m_Units->DelUnity(iRow()); });
            return true;
        }
        if (key->key() == Qt::Key_I && key->modifiers() == Qt::ControlModifier && c.InsertUnity) {
            iRun([this] { m_Units->InsertUnity(); });
            return true;
        }
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier && c.EditUnity) {
            iRun([this] { m_Units->EditUnity(iRow(), true); });
            return true;
        }
    }
    // A key whose command is not allowed now also ends here, and the base class decides what to do
    // with it.
    return TTreeEditorForm::eventFilter(watched, event);
}
