/*
 * Holds the building blocks the point views share: styling and filling grids, making toolbars,
 * menus and lists, measuring texts, drawing cells and printing. The checked menu items link
 * several of these: AddLinesItems makes them, SetLinesHeight sizes the rows by how many are
 * checked, and DrawCellLines writes the lines a caller has chosen. Printing goes through
 * TGraphics, where the page is turned, prepared, given its header and rows, and then ended, in
 * that order. No state is kept here between calls; widgets belong to the Qt parent they are given.
 */
#include "Pointsgrid.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Basicdefines.h"
#include "Graphicsmgr.h"
#include "Menus.h"
#include "Reportslayout.h"
#include "Tcursorsmgr.h"

void StyleViewGrid(TStringGrid* grid, const std::string& name, TColor color, int colWidth, unsigned options,
                   const std::string& hint) {
    grid->SetName(name);
    TFont font = grid->Font();
    font.Size = 8;
    grid->SetFont(font);
    grid->Color = color;
    grid->FixedColor = clInactiveCaptionText;
    grid->SetDefaultColWidth(colWidth);
    // Room for a single line of text; grids whose cells hold several lines set their heights
    // afterwards with SetLinesHeight.
    grid->SetDefaultRowHeight(17);
    grid->SetOptions(options);
    if (!hint.empty()) SetControlHint(grid, hint);
}

// The grid is sized before it is filled, and each text travels with its object number, because
// owner drawing looks the object up at the same column and row. The numbers may be addresses;
// nothing is copied or owned behind them.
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
    // Clearing and the first addItem change the current index, so without the blocker a handler
    // would run as if the user had picked a month, on a half-filled list.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const TListEntry& e : entries)
        list->addItem(ToQ(e.Text), QVariant::fromValue<qlonglong>(e.Value));
}

void SelectEntry(QComboBox* list, int64_t value) {
    const QSignalBlocker quiet(list);
    // The value is wrapped in the type FillEntries stored, so the two can match. For an unknown
    // value findData gives -1, which leaves the list with nothing selected.
    list->setCurrentIndex(list->findData(QVariant::fromValue<qlonglong>(value)));
}

// The order of the table below is a contract: the out parameters are taken by position, and the
// flags of CheckedItems follow the same order when callers choose the lines to show. A new item
// must be added with both in mind.
std::vector<TMenuItem*> AddLinesItems(TPopupMenu* menu, const std::function<void(TMenuItem*)>& click,
                                     TMenuItem*& pointType, TMenuItem*& durInterval, TMenuItem*& interval,
                                     TMenuItem*& activity) {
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
        // The handler is captured by value, as the item outlives this call and the reference
        // passed in.
        item->OnClick = [click, item](QObject*) { click(item); };
        menu->Items()->Add(item);
        made.push_back(item);
    }
    pointType = made[0];
    durInterval = made[1];
    interval = made[2];
    activity = made[3];
    return made;
}

std::vector<bool> CheckedItems(const std::vector<TMenuItem*>& items) {
    std::vector<bool> checked;
    for (const TMenuItem* item : items)
        checked.push_back(item->Checked);
    return checked;
}

int GridLineHeight(TStringGrid* grid) {
    // Adds about a third as spacing and cuts the fraction: a text height of 13 gives 16.9, so 16.
    return int(float(grid->Canvas()->TextHeight("O")) * 1.3f);
}

// Columns outside the grid are skipped, so the range may run past either end. Each non-empty text
// counts with 4 pixels of padding; when there is none, `least` comes back unchanged.
int WidestColumnText(TStringGrid* grid, int first, int last, int least) {
    int widest = least;
    for (int c = std::max(0, first); c <= last && c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r)
            if (const std::string text = grid->Cells(c, r); !text.empty())
                widest = std::max(widest, grid->TextWidth(text) + 4);
    return widest;
}

