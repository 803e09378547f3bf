// tivora-wake-alarm: the one part of Tivora that holds CAP_WAKE_ALARM, as a file
// capability. The kernel checks that capability each time a CLOCK_REALTIME_ALARM timer is
// set, not only when it is made, so the helper keeps running beside the program and sets
// the timer for it. It keeps no other capability, reads no arguments, no environment and no
// files: only expiries from its socket, and it answers only with expiries.
//
// The program itself runs without the capability: a file capability puts a process in the
// loader's secure mode, where glibc drops variables such as TMPDIR and LD_LIBRARY_PATH and
// GLib and D-Bus distrust the environment, which a desktop program must not live with.

#include "platform/wakehelperprotocol.h"

#include <linux/capability.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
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

// False once the program has gone.
bool setFromSocket(int timer) {
    WakeHelperExpiry at = 0;
    if (recv(kSocket, &at, sizeof(at), MSG_WAITALL) != sizeof(at)) {
        return false;
    }
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(at < 0 ? 1 : at);
    timerfd_settime(timer, at != 0 ? TFD_TIMER_ABSTIME : 0, &expiry, nullptr);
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
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR) && !setFromSocket(timer)) {
            return 0;
        }
    }
}
