// Plain drawing values shared by the time model and the views: colours are stored in the
// platform's order 0x00BBGGRR and converted only when painting.
#pragma once

#include <cstdint>

using TColor = uint32_t;

// A screen rectangle.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};
