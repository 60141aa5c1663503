#include "host/notifications/LocalNotifications.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/FileRead.h"
#include "host/Log.h"
#include "host/Math.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/scene/JsonPositions.h"

namespace host {

namespace {

using nlohmann::json;
constexpr int kVersion = 1;

// A number of the document held to the int range, so a reminder written by hand or by another
// build keeps loading instead of wrapping round (or worse, for a float).
int intHeld(const json& v) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax) ? kMax : v.get<int>();
    if (v.is_number_integer())
        return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), kMin, kMax));
    if (v.is_number_float()) return saturatedInt(v.get<double>());
    throw std::runtime_error("not a number: " + v.dump());
}

}  // namespace

LocalNotifications::LocalNotifications(const Services& services)
    : services_(&services), backend_(std::make_unique<MemoryStoreBackend>()) {}

LocalNotifications::~LocalNotifications() = default;

std::int64_t LocalNotifications::utcNow() const {
    const Clock& clock = services_->clock();
    return clock.localNow().toSeconds() - static_cast<std::int64_t>(clock.utcOffsetMinutes()) * 60;
}

std::string LocalNotifications::utcText(std::int64_t utcSeconds) {
    return DateTime::fromSeconds(utcSeconds).iso() + "Z";
}

bool LocalNotifications::open(std::unique_ptr<StoreBackend> backend) {
    backend_ = std::move(backend);
    scheduled_.clear();
    std::string doc, error;
    const bool readable = backend_->read(doc, error);
    if (readable && doc.empty()) return true;
    if (readable && fromDocument(doc, scheduled_, error)) return true;
    // Left where it is, an unreadable file (too big, not a file at all) would fail every start.
    scheduled_.clear();
    const std::string moved = backend_->setAside(error);
    log("reminders: " + backend_->describe() + (readable ? " is damaged (" : " cannot be read (") + error +
        "); " + (moved.empty() ? "it could not be set aside" : "set aside as " + moved) +
        ", starting with none");
    return readable;
}

int LocalNotifications::schedule(const NotificationRequest& request) {
    ScheduledNotification n;
    n.request = request;
    // The longest delay kept is what the game can ask for (seconds in an int): far beyond it
    // the due time would not fit.
    constexpr std::int64_t kLongest = std::numeric_limits<int>::max();
    if (request.Delay > kLongest)
        log("reminders: a delay of " + std::to_string(request.Delay) +
            " s is longer than can be kept: kept as " + std::to_string(kLongest) + " s");
    n.request.Delay = std::clamp<std::int64_t>(request.Delay, std::numeric_limits<int>::min(), kLongest);
    n.dueUtc = utcNow() + std::max<std::int64_t>(n.request.Delay, 0);
    scheduled_.push_back(std::move(n));
    // Kept only while the document stays one that is read again at the next start.
    const std::string doc = toDocument(scheduled_);
    if (doc.size() > kMaxDocumentBytes) {
        scheduled_.pop_back();
        log("reminders: reminder " + std::to_string(request.Id) +
            " not kept: the reminders would take more than " + byteSizeText(kMaxDocumentBytes));
        return request.Id;
    }
    write(doc);
    return request.Id;
}

int LocalNotifications::deliverDue() {
    if (scheduled_.empty()) return 0;
    const std::int64_t now = utcNow();
    std::vector<ScheduledNotification> due;
    std::vector<ScheduledNotification> later;
    for (auto& n : scheduled_) (n.dueUtc <= now ? due : later).push_back(n);
    if (due.empty()) return 0;
    // The list is written without them before anyone hears of them, so a listener that
    // schedules again is kept and none is delivered twice.
    scheduled_ = std::move(later);
    save();
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.dueUtc < b.dueUtc; });
    std::vector<ScheduledNotification> shown(due.begin(),
                                             due.begin() + std::min(due.size(), kMaxDeliveredAtOnce));
    if (due.size() > kMaxDeliveredAtOnce) {
        // The newest of the rest stands for all of them.
        ScheduledNotification& folded = shown.back();
        folded = due.back();
        const std::string count = " (" + std::to_string(due.size() - shown.size() + 1) + " reminders)";
        folded.request.Message += count;
        folded.request.Ticker += count;
    }
    for (const auto& n : shown) {
        // The log reaches the terminal: the texts come from a file.
        log("Notification: " + printable(n.request.Title) + ": " + printable(n.request.Message));
        delivered.raise(n);
    }
    return static_cast<int>(due.size());
}

