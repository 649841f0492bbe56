/*
 * Turns a WindowPlace into name=value text and back. Reading first collects the lines into a map,
 * so their order does not matter, then requires all six fields before it returns a place. Writing
 * fills a neighbouring ".part" file and renames it over the real one, so a failed write leaves the
 * previous settings in place.
 */
#include "engine/backend/sdl/window_settings.h"

#include <charconv>
#include <fstream>
#include <map>
#include <system_error>

namespace engine::sdl {

namespace fs = std::filesystem;

namespace {

// The number must use up the whole text: "540" and "-20" pass, while "540px", "+540" and " 540"
// fail.
bool WholeNumber(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::optional<WindowPlace> ReadWindowPlace(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first '='; a repeated name keeps its last value.
    values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  WindowPlace place;
  int fullscreen = 0, maximized = 0;
  const std::pair<const char*, int*> fields[] = {{"x", &place.x},          {"y", &place.y},
                                                 {"width", &place.width},  {"height", &place.height},
                                                 {"fullscreen", &fullscreen}, {"maximized", &maximized}};
  for (auto [name, out] : fields) {
    auto it = values.find(name);
    if (it == values.end() || !WholeNumber(it->second, *out)) return std::nullopt;
  }
  if (place.width <= 0 || place.height <= 0) return std::nullopt;
  place.fullscreen = fullscreen != 0;
  place.maximized = maximized != 0;
  return place;
}

bool WriteWindowPlace(const fs::path& file, const WindowPlace& place, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  fs::path part = file;
  part += ".part";
  {
    // The inner block closes this stream before the rename below.
    std::ofstream out(part, std::ios::trunc);
    out << "# Trundlewick's window as it was when the game last closed\n"
        << "x=" << place.x << "\ny=" << place.y << "\nwidth=" << place.width << "\nheight=" << place.height
        << "\nfullscreen=" << (place.fullscreen ? 1 : 0) << "\nmaximized=" << (place.maximized ? 1 : 0) << "\n";
    // Pushes buffered text out now, so a full disk shows in the stream state checked next.
    out.flush();
    if (!out) {
      error = "cannot write " + part.string();
      fs::remove(part, ec);
      return false;
    }
  }
  fs::rename(part, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    // This overwrites ec, so the message has to be built first.
    fs::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace engine::sdl
