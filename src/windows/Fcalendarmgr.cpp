/*
 * Puts the month laid out by the base class on screen: in the caption label, the grid's cells and,
 * on request, a table of the same points. iMonthShown pushes a new layout into all three,
 * GridDrawCell paints one cell straight from that layout, and GridMouseUp turns a click into a
 * cell for the base class to act on. The widgets are held by QPointer, so one destroyed by its
 * owner reads null.
 */
#include "Fcalendarmgr.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>

#include "Frmpointsviewer.h"

TCalendarViewMgr::TCalendarViewMgr(QLabel* caption, TStringGrid* grid, TCyclePointMgr* points)
    : TCalendarViewCore(points), m_Caption(caption), m_Grid(grid) {}

TCalendarViewMgr::~TCalendarViewMgr() {
    if (m_Table) {
        m_Table->SetSection(m_Section);
        delete m_Table.data();
    }
}

void TCalendarViewMgr::ShowTable(QWidget* host, bool show) {
    // Both branches look at m_Table, so asking twice for the same state changes nothing.
    if (show && !m_Table) {
        m_Table = TPointsViewer::Execute(host, PointMgr(), Filter());
        m_Table->SetSection(m_Section);
        m_Table->LoadConfig();
        m_Table->Refresh();
    } else if (!show && m_Table) {
        m_Table->SetSection(m_Section);
        delete m_Table.data();
    }
}

void TCalendarViewMgr::iMonthShown() {
    if (m_Caption) m_Caption->setText(ToQ(Layout().Caption));
    if (m_Grid) {
        for (int col = 0; col < CalendarCols; ++col)
            for (int row = 0; row < CalendarRows; ++row)
                m_Grid->SetCells(col, row, Layout().Text[size_t(col)][size_t(row)]);
        // Column 0 holds headings, so without a current column above 0 the grid's selection stays
        // where it is.
        if (CurrentCol() > 0) {
            m_Grid->SetCol(CurrentCol());
            m_Grid->SetRow(CurrentRow());
        }
        m_Grid->Refresh();
    }
    if (m_Table) {
        m_Table->SetParams(PointMgr(), Filter());
        // The table follows the grid's month; its own month list is disabled so that the two
        // cannot drift apart.
        m_Table->Show(static_cast<short>(CurrentDate().Month()));
        m_Table->cbMonthList->setEnabled(false);
    }
}

void TCalendarViewMgr::GridDrawCell(int col, int row, const TRect& rect) {
    if (!m_Grid) return;
    TCanvas* canvas = m_Grid->Canvas();
    const std::string& text = Layout().Text[size_t(col)][size_t(row)];
    if (row == 0 || col == 0) {
        canvas->Brush.Color = 0xE0E0E0; // the inactive caption text colour
        canvas->FillRect(rect);
        canvas->Brush.Clear = true;
        canvas->Font.Color = row == 0 ? CalendarNavy : CalendarMaroon;
        const int x = (rect.Left + rect.Right - canvas->TextWidth(text)) / 2;
        // For a cell from 10 to 30 and a text 13 high, y is 10 + (20 - 13 - 1) / 2 = 13.
        const int y = rect.Top + (rect.Bottom - rect.Top - canvas->TextHeight("H") - 1) / 2;
        canvas->TextOut(x, y, text);
        canvas->Brush.Clear = false;
        return;
    }
    if (!Layout().Dated(col, row)) {
        canvas->Brush.Color = CalendarCream;
        canvas->FillRect(rect);
        return;
    }
    const TFecha day = Layout().At(col, row);
    TDayPaint paint = PaintDay(PointMgr(), day, IsSelected(day), rect);
    // The reduction is relative, so the size found here is put back at the end; the texts must be
    // measured after it, with the font they are drawn in.
    const int size = canvas->Font.Size;
    canvas->Font.Size = size - 1;
    const int lineHeight = canvas->TextHeight("H");
    // A stripe lower than the line still reads its code while it holds the capitals and what
    // hangs below the line.
    const QFontMetrics metrics(ToQFont(canvas->Font));
    LayDayTexts(paint, rect, [canvas](const std::string& text) { return canvas->TextWidth(text); }, lineHeight,
                metrics.capHeight() + metrics.descent() + 1);
    canvas->Brush.Color = paint.Background;
    canvas->FillRect(rect);
    canvas->Brush.Clear = true;
    for (const TDayStripe& stripe : paint.Stripes) {
        canvas->Brush.Clear = false;
        canvas->Brush.Color = stripe.Color;
        canvas->FillRect(stripe.Rect);
        canvas->Brush.Clear = true;
        canvas->Font.Color = stripe.CodeColor;
        // The line's foot on the stripe's, cut to the stripe.
        if (!stripe.Code.empty())
            canvas->TextRect(stripe.CodeRect, stripe.CodeRect.Left, stripe.CodeRect.Bottom - lineHeight, stripe.Code);
    }
    canvas->Font.Color = paint.NumberColor;
    canvas->TextOut(paint.NumberRect.Left, paint.NumberRect.Top, paint.Number);
    canvas->Brush.Clear = false;
    canvas->Font.Size = size;
}

void TCalendarViewMgr::GridMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button != mbLeft || !m_Grid) return;
    int col = -1, row = -1;
    m_Grid->MouseToCell(x, y, col, row);
    // -1 is the starting value and stands for a point outside the cells.
    if (col < 0 || row < 0) return;
    Click(col, row, (shift & ssCtrl) != 0);
    m_Grid->Refresh();
}