void LocalNotifications::save() {
    write(toDocument(scheduled_));
}

void LocalNotifications::write(const std::string& doc) {
    std::string error;
    if (!backend_->write(doc, error)) log("reminders: cannot write " + backend_->describe() + ": " + error);
}

std::string LocalNotifications::toDocument(const std::vector<ScheduledNotification>& list) {
    json items = json::array();
    for (const auto& n : list) {
        const NotificationRequest& r = n.request;
        items.push_back({{"id", r.Id},
                         {"due", utcText(n.dueUtc)},
                         {"delay", r.Delay},
                         {"title", r.Title},
                         {"message", r.Message},
                         {"ticker", r.Ticker},
                         {"sound", r.Sound},
                         {"vibrate", r.Vibrate},
                         {"light", r.Light},
                         {"smallIcon", r.SmallIcon},
                         {"smallIconColor",
                          {r.SmallIconColor.r, r.SmallIconColor.g, r.SmallIconColor.b, r.SmallIconColor.a}},
                         {"largeIcon", r.LargeIcon}});
    }
    return json{{"version", kVersion}, {"scheduled", items}}.dump(1);
}

bool LocalNotifications::fromDocument(const std::string& doc, std::vector<ScheduledNotification>& out,
                                      std::string& error) {
    if (doc.size() > kMaxDocumentBytes) {
        error = "larger than " + byteSizeText(kMaxDocumentBytes);
        return false;
    }
    json j = json::parse(doc, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (!j.contains("version") || j["version"] != kVersion) {
        error = "not version " + std::to_string(kVersion);
        return false;
    }
    if (!j.contains("scheduled") || !j["scheduled"].is_array()) {
        error = "no \"scheduled\" list";
        return false;
    }
    std::vector<ScheduledNotification> list;
    std::size_t index = 0;
    for (const json& item : j["scheduled"]) {
        const std::string where = "scheduled[" + std::to_string(index++) + "]";
        try {
            ScheduledNotification n;
            NotificationRequest& r = n.request;
            r.Id = intHeld(item.at("id"));
            r.Delay = intHeld(item.at("delay"));
            r.Title = item.at("title").get<std::string>();
            r.Message = item.at("message").get<std::string>();
            r.Ticker = item.value("ticker", std::string());
            r.Sound = item.value("sound", true);
            r.Vibrate = item.value("vibrate", true);
            r.Light = item.value("light", true);
            r.SmallIcon = item.value("smallIcon", std::string());
            r.LargeIcon = item.value("largeIcon", std::string());
            if (item.contains("smallIconColor")) {
                const auto c = item.at("smallIconColor").get<std::vector<float>>();
                if (c.size() != 4) throw std::runtime_error("smallIconColor needs four channels");
                r.SmallIconColor = {c[0], c[1], c[2], c[3]};
            }
            std::string due = item.at("due").get<std::string>();
            DateTime t;
            if (due.size() != 20 || due.back() != 'Z' || !DateTime::parse(due.substr(0, 19), t))
                throw std::runtime_error("due must read YYYY-MM-DDTHH:MM:SSZ, not \"" + due + "\"");
            n.dueUtc = t.toSeconds();
            list.push_back(std::move(n));
        } catch (const std::exception& ex) {
            error = where + ": " + ex.what();
            return false;
        }
    }
    out = std::move(list);
    return true;
}

}  // namespace host
