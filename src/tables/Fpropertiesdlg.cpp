#include "Fpropertiesdlg.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Grids.h"
#include "Memorytable.h"
#include "Menus.h"

namespace {

constexpr int kEtiqueta = 1;
constexpr int kAncho = 2;
constexpr int kVisible = 3;
constexpr int kCongelada = 4;

// The two check images: 0 an empty box, 1 a ticked one.
QPixmap Casilla(bool marcada) {
    QPixmap image(13, 13);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 0.5, 12, 12));
    if (marcada) {
        QPen pen(QColor(0x10, 0x60, 0xB0), 2);
        p.setPen(pen);
        p.drawLine(QPointF(3, 6.5), QPointF(5.5, 9.5));
        p.drawLine(QPointF(5.5, 9.5), QPointF(10, 3.5));
    }
    return image;
}

} // namespace

TPropertiesDlg::TPropertiesDlg(QWidget* owner, TMemoryTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Propiedades de las columnas");
    SetBorderStyle(bsSizeToolWin);
    SetPosition(poScreenCenter);
    resize(298, 301);
    setMinimumSize(280, 200);
    setMaximumWidth(350);

    ImageList = new TImageList(this);
    ImageList->Add(Casilla(false));
    ImageList->Add(Casilla(true));

    Grid = new TStringGrid(this);
    Grid->SetName("Grid");
    Grid->SetColCount(5);
    Grid->SetFixedCols(1);
    Grid->SetDefaultColWidth(50);
    Grid->SetDefaultRowHeight(18);
    const int anchos[] = {12, 96, 40, 42, 64}; // "Congelada" whole
    for (int c = 0; c < 5; ++c) Grid->SetColWidths(c, anchos[c]);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goRowMoving);
    Grid->OnDrawCell = [this](QObject*, int col, int row, TRect rect, unsigned) { iDrawCell(col, row, rect); };
    Grid->OnMouseUp = [this](QObject*, TMouseButton boton, TShiftState, int x, int y) {
        if (boton != mbLeft) return;
        int col, row;
        Grid->MouseToCell(x, y, col, row);
        GridClick(col, row);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Grid, 1);
    layout->addLayout(iMakeDialogButtons(But_Aceptar, But_Cancelar));
    But_Aceptar->setObjectName("But_Aceptar");
    But_Aceptar->setText("&Aceptar");
    But_Cancelar->setObjectName("But_Cancelar");
    But_Cancelar->setText("&Cancelar");
    connect(But_Aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });

    // Titles (as they are), then one row per listed column.
    const char* titulos[] = {"Columna", "Ancho", "Visible", "Congelada"};
    for (int c = 1; c <= 4; ++c) Grid->SetCells(c, 0, titulos[c - 1]);
    const std::vector<TFilaColumna> filas = FilasColumnas(*m_Table);
    Grid->SetRowCount(int(filas.size()) + 1);
    int row = 1;
    for (const TFilaColumna& f : filas) {
        Grid->SetCells(kEtiqueta, row, f.Etiqueta);
        Grid->SetObjects(kEtiqueta, row, f.Indice);
        Grid->SetCells(kAncho, row, std::to_string(f.Ancho));
        Grid->SetObjects(kVisible, row, f.Visible ? 1 : 0);
        Grid->SetObjects(kCongelada, row, f.Congelada ? 1 : 0);
        ++row;
    }
}

std::vector<TFilaColumna> TPropertiesDlg::GetFilas() const {
    std::vector<TFilaColumna> filas;
    for (int r = 1; r < Grid->RowCount(); ++r)
        filas.push_back({Grid->Cells(kEtiqueta, r), int(Grid->Objects(kEtiqueta, r)),
                         std::atoi(Grid->Cells(kAncho, r).c_str()), Grid->Objects(kVisible, r) == 1,
                         Grid->Objects(kCongelada, r) == 1});
    return filas;
}

void TPropertiesDlg::GetSeleccionColumnas(std::vector<std::string>& noCongeladas,
                                          std::vector<std::string>& congeladas) const {
    SeleccionColumnas(GetFilas(), *m_Table, noCongeladas, congeladas);
}

void TPropertiesDlg::GridClick(int col, int row) {
    if (row < 1 || row >= Grid->RowCount() || (col != kVisible && col != kCongelada)) return;
    TFilaColumna f;
    f.Visible = Grid->Objects(kVisible, row) == 1;
    f.Congelada = Grid->Objects(kCongelada, row) == 1;
    if (col == kVisible) ClickVisible(f);
    else ClickCongelada(f);
    Grid->SetObjects(kVisible, row, f.Visible ? 1 : 0);
    Grid->SetObjects(kCongelada, row, f.Congelada ? 1 : 0);
    Grid->Refresh();
}

void TPropertiesDlg::iDrawCell(int col, int row, const TRect& rect) {
    TCanvas* canvas = Grid->Canvas();
    if (row >= 1 && (col == kVisible || col == kCongelada)) {
        ImageList->Draw(canvas, rect.Left + 2, rect.Top + 2, int(Grid->Objects(col, row)));
        return;
    }
    canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, Grid->CellText(col, row));
}
