#include "Pointsgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

void StyleViewGrid(TStringGrid* grid, const std::string& name, TColor color, int colWidth, unsigned options,
                   const std::string& hint) {
    grid->SetName(name);
    TFont font = grid->Font();
    font.Size = 8;
    grid->SetFont(font);
    grid->Color = color;
    grid->FixedColor = clInactiveCaptionText;
    grid->SetDefaultColWidth(colWidth);
    grid->SetDefaultRowHeight(17);
    grid->SetOptions(options);
    if (!hint.empty()) SetControlHint(grid, hint);
}

void FillGrid(TStringGrid* grid, const TCellTable& cells) {
    grid->SetColCount(cells.ColCount());
    grid->SetRowCount(cells.RowCount());
    for (int r = 0; r < cells.RowCount(); ++r)
        for (int c = 0; c < cells.ColCount(); ++c) {
            grid->SetCells(c, r, cells.Text(c, r));
            grid->SetObjects(c, r, cells.Object(c, r));
        }
    grid->Refresh();
}

QToolBar* MakeViewToolBar(QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName("ToolBar");
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

QToolButton* AddToolButton(QToolBar* bar, const std::string& name, const std::string& hint, QStyle::StandardPixmap icon,
                           bool checkable) {
    auto* button = new QToolButton(bar);
    button->setObjectName(ToQ(name));
    button->setIcon(bar->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    if (!hint.empty()) SetControlHint(button, hint);
    bar->addWidget(button);
    return button;
}

QComboBox* AddMonthList(QToolBar* bar, int width) {
    auto* list = new QComboBox(bar);
    list->setObjectName("cbMonthList");
    list->setFixedWidth(width);
    SetControlHint(list, "Filtrar los horarios del mes");
    bar->addWidget(list);
    return list;
}

QLabel* AddHoursLabel(QToolBar* bar, const std::string& hint, bool bold) {
    auto* label = new QLabel(bar);
    label->setObjectName("lbCountHours");
    label->setContentsMargins(6, 0, 6, 0);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    if (!hint.empty()) SetControlHint(label, hint);
    bar->addWidget(label);
    return label;
}

void FillEntries(QComboBox* list, const std::vector<TListEntry>& entries) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const TListEntry& e : entries)
        list->addItem(ToQ(e.Text), QVariant::fromValue<qlonglong>(e.Value));
}

void SelectEntry(QComboBox* list, int64_t value) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(list->findData(QVariant::fromValue<qlonglong>(value)));
}
