#include "platform/soundserver.h"

#include <QByteArray>
#include <QLibrary>
#include <QMetaObject>

#include <pulse/pulseaudio.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Not faster than this while the server is away.
constexpr auto kRetry = 1s;
// Once a server's socket appears, it may take a moment to listen on it.
constexpr auto kQuickRetry = 100ms;
constexpr int kQuickRetries = 10;
// What the program's end waits for the last changes of volume to reach a working server.
constexpr auto kExitWait = 2s;

// libpulse is opened on first use, not linked: it brings a dozen libraries with it (libsndfile
// and its codecs among them) that every start-up would relocate and keep in memory, while the
// server is only followed while an alarm rings.
#define TIVORA_PULSE_FUNCTIONS(X)          \
    X(pa_context_connect)                  \
    X(pa_context_disconnect)               \
    X(pa_context_drain)                    \
    X(pa_context_get_sink_info_by_index)   \
    X(pa_context_get_sink_input_info_list) \
    X(pa_context_get_state)                \
    X(pa_context_new)                      \
    X(pa_context_set_sink_mute_by_name)    \
    X(pa_context_set_sink_volume_by_name)  \
    X(pa_context_set_state_callback)       \
    X(pa_context_set_subscribe_callback)   \
    X(pa_context_subscribe)                \
    X(pa_context_unref)                    \
    X(pa_cvolume_init)                     \
    X(pa_cvolume_max)                      \
    X(pa_mainloop_dispatch)                \
    X(pa_mainloop_free)                    \
    X(pa_mainloop_get_api)                 \
    X(pa_mainloop_new)                     \
    X(pa_mainloop_poll)                    \
    X(pa_mainloop_prepare)                 \
    X(pa_mainloop_wakeup)                  \
    X(pa_operation_unref)                  \
    X(pa_proplist_gets)

struct PulseLibrary {
#define TIVORA_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    TIVORA_PULSE_FUNCTIONS(TIVORA_PULSE_POINTER)
#undef TIVORA_PULSE_POINTER
    bool loaded = false;
};

