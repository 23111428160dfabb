/*
 * Draws text, boxes, ellipses and lines through a QPainter, translating the canvas's own font,
 * brush and pen records to Qt at each call, so a changed record takes effect at the next drawing.
 * Text goes through TextBox, which turns a reference point and the alignment flags into a
 * rectangle, and then iDrawText, which sets the baseline inside it. Without a painter the drawing
 * methods paint nothing, while measuring falls back to the given device or Qt's default.
 */
#include "Canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include "Controls.h"

QFont ToQFont(const TFont& font) {
    QFont f(ToQ(font.Name));
    // A size of 0 or less becomes 8, since Qt accepts only point sizes above 0.
    f.setPointSize(font.Size > 0 ? font.Size : 8);
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    return f;
}

TFont FromQFont(const QFont& font, TColor color) {
    TFont f;
    f.Name = FromQ(font.family());
    // Qt answers -1 for a font sized in pixels; such a font becomes 8 points here.
    f.Size = font.pointSize() > 0 ? font.pointSize() : 8;
    f.Color = color;
    f.Style = uint8_t((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                      (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
    return f;
}

TCanvas::TCanvas(QPainter* painter, QPaintDevice* measureOn) : m_Painter(painter), m_Device(measureOn) {}

QFont TCanvas::iFont() const {
    return ToQFont(Font);
}

void TCanvas::Reset() {
    Font = TFont{};
    Brush = TBrush{};
    Pen = TPen{};
    m_Align = TA_LEFT | TA_TOP;
    MoveTo(0, 0);
}

unsigned TCanvas::SetTextAlign(unsigned flags) {
    unsigned old = m_Align;
    m_Align = flags;
    return old;
}

namespace {
QFontMetrics Metrics(const QFont& font, QPainter* painter, QPaintDevice* device) {
    // The painter's device comes first, so measured widths match the resolution painted on; a
    // painter that is not active has no device and falls through.
    if (painter && painter->device()) return QFontMetrics(font, painter->device());
    if (device) return QFontMetrics(font, device);
    return QFontMetrics(font);
}
} // namespace

int TCanvas::TextWidth(const std::string& text) const {
    return Metrics(iFont(), m_Painter, m_Device).horizontalAdvance(ToQ(text));
}

int TCanvas::TextHeight(const std::string&) const {
    QFontMetrics m = Metrics(iFont(), m_Painter, m_Device);
    return m.ascent() + m.descent();
}

TRect TCanvas::TextBox(int x, int y, const std::string& text) const {
    QFontMetrics m = Metrics(iFont(), m_Painter, m_Device);
    int w = m.horizontalAdvance(ToQ(text));
    int h = m.ascent() + m.descent();
    int left = x;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the masked value is compared whole. With
    // x = 100 and w = 41, centring gives left 80 and right alignment 59; the baseline test below
    // works alike with 24 and 8.
    if ((m_Align & TA_CENTER) == TA_CENTER) left = x - w / 2;
    else if ((m_Align & TA_CENTER) == TA_RIGHT) left = x - w;
    int top = y;
    if ((m_Align & TA_BASELINE) == TA_BASELINE) top = y - m.ascent();
    else if ((m_Align & TA_BASELINE) == TA_BOTTOM) top = y - h;
    return TRect{left, top, left + w, top + h};
}

void TCanvas::iDrawText(const TRect& box, const std::string& text) {
    QFont f = iFont();
    m_Painter->setFont(f);
    m_Painter->setPen(ToQColor(Font.Color));
    m_Painter->drawText(QPoint(box.Left, box.Top + Metrics(f, m_Painter, m_Device).ascent()), ToQ(text));
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    if (!m_Painter) return;
    TRect box = TextBox(x, y, text);
    if (!Brush.Clear) m_Painter->fillRect(ToQRect(box), ToQColor(Brush.Color));
    iDrawText(box, text);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    if (!m_Painter) return;
    m_Painter->save();
    QRect clip = ToQRect(rect);
    if (!Brush.Clear) m_Painter->fillRect(clip, ToQColor(Brush.Color));
    // Intersecting keeps a clip the painter already has; restore() brings it back.
    m_Painter->setClipRect(clip, Qt::IntersectClip);
    iDrawText(TextBox(x, y, text), text);
    m_Painter->restore();
}

void TCanvas::FillRect(const TRect& rect) {
    // Paints even when Brush.Clear is set, unlike the other filling methods.
    if (m_Painter) m_Painter->fillRect(ToQRect(rect), ToQColor(Brush.Color));
}

void TCanvas::Rectangle(const TRect& rect) {
    if (!m_Painter) return;
    QRect r = ToQRect(rect);
    if (!Brush.Clear) m_Painter->fillRect(r, ToQColor(Brush.Color));
    m_Painter->save();
    m_Painter->setPen(QPen(ToQColor(Pen.Color), Pen.Width));
    m_Painter->setBrush(Qt::NoBrush);
    // A one-pixel pen paints one column and row beyond a QRect's size, so a 10-wide box is drawn
    // as 9 to stay inside.
    m_Painter->drawRect(r.adjusted(0, 0, -1, -1));
    m_Painter->restore();
}

void TCanvas::Ellipse(const TRect& rect) {
    if (!m_Painter) return;
    m_Painter->save();
    m_Painter->setRenderHint(QPainter::Antialiasing);
    m_Painter->setPen(QPen(ToQColor(Pen.Color), Pen.Width));
    if (Brush.Clear) m_Painter->setBrush(Qt::NoBrush);
    else m_Painter->setBrush(ToQColor(Brush.Color));
    m_Painter->drawEllipse(ToQRect(rect).adjusted(0, 0, -1, -1));
    m_Painter->restore();
}

void TCanvas::MoveTo(int x, int y) {
    m_PenX = x;
    m_PenY = y;
}

void TCanvas::LineTo(int x, int y) {
    if (m_Painter) {
        m_Painter->save();
        m_Painter->setPen(QPen(ToQColor(Pen.Color), Pen.Width));
        m_Painter->drawLine(m_PenX, m_PenY, x, y);
        m_Painter->restore();
    }
    // The pen position moves on even when there is no painter.
    MoveTo(x, y);
}
