/*
 * Builds the fault messages for data files and reads a whole file into a string, leaving it to the
 * caller to throw.
 */
#include "core/data_file.h"

#include <fstream>
#include <sstream>

namespace game {

std::string DataFileMessage(std::string_view file, std::string_view entry, std::string_view field, std::string_view why) {
  std::string message(file);
  if (!entry.empty()) message += ": " + std::string(entry);
  if (!field.empty()) message += ": field \"" + std::string(field) + "\"";
  message += ": " + std::string(why);
  return message;
}

std::string ReadDataFileText(const std::filesystem::path& path, bool& ok) {
  // Binary mode keeps the bytes as stored, without line-end translation.
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace game