PulseLibrary openPulse() {
    PulseLibrary library;
    QLibrary file(QStringLiteral("pulse"), 0);
    if (!file.load()) {
        return library;
    }
    bool all = true;
#define TIVORA_PULSE_RESOLVE(name)                                           \
    library.name = reinterpret_cast<decltype(&::name)>(file.resolve(#name)); \
    all = all && library.name;
    TIVORA_PULSE_FUNCTIONS(TIVORA_PULSE_RESOLVE)
#undef TIVORA_PULSE_RESOLVE
    library.loaded = all;
    return library;
}

// Stays open once opened, as a linked library would.
const PulseLibrary& pulse() {
    static const PulseLibrary library = openPulse();
    return library;
}

void unref(pa_operation* operation) {
    if (operation) {
        pulse().pa_operation_unref(operation);
    }
}

// Where the loop thread's news goes: the object on the GUI thread, while it lives.
struct Outbox {
    std::mutex mutex;
    QObject* receiver = nullptr;

    template <typename Call>
    void send(Call call) {
        std::lock_guard lock(mutex);
        if (receiver) {
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
        }
    }
};

// Everything libpulse sees lives on one thread of its own, with a loop that sleeps in poll
// until the server speaks, a task is handed over or a reconnection is due.
class Loop {
public:
    using Report = std::function<void(bool connected, std::optional<StreamView>)>;

    explicit Loop(Report report) : m_report(std::move(report)) {}

    pa_mainloop* mainloop = pulse().pa_mainloop_new();

    // On the loop thread.
    void run() {
        watchSocketFolder();
        // Quitting waits for what was asked of the server to reach it.
        while (!m_quit || m_context) {
            runTasks();
            dispose();
            if (m_watching && !m_context && Clock::now() >= m_nextAttempt) {
                connect();
            }
            int timeoutUs = -1;
            if (m_watching && !m_context) {
                const auto wait = std::max(m_nextAttempt - Clock::now(), Clock::duration(0));
                timeoutUs = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::microseconds>(wait).count());
            }
            if (pulse().pa_mainloop_prepare(mainloop, timeoutUs) < 0 ||
                pulse().pa_mainloop_poll(mainloop) < 0 ||
                pulse().pa_mainloop_dispatch(mainloop) < 0) {
                break;
            }
        }
        disconnect();
        dispose();
        if (m_inotifyEvent) {
            pulse().pa_mainloop_get_api(mainloop)->io_free(m_inotifyEvent);
        }
        if (m_inotify >= 0) {
            close(m_inotify);
        }
    }

    // From any thread.
    void post(std::function<void(Loop&)> task) {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        pulse().pa_mainloop_wakeup(mainloop);
    }

    // The tasks, all on the loop thread.
    void setWatching(bool on) {
        m_watching = on;
        if (on) {
            m_nextAttempt = Clock::now();
        } else {
            drainAndDisconnect();
        }
    }
    void setOutput(const OutputLevel& level) {
        if (!ready() || level.channels.isEmpty() || level.channels.size() > PA_CHANNELS_MAX) {
            return;
        }
        pa_cvolume volume;
        pulse().pa_cvolume_init(&volume);
        volume.channels = static_cast<uint8_t>(level.channels.size());
        for (int i = 0; i < level.channels.size(); ++i) {
            volume.values[i] = level.channels[i];
        }
        const QByteArray name = level.output.toUtf8();
        unref(pulse().pa_context_set_sink_volume_by_name(m_context, name.constData(), &volume,
                                                         nullptr, nullptr));
        unref(pulse().pa_context_set_sink_mute_by_name(m_context, name.constData(),
                                                       level.muted ? 1 : 0, nullptr, nullptr));
    }
    void quit() {
        m_quit = true;
        m_watching = false;
        drainAndDisconnect();
    }

private:
    bool ready() const {
        return m_context && pulse().pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

    void runTasks() {
        std::deque<std::function<void(Loop&)>> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks) {
            task(*this);
        }
    }

    void connect() {
        m_context = pulse().pa_context_new(pulse().pa_mainloop_get_api(mainloop), "Tivora");
        if (!m_context) {
            m_nextAttempt = Clock::now() + kRetry;
            return;
        }
        pulse().pa_context_set_state_callback(m_context, &Loop::onState, this);
        if (pulse().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            lost();
        }
    }

    static void onState(pa_context* context, void* data) {
        auto* loop = static_cast<Loop*>(data);
        switch (pulse().pa_context_get_state(context)) {
            case PA_CONTEXT_READY:
                loop->m_quickRetries = 0;
                pulse().pa_context_set_subscribe_callback(context, &Loop::onEvent, loop);
                unref(pulse().pa_context_subscribe(
                    context,
                    pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK |
                                           PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                           PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr));
                loop->refresh();
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                if (context == loop->m_context) {
                    loop->lost();
                }
                break;
            default:
                break;
        }
    }

    static void onEvent(pa_context* context, pa_subscription_event_type_t, uint32_t, void* data) {
        auto* loop = static_cast<Loop*>(data);
        // A connection given up may still report what it had queued.
        if (context == loop->m_context) {
            loop->refresh();
        }
    }

    // The context goes at the top of the next turn, never inside one of its own callbacks.
    void lost() {
        if (m_context) {
            m_dead.push_back(std::exchange(m_context, nullptr));
        }
        const bool quick = m_quickRetries > 0;
        m_quickRetries -= quick ? 1 : 0;
        m_nextAttempt = Clock::now() + (quick ? Clock::duration(kQuickRetry) : kRetry);
        m_refreshing = false;
        m_stale = false;
        publish(false, std::nullopt);
    }

    // A server that starts creates its socket: seen at once, the connection comes back
    // without waiting for the next look.
    void watchSocketFolder() {
        m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0) {
            return;
        }
        for (const QByteArray& folder : socketFolders()) {
            inotify_add_watch(m_inotify, folder.constData(), IN_CREATE | IN_MOVED_TO);
        }
        pa_mainloop_api* api = pulse().pa_mainloop_get_api(mainloop);
        m_inotifyEvent = api->io_new(
            api, m_inotify, PA_IO_EVENT_INPUT,
            [](pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* data) {
                alignas(inotify_event) char buffer[4096];
                while (read(fd, buffer, sizeof buffer) > 0) {
                }
                auto* loop = static_cast<Loop*>(data);
                // A folder made since (the server's own) is watched from now on.
                for (const QByteArray& folder : socketFolders()) {
                    inotify_add_watch(fd, folder.constData(), IN_CREATE | IN_MOVED_TO);
                }
                if (loop->m_watching && !loop->m_context) {
                    loop->m_quickRetries = kQuickRetries;
                    loop->m_nextAttempt = Clock::now();
                }
            },
            this);
    }

    // Where a server's socket appears: its folder, and the one that folder is made in.
    static QList<QByteArray> socketFolders() {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray own = qgetenv("PULSE_RUNTIME_PATH");
        QList<QByteArray> folders;
        if (!own.isEmpty()) {
            folders << own;
        } else if (!runtime.isEmpty()) {
            folders << runtime << runtime + "/pulse";
        }
        return folders;
    }

    void dispose() {
        for (pa_context* context : std::exchange(m_dead, {})) {
            pulse().pa_context_set_state_callback(context, nullptr, nullptr);
            pulse().pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pulse().pa_context_disconnect(context);
            pulse().pa_context_unref(context);
        }
    }

    void disconnect() {
        if (m_context) {
            m_dead.push_back(std::exchange(m_context, nullptr));
        }
        m_refreshing = false;
        m_stale = false;
        publish(false, std::nullopt);
    }

    void drainAndDisconnect() {
        if (!ready()) {
            disconnect();
            return;
        }
        // What was asked of the server reaches it before the connection closes.
        pa_operation* drain = pulse().pa_context_drain(
            m_context, [](pa_context*, void* data) { static_cast<Loop*>(data)->disconnect(); },
            this);
        if (drain) {
            unref(drain);
        } else {
            disconnect();
        }
    }

    // One look at a time; events that come meanwhile make one more afterwards.
    void refresh() {
        if (!ready()) {
            return;
        }
        if (m_refreshing) {
            m_stale = true;
            return;
        }
        m_refreshing = true;
        m_found = {};
        unref(pulse().pa_context_get_sink_input_info_list(m_context, &Loop::onStream, this));
    }

    static void onStream(pa_context* context, const pa_sink_input_info* info, int eol, void* data) {
        auto* loop = static_cast<Loop*>(data);
        if (eol < 0 || context != loop->m_context) {
            return;
        }
        if (!eol && info) {
            const char* pid =
                pulse().pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
            // The newest running stream stands for the program; a paused one only when no
            // other runs.
            if (pid && QByteArray(pid).toLong() == getpid() &&
                (!loop->m_found.seen || (loop->m_found.corked && !info->corked) ||
                 (info->corked == loop->m_found.corked && info->index > loop->m_found.index))) {
                loop->m_found = {true, info->corked != 0, info->index, info->sink,
                                 pulse().pa_cvolume_max(&info->volume)};
            }
            return;
        }
        if (!loop->m_found.seen) {
            loop->finishRefresh(std::nullopt);
            return;
        }
        unref(pulse().pa_context_get_sink_info_by_index(context, loop->m_found.sink, &Loop::onSink,
                                                        loop));
    }

    static void onSink(pa_context* context, const pa_sink_info* info, int eol, void* data) {
        auto* loop = static_cast<Loop*>(data);
        if (context != loop->m_context) {
            return;
        }
        if (!eol && info) {
            StreamView view;
            view.running = !loop->m_found.corked;
            view.streamVolume = loop->m_found.volume;
            view.output.output = QString::fromUtf8(info->name);
            view.output.muted = info->mute != 0;
            for (int i = 0; i < info->volume.channels; ++i) {
                view.output.channels << info->volume.values[i];
            }
            loop->m_view = view;
            return;
        }
        loop->finishRefresh(std::exchange(loop->m_view, std::nullopt));
    }

    void finishRefresh(std::optional<StreamView> view) {
        m_refreshing = false;
        publish(true, std::move(view));
        if (std::exchange(m_stale, false) && ready()) {
            refresh();
        }
    }

    void publish(bool connected, std::optional<StreamView> view) {
        if (connected == m_lastConnected && view == m_lastView) {
            return;
        }
        m_lastConnected = connected;
        m_lastView = view;
        m_report(connected, std::move(view));
    }

    Report m_report;
    std::mutex m_mutex;
    std::deque<std::function<void(Loop&)>> m_tasks;
    bool m_quit = false;
    bool m_watching = false;
    Clock::time_point m_nextAttempt = Clock::now();
    pa_context* m_context = nullptr;
    std::vector<pa_context*> m_dead;
    bool m_refreshing = false;
    bool m_stale = false;
    int m_inotify = -1;
    pa_io_event* m_inotifyEvent = nullptr;
    int m_quickRetries = 0;
    struct Found {
        bool seen = false;
        bool corked = false;
        uint32_t index = 0;
        uint32_t sink = PA_INVALID_INDEX;
        pa_volume_t volume = PA_VOLUME_NORM;
    } m_found;
    std::optional<StreamView> m_view;
    bool m_lastConnected = false;
    std::optional<StreamView> m_lastView;
};

