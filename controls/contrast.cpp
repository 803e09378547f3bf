/*
 * Computes sRGB relative luminance and contrast ratios, falls back to black or white when a
 * preferred colour does not read, and for a pulse from background to target finds the first blend
 * step from which every later shade reads; colourAt then maps progress onto those steps only.
 */
#include "controls/contrast.h"

#include <algorithm>
#include <cmath>

namespace {
double linear(int component) {
    const double c = std::clamp(component, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double relativeLuminance(Rgb colour) {
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Black on white gives 1.05 / 0.05 = 21; the 0.05 also keeps black on black at 1 rather than
    // dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb readableOn(Rgb background, Rgb preferred) {
    if (contrastRatio(preferred, background) >= kReadableContrast) {
        return preferred;
    }
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    // Ties go to black.
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

Rgb ReadablePulse::shade(int step) const {
    const auto mix = [step](int from, int to) {
        return from + static_cast<int>(std::lround(double(to - from) * step / kSteps));
    };
    return {mix(m_background.r, m_target.r), mix(m_background.g, m_target.g),
            mix(m_background.b, m_target.b)};
}

void ReadablePulse::setColours(Rgb background, Rgb target) {
    m_background = background;
    m_target = target;
    // The lowest step from which every shade up to the target reads: the ratio need not
    // rise steadily when the channels move different ways.
    m_firstReadable = kSteps + 1;
    for (int step = kSteps; step >= 0; --step) {
        if (contrastRatio(shade(step), background) < kReadableContrast) {
            break;
        }
        m_firstReadable = step;
    }
}

Rgb ReadablePulse::colourAt(double progress) const {
    if (m_firstReadable > kSteps) {
        return readableOn(m_background, m_target);
    }
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 1.0;
    const int span = kSteps - m_firstReadable;
    // Were kSteps 32 with m_firstReadable 20 (span 12), progress 0.5 gives step 26; ceil rounds
    // up, so progress 0.01 already moves to step 21.
    return shade(m_firstReadable + static_cast<int>(std::ceil(span * p)));
}
