// A font as the tables, grids and printing keep it: a plain record without any toolkit, so the
// headless table engine can hold and store it. The forms turn it into a Qt font when drawing.
#pragma once

#include <cstdint>
#include <string>

#include "Graphics.h"

// Font style bits.
constexpr uint8_t fsBold = 0x1;
constexpr uint8_t fsItalic = 0x2;
constexpr uint8_t fsUnderline = 0x4;
constexpr uint8_t fsStrikeOut = 0x8;

struct TFont {
    std::string Name = "DejaVu Sans";
    int Size = 8; // points
    TColor Color = 0; // 0x00BBGGRR
    uint8_t Style = 0; // fsBold | fsItalic ...
    uint8_t Charset = 1;

    void Assign(const TFont& other) { *this = other; }
    bool Bold() const { return (Style & fsBold) != 0; }
    bool operator==(const TFont&) const = default;
};
