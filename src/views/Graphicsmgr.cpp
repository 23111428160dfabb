/*
 * Prints grids and draws simple texts and shapes on a canvas. StartPrint opens the job, switches
 * to the printer's canvas and sets the frame; PreparePrint adds the title and scales the grid's
 * columns to the page. From there m_Line, the top of the next row, drives the layout: the row
 * functions draw at it and move it down, and iNewPage returns it to the top. PrintGrid prints cell
 * texts, while PrintPaintedGrid lets a callback paint the cells. The column widths are shared by
 * the whole process, so widths set by one object are used by the next.
 */
#include "Graphicsmgr.h"

#include <algorithm>
#include <cmath>

namespace {
// The printed column widths, shared by the whole process (one print at a time).
std::vector<unsigned> g_ColWidths;

constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
} // namespace

TGraphics::TGraphics(QObject* owner, TCanvas* canvas) : m_Owner(owner), m_Canvas(canvas) {}

TGraphics::~TGraphics() {
    // A job left open, for instance by a StartPrint without its EndPrint, is dropped rather than
    // printed in part.
    if (m_JobOpen) Printer()->Abort();
    m_Owner = nullptr;
    m_Canvas = nullptr;
}

void TGraphics::StartPrint() {
    TPrinter* printer = Printer();
    printer->BeginDoc();
    // Set after BeginDoc, so a failure to start leaves no job to abort.
    m_JobOpen = true;
    m_Canvas = printer->Canvas();
    int w = printer->PageWidth();
    int h = printer->PageHeight();
    bool landscape = printer->Orientation() == poLandscape;
    int mx = int(w * (landscape ? 0.05 : 0.08));
    int my = int(h * (landscape ? 0.06 : 0.07));
    // Bottom is the full page height, yet the page-end tests compare with Bottom - Top, which
    // leaves a lower margin as high as the upper one. An upright page of 1000 by 1400 gives
    // margins of 80 and 98, a frame from 80 to 920, and rows that end by 1302.
    m_Frame = TRect{mx, my, w - mx, h};
    m_Line = m_Frame.Top;
}

void TGraphics::EndPrint() {
    // Cleared first, so if EndDoc throws, neither iAbortJob nor the destructor aborts a job that
    // was already being closed.
    m_JobOpen = false;
    Printer()->EndDoc();
}

int TGraphics::iLineHeight() const {
    return m_Canvas ? m_Canvas->TextHeight("O") : 0;
}

void TGraphics::iSetBold(bool bold) {
    // Bold is one bit of the style, so italics or underlining from the grid's font survive both
    // changes.
    if (bold) m_Canvas->Font.Style |= fsBold;
    else m_Canvas->Font.Style &= uint8_t(~fsBold);
}

void TGraphics::PreparePrint(const std::string& title, TDrawGrid* grid) {
    // The title is the job's name and is set before BeginDoc; a job already running keeps its own.
    if (!Printer()->Printing()) Printer()->Title = title;
    StartPrint();
    m_Canvas->Font = grid->Font();
    // Needs the printer's canvas and font set just above. A line height of 30 gives a gap of 10,
    // so a row takes 40.
    m_Gap = short(iLineHeight() / 3);
    iSetBold(true);
    TextRect(0, 0, title);
    // TextRect has already moved past the title and one gap; this second gap sets the title apart
    // from the table.
    m_Line += m_Gap;
    iSetBold(false);

    double total = 0;
    for (int c = 0; c < grid->ColCount(); ++c) total += grid->ColWidths(c) + grid->GridLineWidth();
    // Columns of 100 and 200 with lines of 1 total 302; on a frame of 840 the scale is about 2.78
    // and the widths become 278 and 556. The fractions cut off and the share of the grid lines
    // leave room for the unit between printed columns. A grid without width gets 0 instead of a
    // division by zero.
    float scale = total > 0 ? float(m_Frame.Right - m_Frame.Left) / float(total) : 0.0f;
    g_ColWidths.clear();
    for (int c = 0; c < grid->ColCount(); ++c) g_ColWidths.push_back(unsigned(float(grid->ColWidths(c)) * scale));
}

std::vector<std::string> TGraphics::iRowTexts(TDrawGrid* grid, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < grid->ColCount(); ++c) texts.push_back(grid->CellText(c, row));
    return texts;
}

void TGraphics::iDrawHeader(const std::vector<std::string>& header, TColor brushColour, TColor penColour) {
    iSetBold(true);
    DrawRows(brushColour, penColour, header);
    iSetBold(false);
}

