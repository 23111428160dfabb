// What the point views' frames share on the screen: the look of their grids and toolbars, and
// the copy of a computed cell table into a string grid.
#pragma once

#include <string>
#include <vector>

#include <QStyle>

#include "Grids.h"
#include "Pointslayout.h"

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