void WidenColumnsToTexts(TStringGrid* grid) {
    // A long text (a description) keeps a sensible width: forty letters.
    const int most = grid->TextWidth(std::string(40, 'n'));
    for (int c = 0; c < grid->ColCount(); ++c) {
        int widest = grid->RowCount() > 0 ? WidestColumnText(grid, c, c, 0) : 0;
        // With `most` at 240, a column whose widest text takes 500 gets 304 if its title measures
        // 300, but 240 if the title measures 100.
        if (widest > most) {
            // Only the title is shown whole past `most`.
            widest = std::max(most, grid->TextWidth(grid->Cells(c, 0)) + 4);
        }
        // Columns are only ever widened here; one that is already wide enough keeps its width.
        if (grid->ColWidths(c) < widest) grid->SetColWidths(c, widest);
    }
}

void SetLinesHeight(TStringGrid* grid, int lineHeight, const std::vector<TMenuItem*>& items) {
    const std::vector<bool> checked = CheckedItems(items);
    const TLineHeights heights = LinesHeights(lineHeight, int(std::count(checked.begin(), checked.end(), true)));
    grid->SetDefaultRowHeight(heights.Rows);
    // Set after the default height, so that the header keeps its own height instead of that of the
    // rows.
    grid->SetRowHeights(0, heights.Header);
}

// Every line gets its own strip: with a top of 10 and a line height of 16 they cover 10 to 26, 26
// to 42 and so on. The bottom of the cell is not consulted, so the row must already be high enough
// for the lines passed.
int DrawCellLines(TCanvas* canvas, const TRect& cell, const std::vector<std::string>& lines, int lineHeight) {
    TRect line{cell.Left, cell.Top, cell.Right, cell.Top + lineHeight};
    for (const std::string& text : lines) {
        canvas->TextRect(line, line.Left + 4, line.Top + 1, text);
        line.Top += lineHeight;
        line.Bottom += lineHeight;
    }
    return int(lines.size());
}

namespace {
// The rows after the header, a new page (the header atop it again, in heavy type) whenever one
// more does not fit.
void PrintRowsUnder(TGraphics& graphics, const std::vector<std::string>& header,
                    const std::vector<std::vector<std::string>>& rows) {
    for (const std::vector<std::string>& row : rows) {
        // Room is checked before the row is drawn; afterwards the row would already have run over
        // the foot of the page.
        graphics.ControlNewPage(kSilver, 0xFFFFFF, header);
        graphics.DrawRows(0xFFFFFF, 0, row);
    }
}
} // namespace

void PrintReportLines(TGraphics& graphics, const std::string& title, TStringGrid* grid,
                      const std::vector<std::vector<std::string>>& lines) {
    std::vector<std::string> header;
    // The titles come from the grid's row 0, so the lines passed in must follow the grid's column
    // order.
    for (int c = 0; c < grid->ColCount(); ++c)
        header.push_back(grid->Cells(c, 0));
    graphics.SetOrientation(poLandscape);
    graphics.PreparePrint(title, grid);
    graphics.DrawRows(kSilver, 0xFFFFFF, header);
    PrintRowsUnder(graphics, header, lines);
    graphics.EndPrint();
}

// Makes the five buttons in the order first, previous, current, next, last, and hands `step` the
// position: 0 for first, 2 for current, 4 for last. Hints are matched by position too, and a short
// list is allowed: with three hints the last two buttons get none.
void AddStepButtons(QToolBar* bar, const std::vector<std::string>& hints, QToolButton*& first, QToolButton*& previous,
                    QToolButton*& current, QToolButton*& next, QToolButton*& last, const std::function<void(int)>& step) {
    const struct {
        const char* name;
        QStyle::StandardPixmap icon;
        QToolButton** button;
    } buttons[] = {{"tbFirst", QStyle::SP_MediaSkipBackward, &first},
                   {"butPrevious", QStyle::SP_MediaSeekBackward, &previous},
                   {"tbCenter", QStyle::SP_MediaStop, &current},
                   {"butNext", QStyle::SP_MediaSeekForward, &next},
                   {"tbLast", QStyle::SP_MediaSkipForward, &last}};
    for (int i = 0; i < 5; ++i) {
        const auto& b = buttons[i];
        *b.button = AddToolButton(bar, b.name, size_t(i) < hints.size() ? hints[size_t(i)] : "", b.icon);
        // Both are copied, since the click comes long after the loop and the caller's function
        // object may be gone.
        OnClick(*b.button, [step, i] { step(i); });
    }
}

