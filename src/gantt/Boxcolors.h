// The colour a box's label is written in, so that it reads on the box: dark text on a light
// box, light text on a dark one. The Gantt's boxes, the calendar's day stripes and the colour
// boxes of the client settings all label their boxes with it.
#pragma once

#include "Graphics.h"

// Black or white, whichever stands out more against `box` (0x00BBGGRR; the top byte is ignored).
TColor LabelColorOn(TColor box);
// The contrast ratio of two colours, from 1 (the same) to 21 (black and white), by their
// relative luminance in sRGB.
double ContrastRatio(TColor a, TColor b);
