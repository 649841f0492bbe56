/*
 * Keeps the notification schedule in a JSON file that is read afresh for each operation, with no
 * copy held in memory between calls. RegisterChannel and SendNotification both go through Load,
 * change the schedule they get and pass it whole to Keep, which writes it beside the old file and
 * then swaps it in. Load also takes out what is already due, while ReadPending applies the same
 * time test without logging or writing. A channel has to be registered before a notification can
 * be sent on it.
 */
#include "services/platform/simulated_notifications.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace game::notifications {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A schedule of four reminders is well under a kilobyte; a far larger file is damage.
constexpr std::uintmax_t kMaxFile = 1u << 20;

std::string ImportanceName(Importance importance) {
  switch (importance) {
    case Importance::kLow: return "low";
    case Importance::kDefault: return "default";
    case Importance::kHigh: return "high";
  }
  // Reached only by a value outside the enumerators, which is then stored as "default".
  return "default";
}

std::string VisibilityName(LockScreenVisibility visibility) {
  switch (visibility) {
    case LockScreenVisibility::kPrivate: return "private";
    case LockScreenVisibility::kPublic: return "public";
    case LockScreenVisibility::kSecret: return "secret";
  }
  return "private";
}

// Of these keys only "id" is read back here, to match channels; the rest are carried along as
// stored.
Json ChannelJson(const Channel& c) {
  return Json{{"id", c.id},
              {"name", c.name},
              {"description", c.description},
              {"importance", ImportanceName(c.importance)},
              {"can_bypass_dnd", c.can_bypass_dnd},
              {"can_show_badge", c.can_show_badge},
              {"enable_lights", c.enable_lights},
              {"enable_vibration", c.enable_vibration},
              {"lock_screen_visibility", VisibilityName(c.lock_screen_visibility)},
              {"vibration_pattern", c.vibration_pattern}};
}

// The keys must stay in step with PendingOf: renaming one of the required ones here alone would
// make the next Load drop each entry written.
Json PendingJson(const Pending& p) {
  return Json{{"id", p.id},
              {"channel", p.channel},
              {"title", p.title},
              {"text", p.text},
              {"small_icon", p.small_icon},
              {"large_icon", p.large_icon},
              {"auto_cancel", p.auto_cancel},
              {"fire_time", engine::FormatIso8601(p.fire_time)}};
}

/// One pending entry of the file, when it holds everything a notification needs.
std::optional<Pending> PendingOf(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  // Gives nullopt for an absent key as well as for a value that is not a string, since
  // get<std::string>() would throw on another type.
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto id = j.find("id");
  auto auto_cancel = j.find("auto_cancel");
  auto channel = text("channel"), title = text("title"), body = text("text"), fire = text("fire_time");
  if (id == j.end() || !id->is_number_integer() || auto_cancel == j.end() || !auto_cancel->is_boolean() || !channel ||
      !title || !body || !fire)
    return std::nullopt;
  auto when = engine::ParseIso8601(*fire);
  if (!when) return std::nullopt;
  Pending p;
  p.id = id->get<int>();
  p.channel = *channel;
  p.title = *title;
  p.text = *body;
  // The icons are the optional part: a missing or non-string one becomes empty instead of
  // rejecting the entry.
  p.small_icon = text("small_icon").value_or("");
  p.large_icon = text("large_icon").value_or("");
  p.auto_cancel = auto_cancel->get<bool>();
  p.fire_time = *when;
  return p;
}

/// The file's JSON, or null (with the reason) when it is missing or unreadable.
Json ReadFile(const fs::path& file, std::string& problem) {
  std::error_code ec;
  // A missing file leaves `problem` empty, so Load begins with an empty schedule and logs nothing,
  // as on a first start.
  if (!fs::exists(file, ec)) return Json();
  const std::uintmax_t size = fs::file_size(file, ec);
  // `ec` is looked at first because a failed file_size returns the largest possible value, which
  // would otherwise be reported as too large. A file of exactly 1,048,576 bytes still passes.
  if (ec || size > kMaxFile) {
    problem = ec ? ec.message() : "it is too large";
    return Json();
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, bad or empty text gives a discarded value, caught by the next
  // test.
  Json j = Json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    problem = "it is not a schedule";
    return Json();
  }
  return j;
}

}  // namespace

fs::path ScheduleFile(const fs::path& data_dir) { return data_dir / "notifications.json"; }

// Channels stay as raw JSON, so a rewrite keeps all their fields, even ones this code does not
// know. Pending entries are converted, so only the fields of Pending survive.
struct SimulatedNotifications::Schedule {
  Json channels = Json::array();
  std::vector<Pending> pending;
};

std::vector<Pending> ReadPending(const fs::path& file, engine::UtcTime now) {
  std::string problem;
  Json j = ReadFile(file, problem);
  std::vector<Pending> pending;
  if (!j.is_object()) return pending;
  auto list = j.find("pending");
  if (list == j.end() || !list->is_array()) return pending;
  for (const Json& entry : *list)
    if (std::optional<Pending> p = PendingOf(entry); p && p->fire_time > now) pending.push_back(*p);
  return pending;
}

