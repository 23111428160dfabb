// What the point views' frames share on the screen: the look of their grids and toolbars, and
// the copy of a computed cell table into a string grid.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QStyle>

#include "Grids.h"
#include "Pointslayout.h"
#include "Reportslayout.h"

class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;

constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clInactiveCaptionText = 0xC8D0D4;

// Tahoma 8, the fixed colour of the views, the given colour, default widths and options.
void StyleViewGrid(TStringGrid* grid, const std::string& name, TColor color, int colWidth, unsigned options,
                   const std::string& hint);
// Every cell of the grid, texts and objects, from the table; the grid takes its counts.
void FillGrid(TStringGrid* grid, const TCellTable& cells);
// A flat toolbar at the top of a frame.
QToolBar* MakeViewToolBar(QWidget* parent);
QToolButton* AddToolButton(QToolBar* bar, const std::string& name, const std::string& hint, QStyle::StandardPixmap icon,
                           bool checkable = false);
QComboBox* AddMonthList(QToolBar* bar, int width);
QLabel* AddHoursLabel(QToolBar* bar, const std::string& hint, bool bold);
// The entries of a drop-down list, each with its number.
void FillEntries(QComboBox* list, const std::vector<TListEntry>& entries);
// Selects the entry of that number (none when no entry has it) without raising its change.
void SelectEntry(QComboBox* list, int64_t value);

class TGraphics;
class TPopupMenu;
class TMenuItem;

// The four check items that choose the text lines of the points shown: the point's type, its
// start and duration, its hours, its post (not checked). Each calls `click` with itself.
std::vector<TMenuItem*> AddLinesItems(TPopupMenu* menu, const std::function<void(TMenuItem*)>& click,
                                     TMenuItem*& pointType, TMenuItem*& durInterval, TMenuItem*& interval,
                                     TMenuItem*& activity);
// Which of the menu's items are checked, in order.
std::vector<bool> CheckedItems(const std::vector<TMenuItem*>& items);
// The height of a text line on the grid: "O" high, and 30 % more.
int GridLineHeight(TStringGrid* grid);
// The least width that shows whole every text of the columns first to last (their title row
// included): the widest text with its 2-pixel inset on both sides; never below `least`.
int WidestColumnText(TStringGrid* grid, int first, int last, int least);
// Widens each column that is narrower than its title and texts (with the same insets); a text
// counts as at most forty letters wide (the title always whole). No column is made narrower.
void WidenColumnsToTexts(TStringGrid* grid);
// Row heights for the checked lines.
void SetLinesHeight(TStringGrid* grid, int lineHeight, const std::vector<TMenuItem*>& items);
// Writes the lines down a cell, one line high each, 4 pixels from its left; answers how many.
int DrawCellLines(TCanvas* canvas, const TRect& cell, const std::vector<std::string>& lines, int lineHeight);
// Prints a report's lines under its header row: landscape, the title, the header, then each
// line, breaking the page (the header again, in heavy type) when one more does not fit.
void PrintReportLines(TGraphics& graphics, const std::string& title, TStringGrid* grid,
                      const std::vector<std::vector<std::string>>& lines);
// The five navigation buttons of the reports (first, previous, current, next, last); a click
// calls `step` with the button's place (0 first ... 4 last).
void AddStepButtons(QToolBar* bar, const std::vector<std::string>& hints, QToolButton*& first, QToolButton*& previous,
                    QToolButton*& current, QToolButton*& next, QToolButton*& last, const std::function<void(int)>& step);
// Check buttons of which one is down, the first at start.
void GroupButtons(QObject* owner, const std::vector<QToolButton*>& buttons);
// The rest of a point view's toolbar: the first, centre and last buttons (with their hints),
// printing, the list of months or periods and the hours label.
void AddViewTools(QToolBar* bar, const std::string (&hints)[3], QToolButton*& first, QToolButton*& center,
                  QToolButton*& last, QToolButton*& print, QComboBox*& months, QLabel*& hours);
// The button drops the menu down under itself.
void DropDown(QToolButton* button, TPopupMenu* menu);
// Runs `handler` on each click, so that its failure is handled and the window stays usable.
void OnClick(QToolButton* button, const std::function<void()>& handler);
// The toolbar over the grid, and under them a status bar when given.
void StackView(QWidget* frame, QToolBar* bar, QWidget* grid, QWidget* status = nullptr);
// Prints the grid's texts with the title, landscape when asked, under the hourglass.
void PrintViewGrid(QObject* owner, TStringGrid* grid, const std::string& title, bool landscape = false);
// Prints a table laid out for the page under the grid's title, landscape when asked, under the
// hourglass: `lay` lays it out from the widths of texts at the page's font (the grid's) and the
// page's width; then the heading lines in heavy type, the header row in heavy type on silver (again
// atop each new page) and the rows.
void PrintLaidOutTable(QObject* owner, TStringGrid* grid, const std::string& title, bool landscape,
                       const std::function<TPrintedTable(const TTextWidth& width, int room)>& lay);
