#pragma once

// The one name the clock goes by on the desktop: the id of its menu entry (and of the entry
// that starts it at login), its window class, its icon, and the desktop entry its notices and
// media controls name, so a dock, a notice and the lock screen all show the same program.
inline constexpr char kDesktopId[] = "org.tivora_clock.Tivora";