// The title is not repeated; callers that want the column headings draw them again.
void TGraphics::iNewPage() {
    Printer()->NewPage();
    m_Line = m_Frame.Top;
}

void TGraphics::PrintGrid(const std::string& title, TDrawGrid* grid) {
    try {
        PreparePrint(title, grid);
        int lineHeight = iLineHeight() + m_Gap;
        std::vector<std::string> header = iRowTexts(grid, 0);
        iDrawHeader(header, clSilver, clWhite);
        for (int r = 1; r < grid->RowCount(); ++r) {
            // With a page end of 1302 and rows of 40, a row starting at 1262 still fits and one at
            // 1263 opens a new page. The height equals what DrawRows adds to m_Line, so both must
            // change together.
            if (m_Frame.Bottom - m_Frame.Top < m_Line + lineHeight) {
                iNewPage();
                iDrawHeader(header, clSilver, clWhite);
            }
            DrawRows(clWhite, clBlack, iRowTexts(grid, r));
        }
        EndPrint();
    } catch (...) {
        iAbortJob();
        throw;
    }
}

void TGraphics::iAbortJob() {
    if (!m_JobOpen) return;
    // Cleared before the call so that the destructor does not abort a second time. After EndPrint
    // has begun this function does nothing.
    m_JobOpen = false;
    Printer()->Abort();
}

// Background first, then the callback, then the border, so the painting cannot cover the cell's
// outline. Colours and alignment are set again for each cell because the callback may change them.
void TGraphics::iPaintRow(TDrawGrid* grid, int row, int height, const TPaintCell& paint) {
    iSetBold(row < grid->FixedRows());
    for (int c = 0; c < grid->ColCount(); ++c) {
        TRect cell = GetColRect(c);
        cell.Bottom = cell.Top + height;
        m_Canvas->Brush.Clear = false;
        m_Canvas->Brush.Color = row < grid->FixedRows() || c < grid->FixedCols() ? clSilver : clWhite;
        m_Canvas->FillRect(cell);
        m_Canvas->Font.Color = clBlack;
        m_Canvas->Pen.Color = clBlack;
        m_Canvas->SetTextAlign(TA_LEFT | TA_TOP);
        paint(m_Canvas, c, row, cell);
        // A clear brush makes the rectangle an outline; a filled one would wipe out what the
        // callback painted.
        m_Canvas->Brush.Clear = true;
        m_Canvas->Pen.Color = clGray;
        m_Canvas->Rectangle(cell);
        m_Canvas->Brush.Clear = false;
    }
    iSetBold(false);
    // Moved after the last column, since GetColRect takes the top of the cells from m_Line.
    m_Line += height;
}

void TGraphics::PrintPaintedGrid(const std::string& title, TDrawGrid* grid, const TPaintCell& paint) {
    try {
        PreparePrint(title, grid);
        const int line = iLineHeight() + m_Gap;
        const int rows = grid->RowCount();
        // A page ends where ControlNewPage ends it.
        const int pageEnd = m_Frame.Bottom - m_Frame.Top;
        // The rows below the heading share what is left of the first page. With the page end at
        // 1302, m_Line at 150 and a line of 40, ten rows get 1112 / 10 = 111 each. Forty rows
        // would get 27, which the clamp raises to 40, so they run on to further pages; very few
        // rows stop at 160. A heading alone avoids the division by zero.
        const int shared = rows > 1 ? (pageEnd - m_Line - line) / (rows - 1) : line;
        const int height = std::clamp(shared, line, 4 * line);
        iPaintRow(grid, 0, line, paint);
        for (int r = 1; r < rows; ++r) {
            if (pageEnd < m_Line + height) {
                iNewPage();
                iPaintRow(grid, 0, line, paint);
            }
            iPaintRow(grid, r, height, paint);
        }
        EndPrint();
    } catch (...) {
        iAbortJob();
        throw;
    }
}

void TGraphics::SetFont(const TFont& font) {
    if (m_Canvas) m_Canvas->Font = font;
}

std::vector<unsigned> TGraphics::GetColWidths() {
    return g_ColWidths;
}

void TGraphics::SetColWidths(const std::vector<unsigned>& widths) {
    g_ColWidths = widths;
}

