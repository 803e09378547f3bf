#pragma once

typedef struct _GstElement GstElement;

// Stops a pipeline and drops the reference handed over, on a thread of its own. Stopping
// waits on the sound server (closing the stream, a round trip or more), and for as long as
// the server does not answer; the window must not freeze meanwhile. The thread touches no
// Qt object. Pipelines still stopping when the program ends are waited for, a little, so
// the program ends cleanly; one stuck on a hung sound server is left behind.
void releasePipeline(GstElement* pipeline);
