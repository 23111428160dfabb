// How the Gantt looks on screen and on paper: the corner, the header labels with their time
// grid, the names with their link, the boxes with their codes and shadows, the guide lines and
// today's column; and the print command that lays the current page on the printer.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Boxcolors.h"
#include "Canvas.h"
#include "Ganttgrid.h"
#include "Ganttmgr.h"
#include "Graphicsmgr.h"
#include "Tcursorsmgr.h"

namespace {

constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kGrey = 0x808080;
constexpr TColor kWhite = 0xFFFFFF;
// Colours keep blue in the high byte and red in the low one, so 0xFF0000 is blue here, not red.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kBlack = 0x000000;

// The font one size smaller for as long as it lives.
class TSmallerFont {
public:
    // The size is saved before it is lowered, because m_Size is initialised ahead of the
    // constructor's body. The destructor puts it back, so a block around the object sets how long
    // the smaller font lasts.
    explicit TSmallerFont(TCanvas* canvas) : m_Canvas(canvas), m_Size(canvas->Font.Size) { --canvas->Font.Size; }
    ~TSmallerFont() { m_Canvas->Font.Size = m_Size; }

private:
    TCanvas* m_Canvas;
    int m_Size;
};

// A rectangle one pixel wider on each side.
TRect Inflated(const TRect& r) {
    // Gives back the pixel that OnDrawCell takes off each side: a cell cut to 10..110 becomes
    // 9..111 again, the full width the time division needs.
    return TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
}

} // namespace

