/*
 * Picks black or white for a label by comparing contrast ratios: each colour channel is
 * linearised, the channels are weighted into a luminance, and two luminances give the ratio.
 */
#include "Boxcolors.h"

#include <cmath>

namespace {

constexpr TColor kLabelBlack = 0x000000;
constexpr TColor kLabelWhite = 0xFFFFFF;

double Channel(TColor colour, int shift) {
    const double c = double((colour >> shift) & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor colour) {
    // Red is the low byte of 0x00BBGGRR, so shift 0 takes 0.2126.
    return 0.2126 * Channel(colour, 0) + 0.7152 * Channel(colour, 8) + 0.0722 * Channel(colour, 16);
}

} // namespace

double ContrastRatio(TColor a, TColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

TColor LabelColorOn(TColor box) {
    return ContrastRatio(box, kLabelBlack) >= ContrastRatio(box, kLabelWhite) ? kLabelBlack : kLabelWhite;
}
