// The drawing surface of a control or of a printed page, over a Qt painter: the font, brush and
// pen of the platform, colours as 0x00BBGGRR, texts placed by the platform's text-alignment
// flags, text measured without painting, and TextRect's filling and clipping.
#pragma once

#include <string>

#include <QFont>

#include "Fontrecord.h"
#include "Graphics.h"

class QPainter;
class QPaintDevice;

// Text-alignment flags.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

struct TBrush {
    TColor Color = 0xFFFFFF;
    bool Clear = false; // no filling
};
struct TPen {
    TColor Color = 0;
    int Width = 1;
};

// The Qt font of a record (its size in points, so it scales with the device).
QFont ToQFont(const TFont& font);
TFont FromQFont(const QFont& font, TColor color = 0);

class TCanvas {
public:
    // Without a painter the canvas only measures (on the screen, or on `measureOn`).
    explicit TCanvas(QPainter* painter = nullptr, QPaintDevice* measureOn = nullptr);
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont Font;
    TBrush Brush;
    TPen Pen;

    // The font, brush, pen, text alignment and pen position a new canvas has.
    void Reset();

    QPainter* Painter() const { return m_Painter; }
    void SetPainter(QPainter* painter) { m_Painter = painter; }
    void SetMeasureDevice(QPaintDevice* device) { m_Device = device; }

    // Sets the alignment flags; answers the previous ones.
    unsigned SetTextAlign(unsigned flags);
    unsigned TextAlign() const { return m_Align; }

    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

    // The text at (x, y) as the alignment flags place it, on the brush colour.
    virtual void TextOut(int x, int y, const std::string& text);
    // Fills the rectangle with the brush colour and writes the text at (x, y), clipped to it.
    virtual void TextRect(const TRect& rect, int x, int y, const std::string& text);
    virtual void FillRect(const TRect& rect);
    // Filled with the brush, bordered with the pen.
    virtual void Rectangle(const TRect& rect);
    virtual void Ellipse(const TRect& rect);
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y);
    // Where the pen stands.
    int PenX() const { return m_PenX; }
    int PenY() const { return m_PenY; }

protected:
    // Where the text's box lies for a reference point.
    TRect TextBox(int x, int y, const std::string& text) const;
    void iDrawText(const TRect& box, const std::string& text);

private:
    QFont iFont() const;

    QPainter* m_Painter;
    QPaintDevice* m_Device;
    unsigned m_Align = TA_LEFT | TA_TOP;
    int m_PenX = 0;
    int m_PenY = 0;
};
