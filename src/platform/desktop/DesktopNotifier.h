#pragma once
// Passes reminders that fall due while the game plays on to the desktop's own notifications
// (notify-send, where a desktop session offers it). The texts go to it as plain arguments,
// never through a shell.
#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace host {
class LocalNotifications;
}

namespace platform {

class DesktopNotifier {
public:
    explicit DesktopNotifier(host::LocalNotifications& reminders);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // True when a desktop session is there to show notifications.
    static bool available();

private:
    void reap(bool wait);

    host::LocalNotifications& reminders_;
    std::uint64_t listener_ = 0;
    std::vector<pid_t> children_;
};

}  // namespace platform
