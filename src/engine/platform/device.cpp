#include "engine/platform/device.h"

#include "engine/core/log.h"

namespace engine {

void Device::OpenURL(const std::string& url) const {
  Log("open url: " + url);
  if (open_url_handler) open_url_handler(url);
}

}  // namespace engine
