/*
 * Runs gst_init a single time, however many threads call it together.
 */
#include "platform/gst/gstinit.h"

#include <gst/gst.h>

#include <mutex>

void ensureGstInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}
