#pragma once

#include <QByteArray>

typedef struct _GstElement GstElement;

// TIVORA_AUDIO_SINK: a pipeline description such as "fakesink sync=true" that replaces the
// sound server's sink, so tests run without one. Empty when unset.
QByteArray audioSinkOverride();

// A bin made from TIVORA_AUDIO_SINK's description with a ghost sink pad, floating. Warns of
// what does not parse, and is null when nothing could be made of it.
GstElement* makeOverrideSink(const QByteArray& description);

// Has every sound-server sink that joins `pipeline`, at any depth, marked as an alarm and
// fed in 50 ms segments. Called before the pipeline first leaves NULL.
void tuneAudioSinks(GstElement* pipeline);
