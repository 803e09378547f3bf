#include "platform/gst/gstteardown.h"

#include <gst/gst.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Long enough for a working sound server to close its streams; the program's exit waits no
// longer on one that hangs.
constexpr auto kExitWait = 2s;

void stop(GstElement* pipeline) {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

// Held by the worker as well as by the owner, so a worker left behind at exit, still
// waiting on the server, never touches freed memory.
struct Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<GstElement*> pending;
    int expected = 0;  // announced, not yet handed over
    bool busy = false;
    bool closing = false;

    bool idle() const { return pending.empty() && !busy && expected == 0; }
};

void work(const std::shared_ptr<Queue>& queue) {
    pthread_setname_np(pthread_self(), "tivora-gst-stop");
    std::unique_lock lock(queue->mutex);
    for (;;) {
        queue->changed.wait(lock, [&] { return !queue->pending.empty() || queue->closing; });
        if (queue->pending.empty()) {
            return;
        }
        GstElement* pipeline = queue->pending.front();
        queue->pending.pop_front();
        queue->busy = true;
        lock.unlock();
        stop(pipeline);
        lock.lock();
        queue->busy = false;
        queue->changed.notify_all();
    }
}

// Set once the worker's owner is gone, at exit: a player destroyed later than that (by
// another static's destructor) stops its pipeline where it is.
std::atomic<bool> g_ownerGone{false};

class Worker {
public:
    ~Worker() {
        std::unique_lock lock(m_queue->mutex);
        const bool drained =
            m_queue->changed.wait_for(lock, kExitWait, [&] { return m_queue->idle(); });
        g_ownerGone = true;
        m_queue->closing = true;
        m_queue->changed.notify_all();
        lock.unlock();
        if (!m_thread.joinable()) {
            return;
        }
        if (drained) {
            m_thread.join();
        } else {
            m_thread.detach();
        }
    }

    void expect() {
        std::lock_guard lock(m_queue->mutex);
        ++m_queue->expected;
    }

    void add(GstElement* pipeline, bool wasExpected) {
        std::lock_guard lock(m_queue->mutex);
        if (wasExpected) {
            --m_queue->expected;
        }
        if (!m_thread.joinable()) {
            m_thread = std::thread(work, m_queue);
        }
        m_queue->pending.push_back(pipeline);
        m_queue->changed.notify_all();
    }

private:
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    std::thread m_thread;
};

Worker& worker() {
    static Worker instance;
    return instance;
}

void handOver(GstElement* pipeline, bool wasExpected) {
    if (!pipeline) {
        return;
    }
    if (g_ownerGone) {
        stop(pipeline);
        return;
    }
    worker().add(pipeline, wasExpected);
}

}  // namespace

void releasePipeline(GstElement* pipeline) {
    handOver(pipeline, false);
}

void expectPipeline() {
    if (!g_ownerGone) {
        worker().expect();
    }
}

void releaseExpectedPipeline(GstElement* pipeline) {
    handOver(pipeline, true);
}
