// Developer commands of the turbo (the scenario runner offers them to scenario files, so a pickup
// can be played with before the insect boss that leaves it):
//   pickup turbo X,Y [hint]   a turbo pickup "Icons/Turbo2Up" at the world point (X, Y), the way a
//                             boss insect drops it; with "hint" its hint shows at once
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

/// nullopt when `words` is not one of these commands; "" when carried out; else why not.
std::optional<std::string> RunTurboCommand(const std::vector<std::string>& words);

}  // namespace game
