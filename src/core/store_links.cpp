/*
 * Turns the package that installed the game into a short store name, and that name into a product
 * link. RateUs builds the link from the installer_name kept in the app statics, without calling
 * GetInstallerName itself, and gives it to the device to open. A missing configuration or link
 * form ends in a log line.
 */
#include "core/store_links.h"

#include <array>
#include <utility>

#include "core/state/app_statics.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace game {

std::string InstallerNameFor(std::string_view package) {
  // The first matching row wins.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kExact = {{
      {"com.amazon.venezia", "amazon"},
      {"com.oppo.market", "oppo"},
      {"com.coloros.filemanager", "oppo"},
      {"com.sec.android.app.samsungapps", "samsung"},
      {"com.huawei.appmarket", "huawei"},
      {"com.xiaomi.mipicks", "xiaomi"},
  }};
  for (const auto& [name, store] : kExact)
    if (package == name) return std::string(store);
  // The Korean carriers' stores are the ONE store.
  for (std::string_view carrier : {".skt", ".kt", ".lguplus", ".lgt"})
    if (package.find(carrier) != std::string_view::npos) return "one";
  return "google";
}

std::string StoreRatingLink(const engine::BuildConfig& config, std::string_view installer_name,
                            std::string_view app_id) {
  static constexpr std::string_view kStores[] = {"amazon", "one", "samsung", "huawei", "oppo", "xiaomi"};
  std::string store = "google";
  // Every name InstallerNameFor can return except google is listed here; a store added there alone
  // would still get the google form.
  for (std::string_view known : kStores)
    if (installer_name == known) store = std::string(known);
  const std::string form = config.GetString("store_links." + store);

  // The identifier goes into a link: anything but the characters of a package name is encoded.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string id;
  // Unsigned, so bytes from 0x80 up still give kHex indices from 0 to 15: 0xC3 becomes %C3, from
  // 0xC3 >> 4 = 12 and 0xC3 & 0x0F = 3.
  for (unsigned char c : app_id) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (plain) {
      id.push_back(static_cast<char>(c));
    } else {
      id.push_back('%');
      id.push_back(kHex[c >> 4]);
      id.push_back(kHex[c & 0x0F]);
    }
  }
  std::string link;
  constexpr std::string_view kPlaceholder = "{id}";
  std::size_t start = 0;
  // Each pass copies the text up to the next placeholder and resumes after it, so an inserted
  // identifier is not searched again; a form without the placeholder is copied whole.
  while (true) {
    std::size_t at = form.find(kPlaceholder, start);
    link.append(form, start, at == std::string::npos ? std::string::npos : at - start);
    if (at == std::string::npos) break;
    link.append(id);
    start = at + kPlaceholder.size();
  }
  return link;
}

std::string GetInstallerName() {
  return InstallerNameFor(engine::Runtime::Current().device().installer_package);
}

void RateUs() {
  engine::Runtime& runtime = engine::Runtime::Current();
  ManagementAppStatics& s = AppStatics();
  if (!s.build_config) {
    engine::Log("RateUs: no build configuration");
    return;
  }
  try {
    runtime.device().OpenURL(StoreRatingLink(*s.build_config, s.installer_name, runtime.device().application_id));
  } catch (const engine::BuildConfigError& e) {
    engine::Log(std::string("RateUs: ") + e.what());
  }
}

}  // namespace game
