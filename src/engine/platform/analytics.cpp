/*
 * Turns each event into one line of JSON, appends it to the file if a path is set, and keeps the
 * event in memory. One mutex covers the path, the write and the list, so file lines and stored
 * events follow the same order across threads.
 */
#include "engine/platform/analytics.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
std::string NumberText(double v) {
  char buf[64];
  // Without a format argument this writes the shortest text that reads back as the same double,
  // whatever the locale: 3.0 gives "3".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
}  // namespace

std::string AnalyticsEvent::FieldText(const std::string& field) const {
  auto it = fields.find(field);
  if (it == fields.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  if (auto* b = std::get_if<bool>(&it->second)) return *b ? "True" : "False";
  return NumberText(std::get<double>(it->second));
}

void Analytics::Send(std::string name, std::map<std::string, AnalyticsValue> fields) {
  nlohmann::ordered_json line;
  line["event"] = name;
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  for (auto& [k, v] : fields) {
    const std::string& key = k;  // a lambda may not name a structured binding in every compiler
    // Assigning the held alternative keeps its JSON type, so a bool is written as true and not as
    // "True".
    std::visit([&](auto& x) { body[key] = x; }, v);
  }
  line["fields"] = body;
  std::lock_guard lock(mutex_);
  if (!file_.empty()) {
    std::ofstream out(file_, std::ios::app);
    // Indent -1 keeps the event on one line, and the replace handler substitutes invalid UTF-8
    // where dump would otherwise throw.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  }
  events_.push_back({std::move(name), std::move(fields)});
}

std::vector<AnalyticsEvent> Analytics::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

}  // namespace engine
