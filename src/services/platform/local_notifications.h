// What the game needs of a phone's local-notifications service, shaped as such services are: a
// channel is registered once with its settings, and a notification is sent on a channel with an
// identifier of the game's own and the moment it is to show. A notification sent with the
// identifier of one still pending replaces it.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/wall_clock.h"

namespace game::notifications {

enum class Importance { kLow, kDefault, kHigh };
enum class LockScreenVisibility { kPrivate, kPublic, kSecret };

struct Channel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::kDefault;
  bool can_bypass_dnd = false;
  bool can_show_badge = true;
  bool enable_lights = true;
  bool enable_vibration = true;
  LockScreenVisibility lock_screen_visibility = LockScreenVisibility::kPrivate;
  std::vector<long> vibration_pattern;  // milliseconds off, on, off, ...; empty: none
};

struct Notification {
  std::string title;
  std::string text;
  std::string small_icon;  // "" for the application's own
  std::string large_icon;
  bool should_auto_cancel = false;  // dismissed when tapped
  engine::UtcTime fire_time{};      // when it shows
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  /// Registers (or updates) the channel `channel.id`.
  virtual void RegisterChannel(const Channel& channel) = 0;
  /// Schedules `notification` on the channel `channel_id` under `id`, replacing a pending one
  /// with the same identifier.
  virtual void SendNotification(const Notification& notification, const std::string& channel_id, int id) = 0;
};

}  // namespace game::notifications
