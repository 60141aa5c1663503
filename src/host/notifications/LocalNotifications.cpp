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
int intHeld(const JsonNode& v) {
    // Callers check isNumber() first. A whole number is clamped as 64 bits before the cast, so
    // 3000000000 becomes 2147483647; other numbers go through saturatedInt().
    if (v.type == JsonNode::Type::Int)
        return static_cast<int>(
            std::clamp<std::int64_t>(v.i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return saturatedInt(v.f);
}

// A colour channel held to the float range, for the same reason.
float floatHeld(const JsonNode& v) {
    // Converting a double beyond the float range is undefined, so the clamp comes before the cast:
    // 1e300 becomes the largest float, about 3.4e38.
    const double most = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(std::clamp(v.number(), -most, most));
}

}  // namespace

// A backend is in place from the start, so schedule() and deliverDue() can write before open() has
// been called.
LocalNotifications::LocalNotifications(const Services& services)
    : services_(&services), backend_(std::make_unique<MemoryStoreBackend>()) {}

// Defined here because the header only forward-declares StoreBackend, and unique_ptr needs the
// complete type to delete it.
LocalNotifications::~LocalNotifications() = default;

std::int64_t LocalNotifications::utcNow() const {
    const Clock& clock = services_->clock();
    // Local time minus the zone offset: 14:00 at +120 minutes gives 12:00. Due times are kept in
    // UTC so that a change of zone or daylight saving does not move them.
    return clock.localNow().toSeconds() - static_cast<std::int64_t>(clock.utcOffsetMinutes()) * 60;
}

std::string LocalNotifications::utcText(std::int64_t utcSeconds) {
    return DateTime::fromSeconds(utcSeconds).iso() + "Z";
}

bool LocalNotifications::open(std::unique_ptr<StoreBackend> backend) {
    // The backend must not be null, as it is read at once. Reminders held before this call are
    // dropped, not carried over into the new backend.
    backend_ = std::move(backend);
    scheduled_.clear();
    std::string doc, error;
    const bool readable = backend_->read(doc, error);
    // An empty document counts as a fresh start: nothing is set aside or logged.
    if (readable && doc.empty()) return true;
    if (readable && fromDocument(doc, scheduled_, error)) return true;
    // Left where it is, an unreadable file (too big, not a file at all) would fail every start.
    scheduled_.clear();
    const std::string moved = backend_->setAside(error);
    log("reminders: " + backend_->describe() + (readable ? " is damaged (" : " cannot be read (") + error +
        "); " + (moved.empty() ? "it could not be set aside" : "set aside as " + moved) +
        ", starting with none");
    // True for a damaged document as well: the result tells whether the backend could be read, not
    // whether its reminders were kept.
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
    // A delay of -5 stays -5 in the request but is due right now, so the next deliverDue() takes
    // it.
    n.dueUtc = utcNow() + std::max<std::int64_t>(n.request.Delay, 0);
    // The Id is not looked up: two reminders with the same Id stand side by side and both are
    // delivered.
    scheduled_.push_back(std::move(n));
    // Kept only while the document stays one that is read again at the next start.
    const std::string doc = toDocument(scheduled_);
    if (doc.size() > kMaxDocumentBytes) {
        // Takes back just the entry added above. Nothing has been written yet, so the stored
        // document still matches the list.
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
    // Copied, not moved: when nothing is due the function returns below with scheduled_ still in
    // use, and moving would have emptied its texts.
    for (auto& n : scheduled_) (n.dueUtc <= now ? due : later).push_back(n);
    if (due.empty()) return 0;
    // The list is written without them before anyone hears of them, so a listener that
    // schedules again is kept and none is delivered twice.
    scheduled_ = std::move(later);
    save();
    // Stable, so reminders due in the same second keep the order they were scheduled in. The
    // folding below relies on the latest being last.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.dueUtc < b.dueUtc; });
    std::vector<ScheduledNotification> shown(due.begin(),
                                             due.begin() + std::min(due.size(), kMaxDeliveredAtOnce));
    if (due.size() > kMaxDeliveredAtOnce) {
        // The newest of the rest stands for all of them.
        ScheduledNotification& folded = shown.back();
        folded = due.back();
        // With 5 due and 3 shown, the third slot now holds the fifth reminder and stands for the
        // third to the fifth: 5 - 3 + 1 = 3.
        const std::string count = " (" + std::to_string(due.size() - shown.size() + 1) + " reminders)";
        folded.request.Message += count;
        folded.request.Ticker += count;
    }
    for (const auto& n : shown) {
        // The log reaches the terminal: the texts come from a file.
        log("Notification: " + printable(n.request.Title) + ": " + printable(n.request.Message));
        delivered.raise(n);
    }
    // Counts the folded reminders too: 5 due gives 5, though the event was raised 3 times.
    return static_cast<int>(due.size());
}

void LocalNotifications::save() {
    write(toDocument(scheduled_));
}

void LocalNotifications::write(const std::string& doc) {
    std::string error;
    // A failed write leaves the list as it is; the next successful write stores it whole.
    if (!backend_->write(doc, error)) log("reminders: cannot write " + backend_->describe() + ": " + error);
}

std::string LocalNotifications::toDocument(const std::vector<ScheduledNotification>& list) {
    // Made an array explicitly: a default json value is null, and an empty list written as null
    // would be refused by fromDocument().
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
    // Checked before parsing, with the same limit schedule() holds to when writing.
    if (doc.size() > kMaxDocumentBytes) {
        error = "larger than " + byteSizeText(kMaxDocumentBytes);
        return false;
    }
    // The reader of the scene files: nesting is bounded before any tree, and what is wrong
    // is told with its line and column.
    JsonDocument parsed;
    std::vector<JsonError> errors;
    if (!parsed.parse(doc, errors)) {
        const JsonError& first = errors.front();
        error = "line " + std::to_string(first.line) + ", column " + std::to_string(first.column) + ": " +
                first.message;
        return false;
    }
    const JsonNode& root = parsed.root();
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
    // Filled apart from `out`, so one bad entry refuses the whole document and leaves the caller's
    // list untouched.
    std::vector<ScheduledNotification> list;
    for (std::size_t index = 0; index < scheduled->count; ++index) {
        const JsonNode& item = scheduled->items()[index];
        const std::string where = "scheduled[" + std::to_string(index) + "]";
        // "line 3, column 9: scheduled[0].title: ..."
        auto fail = [&](const JsonNode& at, const std::string& field, const std::string& why) {
            int line = 0, column = 0;
            parsed.lineColumn(at.offset, line, column);
            error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + where +
                    (field.empty() ? "" : "." + field) + ": " + why;
            // Always false, so a check can report and leave in one return statement.
            return false;
        };
        if (item.type != JsonNode::Type::Object) return fail(item, "", "expected an object");
        auto number = [&](const char* field, const JsonNode*& found) {
            found = item.member(field);
            if (!found) return fail(item, field, "missing");
            if (!found->isNumber()) return fail(*found, field, "expected a number");
            return true;
        };
        auto text = [&](const char* field, std::string& into, bool needed) {
            const JsonNode* n = item.member(field);
            // An absent optional field leaves `into` as it was, so the value already in the
            // request stands.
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
        if (!number("id", id) || !number("delay", delay)) return false;
        r.Id = intHeld(*id);
        r.Delay = intHeld(*delay);
        // Cleared because the default is "bell": an entry without smallIcon loads with no icon
        // name rather than that one.
        r.SmallIcon.clear();
        if (!text("title", r.Title, true) || !text("message", r.Message, true) ||
            !text("ticker", r.Ticker, false) || !flag("sound", r.Sound) || !flag("vibrate", r.Vibrate) ||
            !flag("light", r.Light) || !text("smallIcon", r.SmallIcon, false) ||
            !text("largeIcon", r.LargeIcon, false))
            return false;
        // Optional: without it the request keeps its default colour. When present it needs exactly
        // four numbers, in the order red, green, blue, alpha.
        if (const JsonNode* c = item.member("smallIconColor")) {
            if (c->type != JsonNode::Type::Array || c->count != 4)
                return fail(*c, "smallIconColor", "needs four channels");
            float channels[4] = {};
            for (std::size_t k = 0; k < 4; ++k) {
                const JsonNode& v = c->items()[k];
                if (!v.isNumber()) return fail(v, "smallIconColor", "expected numbers");
                channels[k] = floatHeld(v);
            }
            r.SmallIconColor = {channels[0], channels[1], channels[2], channels[3]};
        }
        std::string dueText;
        if (!text("due", dueText, true)) return false;
        DateTime t;
        // The length is tested first, so 19 characters of date and time plus the Z are certain
        // before the cut. text() has already found "due", so looking it up again for the error
        // position cannot give null.
        if (dueText.size() != 20 || dueText.back() != 'Z' || !DateTime::parse(dueText.substr(0, 19), t))
            return fail(*item.member("due"), "",
                        "due must read YYYY-MM-DDTHH:MM:SSZ, not \"" + printable(dueText) + "\"");
        // The due time comes from the document and is not worked out again from the delay, so time
        // spent with the game closed counts.
        n.dueUtc = t.toSeconds();
        list.push_back(std::move(n));
    }
    out = std::move(list);
    return true;
}

}  // namespace host
