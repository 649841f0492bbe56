// Fuzz target for motos.json: any text either gives the 42 checked models or a MotoDataError
// naming the file; nothing else escapes, nothing crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/moto_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto models = game::ParseMotoData(text, "motos.json");
    if (models.size() != 42) __builtin_trap();
    for (const auto& model : models)
      if (!(model.speed > 0)) __builtin_trap();
  } catch (const game::MotoDataError& e) {
    if (std::string_view(e.what()).substr(0, 10) != "motos.json") __builtin_trap();
  }
  return 0;
}
