// What a printed Gantt shows on its sheets, read from the pictures of a recording printer that
// keeps them: the cell of a day and a row is where that sheet printed the day's header label and
// the row's name, and a box is the colour painted inside that cell.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>
#include <string>

#include "Printers.h"

namespace printedgantt {

// The cell of a day (its header label) and a row (its name) on a sheet (from 1); empty where
// the sheet lacks either.
inline QRect Cell(const TRecordingPrinter& printer, int sheet, const std::string& day,
                  const std::string& name) {
    const TRecordedText* column = nullptr;
    const TRecordedText* row = nullptr;
    for (const TRecordedText& t : printer.Texts) {
        if (t.Page != sheet) continue;
        if (t.Text == day && t.Bold && !column) column = &t;
        if (t.Text == name && !t.Bold && !row) row = &t;
    }
    if (!column || !row) return {};
    return QRect(QPoint(column->Clip.Left, row->Clip.Top),
                 QPoint(column->Clip.Right - 1, row->Clip.Bottom - 1));
}

// Where `colour` (0x00BBGGRR) is painted inside `area` of a picture, and how many pixels.
struct TPainted {
    QRect Bounds;
    int Pixels = 0;
};
inline TPainted PaintedIn(const QImage& picture, const QRect& area, TColor colour) {
    const QRgb wanted = qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    TPainted painted;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) {
                painted.Bounds |= QRect(x, y, 1, 1);
                ++painted.Pixels;
            }
    return painted;
}

namespace detail {
// The cell's picture, or a failure saying what the sheet lacks.
inline testing::AssertionResult Sheet(const TRecordingPrinter& printer, int sheet, const std::string& day,
                                      const std::string& name, QRect& cell) {
    cell = Cell(printer, sheet, day, name);
    if (cell.isEmpty())
        return testing::AssertionFailure() << "sheet " << sheet << " has no cell for " << day << ", " << name;
    if (sheet < 1 || size_t(sheet) > printer.Pictures.size())
        return testing::AssertionFailure() << "no picture of sheet " << sheet;
    return testing::AssertionSuccess();
}
} // namespace detail

// The box of `colour` from hour `from` to hour `to` of the day stands in its cell of the sheet:
// the colour covers at least half its place (its label aside) and lies nowhere else in the
// cell, its edges within a millimetre (12 dots at 300 dpi) of where the hours put them.
inline testing::AssertionResult BoxPrinted(const TRecordingPrinter& printer, int sheet,
                                           const std::string& day, const std::string& name, TColor colour,
                                           double from, double to) {
    QRect cell;
    if (testing::AssertionResult found = detail::Sheet(printer, sheet, day, name, cell); !found) return found;
    const TPainted painted = PaintedIn(printer.Pictures[size_t(sheet - 1)], cell, colour);
    const int left = cell.left() + int(cell.width() * from / 24);
    const int right = cell.left() + int(cell.width() * to / 24);
    const int place = (right - left) * cell.height();
    constexpr int slack = 12;
    if (painted.Pixels * 2 < place || std::abs(painted.Bounds.left() - left) > slack ||
        std::abs(painted.Bounds.right() - right) > slack)
        return testing::AssertionFailure()
               << day << ", " << name << ", sheet " << sheet << ": cell x " << cell.left() << "-"
               << cell.right() << ", box expected at x " << left << "-" << right << ", painted at x "
               << painted.Bounds.left() << "-" << painted.Bounds.right() << " on " << painted.Pixels << " of "
               << place << " dots";
    return testing::AssertionSuccess();
}

// No dot of `colour` in the cell of the day and the row on the sheet, which shows both.
inline testing::AssertionResult NoBoxPrinted(const TRecordingPrinter& printer, int sheet,
                                             const std::string& day, const std::string& name, TColor colour) {
    QRect cell;
    if (testing::AssertionResult found = detail::Sheet(printer, sheet, day, name, cell); !found) return found;
    const TPainted painted = PaintedIn(printer.Pictures[size_t(sheet - 1)], cell, colour);
    if (painted.Pixels > 0)
        return testing::AssertionFailure() << day << ", " << name << ", sheet " << sheet << ": "
                                           << painted.Pixels << " dots of a box's colour";
    return testing::AssertionSuccess();
}

} // namespace printedgantt
