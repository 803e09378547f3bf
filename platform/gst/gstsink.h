#pragma once

#include <QByteArray>

typedef struct _GstElement GstElement;
typedef struct _GstObject GstObject;

// TIVORA_AUDIO_SINK: a pipeline description such as "fakesink sync=true" that replaces the
// outputs, so tests run without a sound server. Empty when unset.
QByteArray audioSinkOverride();

// The outputs a sound is tried on, in order: the sound server, then the machine's ALSA device
// directly. Never a sink that plays into nothing: an output that cannot be opened is an
// error the player reports, not a warning. TIVORA_AUDIO_SINK stands in for all of them.
int outputCount();
// A new, floating sink for output `index`; null when its element is missing (the element's
// plugin is not installed) or the override does not parse.
GstElement* makeOutput(int index);
// Whether `element` is a sink or inside one: its errors are the output's, not the file's.
bool isOutputElement(GstObject* element);

// Has every sound-server sink that joins `pipeline`, at any depth, marked as an alarm and
// fed in 50 ms segments. Called before the pipeline first leaves NULL.
void tuneAudioSinks(GstElement* pipeline);
