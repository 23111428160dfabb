// Drawing on a canvas and printing grids: boxes and circles with a text, texts placed by
// alignment, rows of cells, a grid printed page by page with its header row atop each page,
// and the routines that fit a grid's columns (and rows) to its size.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Controls.h"
#include "Grids.h"
#include "Printers.h"

class TGraphics {
public:
    TGraphics(QObject* owner, TCanvas* canvas);
    // A print job still open (a print that failed half-way) is aborted.
    ~TGraphics();
    TGraphics(const TGraphics&) = delete;
    TGraphics& operator=(const TGraphics&) = delete;

    // Starts the printer's document: the canvas becomes the printer's; the frame is the page
    // less its margins (left and right 8 %, top 7 %; landscape 5 % and 6 %), down to the page's
    // bottom; the current line is the frame's top.
    void StartPrint();
    void EndPrint();
    // Starts a grid print: the grid's font, the title in heavy type, the printed widths of
    // the columns scaled to the frame's width.
    void PreparePrint(const std::string& title, TDrawGrid* grid);
    // The whole grid, row 0 as the header repeated atop every page.
    void PrintGrid(const std::string& title, TDrawGrid* grid);
    // Paints one cell of a grid on the page: its column, its row and its place there.
    using TPaintCell = std::function<void(TCanvas* canvas, int col, int row, const TRect& rect)>;
    // The grid as it is painted on screen, by `paint` cell after cell: the title, then the rows
    // in the printed column widths, the fixed cells on silver and the others on white, each cell
    // outlined; the header row, in heavy type, atop every page. The rows after the header share
    // the rest of the first page as they share the grid's height on screen, each one to four
    // lines high.
    void PrintPaintedGrid(const std::string& title, TDrawGrid* grid, const TPaintCell& paint);

    void SetOrientation(TPrinterOrientation orientation) { Printer()->SetOrientation(orientation); }
    TCanvas* GetPrnCanvas() { return Printer()->Canvas(); }
    TRect GetFrameRect() const { return m_Frame; }
    TCanvas* GetCanvas() const { return m_Canvas; }
    int GetCurrentLine() const { return m_Line; }
    short GetLineGap() const { return m_Gap; }

    void SetFont(const TFont& font);
    // The printed column widths, shared by every TGraphics.
    static std::vector<unsigned> GetColWidths();
    // Sets the printed column widths (PreparePrint scales the grid's).
    static void SetColWidths(const std::vector<unsigned>& widths);
    // Makes the printed column at least `width` wide (up to a third of the frame), narrowing the
    // other columns in proportion so that the row keeps its width.
    void WidenColumn(int column, unsigned width);
    // A column's rectangle on the current line (a column past the list is empty).
    TRect GetColRect(int column) const;
    // Writes on the page, (x, y) from the frame's left and the current line, and moves down.
    void TextRect(int x, int y, const std::string& text);

    void DrawTextA(const TPoint& point, TColor colour, const std::string& text);
    void DrawPostText(short alignment, const TPoint& point, TColor colour, const std::string& text);
    void DrawRectangle(TColor colour, TRect rect);
    void DrawRectangle(TColor fontColour, TColor backColour, TRect rect, const TPoint& point, const std::string& text);
    void DrawLeftText(TColor fontColour, TColor backColour, TRect rect, const std::string& text);
    void DrawCircle(TColor fontColour, TColor backColour, TRect rect, const std::string& text);

    // One line of cells; texts beyond the widths are not drawn.
    void DrawRows(TColor brushColour, TColor penColour, const std::vector<std::string>& texts);
    void DrawRows(TColor brushColour, TColor penColour, const std::vector<std::string>& texts,
                  const std::vector<unsigned>& widths);

    // Breaks the page when a block of `height` does not fit, else moves down by it.
    void ControlNewPage(int height);
    // Breaks the page when one more line does not fit, printing `header` atop the new page.
    void ControlNewPage(TColor brushColour, TColor penColour, const std::vector<std::string>& header);

    // Fit a grid's columns (and rows) to its size; a grid with too few columns (rows) is left
    // as it is.
    static void TestResize(QObject* owner, TDrawGrid* grid);
    static void TestResizeWidth(QObject* owner, TDrawGrid* grid);
    static void TestResizeWidth1(QObject* owner, TDrawGrid* grid);

private:
    int iLineHeight() const; // height of "O"
    void iNewPage();
    void iSetBold(bool bold);
    void iDrawHeader(const std::vector<std::string>& header, TColor brushColour, TColor penColour);
    void iPaintRow(TDrawGrid* grid, int row, int height, const TPaintCell& paint);
    void iAbortJob();
    static std::vector<std::string> iRowTexts(TDrawGrid* grid, int row);

    QObject* m_Owner;
    TCanvas* m_Canvas;
    TRect m_Frame;
    int m_Line = 0;
    short m_Gap = 3;
    bool m_JobOpen = false;
};
