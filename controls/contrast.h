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

// The scrolling title's pulse, kept readable: the pulse moves between the background and the
// target colour, and the colour drawn moves over the part of that range that reads at 4.5:1
// or better on the background, from its weakest readable shade up to the target. Where even
// the target does not read, the title stays in the colour readableOn() gives.
class ReadablePulse {
public:
    void setColours(Rgb background, Rgb target);
    // `progress` from 0 (the pulse at the background) to 1 (at the target).
    Rgb colourAt(double progress) const;

private:
    static constexpr int kSteps = 255;
    Rgb shade(int step) const;

    Rgb m_background;
    Rgb m_target;
    int m_firstReadable = 0;  // in steps; above kSteps when no shade reads
};
