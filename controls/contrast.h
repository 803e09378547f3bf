#pragma once

// How well a text colour reads on its background, by the WCAG 2 definitions: the relative
// luminance of an sRGB colour, and the ratio (L1 + 0.05) / (L2 + 0.05) of the lighter to
// the darker, from 1 (none) to 21 (black on white).
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The least ratio at which normal-size text counts as readable.
constexpr double kReadableContrast = 4.5;

double relativeLuminance(Rgb colour);
double contrastRatio(Rgb a, Rgb b);

// `preferred` where it reads on `background`; otherwise black or white, whichever reads
// better, and one of the two always reads at 4.5:1 or more.
Rgb readableOn(Rgb background, Rgb preferred);
