/*
 * Turns one developer command into a dropped turbo pickup. The checks run from the command word to
 * the pickup template, and the first that fails decides the message returned.
 */
#include "scenes/turbo_commands.h"

#include "core/number_text.h"
#include "core/state/game_state.h"
#include "events/turbo.h"

namespace game {

std::optional<std::string> RunTurboCommand(const std::vector<std::string>& w) {
  if (w.empty() || w[0] != "pickup") return std::nullopt;
  if (w.size() < 3 || w.size() > 4 || w[1] != "turbo" || (w.size() == 4 && w[3] != "hint"))
    return "pickup needs: pickup turbo X,Y [hint]";
  if (!RunningGame()) return "pickup: no game scene is running";
  const std::size_t comma = w[2].find(',');
  // For "1.5,-2" x is read from "1.5" and y from "-2"; the split is at the first comma only.
  const std::optional<float> x = comma == std::string::npos ? std::nullopt : ParseFloat(w[2].substr(0, comma));
  const std::optional<float> y = comma == std::string::npos ? std::nullopt : ParseFloat(w[2].substr(comma + 1));
  if (!x || !y) return "pickup: \"" + w[2] + "\" is not a world point X,Y";
  if (!DropTurboPickup({*x, *y, 0}, w.size() == 4)) return "pickup: no turbo pickup template";
  return "";
}

}  // namespace game
