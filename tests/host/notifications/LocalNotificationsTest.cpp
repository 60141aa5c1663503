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

TEST_F(Reminders, NumbersBeyondTheirTypesAndDeepNestingAreDamageNamingLineAndField) {
    auto item = [](const std::string& id, const std::string& delay, const std::string& extra = "") {
        return R"({"version": 1, "scheduled": [{"id": )" + id + R"(, "delay": )" + delay +
               R"(, "title": "t", "message": "m", "due": "2026-12-24T10:00:05Z")" + extra + "}]}";
    };
    struct Case {
        std::string doc;
        std::string at;  // the text the error points at (this many characters after it)
        std::string error;
        std::size_t after = 0;
    };
    const Case cases[] = {
        {item("3000000000", "5"), "3000000000", "scheduled[0].id: number out of range for a 32-bit integer"},
        {item("-2147483649", "5"), "-2147483649",
         "scheduled[0].id: number out of range for a 32-bit integer"},
        {item("1e20", "5"), "1e20", "scheduled[0].id: expected a whole number"},
        {item("1", "1e300"), "1e300", "scheduled[0].delay: expected a whole number of seconds"},
        {item("1", "18446744073709551615"), "18446744073709551615",
         "scheduled[0].delay: expected a whole number of seconds"},
        {item("1", "5", R"(, "smallIconColor": [0, 1e39, 0, 1])"), "1e39",
         "scheduled[0].smallIconColor: expected numbers within the float range"},
        {item("1", "5", R"(, "sound": 1)"), "1}]", "scheduled[0].sound: expected true or false"},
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
        const std::size_t at = c.doc.find(c.at) + c.after;
        const std::string where = "line 1, column " + std::to_string(at + 1) + ": ";
        ASSERT_EQ(Log::instance().lines().size(), 1u);
        EXPECT_EQ(
            Log::instance().lines()[0].rfind("reminders: memory is damaged (" + where + c.error + ")", 0), 0u)
            << Log::instance().lines()[0];
    }
}

TEST_F(Reminders, AHugeDelayWaitsUntilTheLastDayTheFileHolds) {
    start()->schedule(reminder(1, std::numeric_limits<std::int64_t>::max()));
    ASSERT_TRUE(file->document.has_value());
    EXPECT_NE(file->document->find("\"due\": \"9999-12-31T23:59:59Z\""), std::string::npos)
        << *file->document;
    file->setAsideDocuments.clear();
    auto next = start();
    EXPECT_TRUE(file->setAsideDocuments.empty());
    ASSERT_EQ(next->scheduled().size(), 1u);
    EXPECT_EQ(next->deliverDue(), 0);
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
