// Reminders: kept in their own document, delivered when due while the game runs or at the
// next start when they fell due while it was closed, and a damaged document set aside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/notifications/LocalNotifications.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/headless/FileStoreBackend.h"

namespace host {
namespace {

// The fixed local start. The UTC times written out in the tests below, such as 10:00:30Z, follow
// from it and the fixture's offset of two hours, so they have to change together.
DateTime noon() {
    DateTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 24;
    t.hour = 12;
    return t;
}

// Equal arguments give equal requests, which lets a test compare a reminder read back from the
// document with a newly built one. The delay is in seconds.
NotificationRequest reminder(int id, std::int64_t delay) {
    NotificationRequest r;
    r.Id = id;
    r.Delay = delay;
    r.Title = "Truck Parking";
    r.Message = "Don't forget to claim your Free Gift!";
    r.Ticker = r.Message;
    r.LargeIcon = "app_icon";
    return r;
}

// Plays repeated starts of the game over one document held in memory. Each start() makes a new
// service on the same file state, so what one service wrote is what the next one reads. The clock
// is shared too, and moving it between two starts stands for time spent closed.
class Reminders : public ::testing::Test {
protected:
    Reminders() : clock(noon()), services(prefs, clock) {
        Log::instance().setEcho(false);
        Log::instance().clear();
        // The offset is set before the time because changing it keeps the moment and shifts the
        // local reading. Setting noon afterwards fixes the moment at 10:00 UTC.
        clock.setUtcOffset(120);
        clock.set(noon());  // noon at UTC+2
    }
    // A service on the shared document, as the game has it at each start.
    std::unique_ptr<LocalNotifications> start() {
        auto s = std::make_unique<LocalNotifications>(services);
        EXPECT_TRUE(s->open(std::make_unique<MemoryStoreBackend>(file)));
        // Listening after open() misses nothing: opening only reads the list, and overdue
        // reminders wait for deliverDue() or a frame.
        s->delivered.add([this](const ScheduledNotification& n) { heard.push_back(n.request.Id); });
        return s;
    }
    // prefs and clock are declared before services, which is built from them; members are
    // constructed in the order of declaration.
    PrefStore prefs{std::make_unique<MemoryStoreBackend>()};
    ManualClock clock;
    Services services;
    // Shared with every backend made from it, so it outlives the services. Tests also write the
    // document here directly and look here for documents that were set aside.
    std::shared_ptr<MemoryStoreBackend::State> file = std::make_shared<MemoryStoreBackend::State>();
    // Ids in order of delivery, gathered from all services made by start().
    std::vector<int> heard;
};

TEST_F(Reminders, DueWhileTheGameRunsDeliveredOnceInOrder) {
    auto s = start();
    // Scheduled out of order on purpose: id 1 is due before id 2, and the delivery must follow the
    // due times.
    s->schedule(reminder(2, 60));
    s->schedule(reminder(1, 30));
    s->schedule(reminder(3, 3600));
    EXPECT_EQ(s->deliverDue(), 0);
    // At 59 seconds only the 30-second reminder is due. One second later the 60-second one is,
    // since a reminder counts as due at its exact second.
    clock.advance(59);
    EXPECT_EQ(s->deliverDue(), 1);
    clock.advance(1);
    EXPECT_EQ(s->deliverDue(), 1);
    EXPECT_EQ(s->deliverDue(), 0);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_TRUE(
        Log::instance().contains("Notification: Truck Parking: Don't forget to claim your Free Gift!"));
    // The log reaches the terminal; texts from the file are escaped there.
    NotificationRequest odd = reminder(4, 0);
    odd.Title = "T\x1b]0;x\x07";
    // A delay of 0 is due at once, so the clock need not move before the next call.
    s->schedule(odd);
    s->deliverDue();
    EXPECT_TRUE(
        Log::instance().contains("Notification: T\\x1B]0;x\\x07: Don't forget to claim your Free Gift!"));
    ASSERT_EQ(s->scheduled().size(), 1u);
    EXPECT_EQ(s->scheduled()[0].request.Id, 3);
}

TEST_F(Reminders, DueWhileClosedDeliveredAtTheNextStart) {
    {
        // The service is gone before the clock moves, so the reminder survives only if schedule()
        // or the closing wrote it down.
        auto first = start();
        first->schedule(reminder(7, 86400));
    }
    ASSERT_TRUE(file->document.has_value());
    // The due time is stored in UTC: local noon is 10:00Z, and 86400 seconds later is the same
    // hour on the 25th.
    EXPECT_NE(file->document->find("\"due\": \"2026-12-25T10:00:00Z\""), std::string::npos)
        << *file->document;
    clock.advance(2 * 86400);  // the game stays closed for two days
    auto next = start();
    ASSERT_EQ(next->scheduled().size(), 1u);
    EXPECT_EQ(next->scheduled()[0].request, reminder(7, 86400)) << "every field read back";
    World world(nullptr, &services);
    // Here the service runs as a system of the world, so the frame must bring the delivery without
    // a direct call to deliverDue().
    world.addSystem(next.get());
    world.frame(0.1f);  // the first frame of the game
    world.removeSystem(next.get());
    EXPECT_EQ(heard, std::vector<int>{7});
    // Another start reads the document again, which shows that the delivery was written back and
    // not just dropped from memory.
    auto after = start();
    EXPECT_TRUE(after->scheduled().empty()) << "not delivered a second time";
}

// 3,000 reminders that fell due while the game was closed started 3,000 desktop notifications
// at the next start; they come as a few, the last standing for the rest.
TEST_F(Reminders, ManyDueAtOnceComeAsAFewTheLastStandingForTheRest) {
    struct Case {
        int due;
        std::vector<int> heard;  // ids; reminder i is due i seconds after the first
        std::string lastMessage;
    };
    const std::string text = "Don't forget to claim your Free Gift!";
    // Up to three due reminders come one by one. Beyond that the first two come as they are and
    // the latest one carries a count that includes itself: 4 - 2 = 2 and 3000 - 2 = 2998.
    const Case cases[] = {
        {1, {0}, text},
        {3, {0, 1, 2}, text},
        {4, {0, 1, 3}, text + " (2 reminders)"},
        {3000, {0, 1, 2999}, text + " (2998 reminders)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.due);
        *file = MemoryStoreBackend::State();
        heard.clear();
        std::vector<ScheduledNotification> list;
        // A short-lived service is made just to read the time in UTC; it is gone at the end of
        // this statement.
        const std::int64_t now = start()->utcNow();
        // The list is built latest first, so hearing ids 0 and 1 first proves an ordering by due
        // time and not by place in the document.
        for (int i = c.due - 1; i >= 0; --i) list.push_back({reminder(i, 60), now + 60 + i});
        file->document = LocalNotifications::toDocument(list);
        // The last of 3000 falls due after 60 + 2999 = 3059 seconds, so a day makes all of them
        // overdue.
        clock.advance(86400);  // closed for a day
        auto next = start();
        // Cleared after the start, so the count below covers the lines of the delivery alone.
        Log::instance().clear();
        std::string last;
        next->delivered.add([&](const ScheduledNotification& n) { last = n.request.Message; });
        // The result counts every reminder dealt with, not the few notifications that were heard.
        EXPECT_EQ(next->deliverDue(), c.due);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(last, c.lastMessage);
        EXPECT_EQ(Log::instance().lines().size(), c.heard.size()) << "a log line for each";
        EXPECT_TRUE(next->scheduled().empty());
        EXPECT_TRUE(start()->scheduled().empty()) << "none is kept for later";
        // Takes back the day that passed, so each case starts from the same moment.
        clock.set(noon());
    }
}

TEST_F(Reminders, ChangeOfTimeZoneKeepsTheMoment) {
    auto s = start();
    s->schedule(reminder(1, 3600));
    // The local reading drops by seven hours while the moment stays. A due time compared with
    // local time would come seven hours late.
    clock.setUtcOffset(-300);  // the clock now reads five hours behind UTC
    clock.advance(3599);
    EXPECT_EQ(s->deliverDue(), 0);
    clock.advance(1);
    EXPECT_EQ(s->deliverDue(), 1);
}

TEST_F(Reminders, DamagedDocumentIsSetAsideAndTheListStartsEmpty) {
    // Four kinds of damage: text that is not JSON, a list where an object belongs, an entry
    // lacking required fields, and a due time that cannot be read.
    for (const char* doc :
         {"{", "[]", R"({"version":1,"scheduled":[{"id":1}]})",
          R"({"version":1,"scheduled":[{"id":1,"delay":5,"title":"t","message":"m","due":"x"}]})"}) {
        file->document = doc;
        file->setAsideDocuments.clear();
        auto s = start();
        EXPECT_TRUE(s->scheduled().empty()) << doc;
        ASSERT_EQ(file->setAsideDocuments.size(), 1u) << doc;
        // The damaged text must be set aside exactly as it was, so nothing in it is lost.
        EXPECT_EQ(file->setAsideDocuments[0], doc);
        s->schedule(reminder(1, 5));
        EXPECT_EQ(start()->scheduled().size(), 1u) << "a fresh list is kept again";
    }
}

TEST_F(Reminders, IdsAndDelaysBeyondTheIntRangeKeepLoadingHeldAtItsEnds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The numbers are kept as text because some of them fit no integer type. They go just past
    // int, to the ends of the 64-bit types, and to exponents far beyond both.
    const struct {
        const char* id;
        const char* delay;
        int wantId;
        std::int64_t wantDelay;
    } cases[] = {
        {"5000000000", "5", kMax, 5},
        {"-5000000000", "-5", kMin, -5},
        {"18446744073709551615", "18446744073709551615", kMax, kMax},
        {"1e20", "1e30", kMax, kMax},
        {"-1e20", "-1e300", kMin, kMin},
        {"7", "9223372036854775807", 7, kMax},
        {"2147483647", "-9223372036854775808", kMax, kMin},
    };
    for (const auto& c : cases) {
        // The due time is always 30 seconds after the start, whatever the delay says. It must be
        // taken from the document and not worked out again from a delay that was cut to the int
        // range.
        const std::string doc = std::string(R"({"version":1,"scheduled":[{"id":)") + c.id + R"(,"delay":)" +
                                c.delay + R"(,"title":"t","message":"m","due":"2026-12-24T10:00:30Z"}]})";
        SCOPED_TRACE(doc);
        file->document = doc;
        file->setAsideDocuments.clear();
        auto s = start();
        EXPECT_TRUE(file->setAsideDocuments.empty());
        ASSERT_EQ(s->scheduled().size(), 1u);
        EXPECT_EQ(s->scheduled()[0].request.Id, c.wantId);
        EXPECT_EQ(s->scheduled()[0].request.Delay, c.wantDelay);
        clock.advance(30);
        EXPECT_EQ(s->deliverDue(), 1) << "still due when the document says";
        // Undoes the step so that the next case again starts 30 seconds before its due time.
        clock.advance(-30);
    }
}

TEST_F(Reminders, ADelayBeyondTheIntRangeIsKeptAsTheLongestOneWithALogLine) {
    auto s = start();
    // 1 << 40 is 1099511627776, well past int. The largest 64-bit delay would overflow when added
    // to the current time, so the limit has to apply before the sum.
    for (std::int64_t delay : {std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::max()}) {
        Log::instance().clear();
        s->schedule(reminder(1, delay));
        EXPECT_EQ(s->scheduled().back().request.Delay, std::numeric_limits<int>::max());
        EXPECT_EQ(s->scheduled().back().dueUtc, s->utcNow() + std::numeric_limits<int>::max());
        EXPECT_TRUE(Log::instance().contains("reminders: a delay of " + std::to_string(delay) +
                                             " s is longer than can be kept: kept as 2147483647 s"));
    }
    // The other extreme: the reminder is due right now, not in the past.
    s->schedule(reminder(2, std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(s->scheduled().back().dueUtc, s->utcNow()) << "a delay below 0 counts as 0";
}

TEST_F(Reminders, WrongKindsAndDeepNestingAreDamageNamingLineAndField) {
    // Builds a one-line document with a single reminder. The id goes in as raw JSON, so a quoted
    // one makes a value of the wrong kind; extra must start with a comma because it follows the
    // last field.
    auto item = [](const std::string& id, const std::string& extra = "") {
        return R"({"version": 1, "scheduled": [{"id": )" + id +
               R"(, "delay": 5, "title": "t", "message": "m", "due": "2026-12-24T10:00:05Z")" + extra + "}]}";
    };
    // The column is found by searching the document for at and moving on by after, so it need not
    // be counted by hand. The text must first occur at the intended place: "1}]" is used because a
    // plain "1" would match the version.
    struct Case {
        std::string doc;
        std::string at;  // the text the error points at (this many characters after it)
        std::string error;
        std::size_t after = 0;
    };
    const Case cases[] = {
        {item("\"7\""), "\"7\"", "scheduled[0].id: expected a number"},
        {item("1", R"(, "sound": 1)"), "1}]", "scheduled[0].sound: expected true or false"},
        {item("1", R"(, "smallIconColor": [0, "red", 0, 1])"), "\"red\"",
         "scheduled[0].smallIconColor: expected numbers"},
        {R"({"version": 1, "scheduled": [)" + std::string(20000, '[') + std::string(20000, ']') + "]}", "[[",
         "lists and objects nested too deeply", 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        file->document = c.doc;
        file->setAsideDocuments.clear();
        Log::instance().clear();
        auto s = start();
        EXPECT_TRUE(s->scheduled().empty());
        ASSERT_EQ(file->setAsideDocuments.size(), 1u);
        ASSERT_NE(c.doc.find(c.at), std::string::npos);
        // In the nested case the search finds the bracket of the scheduled list itself, which is
        // level 2 below the outer object. Moving on by 199 reaches level 201, the first one
        // refused.
        const std::size_t at = c.doc.find(c.at) + c.after;
        // find() counts from 0 and columns count from 1.
        const std::string where = "line 1, column " + std::to_string(at + 1) + ": ";
        ASSERT_EQ(Log::instance().lines().size(), 1u);
        // rfind with position 0 tests for a prefix, so the rest of the line is left open.
        EXPECT_EQ(
            Log::instance().lines()[0].rfind("reminders: memory is damaged (" + where + c.error + ")", 0), 0u)
            << Log::instance().lines()[0];
    }
    // A colour channel beyond the float range is held at its end, as ids and delays are.
    file->document = item("1", R"(, "smallIconColor": [0, 1e39, -1e300, 1])");
    file->setAsideDocuments.clear();
    auto s = start();
    // Numbers out of range are no damage: the document stays in use and the reminder loads.
    EXPECT_TRUE(file->setAsideDocuments.empty());
    ASSERT_EQ(s->scheduled().size(), 1u);
    EXPECT_EQ(s->scheduled()[0].request.SmallIconColor.g, std::numeric_limits<float>::max());
    EXPECT_EQ(s->scheduled()[0].request.SmallIconColor.b, -std::numeric_limits<float>::max());
}

TEST(RemindersFile, KeptBesideTheStoreInAFileOfItsOwn) {
    // mkdtemp writes the name it made over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/truckgame-reminders-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    PrefStore prefs{std::make_unique<MemoryStoreBackend>()};
    ManualClock clock(noon());
    Services services(prefs, clock);
    {
        LocalNotifications s(services);
        // The third argument gives the backend its own file name. The backend made further down
        // without one uses the preference store's file in the same folder.
        s.open(std::make_unique<platform::FileStoreBackend>(folder, nullptr, LocalNotifications::kFileName));
        s.schedule(reminder(4, 10));
    }
    LocalNotifications again(services);
    again.open(std::make_unique<platform::FileStoreBackend>(folder, nullptr, LocalNotifications::kFileName));
    ASSERT_EQ(again.scheduled().size(), 1u);
    EXPECT_EQ(again.scheduled()[0].request.Id, 4);
    platform::FileStoreBackend prefsFile(folder);
    std::string doc, error;
    ASSERT_TRUE(prefsFile.read(doc, error));
    EXPECT_TRUE(doc.empty()) << "the preference store's file is not touched";
    std::system((std::string("rm -rf ") + folder).c_str());
}

// A sparse file of 50 GB costs nothing on disk; reserved for, it ended every start. Such a
// file, and a FIFO, are set aside like a damaged document and the list starts empty.
TEST(RemindersFile, AFileThatCannotBeReadIsSetAsideWithOneLogLine) {
    PrefStore prefs{std::make_unique<MemoryStoreBackend>()};
    ManualClock clock(noon());
    Services services(prefs, clock);
    Log::instance().setEcho(false);
    // make puts the unreadable file at the given path, and reason is the text expected between the
    // brackets of the log line.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    // The two large files begin with a valid document, so their size alone is the cause of
    // refusal. Opening a FIFO for reading normally waits for a writer, so a start that simply
    // opened it could hang.
    const Case cases[] = {
        {"sparse 50 GB",
         [](const std::string& path) {
             std::ofstream(path) << "{\"version\": 1, \"scheduled\": []}";
             // truncate extends the file to 50 * 2^30 bytes without writing them. The stream above
             // is a temporary, already flushed and closed when this runs.
             ASSERT_EQ(::truncate(path.c_str(), 50ll << 30), 0);
         },
         "the file is larger than 4 MB"},
        {"one byte over",
         [](const std::string& path) {
             // Spaces after the closing brace are valid JSON, so nothing but the length can be
             // objected to.
             std::ofstream(path) << "{\"version\": 1, \"scheduled\": []}"
                                 << std::string(LocalNotifications::kMaxDocumentBytes, ' ');
         },
         "the file is larger than 4 MB"},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char folder[] = "/tmp/truckgame-reminders-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string path = std::string(folder) + "/" + LocalNotifications::kFileName;
        c.make(path);
        // Each open() takes ownership of its backend, so the two starts need one each. The last
        // argument is the size limit that the large files exceed.
        auto file = [&] {
            return std::make_unique<platform::FileStoreBackend>(
                folder, nullptr, LocalNotifications::kFileName, LocalNotifications::kMaxDocumentBytes);
        };
        Log::instance().clear();
        {
            LocalNotifications s(services);
            s.open(file());
            EXPECT_TRUE(s.scheduled().empty());
            ASSERT_EQ(Log::instance().lines().size(), 1u);
            const std::string line = Log::instance().lines()[0];
            // The line is compared up to ".damaged-" only; what follows in the name is not fixed
            // by the test.
            EXPECT_EQ(line.rfind("reminders: " + path + " cannot be read (" + c.reason + "); set aside as " +
                                     path + ".damaged-",
                                 0),
                      0u)
                << line;
            // Must create a new file at the path that was just freed, which the second service
            // then reads.
            s.schedule(reminder(4, 10));
        }
        LocalNotifications again(services);
        EXPECT_TRUE(again.open(file()));
        EXPECT_EQ(again.scheduled().size(), 1u) << "the fresh list is kept";
        std::system((std::string("rm -rf ") + folder).c_str());
    }
}

TEST_F(Reminders, AReminderThatWouldOutgrowTheDocumentIsNotKept) {
    auto s = start();
    NotificationRequest big = reminder(1, 60);
    // Message and Ticker each take a third of the limit, so one reminder fills about two thirds of
    // the document and a second would bring it to about four thirds.
    big.Message = big.Ticker = std::string(LocalNotifications::kMaxDocumentBytes / 3, 'm');
    s->schedule(big);
    big.Id = 2;
    s->schedule(big);
    ASSERT_EQ(s->scheduled().size(), 1u);
    EXPECT_TRUE(
        Log::instance().contains("reminders: reminder 2 not kept: the reminders would take more than 4 MB"));
    // Refusing the second reminder must leave a document that still loads with the first one in
    // it.
    EXPECT_EQ(start()->scheduled().size(), 1u) << "what was written reads again";
    EXPECT_LE(file->document->size(), LocalNotifications::kMaxDocumentBytes);
}

}  // namespace
}  // namespace host

namespace platform {
namespace {

TEST(MachineClock, TellsTheOffsetOfTheLocalTimeZone) {
    const char* before = std::getenv("TZ");
    // Copied because the pointer from getenv may no longer be valid after setenv. From here on
    // before only tells whether TZ was set at all.
    const std::string saved = before ? before : "";
    // In this form of TZ the sign counts hours west of UTC, the reverse of everyday use: UTC-3 is
    // three hours ahead, so 180 minutes, and UTC+5 is five behind, so -300. The last zone checks
    // an offset that is not a whole hour.
    const std::pair<const char*, int> zones[] = {{"UTC", 0}, {"UTC-3", 180}, {"UTC+5", -300}, {"UTC-5:30", 330}};
    for (const auto& [zone, minutes] : zones) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value before the offset is read.
        tzset();
        EXPECT_EQ(SystemClock().utcOffsetMinutes(), minutes) << zone;
    }
    // Puts the zone back for tests that run later in this process. An unset TZ is not the same as
    // an empty one, so that case is unset again.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace platform