// A QButtonGroup is exclusive by default, so checking one button releases the others; this works
// only for buttons made checkable. The first starts checked, which emits no clicked signal, so the
// caller still has to show the matching view.
void GroupButtons(QObject* owner, const std::vector<QToolButton*>& buttons) {
    auto* group = new QButtonGroup(owner);
    for (QToolButton* button : buttons)
        group->addButton(button);
    if (!buttons.empty()) buttons.front()->setChecked(true);
}

void AddViewTools(QToolBar* bar, const std::string (&hints)[3], QToolButton*& first, QToolButton*& center,
                  QToolButton*& last, QToolButton*& print, QComboBox*& months, QLabel*& hours) {
    bar->addSeparator();
    first = AddToolButton(bar, "tbFirst", hints[0], QStyle::SP_MediaSkipBackward);
    center = AddToolButton(bar, "tbCenter", hints[1], QStyle::SP_MediaStop);
    last = AddToolButton(bar, "tbLast", hints[2], QStyle::SP_MediaSkipForward);
    bar->addSeparator();
    print = AddToolButton(bar, "butPrint", "Imprime los datos mostrados en el reporte", QStyle::SP_DialogSaveButton);
    // The list is handed back empty; FillEntries gives it its months.
    months = AddMonthList(bar, 120);
    hours = AddHoursLabel(bar, "Indica la duración total de los datos mostrados en la lista", false);
}

void DropDown(QToolButton* button, TPopupMenu* menu) {
    // The menu is the context object, so the connection ends with either the menu or the button.
    // The popup opens at the button's lower left corner, worked out at each click because the
    // window may have moved.
    QObject::connect(button, &QToolButton::clicked, menu, [button, menu] {
        const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
        menu->Popup(at.x(), at.y());
    });
}

void OnClick(QToolButton* button, const std::function<void()>& handler) {
    QObject::connect(button, &QToolButton::clicked, button, [handler] { TApplication::Guard(handler); });
}

void StackView(QWidget* frame, QToolBar* bar, QWidget* grid, QWidget* status) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // The stretch of 1 gives the grid the spare height, while the toolbar and the optional status
    // bar keep theirs.
    layout->addWidget(grid, 1);
    if (status) layout->addWidget(status);
}

void PrintViewGrid(QObject* owner, TStringGrid* grid, const std::string& title, bool landscape) {
    TCursorsMgr busy(crHourGlass);
    TGraphics graphics(owner, nullptr);
    if (landscape) graphics.SetOrientation(poLandscape);
    graphics.PrintGrid(title, grid);
}

void PrintLaidOutTable(QObject* owner, TStringGrid* grid, const std::string& title, bool landscape,
                       const std::function<TPrintedTable(const TTextWidth& width, int room)>& lay) {
    TCursorsMgr busy(crHourGlass);
    TGraphics graphics(owner, nullptr);
    if (landscape) graphics.SetOrientation(poLandscape);
    // The page must be prepared before `lay` is called, because the texts are measured with the
    // page's own canvas and the room is the width of its frame: edges at 100 and 900 leave 800.
    // Grid widths would not fit the paper.
    graphics.PreparePrint(title, grid);
    TCanvas* page = graphics.GetCanvas();
    const TRect frame = graphics.GetFrameRect();
    const TPrintedTable table =
        lay([page](const std::string& text) { return page->TextWidth(text); }, frame.Right - frame.Left);
    // Converted to unsigned, so `lay` must not return a negative width.
    graphics.SetColWidths(std::vector<unsigned>(table.Widths.begin(), table.Widths.end()));
    const uint8_t style = page->Font.Style;
    // Bold is added to the current style for the heading lines and the first header, then the
    // saved style is put back so that the rows print in normal weight.
    page->Font.Style = style | fsBold;
    for (const std::string& line : table.Heading)
        graphics.TextRect(0, 0, line);
    graphics.DrawRows(kSilver, 0xFFFFFF, table.Header);
    page->Font.Style = style;
    PrintRowsUnder(graphics, table.Header, table.Rows);
    graphics.EndPrint();
}
