// Fuzz target for rewards.json: any text either gives the 27 checked equipment levels or a
// RewardsDataError naming the file; nothing else escapes, nothing crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shop/rewards_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto items = game::ParseEquipmentData(text, "rewards.json");
    if (items.size() != 27) __builtin_trap();
  } catch (const game::RewardsDataError& e) {
    if (std::string_view(e.what()).substr(0, 12) != "rewards.json") __builtin_trap();
  }
  return 0;
}
