// tivora-wake-alarm: the one part of Tivora that holds CAP_WAKE_ALARM, as a file
// capability. The kernel checks that capability each time a CLOCK_REALTIME_ALARM timer is
// set, not only when it is made, so the helper keeps running beside the program and sets
// the timer for it. It keeps no other capability, reads no arguments, no environment and no
// files: only expiries from its socket, and it answers only with expiries.
//
// The program itself runs without the capability: a file capability puts a process in the
// loader's secure mode, where glibc drops variables such as TMPDIR and LD_LIBRARY_PATH and
// GLib and D-Bus distrust the environment, which a desktop program must not live with.

#include "platform/linux/wakehelperprotocol.h"

#include <linux/capability.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>

namespace {

constexpr int kSocket = kWakeHelperSocketFd;

void keepOnlyWakeAlarm() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    data[CAP_TO_INDEX(CAP_WAKE_ALARM)].permitted = CAP_TO_MASK(CAP_WAKE_ALARM);
    data[CAP_TO_INDEX(CAP_WAKE_ALARM)].effective = CAP_TO_MASK(CAP_WAKE_ALARM);
    syscall(SYS_capset, &header, data);
}

bool sendByte(char byte) {
    return send(kSocket, &byte, 1, MSG_NOSIGNAL) == 1;
}

void setTimer(int timer, WakeHelperExpiry at) {
    if (at < 0 || at > kWakeHelperLatest) {
        return;  // no time the program means; a wake in 1970 would fire at once
    }
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(at);
    timerfd_settime(timer, at != 0 ? TFD_TIMER_ABSTIME : 0, &expiry, nullptr);
}

// The expiry being received. Read as much as is there and no more, so that half a message
// never holds up the report of an expiry.
struct Incoming {
    unsigned char bytes[sizeof(WakeHelperExpiry)] = {};
    std::size_t have = 0;
};

// False once the program has gone.
bool readFromSocket(int timer, Incoming& in) {
    const ssize_t n = recv(kSocket, in.bytes + in.have, sizeof(in.bytes) - in.have, MSG_DONTWAIT);
    if (n < 0) {
        return errno == EAGAIN || errno == EINTR;
    }
    if (n == 0) {
        return false;
    }
    in.have += static_cast<std::size_t>(n);
    if (in.have == sizeof(in.bytes)) {
        WakeHelperExpiry at = 0;
        std::memcpy(&at, in.bytes, sizeof(at));
        in.have = 0;
        setTimer(timer, at);
    }
    return true;
}

}  // namespace

int main() {
    const int timer = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    const int error = timer < 0 ? errno : 0;
    keepOnlyWakeAlarm();
    if (!sendByte(static_cast<char>(error > 127 ? EIO : error)) || timer < 0) {
        return 1;
    }
    pollfd fds[2] = {{kSocket, POLLIN, 0}, {timer, POLLIN, 0}};
    Incoming incoming;
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 1;
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t expirations = 0;
            if (read(timer, &expirations, sizeof(expirations)) == sizeof(expirations) &&
                expirations > 0 && !sendByte(kWakeHelperExpired)) {
                return 0;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR) && !readFromSocket(timer, incoming)) {
            return 0;
        }
    }
}
