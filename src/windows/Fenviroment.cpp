/*
 * Shows one environment node as a two-column grid of keys and values and writes it back on accept.
 * LoadNode creates the TEnviromentNode and copies its rows into the cells, the user edits the
 * values through TKeyValueCells, and butAceptarClick passes what Rows() collects to Save. Grid row
 * 0 is the heading, row 1 names the node and the keys start at row 2; the model's rows leave out
 * the heading and so run one lower.
 */
#include "Fenviroment.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "Grids.h"
#include "Runmodal.h"
#include "Rutinasmsg.h"
#include "Translate.h"

// The cells of a key/value grid: only the values of the key rows (grid row 2 on) are edited.
class TKeyValueCells : public TStringGridCells {
public:
    using TStringGridCells::TStringGridCells;

    // Model row 1 is grid row 2, the first key. The node's own row and the whole key column get no
    // edit flag here.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = TStringGridCells::flags(index);
        if (index.column() == 1 && index.row() >= 1) flags |= Qt::ItemIsEditable;
        return flags;
    }
    // Asks flags() again, so SetValue, which comes through here, cannot change a key or the node's
    // row either.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
        SetCell(index.column(), index.row() + 1, FromQ(value.toString()));
        emit dataChanged(index, index);
        return true;
    }
    // An editor opens on the cell's stored text; the other roles are left to the base class.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (role == Qt::EditRole) return ToQ(Cell(index.column(), index.row() + 1));
        return TStringGridCells::data(index, role);
    }
};

TEnviroment::TEnviroment(QWidget* owner) : TBasicForm(owner) {
    SetName("Enviroment");
    SetCaption("Configuración del servidor");
    SetBorderStyle(bsToolWindow);
    SetBorderWidth(6);
    ValueListEditor = new TStringGrid(this);
    ValueListEditor->setObjectName("ValueListEditor");
    m_Cells = new TKeyValueCells(ValueListEditor);
    ValueListEditor->SetGridModel(m_Cells);
    ValueListEditor->SetColCount(2);
    ValueListEditor->SetRowCount(2);
    ValueListEditor->SetFixedRows(1);
    ValueListEditor->SetFixedCols(0);
    ValueListEditor->SetOptions(ValueListEditor->Options() | goEditing);
    m_Cells->SetCell(0, 0, "Sección/clave");
    m_Cells->SetCell(1, 0, "Valor");
    ValueListEditor->SetColWidths(0, 138);
    ValueListEditor->SetColWidths(1, 211);
    ValueListEditor->setMinimumSize(138 + 211 + 24, 160);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ValueListEditor, 1);
    layout->addLayout(iMakeDialogButtons(butAceptar, butCancelar));
    butAceptar->setObjectName("butAceptar");
    butCancelar->setObjectName("butCancelar");
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(butCancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(400, 240);
}

TEnviroment::~TEnviroment() = default;

void TEnviroment::LoadNode(const std::string& node) {
    m_Node = std::make_unique<TEnviromentNode>(node);
    const std::vector<TEnviromentNode::TRow>& rows = m_Node->Rows();
    // Two rows more than keys, for the heading and the node: three keys give 5 rows, with the keys
    // in rows 2 to 4.
    ValueListEditor->SetRowCount(static_cast<int>(rows.size()) + 2);
    m_Cells->SetCell(0, 1, node);
    m_Cells->SetCell(1, 1, "");
    for (size_t i = 0; i < rows.size(); ++i) {
        m_Cells->SetCell(0, static_cast<int>(i) + 2, rows[i].Key);
        m_Cells->SetCell(1, static_cast<int>(i) + 2, rows[i].Value);
    }
    m_Cells->Changed();
}

std::vector<TEnviromentNode::TRow> TEnviroment::Rows() const {
    std::vector<TEnviromentNode::TRow> rows;
    for (int row = 2; row < ValueListEditor->RowCount(); ++row)
        rows.push_back({m_Cells->Cell(0, row), m_Cells->Cell(1, row)});
    return rows;
}

// `row` is a grid row: 2, the first key, becomes model row 1.
void TEnviroment::SetValue(int row, const std::string& value) {
    m_Cells->setData(m_Cells->index(row - 1, 1), ToQ(value));
}

void TEnviroment::butAceptarClick() {
    // With no node loaded there is nothing to save and the form closes as accepted.
    if (m_Node && !m_Node->Save(Rows())) {
        ErrorMsg(Transport::Translate("No fue posible grabar los datos"));
        return;
    }
    SetModalResult(mrOk);
}

bool TEnviroment::Execute(QWidget* owner, const std::string& caption, const std::string& node) {
    return RunModal<TEnviroment>(TForm::Create<TEnviroment>(owner), [&](TEnviroment& editor) {
        editor.SetCaption(caption);
        editor.LoadNode(node);
    });
}
