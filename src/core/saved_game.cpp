// The saved game: five '|'-separated records of name:value items in the secure settings store
// ("moto", "slot", "money", "others", "services"), joined by '#' into the cloud copy.
//
// Reading never trusts a record: an item without ':', a number that does not parse, a value the
// game cannot hold (a status outside its codes, a letter outside the letter sequence, a moto
// name outside the catalogue) is skipped with a log line, and the rest of the record loads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/catalogue.h"
#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "services/services_script_statics.h"

namespace game {

namespace {

/// The letter sequence every record written by the game uses.
const LetterSequence& StandardLetters() {
  static const LetterSequence sequence = LetterSequence::NewGame();
  return sequence;
}

/// At most 60 characters of a piece of a record, for log lines.
std::string Excerpt(std::string_view text) {
  constexpr std::size_t kMax = 60;
  return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

void LogSkipped(std::string_view record, const RecordItem& item, std::string_view why) {
  engine::Log("saved record \"" + std::string(record) + "\": item " + Excerpt(item.name) + ":" +
              Excerpt(item.value) + " skipped (" + std::string(why) + ")");
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// Adds `key` → `value` unless the table holds the key already (a repeated item keeps its first
/// value; the repeat is logged).
template <class Table, class Value>
void AddFirst(Table& table, std::string_view record, const RecordItem& item, Value value) {
  if (!table.emplace(std::string(item.name), std::move(value)).second) LogSkipped(record, item, "repeated item");
}

std::optional<float> FiniteFloat(std::string_view text) {
  auto v = ParseFloat(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<double> FiniteDouble(std::string_view text) {
  auto v = ParseDouble(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<int> IntIn(std::string_view text, int low, int high) {
  auto v = ParseInt(text);
  if (!v || *v < low || *v > high) return std::nullopt;
  return v;
}

/// "Slot" + k + field.
std::string SlotKey(int k, std::string_view field) { return "Slot" + FormatInt(k) + std::string(field); }
std::string LineKey(int n) { return "Line" + FormatInt(n) + "Status"; }

template <class Table>
std::string Lookup(const Table& table, const std::string& key) {
  auto it = table.find(key);
  if constexpr (std::is_same_v<typename Table::mapped_type, std::string>) {
    return it == table.end() ? std::string() : it->second;
  } else if constexpr (std::is_same_v<typename Table::mapped_type, float>) {
    return FormatFloat(it == table.end() ? 0.0f : it->second);
  } else {
    return FormatInt(it == table.end() ? 0 : it->second);
  }
}

/// Appends "name:value|".
void Item(std::string& out, std::string_view name, std::string_view value) {
  out.append(name);
  out.push_back(':');
  out.append(value);
  out.push_back('|');
}

/// The writer removes the '|' after the last item.
std::string Finish(std::string record) {
  if (!record.empty()) record.pop_back();
  return record;
}

}  // namespace

// ---- record syntax ---------------------------------------------------------------------------------

std::vector<RecordItem> SplitRecord(std::string_view record, std::string_view record_name) {
  std::vector<RecordItem> items;
  std::size_t start = 0;
  while (start <= record.size()) {
    std::size_t bar = record.find('|', start);
    std::string_view piece = record.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) {
      engine::Log("saved record \"" + std::string(record_name) + "\": item without ':' skipped: " + Excerpt(piece));
    } else {
      items.push_back({piece.substr(0, colon), piece.substr(colon + 1)});
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return items;
}

std::optional<ItemNameParts> MatchItemName(std::string_view name) {
  auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < name.size() && is_letter(name[i])) ++i;
  const std::size_t word_end = i;
  while (i < name.size() && is_digit(name[i])) ++i;
  const std::size_t number_end = i;
  while (i < name.size() && is_letter(name[i])) ++i;
  if (word_end == 0 || number_end == word_end || i == number_end) return std::nullopt;
  return ItemNameParts{name.substr(0, word_end), name.substr(word_end, number_end - word_end),
                       name.substr(number_end, i - number_end)};
}

// ---- minutes away -------------------------------------------------------------------------------------

namespace {
std::int64_t MinutesBetween(engine::UtcTime from, engine::UtcTime to) {
  return std::chrono::floor<std::chrono::minutes>(to - from).count();
}
}  // namespace

int MinutesSincePreviousNewYear(engine::UtcTime now) {
  const int year = engine::Split(now).year;
  return static_cast<int>(MinutesBetween(engine::FromParts(year - 1, 1, 1), now));
}

int MinutesSinceSave(int saved, engine::UtcTime now) {
  std::int64_t away = static_cast<std::int64_t>(MinutesSincePreviousNewYear(now)) - saved;
  if (away < 0) {
    // The saved count started a year earlier than today's: the length of that year is missing.
    const int year = engine::Split(now).year;
    const std::int64_t year_length = MinutesBetween(engine::FromParts(year - 2, 1, 1), engine::FromParts(year - 1, 1, 1));
    away = away < -year_length / 2 ? away + year_length : 0;
    if (away < 0) away = 0;
  }
  return static_cast<int>(std::min<std::int64_t>(away, std::numeric_limits<int>::max()));
}

// ---- device or cloud ----------------------------------------------------------------------------------

SaveSourceChoice ChooseSaveSource(std::string_view playerpref_data, double device_play_time) {
  SaveSourceChoice device;
  if (playerpref_data.empty()) {
    engine::Log("get local save data");
    return device;
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t hash = playerpref_data.find('#', start);
    parts.push_back(playerpref_data.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start));
    if (hash == std::string_view::npos) break;
    start = hash + 1;
  }
  if (parts.size() != 5) {
    engine::Log("cloud saved game ignored: " + FormatInt(static_cast<int>(std::min<std::size_t>(parts.size(), 1000000))) +
                " records instead of 5");
    engine::Log("get local save data");
    return device;
  }
  std::optional<double> cloud_play_time;
  for (const RecordItem& item : SplitRecord(parts[4], "services (cloud)")) {
    if (item.name != "PlayTime") continue;
    cloud_play_time = FiniteDouble(item.value);
    break;
  }
  if (!cloud_play_time) {
    engine::Log("cloud saved game ignored: no readable PlayTime");
    engine::Log("get local save data");
    return device;
  }
  if (device_play_time >= *cloud_play_time) {
    engine::Log("get local save data 2");
    return device;
  }
  engine::Log("get cloud save data");
  SaveSourceChoice cloud;
  cloud.cloud = true;
  cloud.play_time = *cloud_play_time;
  for (int i = 0; i < 4; ++i) cloud.records.emplace_back(parts[static_cast<std::size_t>(i)]);
  return cloud;
}

// ---- writing ------------------------------------------------------------------------------------------

std::string ManagementApp::BuildPrefsMoto() const {
  std::string out;
  for (const std::string& name : list_motos) {
    Item(out, name + "Status", Lookup(moto_status, name + "Status"));
    Item(out, name + "Letter", Lookup(moto_letter, name + "Letter"));
    Item(out, name + "Price", Lookup(moto_price, name + "Price"));
  }
  return Finish(std::move(out));
}

std::string ManagementApp::BuildPrefsSlot() const {
  std::string out;
  for (int i = 1; i <= max_slots; ++i) {
    Item(out, SlotKey(i, "Status"), Lookup(slot_status, SlotKey(i, "Status")));
    Item(out, SlotKey(i, "Moto"), Lookup(slot_moto, SlotKey(i, "Moto")));
    Item(out, SlotKey(i, "MotoRunning"), Lookup(slot_moto_running, SlotKey(i, "MotoRunning")));
    Item(out, SlotKey(i, "MotoPositionX"), Lookup(slot_moto_position_x, SlotKey(i, "MotoPositionX")));
    Item(out, SlotKey(i, "MotoPositionY"), Lookup(slot_moto_position_y, SlotKey(i, "MotoPositionY")));
    Item(out, SlotKey(i, "MotoTargetPositionX"), Lookup(slot_moto_target_position_x, SlotKey(i, "MotoTargetPositionX")));
    Item(out, SlotKey(i, "MotoTargetPositionY"), Lookup(slot_moto_target_position_y, SlotKey(i, "MotoTargetPositionY")));
    Item(out, SlotKey(i, "MotoPercentage"), Lookup(slot_moto_percentage, SlotKey(i, "MotoPercentage")));
  }
  for (int j = 1; j <= max_lines; ++j) Item(out, LineKey(j), Lookup(line_status, LineKey(j)));
  return Finish(std::move(out));
}

std::string ManagementApp::BuildPrefsMoney() const {
  const ManagementAppStatics& s = statics();
  std::string out;
  out.reserve(s.final_letters.size() * 40);
  for (std::size_t i = 0; i < s.final_letters.size(); ++i)
    Item(out, "MoneySave" + s.final_letters[i], FormatInt(s.money_letters.digit(i)));
  for (std::size_t i = 0; i < s.final_letters.size(); ++i)
    Item(out, "MoneySaveTotal" + s.final_letters[i], FormatInt(s.money_letters_total.digit(i)));
  return Finish(std::move(out));
}

std::string ManagementApp::BuildPrefsOthers() const {
  const ManagementAppStatics& s = statics();
  std::string out;
  Item(out, "VelocityFactor", FormatFloat(velocity_factor));
  Item(out, "EarningFactor", FormatFloat(earning_factor));
  Item(out, "DiscountFactor", FormatFloat(discount_factor));
  Item(out, "TotalMinutes", FormatInt(MinutesSincePreviousNewYear(engine::Runtime::Current().Now())));
  Item(out, "TurboFactor", FormatFloat(turbo_factor));
  Item(out, "TurboTime", FormatFloat(turbo_time));
  Item(out, "ScrewsSave", FormatInt(screws_save));
  Item(out, "ScrewsSaveTotal", FormatDouble(screws_save_total));
  Item(out, "WheelsSave", FormatInt(wheels_save));
  Item(out, "WheelsSaveTotal", FormatDouble(wheels_save_total));
  Item(out, "LastBuyed", last_buyed);
  Item(out, "Level", FormatInt(level));
  Item(out, "LevelProgress", FormatFloat(level_progress));
  Item(out, "SettingsMusic", FormatInt(s.settings_music));
  Item(out, "SettingsSounds", FormatInt(s.settings_sounds));
  Item(out, "UnlockMotos", FormatInt(unlock_motos));
  Item(out, "MergesDone", FormatDouble(merges_done));
  Item(out, "VideosSeen", FormatDouble(videos_seen));
  Item(out, "SmashedInsects", FormatDouble(smashed_insects));
  Item(out, "SprintsDone", FormatDouble(sprints_done));
  Item(out, "FreeBox", free_box);
  Item(out, "RewardedBox", rewarded_box);
  Item(out, "MoneyBox", money_box);
  Item(out, "MissionUnlock", FormatInt(mission_unlock));
  Item(out, "MissionMerge", FormatInt(mission_merge));
  Item(out, "MissionSmash", FormatInt(mission_smash));
  Item(out, "MissionWatch", FormatInt(mission_watch));
  Item(out, "ExchangeLine1", FormatBool(exchange_line1));
  Item(out, "ExchangeLine2", FormatBool(exchange_line2));
  Item(out, "ExchangeSlot1", FormatBool(exchange_slot1));
  Item(out, "ExchangeSlot2", FormatBool(exchange_slot2));
  Item(out, "ExchangeSlot3", FormatBool(exchange_slot3));
  Item(out, "RoulettePendingVideos", FormatInt(roulette_pending_videos));
  Item(out, "LastConnectionDate", last_connection_date.value_or(""));
  for (const std::string& day : list_fidelitydays)
    Item(out, "Fidelity" + day, Lookup(fidelity_reward_status, "Fidelity" + day));
  for (const std::string& entry : list_equipment)
    Item(out, "Equipment" + entry, Lookup(equipment, "Equipment" + entry));
  for (const std::string& key : list_guide) Item(out, "Guide" + key, Lookup(guide, "Guide" + key));
  return Finish(std::move(out));
}

std::string ManagementApp::BuildPrefsServices() {
  const ManagementAppStatics& s = statics();
  std::string out;
  Item(out, "ServicesAllow", FormatBool(ServicesScriptStatics::Current().services_allow));
  Item(out, "PlayTime", FormatDouble(s.play_time));
  Item(out, "Ads", FormatBool(s.ads));
  return Finish(std::move(out));
}

namespace {
std::string Store(std::string_view key, std::string record) {
  if (auto& prefs = ManagementApp::statics().prefs) prefs->SetString(key, record);
  return record;
}
}  // namespace

std::string ManagementApp::SetPrefsMoto() { return Store("moto", BuildPrefsMoto()); }
std::string ManagementApp::SetPrefsSlot() { return Store("slot", BuildPrefsSlot()); }
std::string ManagementApp::SetPrefsMoney() { return Store("money", BuildPrefsMoney()); }
std::string ManagementApp::SetPrefsOthers() { return Store("others", BuildPrefsOthers()); }
std::string ManagementApp::SetPrefsServices() { return Store("services", BuildPrefsServices()); }

void ManagementApp::SetPlayerPrefData() {
  engine::Runtime& runtime = engine::Runtime::Current();
  ManagementAppStatics& s = statics();
  ServicesScriptStatics& services = ServicesScriptStatics::Current();
  engine::Log("SetPlayerPrefData");
  if (GuideFlag("GuideWelcome") == 1 && !services.services_is_running) {
    if (!loaded_ || !s.prefs) {
      // A restart cleared the tables (or the store never opened): writing now would replace the
      // saved game with empty records.
      engine::Log("nothing saved: the game is not loaded");
    } else {
      services.services_is_running = true;
      engine::Log("setting player prefs");
      total_minutes = MinutesSincePreviousNewYear(runtime.Now());
      s.play_time += runtime.time().time;
      std::string joined = SetPrefsMoto();
      joined += '#' + SetPrefsSlot();
      joined += '#' + SetPrefsMoney();
      joined += '#' + SetPrefsOthers();
      joined += '#' + SetPrefsServices();
      s.playerpref_data = std::move(joined);
      engine::Log(s.prefs->Save() ? "PlayerPrefs saved to disk" : "PlayerPrefs could not be saved to disk");
      if (services.services_run == 2 || !s.links.open_save) {
        services.services_is_running = false;
      } else {
        s.links.open_save(true);  // clears services_is_running when the cloud write ends
      }
    }
  }
  runtime.analytics().Send("gameQuit", {{"language", runtime.device().system_language},
                                        {"level", static_cast<double>(level)},
                                        {"motos", static_cast<double>(unlock_motos)},
                                        {"merge", merges_done},
                                        {"videos", videos_seen},
                                        {"time_elapsed", static_cast<double>(static_cast<float>(runtime.time().timeSinceLevelLoad()))}});
}

// ---- reading ------------------------------------------------------------------------------------------

void ManagementApp::ReadPrefsMoto(std::string_view record) {
  if (record.empty()) return;
  for (const RecordItem& item : SplitRecord(record, "moto")) {
    auto parts = MatchItemName(item.name);
    if (!parts) continue;
    if (parts->field == "Status") {
      if (auto v = IntIn(item.value, 0, 4)) AddFirst(moto_status, "moto", item, *v);
      else LogSkipped("moto", item, "not a status 0..4");
    } else if (parts->field == "Letter") {
      if (StandardLetters().Contains(item.value)) AddFirst(moto_letter, "moto", item, std::string(item.value));
      else LogSkipped("moto", item, "not a letter of the letter sequence");
    } else if (parts->field == "Price") {
      auto v = FiniteFloat(item.value);
      if (v && *v >= 0) AddFirst(moto_price, "moto", item, *v);
      else LogSkipped("moto", item, "not a price");
    }
  }
}

void ManagementApp::ReadPrefsSlot(std::string_view record) {
  for (const RecordItem& item : record.empty() ? std::vector<RecordItem>{} : SplitRecord(record, "slot")) {
    auto parts = MatchItemName(item.name);
    if (!parts) continue;
    auto add_float = [&](FloatTable& table) {
      if (auto v = FiniteFloat(item.value)) AddFirst(table, "slot", item, *v);
      else LogSkipped("slot", item, "not a number");
    };
    auto add_flag = [&](IntTable& table) {
      if (auto v = IntIn(item.value, 0, 1)) AddFirst(table, "slot", item, *v);
      else LogSkipped("slot", item, "not 0 or 1");
    };
    if (parts->word == "Line") {
      add_flag(line_status);
    } else if (parts->field == "Status") {
      add_flag(slot_status);
    } else if (parts->field == "Moto") {
      if (item.value.empty() || IsCatalogueMoto(item.value)) AddFirst(slot_moto, "slot", item, std::string(item.value));
      else LogSkipped("slot", item, "not a moto of the catalogue");
    } else if (parts->field == "MotoRunning") {
      add_flag(slot_moto_running);
    } else if (parts->field == "MotoPositionX") {
      add_float(slot_moto_position_x);
    } else if (parts->field == "MotoPositionY") {
      add_float(slot_moto_position_y);
    } else if (parts->field == "MotoTargetPositionX") {
      add_float(slot_moto_target_position_x);
    } else if (parts->field == "MotoTargetPositionY") {
      add_float(slot_moto_target_position_y);
    } else if (parts->field == "MotoPercentage") {
      add_float(slot_moto_percentage);
    }
  }
  // The new-game tables; a record that lacks entries gets the new-game values for those.
  int completed = 0;
  auto complete = [&](auto& table, const std::string& key, auto value) {
    if (table.try_emplace(key, value).second) ++completed;
  };
  for (int i = 1; i <= max_slots; ++i) {
    complete(slot_status, SlotKey(i, "Status"), i <= min_slots ? 1 : 0);
    complete(slot_moto, SlotKey(i, "Moto"), std::string());
    complete(slot_moto_running, SlotKey(i, "MotoRunning"), 0);
    complete(slot_moto_position_x, SlotKey(i, "MotoPositionX"), 0.0f);
    complete(slot_moto_position_y, SlotKey(i, "MotoPositionY"), 0.0f);
    complete(slot_moto_target_position_x, SlotKey(i, "MotoTargetPositionX"), 0.0f);
    complete(slot_moto_target_position_y, SlotKey(i, "MotoTargetPositionY"), 0.0f);
    complete(slot_moto_percentage, SlotKey(i, "MotoPercentage"), 0.0f);
    // A running flag without a moto on the slot has nothing to run.
    if (slot_moto_running[SlotKey(i, "MotoRunning")] == 1 && slot_moto[SlotKey(i, "Moto")].empty()) {
      engine::Log("saved record \"slot\": slot " + FormatInt(i) + " runs no moto; running flag cleared");
      slot_moto_running[SlotKey(i, "MotoRunning")] = 0;
    }
  }
  for (int j = 1; j <= max_lines; ++j) complete(line_status, LineKey(j), j <= min_lines ? 1 : 0);
  if (!record.empty() && completed > 0)
    engine::Log("saved record \"slot\": " + FormatInt(completed) + " missing entries take their new-game values");
}

void ManagementApp::ReadPrefsMoney(std::string_view record) {
  ManagementAppStatics& s = statics();
  if (!record.empty()) {
    // Digits are placed by their suffix in the game's letter sequence, so a record that lacks a
    // letter or lists them in another order still means what its suffixes say.
    const LetterSequence& letters = StandardLetters();
    LetterMoney balance(letters.size()), total(letters.size());
    std::vector<bool> seen_balance(letters.size(), false), seen_total(letters.size(), false);
    bool any_balance = false;
    for (const RecordItem& item : SplitRecord(record, "money")) {
      const bool is_total = StartsWith(item.name, "MoneySaveTotal");
      if (!is_total && !StartsWith(item.name, "MoneySave")) continue;
      const std::string_view suffix = item.name.substr(is_total ? 14 : 9);
      auto index = letters.IndexOf(suffix);
      if (!index) {
        LogSkipped("money", item, "not a letter of the letter sequence");
        continue;
      }
      auto digit = ParseInt(item.value);
      if (!digit) {
        LogSkipped("money", item, "not a number");
        continue;
      }
      std::vector<bool>& seen = is_total ? seen_total : seen_balance;
      if (seen[*index]) {
        LogSkipped("money", item, "repeated item");
        continue;
      }
      seen[*index] = true;
      if (*digit < 0) {
        LogSkipped("money", item, "negative digit read as 0");
        digit = 0;
      } else if (*digit > 999) {
        engine::Log("saved record \"money\": digit " + Excerpt(item.name) + ":" + FormatInt(*digit) +
                    " above 999 carried into the next letter");
      }
      (is_total ? total : balance).set_digit(*index, *digit);
      any_balance = any_balance || !is_total;
    }
    if (any_balance) {
      NormalizeMoney(balance, letters);
      NormalizeMoney(total, letters);
      s.final_letters = letters;
      s.money_letters = std::move(balance);
      s.money_letters_total = std::move(total);
      s.money_persec_letters = LetterMoney(letters.size());
      return;
    }
    engine::Log("saved record \"money\": no readable balance; a new game's money is used");
  }
  s.StartNewGame();
}

void ManagementApp::ReadPrefsOthers(std::string_view record, engine::UtcTime now) {
  if (record.empty()) return;
  ManagementAppStatics& s = statics();
  for (const RecordItem& item : SplitRecord(record, "others")) {
    const std::string_view name = item.name;
    auto bad = [&](std::string_view why) { LogSkipped("others", item, why); };
    auto set_int = [&](int& field) {
      if (auto v = ParseInt(item.value)) field = *v;
      else bad("not a whole number");
    };
    auto set_flag = [&](int& field) {
      if (auto v = IntIn(item.value, 0, 1)) field = *v;
      else bad("not 0 or 1");
    };
    auto set_float = [&](float& field) {
      if (auto v = FiniteFloat(item.value)) field = *v;
      else bad("not a number");
    };
    auto set_double = [&](double& field) {
      if (auto v = FiniteDouble(item.value)) field = *v;
      else bad("not a number");
    };
    auto set_bool = [&](bool& field) {
      if (auto v = ParseBool(item.value)) field = *v;
      else bad("not True or False");
    };
    auto set_moto = [&](std::string& field) {
      if (IsCatalogueMoto(item.value)) field = std::string(item.value);
      else bad("not a moto of the catalogue");
    };
    auto add_int = [&](IntTable& table) {
      if (auto v = ParseInt(item.value)) AddFirst(table, "others", item, *v);
      else bad("not a whole number");
    };

    if (StartsWith(name, "Equipment")) add_int(equipment);
    else if (StartsWith(name, "Guide")) add_int(guide);
    else if (StartsWith(name, "FidelityDay")) add_int(fidelity_reward_status);
    else if (name == "VelocityFactor") set_float(velocity_factor);
    else if (name == "EarningFactor") set_float(earning_factor);
    else if (name == "DiscountFactor") set_float(discount_factor);
    else if (name == "TotalMinutes") {
      if (auto saved = ParseInt(item.value)) {
        total_minutes = MinutesSinceSave(*saved, now);
        engine::Log("minuts since last init: " + FormatInt(total_minutes));
      } else {
        bad("not a whole number");
      }
    }
    else if (name == "TurboFactor") set_float(turbo_factor);
    else if (name == "TurboTime") set_float(turbo_time);
    else if (name == "ScrewsSave") set_int(screws_save);
    else if (name == "ScrewsSaveTotal") set_double(screws_save_total);
    else if (name == "WheelsSave") set_int(wheels_save);
    else if (name == "WheelsSaveTotal") set_double(wheels_save_total);
    else if (name == "LastBuyed") set_moto(last_buyed);
    else if (name == "Level") set_int(level);
    else if (name == "LevelProgress") set_float(level_progress);
    else if (name == "SettingsMusic") set_flag(s.settings_music);
    else if (name == "SettingsSounds") set_flag(s.settings_sounds);
    else if (name == "UnlockMotos") set_int(unlock_motos);
    else if (name == "MergesDone") set_double(merges_done);
    else if (name == "VideosSeen") set_double(videos_seen);
    else if (name == "SmashedInsects") set_double(smashed_insects);
    else if (name == "SprintsDone") set_double(sprints_done);
    // A box content set by the status repair stays.
    else if (name == "FreeBox") { if (free_box == "Moto1") set_moto(free_box); }
    else if (name == "RewardedBox") { if (rewarded_box == "Moto1") set_moto(rewarded_box); }
    else if (name == "MoneyBox") { if (money_box == "Moto1") set_moto(money_box); }
    else if (name == "MissionUnlock") set_int(mission_unlock);
    else if (name == "MissionMerge") set_int(mission_merge);
    else if (name == "MissionSmash") set_int(mission_smash);
    else if (name == "MissionWatch") set_int(mission_watch);
    else if (name == "ExchangeLine1") set_bool(exchange_line1);
    else if (name == "ExchangeLine2") set_bool(exchange_line2);
    else if (name == "ExchangeSlot1") set_bool(exchange_slot1);
    else if (name == "ExchangeSlot2") set_bool(exchange_slot2);
    else if (name == "ExchangeSlot3") set_bool(exchange_slot3);
    else if (name == "RoulettePendingVideos") set_int(roulette_pending_videos);
    else if (name == "LastConnectionDate") {
      // An offline first start saves no date: it stays absent.
      if (item.value.empty()) last_connection_date.reset();
      else if (auto date = ParseDate(item.value)) last_connection_date = FormatDate(*date);
      else bad("not a date MM/dd/yyyy");
    }
  }
}

void ManagementApp::ReadPrefsServices(std::string_view record) {
  if (record.empty()) return;
  ManagementAppStatics& s = statics();
  ServicesScriptStatics& services = ServicesScriptStatics::Current();
  for (const RecordItem& item : SplitRecord(record, "services")) {
    if (item.name == "ServicesAllow") {
      if (auto v = ParseBool(item.value)) services.services_allow = *v;
      else LogSkipped("services", item, "not True or False");
    } else if (item.name == "PlayTime") {
      if (auto v = FiniteDouble(item.value)) s.play_time = *v;
      else LogSkipped("services", item, "not a number");
    } else if (item.name == "Ads") {
      if (auto v = ParseBool(item.value)) s.ads = *v;
      else LogSkipped("services", item, "not True or False");
    }
  }
}

// ---- the status repair of older saves ---------------------------------------------------------------

namespace {
struct StatusRepair {
  std::string_view highest;
  std::string_view free_box, rewarded_box, money_box;
  std::vector<std::pair<std::string_view, int>> statuses;  // set in this order
};

const std::vector<StatusRepair>& StatusRepairs() {
  static const std::vector<StatusRepair> table = {
      {"Moto18", "Moto8", "Moto12", "Moto16", {{"Moto18", 1}, {"Moto15", 1}, {"Moto13", 2}, {"Moto14", 3}, {"Moto16", 4}}},
      {"Moto19", "Moto9", "Moto13", "Moto17", {{"Moto19", 1}, {"Moto16", 1}, {"Moto14", 2}, {"Moto15", 3}, {"Moto17", 4}}},
      {"Moto20", "Moto9", "Moto13", "Moto18", {{"Moto20", 1}, {"Moto17", 1}, {"Moto14", 2}, {"Moto15", 3}, {"Moto18", 4}}},
      {"Moto21", "Moto10", "Moto14", "Moto19", {{"Moto21", 1}, {"Moto18", 1}, {"Moto15", 2}, {"Moto16", 3}, {"Moto19", 4}}},
      {"Moto22", "Moto11", "Moto15", "Moto20", {{"Moto22", 1}, {"Moto19", 1}, {"Moto16", 2}, {"Moto17", 3}, {"Moto20", 4}}},
      {"Moto23", "Moto12", "Moto16", "Moto21",
       {{"Moto23", 1}, {"Moto20", 1}, {"Moto17", 2}, {"Moto16", 2}, {"Moto18", 3}, {"Moto21", 4}}},
      {"Moto24", "Moto12", "Moto16", "Moto21",
       {{"Moto24", 1}, {"Moto20", 1}, {"Moto17", 2}, {"Moto16", 2}, {"Moto18", 3}, {"Moto21", 4}}},
      {"Moto25", "Moto13", "Moto17", "Moto22", {{"Moto25", 1}, {"Moto21", 1}, {"Moto18", 2}, {"Moto19", 3}, {"Moto22", 4}}},
      {"Moto26", "Moto14", "Moto18", "Moto23", {{"Moto26", 1}, {"Moto22", 1}, {"Moto19", 2}, {"Moto20", 3}, {"Moto23", 4}}},
      {"Moto27", "Moto15", "Moto19", "Moto24", {{"Moto27", 1}, {"Moto23", 1}, {"Moto20", 2}, {"Moto21", 3}, {"Moto24", 4}}},
      {"Moto28", "Moto15", "Moto19", "Moto25",
       {{"Moto28", 1}, {"Moto24", 1}, {"Moto20", 2}, {"Moto16", 2}, {"Moto21", 3}, {"Moto25", 4}}},
  };
  return table;
}
}  // namespace

void ManagementApp::RepairMotoStatus(std::string_view highest) {
  for (const StatusRepair& repair : StatusRepairs()) {
    if (repair.highest != highest) continue;
    free_box = std::string(repair.free_box);
    rewarded_box = std::string(repair.rewarded_box);
    money_box = std::string(repair.money_box);
    for (const auto& [moto, status] : repair.statuses) moto_status[std::string(moto) + "Status"] = status;
    return;
  }
}

}  // namespace game