class PulseSoundServer final : public SoundServer {
public:
    PulseSoundServer() : m_outbox(std::make_shared<Outbox>()) { m_outbox->receiver = this; }

    ~PulseSoundServer() override {
        {
            std::lock_guard lock(m_outbox->mutex);
            m_outbox->receiver = nullptr;
        }
        if (!m_loop) {
            return;
        }
        m_loop->post([](Loop& loop) { loop.quit(); });
        std::unique_lock lock(m_done->mutex);
        // A hung server is left to the thread, which holds what it uses.
        if (m_done->changed.wait_for(lock, kExitWait, [this] { return m_done->finished; })) {
            lock.unlock();
            m_thread.join();
            pulse().pa_mainloop_free(m_loop->mainloop);
        } else {
            m_thread.detach();
        }
    }

    void setWatching(bool on) override {
        if (on) {
            start();
        }
        if (m_loop) {
            m_loop->post([on](Loop& loop) { loop.setWatching(on); });
        }
    }
    bool isConnected() const override { return m_connected; }
    std::optional<StreamView> stream() const override { return m_view; }
    void setOutput(const OutputLevel& level) override {
        if (m_loop) {
            m_loop->post([level](Loop& loop) { loop.setOutput(level); });
        }
    }

private:
    struct Done {
        std::mutex mutex;
        std::condition_variable changed;
        bool finished = false;
    };

