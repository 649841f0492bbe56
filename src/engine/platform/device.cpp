#include "engine/platform/device.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

void Device::OpenURL(const std::string& url) const {
  Log("open url: " + url);
  if (open_url_handler) open_url_handler(url);
}

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "trundlewick";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "trundlewick";
  return std::filesystem::current_path() / "trundlewick-data";
}

}  // namespace engine
