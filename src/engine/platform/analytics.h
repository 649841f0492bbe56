// Analytics custom events: a name and a map of fields. Each event becomes one JSON line in the
// analytics file of the data folder, and stays in memory for the process's own checks.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::string, double, bool>;

struct AnalyticsEvent {
  std::string name;
  std::map<std::string, AnalyticsValue> fields;
  /// The field as the event would print it ("3", "True", "English").
  std::string FieldText(const std::string& field) const;
};

class Analytics {
 public:
  void SetFile(std::filesystem::path path) {
    std::lock_guard lock(mutex_);
    file_ = std::move(path);
  }
  void Send(std::string name, std::map<std::string, AnalyticsValue> fields = {});
  std::vector<AnalyticsEvent> Events() const;

 private:
  mutable std::mutex mutex_;
  std::filesystem::path file_;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
