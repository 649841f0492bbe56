// NotificationManager: brings the player back with four reminders, scheduled with the phone's
// local-notifications service each time the game scene starts, 1, 3, 7 and 14 days ahead, each on
// a channel of its own. The identifiers are fixed, so every start replaces the four reminders of
// the start before with new moments; nothing is cancelled or read back. The texts are fixed too:
// they do not go through the language table.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "services/platform/local_notifications.h"

namespace game {

/// This process's local-notifications service: the simulated one, keeping its schedule in the
/// data folder, until a platform installs its own.
notifications::LocalNotifications& LocalNotificationService();
/// Replaces the service of the current process (a phone's binding, a test's stand-in).
void SetLocalNotificationService(std::unique_ptr<notifications::LocalNotifications> service);

class NotificationManager final : public engine::Component {
  TW_COMPONENT(NotificationManager)
 public:
  static constexpr int idNotificationCoins = 870101;
  static constexpr int idNotificationMerge = 870102;
  static constexpr int idNotificationHello = 870103;
  static constexpr int idNotificationReturn = 870104;

  // The notifications as sent.
  notifications::Notification notificationCoins, notificationMerge, notificationHello, notificationReturn;

  /// "start NotificationManager"; then, for each reminder in turn: its channel, the notification,
  /// its copy here, and the send with its identifier.
  void Start() override;
};

}  // namespace game
