// A simulated local-notifications service for a desktop, which has none: it keeps the channels
// and the pending notifications in a JSON file of the data folder, as a phone keeps them across
// starts, and logs what it is asked. A notification whose moment has passed counts as shown (a
// phone would have shown it; a desktop shows nothing) and leaves the pending list.
//
// The file (notifications.json):
//   {"channels": [{"id": "coins", "name": "Coins", "description": ..., "importance": "low", ...}],
//    "pending": [{"id": 870101, "channel": "coins", "title": "Coins", "text": "Take your coins!",
//                 "large_icon": ..., "small_icon": "", "auto_cancel": true,
//                 "fire_time": "2026-12-24T10:00:00Z"}]}
// An unreadable file is logged and replaced at the next change; nothing of it is trusted.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/platform/local_notifications.h"

namespace game::notifications {

/// A notification waiting for its moment.
struct Pending {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  std::string small_icon;
  std::string large_icon;
  bool auto_cancel = false;
  engine::UtcTime fire_time{};
};

/// The schedule file in the data folder `data_dir`.
std::filesystem::path ScheduleFile(const std::filesystem::path& data_dir);
/// The notifications of `file` still pending at `now`, in the order they were sent (empty when
/// the file is missing or unreadable).
std::vector<Pending> ReadPending(const std::filesystem::path& file, engine::UtcTime now);

class SimulatedNotifications final : public LocalNotifications {
 public:
  /// Keeps its schedule in `file`; `now` is the device's clock.
  SimulatedNotifications(std::filesystem::path file, std::function<engine::UtcTime()> now);

  void RegisterChannel(const Channel& channel) override;
  /// A channel never registered shows nothing: the notification is dropped with a log line.
  void SendNotification(const Notification& notification, const std::string& channel_id, int id) override;

  std::vector<Pending> PendingNotifications() const { return ReadPending(file_, now_()); }

 private:
  struct Schedule;
  Schedule Load() const;
  void Keep(const Schedule& schedule) const;
  std::filesystem::path file_;
  std::function<engine::UtcTime()> now_;
};

}  // namespace game::notifications
