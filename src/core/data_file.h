// Checked reading of the game's data files (assets/data/*.json). A file that cannot be used stops
// the start with one message naming the file, the entry and the field, so whoever edits the data
// finds the fault at once.
#pragma once

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

/// A data file that cannot be used.
class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "FILE: ENTRY: field "FIELD": WHY", leaving out the parts that are "".
std::string DataFileMessage(std::string_view file, std::string_view entry, std::string_view field, std::string_view why);

/// Throws `Error` (a DataFileError) with that message.
template <class Error>
[[noreturn]] void FailDataFile(std::string_view file, std::string_view entry, std::string_view field,
                               std::string_view why) {
  throw Error(DataFileMessage(file, entry, field, why));
}

/// The bytes of `path`; `ok` says whether the file could be read.
std::string ReadDataFileText(const std::filesystem::path& path, bool& ok);

/// The bytes of `path`; throws `Error` "cannot be read" when it cannot.
template <class Error>
std::string ReadDataFile(const std::filesystem::path& path) {
  bool ok = false;
  std::string text = ReadDataFileText(path, ok);
  if (!ok) FailDataFile<Error>(path.string(), "", "", "cannot be read");
  return text;
}

/// Reads the fields of one entry of a data file, checking each on its own; every fault throws
/// `Error` naming the file, the entry and the field.
template <class Error>
class DataEntryReader {
 public:
  DataEntryReader(std::string_view file, std::string entry, const nlohmann::json& object)
      : file_(file), entry_(std::move(entry)), object_(object) {}

  [[noreturn]] void Fail(std::string_view field, std::string_view why) const {
    FailDataFile<Error>(file_, entry_, field, why);
  }
  const nlohmann::json& Field(const char* field) const {
    auto it = object_.find(field);
    if (it == object_.end()) Fail(field, "missing");
    return *it;
  }
  /// A text, "" allowed.
  std::string String(const char* field) const {
    const nlohmann::json& v = Field(field);
    if (!v.is_string()) Fail(field, "not a text");
    return v.get<std::string>();
  }
  /// A text that is not "".
  std::string Text(const char* field) const {
    std::string text = String(field);
    if (text.empty()) Fail(field, "not a text");
    return text;
  }
  /// A finite number.
  double Number(const char* field) const {
    const nlohmann::json& v = Field(field);
    if (!v.is_number()) Fail(field, "not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(field, "not a finite number");
    return d;
  }

  std::string_view file() const { return file_; }
  const std::string& entry() const { return entry_; }

 private:
  std::string_view file_;
  std::string entry_;
  const nlohmann::json& object_;
};

}  // namespace game