SimulatedNotifications::SimulatedNotifications(fs::path file, std::function<engine::UtcTime()> now)
    : file_(std::move(file)), now_(std::move(now)) {}

SimulatedNotifications::Schedule SimulatedNotifications::Load() const {
  Schedule schedule;
  std::string problem;
  Json j = ReadFile(file_, problem);
  if (!problem.empty())
    engine::Log("local notifications: " + file_.filename().string() + " cannot be read (" + problem +
                "); the schedule starts empty");
  if (!j.is_object()) return schedule;
  if (auto channels = j.find("channels"); channels != j.end() && channels->is_array())
    for (const Json& c : *channels)
      if (c.is_object() && c.contains("id") && c["id"].is_string()) schedule.channels.push_back(c);
  if (auto list = j.find("pending"); list != j.end() && list->is_array())
    for (const Json& entry : *list) {
      if (std::optional<Pending> p = PendingOf(entry)) schedule.pending.push_back(*p);
      else engine::Log("local notifications: an unreadable entry of the schedule is dropped");
    }
  // What is due by now was shown by a phone; a desktop shows nothing.
  const engine::UtcTime now = now_();
  // The clock is read once, so all entries are judged against the same moment. One due exactly now
  // is removed too. This changes only the loaded copy; the file loses the entry at the next Keep.
  std::erase_if(schedule.pending, [&](const Pending& p) {
    if (p.fire_time > now) return false;
    engine::Log("local notification " + std::to_string(p.id) + " \"" + p.title + "\" was due at " +
                engine::FormatIso8601(p.fire_time) + " (shown on a phone; a desktop shows nothing)");
    return true;
  });
  return schedule;
}

void SimulatedNotifications::Keep(const Schedule& schedule) const {
  Json j{{"channels", schedule.channels}, {"pending", Json::array()}};
  for (const Pending& p : schedule.pending) j["pending"].push_back(PendingJson(p));
  fs::path temp = file_;
  // Appends to the name, giving "notifications.json.tmp" in the same folder, so the rename below
  // does not have to cross file systems.
  temp += ".tmp";
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << j.dump(1) << "\n";
    // A failed open or write also shows here, including one caused by a folder that could not be
    // created. Returning before the rename leaves the previous schedule in place.
    if (!out.flush()) {
      engine::Log("local notifications: cannot write " + temp.filename().string() + "; the schedule is not kept");
      fs::remove(temp, ec);
      return;
    }
  }
  // Runs after the block above has closed the stream, so the complete file replaces the old one in
  // a single step.
  fs::rename(temp, file_, ec);
  if (ec) {
    engine::Log("local notifications: cannot replace " + file_.filename().string() + " (" + ec.message() + ")");
    fs::remove(temp, ec);
  }
}

void SimulatedNotifications::RegisterChannel(const Channel& channel) {
  Schedule schedule = Load();
  Json entry = ChannelJson(channel);
  auto same = std::find_if(schedule.channels.begin(), schedule.channels.end(),
                           [&](const Json& c) { return c.value("id", std::string()) == channel.id; });
  // Registering an id again overwrites its entry where it stands, so ids stay unique and the order
  // is unchanged.
  if (same != schedule.channels.end()) *same = std::move(entry);
  else schedule.channels.push_back(std::move(entry));
  engine::Log("local notifications: channel \"" + channel.id + "\" (" + channel.name + ") registered");
  Keep(schedule);
}

void SimulatedNotifications::SendNotification(const Notification& notification, const std::string& channel_id, int id) {
  Schedule schedule = Load();
  const bool known = std::any_of(schedule.channels.begin(), schedule.channels.end(),
                                 [&](const Json& c) { return c.value("id", std::string()) == channel_id; });
  if (!known) {
    engine::Log("local notification " + std::to_string(id) + " dropped: no channel \"" + channel_id + "\"");
    return;
  }
  Pending p;
  p.id = id;
  p.channel = channel_id;
  p.title = notification.title;
  p.text = notification.text;
  p.small_icon = notification.small_icon;
  p.large_icon = notification.large_icon;
  p.auto_cancel = notification.should_auto_cancel;
  p.fire_time = notification.fire_time;
  const std::size_t before = schedule.pending.size();
  // An id is pending at most once. Sending id 1 again with 1, 2, 3 pending shrinks the list from 3
  // to 2, which sets `replaced`, and the new entry goes last: 2, 3, 1.
  std::erase_if(schedule.pending, [&](const Pending& old) { return old.id == id; });
  const bool replaced = schedule.pending.size() != before;
  schedule.pending.push_back(p);
  engine::Log("local notification " + std::to_string(id) + " on channel \"" + channel_id + "\": \"" + p.title +
              "\" / \"" + p.text + "\" at " + engine::FormatIso8601(p.fire_time) +
              (replaced ? " (replaces the pending one)" : ""));
  Keep(schedule);
  engine::Log("local notifications: " + std::to_string(schedule.pending.size()) + " pending");
}

}  // namespace game::notifications
