// The reminders: what the game asks of the local-notifications service at every start (four
// channels with their settings, four notifications with their identifiers, texts and moments),
// and the simulated service a desktop uses: its schedule kept in a file, a notification replaced
// by one with its identifier, one whose moment has passed no longer pending, one sent on a
// channel never registered dropped, and an unreadable file neither trusted nor fatal.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/game_process.h"
#include "engine/core/runtime.h"
#include "services/notification_manager.h"
#include "services/platform/simulated_notifications.h"

namespace game {
namespace {

using namespace notifications;
using std::chrono::hours;
using testing::GameProcess;
using testing::TempDir;

/// Takes every call, as a phone's service would be asked.
class RecordingService final : public LocalNotifications {
 public:
  struct Sent {
    Notification notification;
    std::string channel;
    int id;
  };
  std::vector<Channel>* channels;
  std::vector<Sent>* sent;
  RecordingService(std::vector<Channel>* c, std::vector<Sent>* s) : channels(c), sent(s) {}
  void RegisterChannel(const Channel& channel) override { channels->push_back(channel); }
  void SendNotification(const Notification& n, const std::string& channel_id, int id) override {
    sent->push_back({n, channel_id, id});
  }
};

TEST(NotificationManager, EveryStartSchedulesTheFourRemindersOnTheirOwnChannels) {
  TempDir dir;
  const engine::UtcTime start = engine::FromParts(2026, 12, 23, 10, 0, 0);
  GameProcess process(dir.path(), start);
  std::vector<Channel> channels;
  std::vector<RecordingService::Sent> sent;
  engine::Runtime::MakeCurrent(&process.runtime());
  SetLocalNotificationService(std::make_unique<RecordingService>(&channels, &sent));
  ASSERT_TRUE(process.Boot());

  struct Expected {
    const char* channel;
    const char* name;
    const char* description;
    const char* title;
    const char* text;
    int days;
    int id;
  };
  const Expected expected[] = {
      {"coins", "Coins", "Take your Coins!", "Coins", "Take your coins!", 1, 870101},
      {"merge", "Merge", "Come to Merge!", "Merge", "Come to Merge!", 3, 870102},
      {"hello", "Hello", "Hello, I'm here :)", "Hello", "Hello, I'm here :)", 7, 870103},
      {"return", "Return", "Do not forget me :(", "Return", "Do not forget me :(", 14, 870104},
  };
  ASSERT_EQ(channels.size(), 4u);
  ASSERT_EQ(sent.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.channel);
    const Channel& c = channels[i];
    EXPECT_EQ(c.id, e.channel);
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.description, e.description);
    EXPECT_EQ(c.importance, Importance::kLow);
    EXPECT_FALSE(c.can_bypass_dnd);
    EXPECT_FALSE(c.can_show_badge);
    EXPECT_FALSE(c.enable_lights);
    EXPECT_FALSE(c.enable_vibration);
    EXPECT_EQ(c.lock_screen_visibility, LockScreenVisibility::kPublic);
    EXPECT_TRUE(c.vibration_pattern.empty());
    const RecordingService::Sent& s = sent[i];
    EXPECT_EQ(s.channel, e.channel);
    EXPECT_EQ(s.id, e.id);
    EXPECT_EQ(s.notification.title, e.title);
    EXPECT_EQ(s.notification.text, e.text);
    EXPECT_EQ(s.notification.small_icon, "");
    EXPECT_EQ(s.notification.large_icon, "icono_aplicacionv8_512");
    EXPECT_TRUE(s.notification.should_auto_cancel);
    // Timed from the moment the scene started (a few frames after the process began).
    const auto ahead = s.notification.fire_time - start;
    EXPECT_GE(ahead, hours(24 * e.days));
    EXPECT_LT(ahead, hours(24 * e.days) + std::chrono::seconds(2));
  }
  EXPECT_TRUE(process.Logged("start NotificationManager"));
}

class SimulatedNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::MakeCurrent(&runtime_); }
  SimulatedNotifications Service() {
    return SimulatedNotifications(file_, [this] { return now_; });
  }
  static Channel ChannelNamed(const std::string& id) {
    Channel c;
    c.id = id;
    c.name = id;
    return c;
  }
  Notification At(engine::UtcTime when, const std::string& title) {
    Notification n;
    n.title = title;
    n.text = title + " text";
    n.fire_time = when;
    return n;
  }

  engine::Runtime runtime_;
  TempDir dir_;
  std::filesystem::path file_ = ScheduleFile(dir_.path());
  engine::UtcTime now_ = engine::FromParts(2026, 12, 23, 10, 0, 0);
};

TEST_F(SimulatedNotificationsTest, ASecondSendWithAnIdentifierReplacesTheFirst) {
  SimulatedNotifications service = Service();
  service.RegisterChannel(ChannelNamed("coins"));
  service.SendNotification(At(now_ + hours(24), "Coins"), "coins", 870101);
  service.SendNotification(At(now_ + hours(48), "Other"), "coins", 5);
  now_ += hours(5);
  // A new service object (the next start) reads the same schedule.
  SimulatedNotifications later = Service();
  later.SendNotification(At(now_ + hours(24), "Coins again"), "coins", 870101);
  std::vector<Pending> pending = later.PendingNotifications();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].id, 5);
  EXPECT_EQ(pending[1].id, 870101);
  EXPECT_EQ(pending[1].title, "Coins again");
  EXPECT_EQ(pending[1].text, "Coins again text");
  EXPECT_EQ(pending[1].fire_time, now_ + hours(24));
  EXPECT_EQ(ReadPending(file_, now_).size(), 2u);
}

TEST_F(SimulatedNotificationsTest, WhatIsDueIsNoLongerPendingAndAnUnknownChannelShowsNothing) {
  SimulatedNotifications service = Service();
  service.RegisterChannel(ChannelNamed("merge"));
  service.SendNotification(At(now_ + hours(1), "Soon"), "merge", 1);
  service.SendNotification(At(now_ + hours(72), "Later"), "merge", 2);
  service.SendNotification(At(now_ + hours(2), "Nowhere"), "hello", 3);
  EXPECT_TRUE(runtime_.log().Contains("local notification 3 dropped: no channel \"hello\""));
  EXPECT_EQ(service.PendingNotifications().size(), 2u);
  now_ += hours(2);
  ASSERT_EQ(service.PendingNotifications().size(), 1u);
  EXPECT_EQ(service.PendingNotifications()[0].title, "Later");
  // The next change drops it from the file too, telling that a phone would have shown it.
  service.RegisterChannel(ChannelNamed("merge"));
  EXPECT_TRUE(runtime_.log().Contains("local notification 1 \"Soon\" was due at 2026-12-23T11:00:00Z"));
}

TEST_F(SimulatedNotificationsTest, AnUnreadableScheduleStartsEmptyAndIsReplaced) {
  const char* damaged[] = {"", "not json at all", "[1, 2, 3]",
                           R"({"channels": [{"id": "coins"}], "pending": [{"id": "870101", "title": 5}]})"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    { std::ofstream(file_) << text; }
    EXPECT_TRUE(ReadPending(file_, now_).empty());
    SimulatedNotifications service = Service();
    service.RegisterChannel(ChannelNamed("coins"));
    service.SendNotification(At(now_ + hours(24), "Coins"), "coins", 870101);
    ASSERT_EQ(ReadPending(file_, now_).size(), 1u);
    EXPECT_EQ(ReadPending(file_, now_)[0].title, "Coins");
  }
}

}  // namespace
}  // namespace game
