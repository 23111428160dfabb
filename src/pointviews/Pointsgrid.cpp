#include "Pointsgrid.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include "Graphicsmgr.h"
#include "Menus.h"
#include "Reportslayout.h"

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

std::vector<TMenuItem*> AddLinesItems(TPopupMenu* menu, const std::function<void(TMenuItem*)>& click) {
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        bool checked;
    } items[] = {
        {"miShowPointType", "Mostrar tipo actividad", "En el grid se mostrará el tipo de actividad a realizar", true},
        {"miShowDurInterval", "Mostrar inicio - duración", "En el grid se mostrará HORA de inicio y duración", true},
        {"miShowInterval", "Mostrar horario", "En el grid se mostrará el horario del día", true},
        {"miShowActivity", "Mostrar puesto", "En el grid se mostrará el código del puesto de trabajo", false},
    };
    std::vector<TMenuItem*> made;
    for (const auto& i : items) {
        auto* item = new TMenuItem(menu);
        item->setObjectName(i.name);
        item->Caption = i.caption;
        item->Hint = i.hint;
        item->Checked = i.checked;
        item->OnClick = [click, item](QObject*) { click(item); };
        menu->Items()->Add(item);
        made.push_back(item);
    }
    return made;
}

std::vector<bool> CheckedItems(const std::vector<TMenuItem*>& items) {
    std::vector<bool> checked;
    for (const TMenuItem* item : items)
        checked.push_back(item->Checked);
    return checked;
}

int GridLineHeight(TStringGrid* grid) {
    return int(float(grid->Canvas()->TextHeight("O")) * 1.3f);
}

void SetLinesHeight(TStringGrid* grid, int lineHeight, const std::vector<TMenuItem*>& items) {
    const std::vector<bool> checked = CheckedItems(items);
    const TLineHeights heights = LinesHeights(lineHeight, int(std::count(checked.begin(), checked.end(), true)));
    grid->SetDefaultRowHeight(heights.Rows);
    grid->SetRowHeights(0, heights.Header);
}

int DrawCellLines(TCanvas* canvas, const TRect& cell, const std::vector<std::string>& lines, int lineHeight) {
    TRect line{cell.Left, cell.Top, cell.Right, cell.Top + lineHeight};
    for (const std::string& text : lines) {
        canvas->TextRect(line, line.Left + 4, line.Top + 1, text);
        line.Top += lineHeight;
        line.Bottom += lineHeight;
    }
    return int(lines.size());
}

void PrintReportLines(TGraphics& graphics, const std::string& title, TStringGrid* grid,
                      const std::vector<std::vector<std::string>>& lines) {
    std::vector<std::string> header;
    for (int c = 0; c < grid->ColCount(); ++c)
        header.push_back(grid->Cells(c, 0));
    graphics.SetOrientation(poLandscape);
    graphics.PreparePrint(title, grid);
    graphics.DrawRows(kSilver, 0xFFFFFF, header);
    for (const std::vector<std::string>& line : lines) {
        graphics.ControlNewPage(kSilver, 0xFFFFFF, header);
        graphics.DrawRows(0xFFFFFF, 0, line);
    }
    graphics.EndPrint();
}

std::vector<QToolButton*> AddStepButtons(QToolBar* bar, const std::vector<std::string>& hints) {
    const struct {
        const char* name;
        QStyle::StandardPixmap icon;
    } buttons[] = {{"tbFirst", QStyle::SP_MediaSkipBackward},
                   {"butPrevious", QStyle::SP_MediaSeekBackward},
                   {"tbCenter", QStyle::SP_MediaStop},
                   {"butNext", QStyle::SP_MediaSeekForward},
                   {"tbLast", QStyle::SP_MediaSkipForward}};
    std::vector<QToolButton*> made;
    for (size_t i = 0; i < 5; ++i)
        made.push_back(AddToolButton(bar, buttons[i].name, i < hints.size() ? hints[i] : "", buttons[i].icon));
    return made;
}
