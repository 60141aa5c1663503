// Reminders: kept in their own document, delivered when due while the game runs or at the
// next start when they fell due while it was closed, and a damaged document set aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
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

DateTime noon() {
    DateTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 24;
    t.hour = 12;
    return t;
}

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

class Reminders : public ::testing::Test {
protected:
    Reminders() : clock(noon()), services(prefs, clock) {
        Log::instance().setEcho(false);
        Log::instance().clear();
        clock.setUtcOffset(120);
        clock.set(noon());  // noon at UTC+2
    }
    // A service on the shared document, as the game has it at each start.
    std::unique_ptr<LocalNotifications> start() {
        auto s = std::make_unique<LocalNotifications>(services);
        EXPECT_TRUE(s->open(std::make_unique<MemoryStoreBackend>(file)));
        s->delivered.add([this](const ScheduledNotification& n) { heard.push_back(n.request.Id); });
        return s;
    }
    PrefStore prefs{std::make_unique<MemoryStoreBackend>()};
    ManualClock clock;
    Services services;
    std::shared_ptr<MemoryStoreBackend::State> file = std::make_shared<MemoryStoreBackend::State>();
    std::vector<int> heard;
};

TEST_F(Reminders, DueWhileTheGameRunsDeliveredOnceInOrder) {
    auto s = start();
    s->schedule(reminder(2, 60));
    s->schedule(reminder(1, 30));
    s->schedule(reminder(3, 3600));
    EXPECT_EQ(s->deliverDue(), 0);
    clock.advance(59);
    EXPECT_EQ(s->deliverDue(), 1);
    clock.advance(1);
    EXPECT_EQ(s->deliverDue(), 1);
    EXPECT_EQ(s->deliverDue(), 0);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_TRUE(
        Log::instance().contains("Notification: Truck Parking: Don't forget to claim your Free Gift!"));
    ASSERT_EQ(s->scheduled().size(), 1u);
    EXPECT_EQ(s->scheduled()[0].request.Id, 3);
}

TEST_F(Reminders, DueWhileClosedDeliveredAtTheNextStart) {
    {
        auto first = start();
        first->schedule(reminder(7, 86400));
    }
    ASSERT_TRUE(file->document.has_value());
    EXPECT_NE(file->document->find("\"due\": \"2026-12-25T10:00:00Z\""), std::string::npos)
        << *file->document;
    clock.advance(2 * 86400);  // the game stays closed for two days
    auto next = start();
    ASSERT_EQ(next->scheduled().size(), 1u);
    EXPECT_EQ(next->scheduled()[0].request, reminder(7, 86400)) << "every field read back";
    World world(nullptr, &services);
    world.addSystem(next.get());
    world.frame(0.1f);  // the first frame of the game
    world.removeSystem(next.get());
    EXPECT_EQ(heard, std::vector<int>{7});
    auto after = start();
    EXPECT_TRUE(after->scheduled().empty()) << "not delivered a second time";
}

TEST_F(Reminders, ChangeOfTimeZoneKeepsTheMoment) {
    auto s = start();
    s->schedule(reminder(1, 3600));
    clock.setUtcOffset(-300);  // the clock now reads five hours behind UTC
    clock.advance(3599);
    EXPECT_EQ(s->deliverDue(), 0);
    clock.advance(1);
    EXPECT_EQ(s->deliverDue(), 1);
}

TEST_F(Reminders, DamagedDocumentIsSetAsideAndTheListStartsEmpty) {
    for (const char* doc :
         {"{", "[]", R"({"version":1,"scheduled":[{"id":1}]})",
          R"({"version":1,"scheduled":[{"id":1,"delay":5,"title":"t","message":"m","due":"x"}]})"}) {
        file->document = doc;
        file->setAsideDocuments.clear();
        auto s = start();
        EXPECT_TRUE(s->scheduled().empty()) << doc;
        ASSERT_EQ(file->setAsideDocuments.size(), 1u) << doc;
        EXPECT_EQ(file->setAsideDocuments[0], doc);
        s->schedule(reminder(1, 5));
        EXPECT_EQ(start()->scheduled().size(), 1u) << "a fresh list is kept again";
    }
}

TEST_F(Reminders, IdsAndDelaysBeyondTheIntRangeKeepLoadingHeldAtItsEnds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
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
        clock.advance(-30);
    }
}

TEST_F(Reminders, ADelayBeyondTheIntRangeIsKeptAsTheLongestOneWithALogLine) {
    auto s = start();
    for (std::int64_t delay : {std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::max()}) {
        Log::instance().clear();
        s->schedule(reminder(1, delay));
        EXPECT_EQ(s->scheduled().back().request.Delay, std::numeric_limits<int>::max());
        EXPECT_EQ(s->scheduled().back().dueUtc, s->utcNow() + std::numeric_limits<int>::max());
        EXPECT_TRUE(Log::instance().contains("reminders: a delay of " + std::to_string(delay) +
                                             " s is longer than can be kept: kept as 2147483647 s"));
    }
    s->schedule(reminder(2, std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(s->scheduled().back().dueUtc, s->utcNow()) << "a delay below 0 counts as 0";
}

TEST(RemindersFile, KeptBesideTheStoreInAFileOfItsOwn) {
    char folder[] = "/tmp/truckgame-reminders-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    PrefStore prefs{std::make_unique<MemoryStoreBackend>()};
    ManualClock clock(noon());
    Services services(prefs, clock);
    {
        LocalNotifications s(services);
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

}  // namespace
}  // namespace host

namespace platform {
namespace {

TEST(MachineClock, TellsTheOffsetOfTheLocalTimeZone) {
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    const std::pair<const char*, int> zones[] = {{"UTC", 0}, {"UTC-3", 180}, {"UTC+5", -300}, {"UTC-5:30", 330}};
    for (const auto& [zone, minutes] : zones) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(SystemClock().utcOffsetMinutes(), minutes) << zone;
    }
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace platform
