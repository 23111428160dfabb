/*
 * Edits the pairing of a class's properties with the columns of an import file. m_Mapping is the
 * model and the two grids are its view: showing the form loads the mapping and fills the grids.
 * Each command first takes the typed cells into the mapping, then changes it and redraws both
 * grids. Nothing reaches the settings file until "Aceptar" saves. The buttons and the shared
 * pop-up menu call the same methods, and the grid last entered decides which of them are enabled.
 */
#include "Tconfigimport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Menus.h"
#include "Translate.h"

using Transport::Translate;

namespace {

QToolButton* NewButton(QWidget* parent, const char* name, const char* text, const char* hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setMinimumWidth(36);
    return button;
}

TMenuItem* NewItem(TPopupMenu* menu, const char* name, const char* caption, std::function<void()> run) {
    auto* item = new TMenuItem(menu);
    item->setObjectName(name);
    item->Caption = caption;
    // The function is copied into the handler, so it outlives this call. Menu commands pass
    // through Guard just as the buttons do.
    item->OnClick = [run](QObject*) { TApplication::Guard(run); };
    menu->Items()->Add(item);
    return item;
}

} // namespace

TConfigImport::TConfigImport(QWidget* owner, TBasicClass cls) : TBasicForm(owner), m_Class(cls) {
    SetName("ConfigImport");
    SetCaption("Configuración de la importación");
    SetBorderStyle(bsSizeToolWin);
    SetConstraints(420, 300);

    lbTitulo = new QLabel(ToQ(" " + GetClassAsStringToShowP(cls)), this);
    lbTitulo->setObjectName("lbTitulo");
    lbTitulo->setAutoFillBackground(true);
    lbTitulo->setStyleSheet("background: #808080; color: white; font-weight: 900; font-size: 11pt; padding: 2px;");

    vlParValues = new TStringGrid(this);
    vlParValues->SetName("vlParValues");
    vlParValues->setToolTip("Propiedades y sus respectivas columnas en el fichero a importar");
    vlParValues->SetFixedCols(0);
    vlParValues->SetColCount(2);
    vlParValues->SetRowCount(2);
    // goEditing lets the user type a column name straight into the list; iTakeTypedColumns
    // collects it later.
    vlParValues->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goEditing);
    vlParValues->SetCells(0, 0, "Propiedad");
    vlParValues->SetCells(1, 0, "Columna");
    vlParValues->SetColWidths(0, 170);
    vlParValues->SetColWidths(1, 150);

    GridValues = new TStringGrid(this);
    GridValues->SetName("GridValues");
    GridValues->setToolTip("Columnas existentes en la tabla de importación");
    GridValues->SetFixedCols(0);
    GridValues->SetColCount(1);
    GridValues->SetRowCount(2);
    GridValues->SetColWidths(0, 150);
    // Whole rows are selected and editing is off, as this grid is just a list to choose from.
    GridValues->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
    GridValues->SetCells(0, 0, Translate("A importar"));

    butPanel = new QWidget(this);
    butPanel->setObjectName("butPanel");
    butToLeft = NewButton(butPanel, "butToLeft", "<", "Asigna un valor a la linea seleccionada");
    butAllToLef = NewButton(butPanel, "butAllToLef", "<<", "Asigna TODOS los valores a la tabla");
    butToRigth = NewButton(butPanel, "butToRigth", ">", "Elimina el valor de la línea seleccionada");
    butAllToRight = NewButton(butPanel, "butAllToRight", ">>", "Elimina TODOS los valores de todas las líneas");
    auto* column = new QVBoxLayout(butPanel);
    column->setContentsMargins(2, 2, 2, 2);
    column->addStretch(1);
    for (QToolButton* b : {butToLeft, butAllToLef, butToRigth, butAllToRight}) column->addWidget(b);
    column->addStretch(1);

    PopupMenu = new TPopupMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    mi_ToLeft = NewItem(PopupMenu, "mi_ToLeft", "&Combinar", [this] { butToLeftClick(); });
    mi_AllToLeft = NewItem(PopupMenu, "mi_AllToLeft", "Combinar &todo", [this] { butAllToLefClick(); });
    mi_ToRight = NewItem(PopupMenu, "mi_ToRight", "Cancelar", [this] { butToRigthClick(); });
    mi_AllToRight = NewItem(PopupMenu, "mi_AllToRight", "Cancelar todo", [this] { butAllToRightClick(); });
    // Both grids share one menu, so its entries must be switched when the focus moves between
    // them.
    vlParValues->PopupMenu = PopupMenu;
    GridValues->PopupMenu = PopupMenu;

    QLayout* buttons = iMakeDialogButtons(butAceptar, butCancelar);
    butAceptar->setObjectName("butAceptar");
    butAceptar->setText("Aceptar");
    butAceptar->setToolTip("Memoriza los cambios realizados en la configuración");
    butCancelar->setObjectName("butCancelar");
    butCancelar->setText("Cancelar");
    butCancelar->setToolTip("Cierra el editor de configuraciones sin memorizar los cambios");

    auto* grids = new QHBoxLayout;
    grids->addWidget(vlParValues, 3);
    grids->addWidget(butPanel);
    grids->addWidget(GridValues, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lbTitulo);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    resize(600, 380);

    connect(butToLeft, &QToolButton::clicked, this, [this] { Guard([this] { butToLeftClick(); }); });
    connect(butAllToLef, &QToolButton::clicked, this, [this] { Guard([this] { butAllToLefClick(); }); });
    connect(butToRigth, &QToolButton::clicked, this, [this] { Guard([this] { butToRigthClick(); }); });
    connect(butAllToRight, &QToolButton::clicked, this, [this] { Guard([this] { butAllToRightClick(); }); });
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(butCancelar, &QPushButton::clicked, this, [this] { Guard([this] { butCancelarClick(); }); });
    // The filter sees the focus entering either grid and switches the commands to match.
    vlParValues->installEventFilter(this);
    GridValues->installEventFilter(this);
    // No grid has been entered yet, so the state is set by hand: the assigning commands on, the
    // removing ones off.
    vlParValuesClick(true);
}