// Gives one column more room at the expense of the others, up to a third of the frame. It does not
// narrow a column, and an unknown index is ignored. Call it after PreparePrint, which sets the
// frame and rewrites the widths.
void TGraphics::WidenColumn(int column, unsigned width) {
    if (column < 0 || size_t(column) >= g_ColWidths.size()) return;
    unsigned total = 0;
    for (unsigned w : g_ColWidths) total += w;
    width = std::min(width, unsigned(std::max(0, m_Frame.Right - m_Frame.Left) / 3));
    unsigned& widened = g_ColWidths[size_t(column)];
    if (width <= widened) return;
    const unsigned others = total - widened;
    // With no width to take from other columns there is nothing to share, and the scale below
    // would divide by zero.
    if (others == 0) {
        widened = width;
        return;
    }
    // What the others keep: the row's width less the widened column, shared as they shared it.
    const double scale = double(total > width ? total - width : 0) / double(others);
    for (size_t c = 0; c < g_ColWidths.size(); ++c)
        if (c != size_t(column)) g_ColWidths[c] = unsigned(double(g_ColWidths[c]) * scale);
    widened = width;
}

// Follows the same steps as DrawRows, one unit between columns: with the frame at 80 and widths
// 278 and 556, column 0 runs from 80 to 358 and column 1 from 359 to 915. A column without a
// stored width counts as 0.
TRect TGraphics::GetColRect(int column) const {
    auto width = [](int c) { return c >= 0 && size_t(c) < g_ColWidths.size() ? int(g_ColWidths[size_t(c)]) : 0; };
    TRect r = m_Frame;
    r.Top = m_Line;
    r.Bottom = r.Top + iLineHeight() + m_Gap;
    r.Right = r.Left + width(0);
    for (int c = 1; c <= column; ++c) {
        r.Left = r.Right + 1;
        r.Right = r.Left + width(c);
    }
    return r;
}

void TGraphics::TextRect(int x, int y, const std::string& text) {
    // Clipped to the frame below the current line, so nothing printed above it is covered.
    TRect clip = m_Frame;
    clip.Top = std::max(m_Frame.Top, m_Line);
    m_Canvas->TextRect(clip, m_Frame.Left + x, m_Line + y, text);
    // The offset y counts in the advance too, so the next line starts below the text wherever it
    // was put.
    m_Line += y + iLineHeight() + m_Gap;
}

void TGraphics::DrawTextA(const TPoint& point, TColor colour, const std::string& text) {
    DrawPostText(short(TA_CENTER), point, colour, text);
}

void TGraphics::DrawPostText(short alignment, const TPoint& point, TColor colour, const std::string& text) {
    m_Canvas->Font.Color = colour;
    m_Canvas->SetTextAlign(unsigned(alignment));
    m_Canvas->TextOut(point.x, point.y, text);
}

void TGraphics::DrawRectangle(TColor colour, TRect rect) {
    m_Canvas->Brush.Color = colour;
    // Pen and brush share the colour, so the block shows no outline.
    m_Canvas->Pen.Color = colour;
    m_Canvas->Rectangle(rect);
}

void TGraphics::DrawRectangle(TColor fontColour, TColor backColour, TRect rect, const TPoint& point,
                              const std::string& text) {
    m_Canvas->Font.Color = fontColour;
    m_Canvas->Brush.Color = backColour;
    m_Canvas->SetTextAlign(TA_CENTER);
    // The fill starts one unit inside, leaving the cell's left and top lines visible; the text
    // point is the caller's and does not move.
    rect.Left += 1;
    rect.Top += 1;
    m_Canvas->TextRect(rect, point.x, point.y, text);
}

void TGraphics::DrawLeftText(TColor fontColour, TColor backColour, TRect rect, const std::string& text) {
    m_Canvas->Font.Color = fontColour;
    m_Canvas->Brush.Color = backColour;
    m_Canvas->SetTextAlign(TA_LEFT | TA_BOTTOM);
    // Taken before the inset, so the text starts 3 units from the cell's original left edge.
    int x = rect.Left + 3;
    rect.Left += 1;
    rect.Top += 1;
    m_Canvas->TextRect(rect, x, rect.Bottom - 1, text);
}

void TGraphics::DrawCircle(TColor fontColour, TColor backColour, TRect rect, const std::string& text) {
    m_Canvas->Font.Color = fontColour;
    m_Canvas->Brush.Color = backColour;
    m_Canvas->Pen.Color = backColour;
    m_Canvas->Ellipse(rect);
    m_Canvas->SetTextAlign(TA_CENTER);
    // Centred alignment makes x the middle of the text: a rectangle from 10 to 50 puts it at 30.
    m_Canvas->TextOut(rect.Left + (rect.Right - rect.Left) / 2, rect.Top + 2, text);
}

