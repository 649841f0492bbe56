// The guide's flags: "Guide" + step name → 0 until the step has been taught, then 1 (the help
// entries "…5" count how often they were read). Every control of the main screen waits for its
// step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/state/tables.h"

namespace game {

struct GuideFlags {
  std::vector<std::string> list_guide;  // the 34 steps, "Welcome" ... "Meteorology5"
  IntTable guide;                       // "Guide" + step → 0/1/...

  /// The flag under its full key ("GuideMerge"); 0 when absent.
  int Flag(std::string_view key) const { return ValueOr(guide, key, 0); }
  void Set(std::string_view key, int value) { guide.insert_or_assign(std::string(key), value); }
};

}  // namespace game
