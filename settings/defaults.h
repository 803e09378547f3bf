#pragma once

#include "settings/rgb32.h"

// What a new user sees, and what "Defaults" on the colour page puts back: the values of
// TRANS and of BK_R to CC_B where the settings file is missing or lacks the key.
inline constexpr qint32 kDefaultTransparency = 235;  // opacity, from 1 to 255
inline constexpr Rgb32 kDefaultBackground{50, 50, 50};
inline constexpr Rgb32 kDefaultAccent{86, 86, 86};
inline constexpr Rgb32 kDefaultText{255, 255, 255};
inline constexpr Rgb32 kDefaultClockFace{120, 164, 255};