std::unique_ptr<TIniFile> TConfigImport::iGetINiFile() {
    return std::make_unique<TIniFile>(ImportMapping::SettingsPath());
}

std::string TConfigImport::iGetConfigSection() {
    return ImportMapping::Section(m_Class);
}

void TConfigImport::showEvent(QShowEvent* event) {
    TBasicForm::showEvent(event);
    // Runs at each showing and loads the mapping from the settings again, so unsaved changes do
    // not survive a second showing.
    Guard([this] { FormShow(); });
}

bool TConfigImport::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the grids and not on the buttons, so moving to a button keeps the
    // commands of the grid just left. The event itself still goes on to the base class.
    if (event->type() == QEvent::FocusIn) vlParValuesClick(watched == GridValues);
    return TBasicForm::eventFilter(watched, event);
}

void TConfigImport::FormShow() {
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    m_Mapping.SetFileColumns(FileColumns);
    m_Mapping.Load(*ini, m_Class);
    iFillGrids();
}

void TConfigImport::iFillGrids() {
    const auto& rows = m_Mapping.Rows();
    // One row more than the properties, for the heading: 3 properties give 4 rows, with property i
    // in grid row i + 1.
    vlParValues->SetRowCount(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        vlParValues->SetCells(0, int(i) + 1, rows[i].Label);
        vlParValues->SetCells(1, int(i) + 1, rows[i].Column);
    }
    const auto& offered = m_Mapping.Offered();
    // Keeps at least one row below the heading: nothing offered gives max(1, 2) = 2 rows, 5
    // columns give 6.
    GridValues->SetRowCount(std::max<int>(int(offered.size()) + 1, 2));
    // Clears the row that remains when nothing is offered, which would otherwise still show an
    // earlier name.
    GridValues->SetCells(0, 1, "");
    for (size_t i = 0; i < offered.size(); ++i) GridValues->SetCells(0, int(i) + 1, offered[i]);
    GridValues->SetCells(0, 0, Translate("Columnas"));
}

void TConfigImport::iTakeTypedColumns() {
    // Reads just the second column, so text typed over a property's label is lost at the next
    // refill. Relies on iFillGrids having given the grid a row for each mapping row.
    for (size_t i = 0; i < m_Mapping.Rows().size(); ++i) m_Mapping.SetColumn(i, vlParValues->Cells(1, int(i) + 1));
}

size_t TConfigImport::iPropertyRow() const {
    // Grid row 3 is index 2. The heading or no row gives 0, as a negative number would turn into a
    // huge size_t.
    return size_t(std::max(vlParValues->Row() - 1, 0));
}

size_t TConfigImport::iColumnRow() const {
    // Also gives 0 when no column is offered, so the index does not prove that a column exists.
    return size_t(std::max(GridValues->Row() - 1, 0));
}

void TConfigImport::vlParValuesClick(bool columnsGrid) {
    // The two groups are exact opposites: assigning needs a column picked on the right, removing
    // needs a property picked on the left.
    butToLeft->setEnabled(columnsGrid);
    butAllToLef->setEnabled(columnsGrid);
    mi_ToLeft->Enabled = columnsGrid;
    mi_AllToLeft->Enabled = columnsGrid;
    butToRigth->setEnabled(!columnsGrid);
    butAllToRight->setEnabled(!columnsGrid);
    mi_ToRight->Enabled = !columnsGrid;
    mi_AllToRight->Enabled = !columnsGrid;
}

void TConfigImport::butToLeftClick() {
    // Has to come first in all four commands: iFillGrids rewrites the cells from the mapping, and
    // text not yet taken would disappear.
    iTakeTypedColumns();
    // Both indexes are read before the refill, while the selected rows still match the lists the
    // user saw.
    m_Mapping.ToLeft(iPropertyRow(), iColumnRow());
    iFillGrids();
}

void TConfigImport::butAllToLefClick() {
    iTakeTypedColumns();
    m_Mapping.AllToLeft();
    iFillGrids();
}

void TConfigImport::butToRigthClick() {
    iTakeTypedColumns();
    // Needs no column index, because the property's row alone tells which assignment to remove.
    m_Mapping.ToRight(iPropertyRow());
    iFillGrids();
}

void TConfigImport::butAllToRightClick() {
    iTakeTypedColumns();
    m_Mapping.AllToRight();
    iFillGrids();
}

void TConfigImport::butAceptarClick() {
    // The last cell typed may not have passed through any command yet, so it is taken before
    // saving.
    iTakeTypedColumns();
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    m_Mapping.Save(*ini);
    // Set after saving, so if Save raises, the dialog does not close as accepted.
    SetModalResult(mrOk);
}

void TConfigImport::butCancelarClick() {
    // Drops the changes made in memory; the settings file was not written.
    SetModalResult(mrCancel);
}
