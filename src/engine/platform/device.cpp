/*
 * Passes links, clipboard text and resource requests to handlers when they are set, with a
 * fallback for each when they are not, and works out the default data and configuration folders
 * from the environment.
 */
#include "engine/platform/device.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

void Device::OpenURL(const std::string& url) const {
  Log("open url: " + url);
  if (open_url_handler) open_url_handler(url);
}

void Device::SetClipboardText(const std::string& text) {
  if (set_clipboard_handler) set_clipboard_handler(text);
  else clipboard_text = text;
}

std::string Device::ClipboardText() const { return get_clipboard_handler ? get_clipboard_handler() : clipboard_text; }

void ResourceRequest::Finish(std::string body, std::string failure) {
  // The exchange lets only the first call through, so a later or competing Finish cannot alter the
  // result.
  if (finishing_.exchange(true)) return;
  text = std::move(body);
  error = std::move(failure);
  // The release store comes after both strings are written, so a thread that sees the flag through
  // an acquire load also sees them complete.
  done_.store(true, std::memory_order_release);
}

std::shared_ptr<ResourceRequest> Device::RequestResource(const std::string& url) const {
  auto request = std::make_shared<ResourceRequest>();
  request->url = url;
  if (resource_request_handler) {
    resource_request_handler(request);
  } else {
    // Finishing at once with an error keeps a caller from waiting on a request that nothing will
    // serve.
    request->Finish("", "this platform has no resource requests");
  }
  return request;
}

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "trundlewick";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "trundlewick";
  return std::filesystem::current_path() / "trundlewick-data";
}

std::filesystem::path DefaultConfigDir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "trundlewick";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config" / "trundlewick";
  return std::filesystem::current_path() / "trundlewick-config";
}

}  // namespace engine
