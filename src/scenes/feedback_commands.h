// Developer commands that play the game's reward effects the way the scripts that earn them do
// (the scenario runner offers them to scenario files, so the counters' animations can be checked
// on their own):
//   effect NAME [at=OBJECT] [amount=N] [less=N] [revenue=F] [letter=L] [x=F] [y=F]
//                             ShowParticle of the game manager ("Particle_Moto_Merge", ...)
//   effect screws N           a reward panel's screws: AddScrews(N) without display, then a
//                             screws flight of N from the middle of the screen
//   effect pay AMOUNT LETTER  the board paying its pending earnings: AddMoney without display,
//                             then "Particle_Money_Display"
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

/// nullopt when `words` is not one of these commands; "" when carried out; else why not.
std::optional<std::string> RunFeedbackCommand(const std::vector<std::string>& words);

}  // namespace game