void TGraphics::DrawRows(TColor brushColour, TColor penColour, const std::vector<std::string>& texts) {
    DrawRows(brushColour, penColour, texts, g_ColWidths);
}

void TGraphics::DrawRows(TColor brushColour, TColor penColour, const std::vector<std::string>& texts,
                         const std::vector<unsigned>& widths) {
    int lineHeight = iLineHeight();
    TRect cell = m_Frame;
    cell.Top = m_Line;
    cell.Bottom = cell.Top + lineHeight + m_Gap;
    TColor oldBrush = m_Canvas->Brush.Color;
    TColor oldPen = m_Canvas->Pen.Color;
    m_Canvas->Brush.Color = brushColour;
    m_Canvas->Pen.Color = penColour;
    // Stops at the shorter list: texts without a width are not printed, and spare widths stay
    // blank.
    for (size_t i = 0; i < texts.size() && i < widths.size(); ++i) {
        cell.Right = cell.Left + int(widths[i]);
        m_Canvas->TextRect(cell, cell.Left + 2, cell.Top + 1, texts[i]);
        cell.Left = cell.Right + 1;
    }
    m_Canvas->Pen.Color = oldPen;
    m_Canvas->Brush.Color = oldBrush;
    // Moves down one row even when there was nothing to draw, so an empty list leaves a blank row.
    m_Line += lineHeight + m_Gap;
}

// Leaves a vertical space of height plus the gap. If it does not fit, the new page replaces it and
// printing goes on from the top without the space.
void TGraphics::ControlNewPage(int height) {
    int need = m_Gap + height;
    if (m_Frame.Bottom - m_Frame.Top < m_Line + need) iNewPage();
    else m_Line += need;
}

// Makes sure that one more row fits. Unlike the form taking a height it does not move m_Line when
// there is room; on a new page it draws the headings first.
void TGraphics::ControlNewPage(TColor brushColour, TColor penColour, const std::vector<std::string>& header) {
    int need = iLineHeight() + m_Gap;
    if (m_Frame.Bottom - m_Frame.Top >= m_Line + need) return;
    iNewPage();
    iDrawHeader(header, brushColour, penColour);
}

namespace {
// Shares a space in whole pixels: 100 among 3 gives 33, or 34 when rounded up. A grid too small
// for its fixed parts gives 0 instead of a negative size. The callers make sure that parts is at
// least 1.
int Fit(double space, int parts, bool ceiling) {
    double each = space / parts;
    return std::max(0, int(ceiling ? std::ceil(each) : each));
}
} // namespace

void TGraphics::TestResize(QObject*, TDrawGrid* grid) {
    int cols = grid->ColCount(), rows = grid->RowCount();
    if (cols >= 2) {
        int first = grid->ColWidths(0);
        // One pixel per column is kept for the grid lines: a width of 500, a first column of 80
        // and 5 columns give 415 / 4 = 103. The first width is saved before and written back
        // after, so the new default does not replace it.
        grid->SetDefaultColWidth(Fit(grid->Width() - first - cols, cols - 1, false));
        grid->SetColWidths(0, first);
    }
    if (rows >= 2) {
        int first = grid->RowHeights(0);
        grid->SetDefaultRowHeight(Fit(grid->Height() - first - rows, rows - 1, false));
        grid->SetRowHeights(0, first);
    }
    grid->Refresh();
}

void TGraphics::TestResizeWidth(QObject*, TDrawGrid* grid) {
    int cols = grid->ColCount();
    if (cols < 2) return;
    int first = grid->ColWidths(0);
    // Uses the client width, where TestResize uses the outer one, so the columns are fitted to the
    // inside of the grid.
    grid->SetDefaultColWidth(Fit(grid->ClientWidth() - first - cols, cols - 1, false));
    grid->SetColWidths(0, first);
    grid->Refresh();
}

void TGraphics::TestResizeWidth1(QObject*, TDrawGrid* grid) {
    int cols = grid->ColCount();
    if (cols < 3) return;
    int first = grid->ColWidths(0);
    int last = grid->ColWidths(cols - 1);
    // The first and last columns keep their widths and the middle ones share the rest, rounded up
    // so that no strip is left over: 355 among 3 gives 119 each, 2 pixels more than there is.
    // Fewer than 3 columns leave no middle to share, hence the early return.
    grid->SetDefaultColWidth(Fit(grid->ClientWidth() - first - last - cols, cols - 2, true));
    grid->SetColWidths(0, first);
    grid->SetColWidths(cols - 1, last);
    grid->Refresh();
}
