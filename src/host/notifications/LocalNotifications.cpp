#include "host/notifications/LocalNotifications.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/scene/JsonPositions.h"

namespace host {

namespace {

using nlohmann::json;
constexpr int kVersion = 1;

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
    if (!backend_->read(doc, error)) {
        log("reminders: cannot read " + backend_->describe() + ": " + error);
        return false;
    }
    if (doc.empty()) return true;
    if (!fromDocument(doc, scheduled_, error)) {
        scheduled_.clear();
        const std::string moved = backend_->setAside(error);
        log("reminders: " + backend_->describe() + " is damaged (" + error + "); set aside as " + moved +
            ", starting with none");
    }
    return true;
}

int LocalNotifications::schedule(const NotificationRequest& request) {
    ScheduledNotification n;
    n.request = request;
    // The document holds due times of the years 1 to 9999; a longer delay waits that long.
    const std::int64_t now = utcNow();
    const std::int64_t last = DateTime{9999, 12, 31, 23, 59, 59, 0}.toSeconds();
    n.dueUtc = now + std::clamp<std::int64_t>(request.Delay, 0, std::max<std::int64_t>(last - now, 0));
    scheduled_.push_back(std::move(n));
    save();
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
    for (const auto& n : due) {
        log("Notification: " + n.request.Title + ": " + n.request.Message);
        delivered.raise(n);
    }
    return static_cast<int>(due.size());
}

void LocalNotifications::save() {
    std::string error;
    if (!backend_->write(toDocument(scheduled_), error))
        log("reminders: cannot write " + backend_->describe() + ": " + error);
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
    JsonDocument json;
    std::vector<JsonError> errors;
    if (!json.parse(doc, errors)) {
        const JsonError& first = errors.front();
        error = "line " + std::to_string(first.line) + ", column " + std::to_string(first.column) + ": " +
                first.message;
        return false;
    }
    const JsonNode& root = json.root();
    if (root.type != JsonNode::Type::Object) {
        error = "not a JSON object";
        return false;
    }
    const JsonNode* version = root.member("version");
    if (!version || version->type != JsonNode::Type::Int || version->i != kVersion) {
        error = "not version " + std::to_string(kVersion);
        return false;
    }
    const JsonNode* scheduled = root.member("scheduled");
    if (!scheduled || scheduled->type != JsonNode::Type::Array) {
        error = "no \"scheduled\" list";
        return false;
    }
    std::vector<ScheduledNotification> list;
    for (std::size_t index = 0; index < scheduled->count; ++index) {
        const JsonNode& item = scheduled->items()[index];
        const std::string where = "scheduled[" + std::to_string(index) + "]";
        // "line 3, column 9: scheduled[0].id: ..."
        auto fail = [&](const JsonNode& at, const std::string& field, const std::string& why) {
            int line = 0, column = 0;
            json.lineColumn(at.offset, line, column);
            error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + where +
                    (field.empty() ? "" : "." + field) + ": " + why;
            return false;
        };
        if (item.type != JsonNode::Type::Object) return fail(item, "", "expected an object");
        auto required = [&](const char* field, JsonNode::Type type, const char* what,
                            const JsonNode*& found) {
            found = item.member(field);
            if (!found) return fail(item, field, "missing");
            if (found->type != type) return fail(*found, field, std::string("expected ") + what);
            return true;
        };
        auto text = [&](const char* field, std::string& into, bool needed) {
            const JsonNode* n = item.member(field);
            if (!n) return needed ? fail(item, field, "missing") : true;
            if (n->type != JsonNode::Type::String) return fail(*n, field, "expected a text");
            into = std::string(n->str());
            return true;
        };
        auto flag = [&](const char* field, bool& into) {
            const JsonNode* n = item.member(field);
            if (!n) return true;
            if (n->type != JsonNode::Type::Bool) return fail(*n, field, "expected true or false");
            into = n->b;
            return true;
        };
        ScheduledNotification n;
        NotificationRequest& r = n.request;
        const JsonNode* id = nullptr;
        const JsonNode* delay = nullptr;
        const JsonNode* due = nullptr;
        if (!required("id", JsonNode::Type::Int, "a whole number", id)) return false;
        if (id->i < std::numeric_limits<int>::min() || id->i > std::numeric_limits<int>::max())
            return fail(*id, "id", "number out of range for a 32-bit integer");
        r.Id = static_cast<int>(id->i);
        if (!required("delay", JsonNode::Type::Int, "a whole number of seconds", delay)) return false;
        r.Delay = delay->i;
        r.SmallIcon.clear();
        if (!text("title", r.Title, true) || !text("message", r.Message, true) ||
            !text("ticker", r.Ticker, false) || !flag("sound", r.Sound) || !flag("vibrate", r.Vibrate) ||
            !flag("light", r.Light) || !text("smallIcon", r.SmallIcon, false) ||
            !text("largeIcon", r.LargeIcon, false))
            return false;
        if (const JsonNode* c = item.member("smallIconColor")) {
            if (c->type != JsonNode::Type::Array || c->count != 4)
                return fail(*c, "smallIconColor", "needs four channels");
            float channels[4] = {};
            for (std::size_t k = 0; k < 4; ++k) {
                const JsonNode& v = c->items()[k];
                if (!v.isNumber() ||
                    std::fabs(v.number()) > static_cast<double>(std::numeric_limits<float>::max()))
                    return fail(v, "smallIconColor", "expected numbers within the float range");
                channels[k] = static_cast<float>(v.number());
            }
            r.SmallIconColor = {channels[0], channels[1], channels[2], channels[3]};
        }
        if (!required("due", JsonNode::Type::String, "a text", due)) return false;
        const std::string dueText(due->str());
        DateTime t;
        if (dueText.size() != 20 || dueText.back() != 'Z' || !DateTime::parse(dueText.substr(0, 19), t))
            return fail(*due, "due", "must read YYYY-MM-DDTHH:MM:SSZ, not " + quotedJsonText(dueText, 40));
        n.dueUtc = t.toSeconds();
        list.push_back(std::move(n));
    }
    out = std::move(list);
    return true;
}

}  // namespace host
