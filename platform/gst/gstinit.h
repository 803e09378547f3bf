#pragma once

// Initialises GStreamer the first time it is called, from any thread. Players call it as
// they open, not at start-up: loading the plugin registry costs tens of milliseconds that a
// session which never plays a sound should not pay.
void ensureGstInitialised();
