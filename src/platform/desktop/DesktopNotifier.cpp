/*
 * Starts a notify-send process for each reminder delivered while a session bus is set, and keeps
 * its pid. Finished processes are collected without waiting, at the next reminder and at
 * destruction, so the game never stalls on them.
 */
#include "platform/desktop/DesktopNotifier.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/Log.h"
#include "host/notifications/LocalNotifications.h"

extern char** environ;

namespace platform {

DesktopNotifier::DesktopNotifier(host::LocalNotifications& reminders) : reminders_(reminders) {
    listener_ = reminders_.delivered.add([this](const host::ScheduledNotification& n) {
        reap(false);
        if (!available()) return;
        std::string title = n.request.Title, message = n.request.Message;
        std::string app = "--app-name=" + n.request.Title;
        // After "--" a title that begins with a dash is read as text, not as an option.
        char* argv[] = {const_cast<char*>("notify-send"),
                        app.data(),
                        const_cast<char*>("--"),
                        title.data(),
                        message.data(),
                        nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv, environ) == 0)
            children_.push_back(pid);
        else
            host::log("reminders: no desktop notification (notify-send is not there)");
    });
}

DesktopNotifier::~DesktopNotifier() {
    // The listener captures `this`, so it has to go before the members do.
    reminders_.delivered.remove(listener_);
    reap(false);
}

bool DesktopNotifier::available() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

void DesktopNotifier::reap(bool wait) {
    // With WNOHANG, waitpid gives 0 for a child still running, which stays listed; ended or
    // unknown ones are dropped.
    children_.erase(
        std::remove_if(children_.begin(), children_.end(),
                       [wait](pid_t pid) { return waitpid(pid, nullptr, wait ? 0 : WNOHANG) != 0; }),
        children_.end());
}

}  // namespace platform