void TGanttMgr::iLine(TCanvas* canvas, int x1, int y1, int x2, int y2, TColor colour) {
    canvas->Pen.Color = colour;
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// Grid coordinates include the header row and the names column, while the drawing methods count
// from the first data cell, hence the - 1. Row 0 is tested first, so the corner cell reaches
// DrawTitleCol with column -1.
void TGanttMgr::OnDrawCell(int col, int row, TRect& rect, unsigned) {
    TCanvas* canvas = m_Grid ? m_Grid->Canvas() : nullptr;
    if (!m_Enabled || !canvas) return;
    TGanttRect r(rect);
    r.Deflate(1);
    if (row == 0)
        DrawTitleCol(canvas, col - 1, r);
    else if (col == 0)
        evDrawLeftFixedCol(canvas, row - 1, r);
    else
        DrawBoxes(canvas, col - 1, row - 1, r);
}

void TGanttMgr::DrawTitleCol(TCanvas* canvas, int column, TGanttRect& r) {
    // Column -1 is the corner. The alignment goes back to left and top after each centred text,
    // because the other drawing steps give their x as a left edge.
    if (column < 0) {
        canvas->SetTextAlign(TA_CENTER | TA_TOP);
        canvas->TextRect(r.Rect, r.MidX, r.Rect.Top, s_CornerTitle);
        canvas->SetTextAlign(TA_LEFT | TA_TOP);
        return;
    }
    if (m_CellsList.empty()) return;
    const TRect full = Inflated(r.Rect);
    // The division is worked out again from the width the cell has now, before iDrawTimeGrid below
    // asks TimeDivision for it. The list is indexed one higher than the data column, so column 0
    // writes entry 1; a column past its end is skipped.
    if (static_cast<size_t>(column + 1) < m_TimeDivisions.size())
        m_TimeDivisions[static_cast<size_t>(column + 1)] = iTimeDivision(full.Right - full.Left, full.Left);
    // Every view names its columns (the day, or the week) on the first line.
    const std::string label = ColumnLabel(column, full.Right - full.Left);
    // A cell 25 pixels wide still gets its label centred. At 24 or less it starts at the left edge
    // in the smaller font, so that a cut label keeps its beginning.
    if (full.Right - full.Left > 24) {
        canvas->SetTextAlign(TA_CENTER | TA_TOP);
        canvas->TextRect(r.Rect, r.MidX, r.Rect.Top, label);
        canvas->SetTextAlign(TA_LEFT | TA_TOP);
    } else {
        TSmallerFont smaller(canvas);
        canvas->TextRect(r.Rect, r.Rect.Left + 2, r.Rect.Top, label);
    }
    if (HoursInHeader()) iDrawTimeGrid(canvas, column, true, r);
}

// Draws a label for each division and a grey and white line pair between them. With First 0 and
// Last 3, the loop writes labels 0, 1 and 2, each followed by a line, and the last label is
// written after it, with no line at its right. With twoLines the grid starts one text line lower,
// leaving the first line to the column's name.
void TGanttMgr::iDrawTimeGrid(TCanvas* canvas, int column, bool twoLines, const TGanttRect& r) {
    const TGanttTimeDivision& d = TimeDivision(column);
    const int top = r.Rect.Top + (twoLines ? m_RowHeight : 1);
    const int bottom = r.Rect.Bottom - 2;
    const int textY = top + 1;
    int x = static_cast<int>(d.Left);
    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    {
        TSmallerFont smaller(canvas);
        for (int i = d.First; i < d.Last; ++i) {
            canvas->TextOut(x + 3, textY, iGetCharToShow(i * static_cast<double>(d.UnitsPerDivision)));
            // The position is cut to a whole pixel at every step: from 100 with 12.5 pixels per
            // division it goes 112, 124, 136. iDrawGuideLines steps in the same way, so its lines
            // fall under these; change both together.
            x = static_cast<int>(x + d.PixelsPerDivision);
            iLine(canvas, x, top, x, bottom, kGrey);
            iLine(canvas, x + 1, top, x + 1, bottom, kWhite);
        }
        canvas->TextOut(x + 3, textY, iGetCharToShow(d.Last * static_cast<double>(d.UnitsPerDivision)));
    }
    if (twoLines) {
        iLine(canvas, r.Rect.Left + 2, textY - 2, r.Rect.Right - 2, textY - 2, kGrey);
        iLine(canvas, r.Rect.Left + 2, textY - 1, r.Rect.Right - 2, textY - 1, kWhite);
    }
    canvas->Pen.Color = kBlack;
}

void TGanttMgr::evDrawLeftFixedCol(TCanvas* canvas, int row, TGanttRect& r) {
    TBasicPointMgr* resource = row < 0 ? nullptr : LinkResource(static_cast<unsigned>(row));
    if (!resource) return;
    s_Scratch = resource->GetStrings(); // the manager's storage is shared
    if (s_Scratch.empty()) return;
    // Centres the block of lines around TextY. With TextY 40, three lines and a row height of 16,
    // top is 40 - 2 * 16 / 2 = 24, and the lines start at 24, 40 and 56. A block too tall for the
    // cell starts just under its top edge instead.
    int top = r.TextY - static_cast<int>(s_Scratch.size() - 1) * m_RowHeight / 2;
    if (top <= r.Rect.Top) top = r.Rect.Top + 1;
    // Lines after the first are drawn only where they fit whole: a half line reads as a fault.
    for (size_t i = 0; i < s_Scratch.size() && (i == 0 || top + m_RowHeight <= r.Rect.Bottom + 1);
         ++i, top += m_RowHeight) {
        // Only the first line looks like a link, and its rectangle is kept in the resource at
        // every drawing, so m_Rect follows the name when rows move. Colour and underline are
        // undone after the text, or the following lines would take them too.
        if (i == 0) {
            canvas->Font.Color = kBlue;
            canvas->Font.Style |= fsUnderline;
            resource->m_Rect = TRect{r.Rect.Left, top, r.Rect.Right, top + m_RowHeight};
        }
        canvas->TextRect(TRect{r.Rect.Left, top, r.Rect.Right, r.Rect.Bottom}, r.Rect.Left + 2, top, s_Scratch[i]);
        if (i == 0) {
            canvas->Font.Color = kBlack;
            canvas->Font.Style &= static_cast<uint8_t>(~fsUnderline);
        }
    }
}

void TGanttMgr::DrawBoxes(TCanvas* canvas, int column, int row, TGanttRect& r) {
    if (m_CellsList.empty() || column < 0 || static_cast<size_t>(column) >= m_CellsList.size()) return;
    const TFecha day = m_CellsList[static_cast<size_t>(column)].Start;
    // Today's background is filled before the boxes, which would otherwise be painted over.
    if (m_ModeView >= 2 && day.Date() == m_Today.Date()) {
        canvas->Brush.Color = kSilver;
        canvas->FillRect(r.Rect);
    }
    const TBasicPointMgr* resource = row < 0 ? nullptr : LinkResource(static_cast<unsigned>(row));
    const TPointList points = PointsInCell(resource, column);
    if (!points.empty()) {
        // Without proportional boxes, the points of a cell are stacked in equal slices. A cell
        // from 0 to 60 with three points gives slices of 20: the first area is 0 to 20, and the
        // next starts one pixel below it, 21 to 41.
        const double slice = static_cast<double>(r.Rect.Bottom - r.Rect.Top) / static_cast<double>(points.size());
        TRect area = r.Rect;
        if (!m_ProportionalBoxes) area.Bottom = static_cast<int>(area.Top + slice);
        // Boxes are placed from the start of the first cell shown, not of this cell: origin is
        // that moment, x0 its pixel, and scale the pixels per minute. All columns must use the
        // same three values, or a box spanning several days would not join up.
        TFecha origin = m_CellsList.front().Start;
        int x0 = m_Printing ? m_OriginX : iPageOriginX();
        double scale = m_PixelsPerMinute;
        for (TBasicPoint* point : points) {
            auto* box = dynamic_cast<TBasicBox*>(point);
            if (!box || !IsVisibleType(box->GetType())) continue;
            // The place is worked out on the box itself, which keeps it as its place on screen.
            // PrintBoxes uses a copy for this reason.
            const TRect b = m_ProportionalBoxes ? box->CalculateBox(area, origin, x0, scale)
                                                : box->CalculateFullBox(area, origin, x0, scale);
            canvas->Brush.Color = box->GetColor();
            if (m_ShowTexts) {
                TSmallerFont smaller(canvas);
                canvas->Font.Color = LabelColorOn(box->GetColor());
                canvas->TextRect(b, b.Left + 2, TGanttRect(b).TextY, box->GetCode());
            } else {
                canvas->FillRect(b);
            }
            // The shadow runs along the bottom edge and up the right one, one pixel inside the
            // box, so it has to be drawn after the box is filled.
            canvas->Pen.Color = box->Get3DColor();
            canvas->MoveTo(b.Left, b.Bottom - 1);
            canvas->LineTo(b.Right - 1, b.Bottom - 1);
            canvas->LineTo(b.Right - 1, b.Top);
            if (!m_ProportionalBoxes) {
                area.Top = area.Bottom + 1;
                area.Bottom = static_cast<int>(area.Top + slice);
            }
        }
        canvas->Font.Color = kBlack;
    }
    // Guide lines come last, so they stay visible across the boxes.
    if (m_ShowLinesV || m_ShowLinesH) iDrawGuideLines(canvas, column, r);
}

void TGanttMgr::iDrawGuideLines(TCanvas* canvas, int column, const TGanttRect& r) {
    if (m_ShowLinesV) {
        const TGanttTimeDivision& d = TimeDivision(column);
        int x = static_cast<int>(d.Left);
        // The loop includes Last, one step more than the header's grid: with First 0 and Last 3 it
        // draws four lines, the fourth closing the last division.
        for (int i = d.First; i <= d.Last; ++i) {
            x = static_cast<int>(x + d.PixelsPerDivision);
            iLine(canvas, x, r.Rect.Top, x, r.Rect.Bottom, kGrey);
        }
    }
    if (m_ShowLinesH) iLine(canvas, r.Rect.Left, r.Rect.Bottom, r.Rect.Right, r.Rect.Bottom, kGrey);
    canvas->Pen.Color = kBlack;
}

// --- Printing ------------------------------------------------------------------------------

void TGanttMgr::StartPrint(TCanvas* printerCanvas, const std::vector<unsigned>& widths, const TRect& frame) {
    // The screen values are saved only on the first call. A second call before EndPrint would
    // otherwise save paper values over them, and the screen could not be restored.
    if (!m_Printing) {
        m_ScreenPixelsPerMinute = m_PixelsPerMinute;
        m_ScreenOriginX = m_OriginX;
        m_ScreenRowHeight = m_RowHeight;
        m_ScreenCells = m_CellsList;
    }
    m_Printing = true;
    // The first day column gives the scale: 144 pixels for one day per cell make 144 / 1440 = 0.1
    // pixels per minute. Without a day column the scale is 0, and PrintBoxes then prints no boxes.
    m_PixelsPerMinute = widths.size() > 1 ? widths[1] / (DaysPerCell() * 1440.0) : 0.0;
    m_OriginX = static_cast<int>(widths.empty() ? 0 : widths[0]) + frame.Left;
    m_RowHeight = static_cast<short>(printerCanvas->TextHeight("O") + 2);
    // The half height is static, shared by all managers, so it must be set again whenever
    // m_RowHeight changes, here and in EndPrint.
    s_HalfRowHeight = static_cast<short>(m_RowHeight / 2);
}

// The screen metrics come back as they were before printing, whatever happened on paper.
void TGanttMgr::EndPrint() {
    // Without this test, a call outside printing would replace the cells and metrics on screen
    // with whatever the saved fields hold.
    if (!m_Printing) return;
    m_Printing = false;
    m_PixelsPerMinute = m_ScreenPixelsPerMinute;
    m_OriginX = m_ScreenOriginX;
    m_RowHeight = m_ScreenRowHeight;
    s_HalfRowHeight = static_cast<short>(m_RowHeight / 2);
    m_CellsList = std::move(m_ScreenCells);
    m_ScreenCells.clear();
}

void TGanttMgr::PrintCells(const RutinasFecha::TFechasPairList& cells) {
    // Replacing the cells is allowed only while printing, when StartPrint has put the screen's
    // list aside for EndPrint to bring back. The scale stays as it was, so all blocks print days
    // of equal width.
    if (m_Printing) m_CellsList = cells;
}

void TGanttMgr::PrintTitleCol(TCanvas* canvas, int column, TGanttRect& r) {
    const TColor brush = canvas->Brush.Color;
    canvas->Brush.Color = kSilver;
    canvas->Font.Style |= fsBold;
    if (column < 0) {
        canvas->TextRect(r.Rect, r.Rect.Left + 2, r.Rect.Top + 2, s_CornerTitle);
    } else if (static_cast<size_t>(column) < m_CellsList.size()) {
        canvas->SetTextAlign(TA_CENTER | TA_TOP);
        canvas->TextRect(r.Rect, r.MidX, r.Rect.Top + 2, m_CellsList[static_cast<size_t>(column)].ShortLabel);
        canvas->SetTextAlign(TA_LEFT | TA_TOP);
    }
    canvas->Brush.Color = brush;
    canvas->Font.Style &= static_cast<uint8_t>(~fsBold);
}

void TGanttMgr::PrintLeftFixedCol(TCanvas* canvas, int row, TGanttRect& r) {
    TBasicPointMgr* resource = row < 0 ? nullptr : LinkResource(static_cast<unsigned>(row));
    if (!resource) return;
    // Paper gets just the first text, on one line. FitNamesOnPaper measures that same text, so the
    // two must change together.
    const std::vector<std::string> texts = resource->GetStrings();
    if (texts.empty()) return;
    const TColor brush = canvas->Brush.Color;
    canvas->Brush.Color = kSilver;
    canvas->TextRect(r.Rect, r.Rect.Left + 2, r.Rect.Top, texts[0]);
    canvas->Brush.Color = brush;
}

void TGanttMgr::PrintBoxes(TCanvas* canvas, int column, int row, TGanttRect& r) {
    if (m_CellsList.empty() || column < 0 || static_cast<size_t>(column) >= m_CellsList.size()) return;
    const TFecha day = m_CellsList[static_cast<size_t>(column)].Start;
    const TColor brush = canvas->Brush.Color;
    if (day.Date() == m_Today.Date()) {
        canvas->Brush.Color = kSilver;
        canvas->FillRect(r.Rect);
        canvas->Brush.Color = brush;
    }
    const TBasicPointMgr* resource = row < 0 ? nullptr : LinkResource(static_cast<unsigned>(row));
    if (!resource || m_PixelsPerMinute <= 0) return;
    TFecha origin = m_CellsList.front().Start;
    int x0 = m_OriginX;
    double scale = m_PixelsPerMinute;
    for (TBasicPoint* point : PointsDay(resource, day)) {
        auto* box = dynamic_cast<TBasicBox*>(point);
        if (!box || !IsVisibleType(box->GetType())) continue;
        // Paper places are worked out on a copy: the box keeps its place on screen.
        TBasicBox paper(box);
        TRect b = m_ProportionalBoxes ? paper.CalculateBox(r.Rect, origin, x0, scale) : r.Rect;
        // Paper is not clipped to the cell as the screen is: each day shows its own part.
        b.Left = std::max(b.Left, r.Rect.Left);
        // A box from 150 to 260 in a day column from 100 to 200 prints here as 150 to 200; the
        // next day's column prints its own share. A box with nothing left inside the column is
        // skipped below.
        b.Right = std::min(b.Right, r.Rect.Right);
        if (b.Right <= b.Left) continue;
        canvas->Brush.Color = box->GetColor();
        canvas->Font.Color = LabelColorOn(box->GetColor());
        canvas->TextRect(b, b.Left + 2, TGanttRect(b).TextY, box->GetCode());
    }
    canvas->Font.Color = kBlack;
    canvas->Brush.Color = brush;
}

// --- The print command ---------------------------------------------------------------------

namespace {

// The names' column on paper holds the corner title, in heavy type, and every name printed in it
// whole, each 2 pixels in with as much to spare.
void FitNamesOnPaper(TGraphics& graphics, TGanttMgr* gantt, TCanvas* canvas) {
    const uint8_t style = canvas->Font.Style;
    // Each text is measured in the weight it is printed with: the corner title bold, as in
    // PrintTitleCol, and the names not bold. The canvas gets its own style back afterwards.
    canvas->Font.Style = style | fsBold;
    int widest = canvas->TextWidth(TGanttMgr::CornerTitle());
    canvas->Font.Style = style & static_cast<uint8_t>(~fsBold);
    for (unsigned r = 0; r < gantt->Count(); ++r)
        if (TBasicPointMgr* resource = gantt->LinkResource(r))
            if (const std::vector<std::string> texts = resource->GetStrings(); !texts.empty())
                widest = std::max(widest, canvas->TextWidth(texts[0]));
    canvas->Font.Style = style;
    graphics.WidenColumn(0, static_cast<unsigned>(widest + 4));
}

} // namespace

void PrintGantt(TGanttMgr* gantt, TGanttGrid* grid, const std::string& caption, const std::string& interval) {
    TCursorsMgr wait(crHourGlass);
    const std::string title = caption + "  -  " + interval;
    TGraphics graphics(grid, nullptr);
    graphics.SetOrientation(poLandscape);
    graphics.PreparePrint(title, grid);
    TCanvas* canvas = graphics.GetPrnCanvas();
    // The names column must be fitted before the column widths are read below, since the day
    // columns get what it leaves.
    FitNamesOnPaper(graphics, gantt, canvas);
    const TRect frame = graphics.GetFrameRect();
    const std::vector<RutinasFecha::TFechasPairList> blocks = gantt->PrintBlocks();
    // The names column holds its texts; the day columns share the rest of the paper's width, as
    // many as the widest block holds.
    std::vector<unsigned> widths = TGraphics::GetColWidths();
    size_t most = 0;
    for (const auto& block : blocks) most = std::max(most, block.size());
    if (most > 0 && !widths.empty()) {
        const unsigned names = widths[0];
        // With a frame 1000 pixels wide, names of 190 and nine days, each day gets 810 / 9 - 1 =
        // 89 pixels, the 1 being the gap between columns. If the names take more than the frame,
        // the width becomes 0 rather than negative. names is kept apart because assign overwrites
        // entry 0.
        const int each = (frame.Right - frame.Left - int(names)) / int(most) - 1;
        widths.assign(most + 1, unsigned(std::max(0, each)));
        widths[0] = names;
    }
    // A column's rectangle on the current line, the columns one pixel apart (the page on screen:
    // the grid's columns as they print).
    auto colRect = [&](int column) {
        // Without blocks the grid's own columns are used. Otherwise the rectangles are chained
        // from the names column: if that ends at 100 and days are 89 wide, they run 101 to 190,
        // then 191 to 280.
        if (blocks.empty()) return graphics.GetColRect(column);
        TRect r = graphics.GetColRect(0);
        for (int c = 1; c <= column; ++c) {
            r.Left = r.Right + 1;
            r.Right = r.Left + (size_t(c) < widths.size() ? int(widths[size_t(c)]) : 0);
        }
        return r;
    };
    // The widths must be final by now, because StartPrint takes scale and origin from them. From
    // here on, every way out has to pass through the manager's EndPrint.
    gantt->StartPrint(canvas, widths, frame);
    try {
        const int gap = static_cast<int>(canvas->TextHeight("O") * 0.1);
        const int lineHeight = canvas->TextHeight("O");
        auto printRows = [&](int columns) {
            for (int r = 0; r < grid->RowCount(); ++r) {
                for (int c = 0; c < columns; ++c) {
                    TGanttRect cell(colRect(c));
                    if (r == 0) {
                        gantt->PrintTitleCol(canvas, c - 1, cell);
                    } else if (c == 0) {
                        gantt->PrintLeftFixedCol(canvas, r - 1, cell);
                    } else {
                        cell.Deflate(gap);
                        gantt->PrintBoxes(canvas, c - 1, r - 1, cell);
                    }
                }
                // The line moves on only after all cells of the row are printed, since colRect
                // places them on the current line.
                graphics.ControlNewPage(lineHeight);
            }
        };
        if (blocks.empty()) printRows(grid->ColCount());
        for (size_t b = 0; b < blocks.size(); ++b) {
            // Each further block of days starts a sheet of its own.
            if (b > 0 && graphics.GetCurrentLine() > frame.Top) graphics.ControlNewPage(frame.Bottom - frame.Top);
            // The block's cells must be in place before its rows are printed, because titles and
            // boxes look up their day in them. The extra column is the names: a block of five days
            // prints six columns, and the header row is printed again for each block.
            gantt->PrintCells(blocks[b]);
            printRows(int(blocks[b].size()) + 1);
        }
    } catch (...) {
        // A failure on paper must not leave the window drawing with paper metrics, so they are put
        // back before the error goes on to the caller.
        gantt->EndPrint();
        throw;
    }
    gantt->EndPrint();
    graphics.EndPrint();
}