    // libpulse and the thread come with the first alarm, not at start-up. Without libpulse
    // nothing is followed, and the meter alone tells whether the alarm is heard.
    void start() {
        if (m_loop || !pulse().loaded) {
            return;
        }
        // Queued to this object, so the call runs only while it lives.
        m_loop = std::make_shared<Loop>(
            [outbox = m_outbox, this](bool connected, std::optional<StreamView> view) {
                outbox->send([this, connected, view] { update(connected, view); });
            });
        m_done = std::make_shared<Done>();
        m_thread = std::thread([loop = m_loop, done = m_done] {
            loop->run();
            std::lock_guard lock(done->mutex);
            done->finished = true;
            done->changed.notify_all();
        });
    }

    void update(bool connected, const std::optional<StreamView>& view) {
        const bool connectionChanged = connected != m_connected;
        const bool viewChanged = view != m_view;
        m_connected = connected;
        m_view = view;
        if (connectionChanged) {
            Q_EMIT connectedChanged(connected);
        }
        if (viewChanged) {
            Q_EMIT streamChanged();
        }
    }

    std::shared_ptr<Outbox> m_outbox;
    std::shared_ptr<Loop> m_loop;
    std::shared_ptr<Done> m_done;
    std::thread m_thread;
    bool m_connected = false;
    std::optional<StreamView> m_view;
};

}  // namespace

std::unique_ptr<SoundServer> makePulseSoundServer() {
    return std::make_unique<PulseSoundServer>();
}
