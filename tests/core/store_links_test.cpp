// Which store installed the game, and the product-page link the rating button opens.
#include <gtest/gtest.h>

#include "core/management_app.h"
#include "game_process.h"

namespace game {
namespace {

// The whole package name is matched, case included. Several packages can lead to one store: four
// carrier stores share "one", and two packages count as "oppo". A suffix, upper case or an empty
// name ends in "google".
TEST(StoreLinks, InstallingPackageNamesTheStore) {
  struct Case {
    const char* package;
    const char* store;
  } cases[] = {
      {"com.amazon.venezia", "amazon"},
      {"com.oppo.market", "oppo"},
      {"com.coloros.filemanager", "oppo"},
      {"com.sec.android.app.samsungapps", "samsung"},
      {"com.huawei.appmarket", "huawei"},
      {"com.xiaomi.mipicks", "xiaomi"},
      {"com.skt.skaf.A000Z00040", "one"},  // Korean carrier stores
      {"com.kt.olleh.storefront", "one"},
      {"com.lguplus.appstore", "one"},
      {"android.lgt.appstore", "one"},
      {"com.android.vending", "google"},
      {"", "google"},  // side-loaded
      {"com.amazon.venezia.beta", "google"},  // only the exact names count
      {"COM.AMAZON.VENEZIA", "google"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the streamed package name tells
  // which row failed.
  for (const Case& c : cases) EXPECT_EQ(InstallerNameFor(c.package), c.store) << c.package;
}

// The store name picks the link's scheme and layout. For "oppo" the id goes in twice, as id and as
// caller, so both places need the escaping checked at the end. An empty or unknown store gets the
// same link as "google".
TEST(StoreLinks, EachStoreGetsItsProductPageLink) {
  engine::BuildConfig config = engine::BuildConfig::Load(testing::AssetsDir());
  const std::string id = "com.Quennmor.Trundlewick.gs";
  struct Case {
    const char* store;
    std::string link;
  } cases[] = {
      {"google", "market://details?id=" + id},
      {"amazon", "amzn://apps/android?p=" + id},
      {"one", "onestore://common/product/" + id},
      {"samsung", "samsungapps://ProductDetail/" + id},
      {"huawei", "appmarket://details?id=" + id},
      {"oppo", "market://details?id=" + id + "&caller=" + id},
      {"xiaomi", "mimarket://details?id=" + id + "&back=true|false&ref=refstr&startDownload=true"},
      {"", "market://details?id=" + id},
      {"elsewhere", "market://details?id=" + id},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreRatingLink(config, c.store, id), c.link) << c.store;
  // An identifier cannot change what the link does.
  EXPECT_EQ(StoreRatingLink(config, "oppo", "a&b=c d/é"), "market://details?id=a%26b%3Dc%20d%2F%C3%A9&caller=a%26b%3Dc%20d%2F%C3%A9");
}

TEST(StoreLinks, RateUsOpensTheLinkOfTheInstallingStore) {
  testing::TempDir dir;
  testing::GameProcess process(dir.path());
  // Both device fields are set before Boot, because installer_name is expected to be filled in by
  // the time Boot returns.
  process.runtime().device().installer_package = "com.huawei.appmarket";
  process.runtime().device().application_id = "com.Quennmor.Trundlewick.huawei";
  std::string opened;
  // The handler stores the address instead of opening it, so the test can compare the exact link
  // that RateUs passed to the device.
  process.runtime().device().open_url_handler = [&](const std::string& url) { opened = url; };
  ASSERT_TRUE(process.Boot());
  EXPECT_EQ(process.statics().installer_name, "huawei");
  RateUs();
  EXPECT_EQ(opened, "appmarket://details?id=com.Quennmor.Trundlewick.huawei");
}

}  // namespace
}  // namespace game
