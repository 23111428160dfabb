// A canvas that keeps what it is asked to draw: each text with its place, colour, size, style,
// alignment and clipping rectangle, each filled rectangle and each line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

// The overrides keep the font, brush, pen and alignment in force at the call beside the arguments,
// so changing the canvas later leaves earlier records as they were.
class TCellRecorder : public TCanvas {
public:
    struct Text {
        int X, Y;
        std::string Value;
        TColor Color;
        int Size;
        uint8_t Style;
        unsigned Align;
        TRect Clip;
    };
    struct Fill {
        TRect Rect;
        TColor Color;
    };
    struct Line {
        int X1, Y1, X2, Y2;
        TColor Color;
    };
    std::vector<Text> Texts;
    std::vector<Fill> Fills;
    std::vector<Line> Lines;

    void TextOut(int x, int y, const std::string& text) override {
        Texts.push_back({x, y, text, Font.Color, Font.Size, Font.Style, TextAlign(), TRect{}});
    }
    // One call adds to two lists: the rectangle goes in as a fill of the brush's colour, then
    // again as the text's Clip, which TextOut leaves as an empty TRect.
    void TextRect(const TRect& rect, int x, int y, const std::string& text) override {
        Fills.push_back({rect, Brush.Color});
        Texts.push_back({x, y, text, Font.Color, Font.Size, Font.Style, TextAlign(), rect});
    }
    void FillRect(const TRect& rect) override { Fills.push_back({rect, Brush.Color}); }
    // The start is read from the pen before the base call, which may move it.
    void LineTo(int x, int y) override {
        Lines.push_back({PenX(), PenY(), x, y, Pen.Color});
        TCanvas::LineTo(x, y);
    }
    void Clear() {
        Texts.clear();
        Fills.clear();
        Lines.clear();
    }
    // Empty texts are skipped, so an index here need not match one in Texts.
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (const Text& t : Texts)
            if (!t.Value.empty()) out.push_back(t.Value);
        return out;
    }
};
