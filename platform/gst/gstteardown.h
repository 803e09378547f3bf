#pragma once

typedef struct _GstElement GstElement;

// Stops a pipeline and drops the reference handed over, on a thread of its own. Stopping
// waits on the sound server (closing the stream, a round trip or more), and for as long as
// the server does not answer; the window must not freeze meanwhile. The thread touches no
// Qt object. Pipelines still stopping when the program ends are waited for, a little, so
// the program ends cleanly; one stuck on a hung sound server is left behind.
void releasePipeline(GstElement* pipeline);

// Announces a pipeline that another thread will hand over once it is done with it: the
// program's end waits for it as for one already handed over. That thread may be loading
// plugins, and a library loaded while the program ends runs its constructors again.
void expectPipeline();
// Hands over the pipeline announced by expectPipeline().
void releaseExpectedPipeline(GstElement* pipeline);
