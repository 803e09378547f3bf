#pragma once

#include <cstdint>

// Between the program and tivora-wake-alarm, over a stream socket the helper finds on this
// descriptor. The helper first sends one byte: 0 when it made its wake timer, else the
// errno of the attempt, after which it exits. Then the program sends 8-byte absolute
// expiries in epoch seconds (0 disarms), and the helper sends kWakeHelperExpired each time
// the timer expires. The helper exits when the program closes its end. An expiry below 0 or
// past kWakeHelperLatest is ignored: the timer stays as it was.
inline constexpr int kWakeHelperSocketFd = 3;
inline constexpr char kWakeHelperExpired = 'E';
using WakeHelperExpiry = std::int64_t;
inline constexpr WakeHelperExpiry kWakeHelperLatest = 253402300799;  // 9999-12-31 23:59:59 UTC
