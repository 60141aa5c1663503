#pragma once
// The local notification service: reminders the game schedules to appear after a delay.
// They are kept in a small document of their own (one file beside the preference store on
// desktop), so a reminder that falls due while the game is closed is delivered at the next
// start. While the game runs, a due reminder is delivered at the start of a frame: a log
// line, then the `delivered` event, which the platform turns into an in-game toast and a
// desktop notification where the desktop offers one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Color.h"
#include "host/Event.h"
#include "host/World.h"

namespace host {

class Services;
class StoreBackend;

// What the game asks for: the reminder's text, looks and delay.
struct NotificationRequest {
    int Id = 0;
    std::int64_t Delay = 0;  // seconds from the moment it is scheduled
    std::string Title;
    std::string Message;
    std::string Ticker;
    bool Sound = true;
    bool Vibrate = true;
    bool Light = true;
    std::string SmallIcon = "bell";
    Color SmallIconColor{0, 0, 0.7f, 1};
    std::string LargeIcon;
    bool operator==(const NotificationRequest&) const = default;
};

struct ScheduledNotification {
    NotificationRequest request;
    std::int64_t dueUtc = 0;  // seconds since 0001-01-01 00:00 UTC
};

class LocalNotifications : public System {
public:
    static constexpr const char* kFileName = "notifications.json";
    // The largest reminders document read or written: thousands of reminders, and low enough
    // that a huge file cannot take the memory.
    static constexpr std::size_t kMaxDocumentBytes = 4u * 1024 * 1024;

    // Reads the time from the services' clock, whichever clock they hold at the moment.
    explicit LocalNotifications(const Services& services);
    ~LocalNotifications() override;
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    // Keeps the reminders in this backend from now on, starting from what it holds. A damaged
    // or unreadable document (one larger than kMaxDocumentBytes, one that is not a file) is set
    // aside with a log line and the list starts empty. False when it could not be read (the
    // list is then empty too, and still kept there).
    bool open(std::unique_ptr<StoreBackend> backend);

    // Returns the request's Id. A delay below 0 counts as 0. A reminder that would make the
    // document larger than kMaxDocumentBytes is not kept (a log line).
    int schedule(const NotificationRequest& request);
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    // Delivers every reminder that is due now, earliest first, in at most
    // kMaxDeliveredAtOnce notifications: beyond that the last one stands for the rest, its
    // message followed by how many it stands for. Returns how many reminders were due.
    int deliverDue();
    // Enough for the few a player expects; a pile that fell due while the game was closed (or
    // a file of thousands) must not start thousands of desktop notifications at once.
    static constexpr std::size_t kMaxDeliveredAtOnce = 3;

    Event<const ScheduledNotification&> delivered;

    void beginFrame(World&) override { deliverDue(); }

    std::int64_t utcNow() const;
    // The document form, for the backend and for the maintenance command.
    static std::string toDocument(const std::vector<ScheduledNotification>& list);
    static bool fromDocument(const std::string& doc, std::vector<ScheduledNotification>& out,
                             std::string& error);
    // "YYYY-MM-DDTHH:MM:SSZ"
    static std::string utcText(std::int64_t utcSeconds);

private:
    void save();
    void write(const std::string& doc);

    const Services* services_;
    std::unique_ptr<StoreBackend> backend_;
    std::vector<ScheduledNotification> scheduled_;
};

}  // namespace host
