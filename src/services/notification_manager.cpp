/*
 * Turns one table of reminders into channels and notifications and sends them through whichever
 * service the current runtime holds. The service is made on first use unless one was installed
 * before, so a replacement has to be in place before Start runs to receive the reminders.
 */
#include "services/notification_manager.h"

#include <array>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "services/platform/simulated_notifications.h"

namespace game {

namespace {

struct NotificationService {
  std::unique_ptr<notifications::LocalNotifications> service;
};

/// One reminder: its channel, its texts, its delay and its identifier.
struct Reminder {
  const char* channel_id;
  const char* channel_name;
  const char* channel_description;
  const char* title;
  const char* text;
  int days;
  int id;
  // The manager's field that keeps this reminder's notification, as a pointer to member, so that
  // one loop can fill four different fields.
  notifications::Notification NotificationManager::*copy;
};

constexpr std::array<Reminder, 4> kReminders = {{
    {"coins", "Coins", "Take your Coins!", "Coins", "Take your coins!", 1, NotificationManager::idNotificationCoins,
     &NotificationManager::notificationCoins},
    {"merge", "Merge", "Come to Merge!", "Merge", "Come to Merge!", 3, NotificationManager::idNotificationMerge,
     &NotificationManager::notificationMerge},
    {"hello", "Hello", "Hello, I'm here :)", "Hello", "Hello, I'm here :)", 7, NotificationManager::idNotificationHello,
     &NotificationManager::notificationHello},
    {"return", "Return", "Do not forget me :(", "Return", "Do not forget me :(", 14,
     NotificationManager::idNotificationReturn, &NotificationManager::notificationReturn},
}};

}  // namespace

notifications::LocalNotifications& LocalNotificationService() {
  engine::Runtime& runtime = engine::Runtime::Current();
  NotificationService& s = runtime.Statics<NotificationService>();
  if (!s.service)
    s.service = std::make_unique<notifications::SimulatedNotifications>(
        notifications::ScheduleFile(runtime.device().data_dir), [&runtime] { return runtime.Now(); });
  return *s.service;
}

// The former service is destroyed here, so references taken from LocalNotificationService earlier
// must not be used again. After a null service the next call makes the simulated one anew.
void SetLocalNotificationService(std::unique_ptr<notifications::LocalNotifications> service) {
  engine::Runtime::Current().Statics<NotificationService>().service = std::move(service);
}

void NotificationManager::Start() {
  engine::Log("start NotificationManager");
  notifications::LocalNotifications& service = LocalNotificationService();
  // Read once, so the four delays count from the same moment.
  const engine::UtcTime now = engine::Runtime::Current().Now();
  for (const Reminder& r : kReminders) {
    notifications::Channel channel;
    channel.id = r.channel_id;
    channel.name = r.channel_name;
    channel.description = r.channel_description;
    channel.importance = notifications::Importance::kLow;
    channel.can_bypass_dnd = false;
    channel.can_show_badge = false;
    channel.enable_lights = false;
    channel.enable_vibration = false;
    channel.lock_screen_visibility = notifications::LockScreenVisibility::kPublic;
    channel.vibration_pattern = {};
    // The channel comes first: Android shows no notification whose channel has not been created.
    service.RegisterChannel(channel);

    notifications::Notification notification;
    notification.title = r.title;
    notification.text = r.text;
    notification.small_icon = "";
    notification.large_icon = "icono_aplicacionv8_512";
    notification.should_auto_cancel = true;
    // Whole 24-hour spans, not calendar days: 3 gives 72 hours, so the local hour can shift when
    // the clocks change.
    notification.fire_time = now + std::chrono::hours(24 * r.days);
    this->*r.copy = notification;
    service.SendNotification(notification, r.channel_id, r.id);
  }
}

}  // namespace game
