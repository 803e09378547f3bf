/*
 * Reads and sets the volume and mute of the output this program's sound plays to, through libpulse
 * opened at run time. pulse() resolves every needed function once. Each read() or write() then
 * opens its own PulseSession, a private main loop that it turns by hand until each answer comes or
 * two seconds pass. outputOfThisProgram() picks the output: the sink of this process's own stream
 * if one exists, else the server's default sink. A missing library, a refused connection or a
 * timeout gives no level on read and does nothing on write.
 */
#include "platform/outputvolume.h"

#include <QDeadlineTimer>
#include <QLibrary>

#include <pulse/pulseaudio.h>

#include <unistd.h>

namespace {

// The limit for one runUntil() call, whether it is connecting or waiting on an operation.
constexpr int kWaitMs = 2000;

// libpulse is opened on first use, not linked: it brings a dozen libraries with it (libsndfile
// and its codecs among them) that every start-up would relocate and keep in memory, while the
// volume is only asked for when an alarm rings.
#define TIVORA_PULSE_FUNCTIONS(X)          \
    X(pa_context_connect)                  \
    X(pa_context_disconnect)               \
    X(pa_context_get_server_info)          \
    X(pa_context_get_sink_info_by_index)   \
    X(pa_context_get_sink_info_by_name)    \
    X(pa_context_get_sink_input_info_list) \
    X(pa_context_get_state)                \
    X(pa_context_new)                      \
    X(pa_context_set_sink_mute_by_name)    \
    X(pa_context_set_sink_volume_by_name)  \
    X(pa_context_unref)                    \
    X(pa_cvolume_init)                     \
    X(pa_mainloop_dispatch)                \
    X(pa_mainloop_free)                    \
    X(pa_mainloop_get_api)                 \
    X(pa_mainloop_new)                     \
    X(pa_mainloop_poll)                    \
    X(pa_mainloop_prepare)                 \
    X(pa_operation_get_state)              \
    X(pa_operation_unref)                  \
    X(pa_proplist_gets)

// One function pointer per listed name, each typed from the libpulse declaration, so a call
// through it is checked as a direct call would be.
struct PulseLibrary {
#define TIVORA_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    TIVORA_PULSE_FUNCTIONS(TIVORA_PULSE_POINTER)
#undef TIVORA_PULSE_POINTER
    bool loaded = false;
};

PulseLibrary openPulse() {
    PulseLibrary library;
    // The version number 0 makes QLibrary look for libpulse.so.0.
    QLibrary file(QStringLiteral("pulse"), 0);
    if (!file.load()) {
        return library;
    }
    bool all = true;
#define TIVORA_PULSE_RESOLVE(name)                                           \
    library.name = reinterpret_cast<decltype(&::name)>(file.resolve(#name)); \
    all = all && library.name;
    // loaded is true only if every listed symbol resolved, so a partial library counts as missing
    // and no null pointer is ever called.
    TIVORA_PULSE_FUNCTIONS(TIVORA_PULSE_RESOLVE)
#undef TIVORA_PULSE_RESOLVE
    library.loaded = all;
    return library;
}

// Stays open once opened, as a linked library would.
const PulseLibrary& pulse() {
    // A function-local static: the library is opened on the first call only, and later calls
    // return the same result even if that first attempt failed.
    static const PulseLibrary library = openPulse();
    return library;
}

// One short-lived connection, driven by hand: each call waits for its answer, so the rest of
// the program need not know the sound server has a loop of its own.
class PulseSession {
public:
    // Callers must check pulse().loaded first, since every pointer is null otherwise.
    PulseSession() : m_loop(pulse().pa_mainloop_new()) {
        m_context = pulse().pa_context_new(pulse().pa_mainloop_get_api(m_loop), "Tivora");
        if (!m_context ||
            pulse().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return;
        }
        // The wait ends on READY or on any failed state; m_ready is true only if the state is
        // READY at the end, so a timeout or a refusal leaves it false.
        m_ready = runUntil([this] {
                      const pa_context_state_t state = pulse().pa_context_get_state(m_context);
                      return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                  }) &&
                  pulse().pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }
    // The context is released before the loop whose API it was made with.
    ~PulseSession() {
        if (m_context) {
            pulse().pa_context_disconnect(m_context);
            pulse().pa_context_unref(m_context);
        }
        pulse().pa_mainloop_free(m_loop);
    }
    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    bool ready() const { return m_ready; }
    pa_context* context() const { return m_context; }

    // Waits for an operation; takes it over.
    void wait(pa_operation* operation) {
        // A null operation means the request was never sent, so there is nothing to wait for or
        // unref.
        if (!operation) {
            return;
        }
        runUntil([operation] {
            return pulse().pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
        });
        // Unref'd even after a timeout, since this call owns the operation.
        pulse().pa_operation_unref(operation);
    }

private:
    template <typename Done>
    bool runUntil(Done done) {
        // One deadline for the whole wait. Each turn polls at most 100000 µs (a tenth of a
        // second), so the deadline is checked at least that often.
        const QDeadlineTimer deadline(kWaitMs);
        while (!done()) {
            if (deadline.hasExpired() || pulse().pa_mainloop_prepare(m_loop, 100000) < 0 ||
                pulse().pa_mainloop_poll(m_loop) < 0 || pulse().pa_mainloop_dispatch(m_loop) < 0) {
                return false;
            }
        }
        return true;
    }

    pa_mainloop* m_loop;
    pa_context* m_context = nullptr;
    bool m_ready = false;
};

// The output our own stream plays to, or the server's default output.
QString outputOfThisProgram(PulseSession& session) {
    struct Found {
        uint32_t sink = PA_INVALID_INDEX;
        QString defaultSink;
        QString sinkName;
    } found;
    session.wait(pulse().pa_context_get_sink_input_info_list(
        session.context(),
        [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
            if (eol || !info) {
                return;
            }
            const char* pid =
                pulse().pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
            // A process id that does not parse reads as 0, which never matches getpid().
            if (pid && QByteArray(pid).toLong() == getpid()) {
                static_cast<Found*>(data)->sink = info->sink;
            }
        },
        &found));
    if (found.sink != PA_INVALID_INDEX) {
        session.wait(pulse().pa_context_get_sink_info_by_index(
            session.context(), found.sink,
            [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                if (!eol && info) {
                    static_cast<Found*>(data)->sinkName = QString::fromUtf8(info->name);
                }
            },
            &found));
        if (!found.sinkName.isEmpty()) {
            return found.sinkName;
        }
    }
    session.wait(pulse().pa_context_get_server_info(
        session.context(),
        [](pa_context*, const pa_server_info* info, void* data) {
            if (info && info->default_sink_name) {
                static_cast<Found*>(data)->defaultSink = QString::fromUtf8(info->default_sink_name);
            }
        },
        &found));
    return found.defaultSink;
}

class PulseOutputVolume final : public OutputVolume {
public:
    std::optional<OutputLevel> read() override {
        if (!pulse().loaded) {
            return std::nullopt;
        }
        PulseSession session;
        if (!session.ready()) {
            return std::nullopt;
        }
        // Stays empty unless the sink lookup calls back with an entry, which is also what happens
        // on a timeout.
        std::optional<OutputLevel> level;
        const QString name = outputOfThisProgram(session);
        if (name.isEmpty()) {
            return std::nullopt;
        }
        session.wait(pulse().pa_context_get_sink_info_by_name(
            session.context(), name.toUtf8().constData(),
            [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                if (eol || !info) {
                    return;
                }
                OutputLevel found;
                found.output = QString::fromUtf8(info->name);
                found.muted = info->mute != 0;
                // One value per channel, in the server's channel order, so write() can give them
                // back unchanged.
                for (int i = 0; i < info->volume.channels; ++i) {
                    found.channels << info->volume.values[i];
                }
                *static_cast<std::optional<OutputLevel>*>(data) = found;
            },
            &level));
        return level;
    }

    void write(const OutputLevel& level) override {
        if (!pulse().loaded) {
            return;
        }
        PulseSession session;
        // pa_cvolume holds at most PA_CHANNELS_MAX values, so longer lists are dropped rather than
        // cut short, and the count then fits the uint8_t below.
        if (!session.ready() || level.channels.isEmpty() ||
            level.channels.size() > PA_CHANNELS_MAX) {
            return;
        }
        pa_cvolume volume;
        pulse().pa_cvolume_init(&volume);
        volume.channels = static_cast<uint8_t>(level.channels.size());
        for (int i = 0; i < level.channels.size(); ++i) {
            volume.values[i] = level.channels[i];
        }
        const QByteArray name = level.output.toUtf8();
        // Volume first, then mute, each waited for, so the two changes reach the server in that
        // order.
        session.wait(pulse().pa_context_set_sink_volume_by_name(session.context(), name.constData(),
                                                                &volume, nullptr, nullptr));
        session.wait(pulse().pa_context_set_sink_mute_by_name(
            session.context(), name.constData(), level.muted ? 1 : 0, nullptr, nullptr));
    }
};

}  // namespace

// The object holds no state; each call connects afresh.
std::unique_ptr<OutputVolume> makePulseOutputVolume() {
    return std::make_unique<PulseOutputVolume>();
}
