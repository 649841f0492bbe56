/*
 * Carries out the text command "effect", already split into words, on the running game. A null
 * result means the words are another command, an empty string means it was carried out, and other
 * text is the error to report. The words "screws" and "pay" give a reward and play its effect;
 * another second word is taken as an effect name, with key=value settings handed to ShowParticle.
 */
#include "scenes/feedback_commands.h"

#include "core/currencies.h"
#include "core/money.h"
#include "core/state/game_state.h"
#include "core/number_text.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "scenes/effect_templates.h"
#include "ui/effects.h"

namespace game {

namespace {

std::optional<std::string> ShowNamedEffect(const std::vector<std::string>& w) {
  engine::GameObject* reference = nullptr;
  int amount = 0, less_amount = 1;
  float revenue = 0, x = 0, y = 0;
  std::string letter;
  for (std::size_t i = 2; i < w.size(); ++i) {
    // Splits at the first '=', so "letter=a=b" gives the value "a=b".
    const std::size_t eq = w[i].find('=');
    if (eq == std::string::npos) return "effect: \"" + w[i] + "\" is not key=value";
    const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
    std::optional<float> number = ParseFloat(value);
    if (key == "at") {
      reference = engine::GameObject::Find(value);
      if (!reference) return "effect: no active object named \"" + value + "\"";
    } else if (key == "letter") {
      letter = value;
    } else if (!number) {
      // Tested before the remaining keys, so "foo=abc" reports a missing number and only "foo=3"
      // gets as far as the unknown setting.
      return "effect: " + key + " needs a number";
    } else if (key == "amount") {
      // The cast drops the fraction: "amount=2.9" gives 2.
      amount = static_cast<int>(*number);
    } else if (key == "less") {
      less_amount = static_cast<int>(*number);
    } else if (key == "revenue") {
      revenue = *number;
    } else if (key == "x") {
      x = *number;
    } else if (key == "y") {
      y = *number;
    } else {
      return "effect: unknown setting \"" + key + "\"";
    }
  }
  ShowParticle(w[1], reference, amount, less_amount, revenue, letter, x, y);
  return "";
}

}  // namespace

std::optional<std::string> RunFeedbackCommand(const std::vector<std::string>& w) {
  if (w.empty() || w[0] != "effect") return std::nullopt;
  if (w.size() < 2) return "effect needs an effect name, screws N or pay AMOUNT LETTER";
  GameState* game = RunningGame();
  if (!game) return "effect: no game manager in the scene";

  if (w[1] == "screws") {
    // Exactly three words are accepted; an extra one gets the same error as a bad number.
    std::optional<int> n = w.size() == 3 ? ParseInt(w[2]) : std::nullopt;
    if (!n || *n <= 0) return "effect screws needs a positive number";
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    engine::GameObject* flight = AddRewardFlight("screws", canvas);
    if (!flight) return "effect screws: no screws flight template";
    // Made for this one reward: it goes when its particles are gone.
    flight->GetComponent<engine::ParticleSystem>()->stopAction = engine::StopAction::Destroy;
    // Credited only once the flight exists, so the error return above leaves the screws unchanged.
    AddScrews(game->economy, *n, false);
    PlayRewardFlight(*flight, *n);
    return "";
  }
  if (w[1] == "pay") {
    std::optional<float> amount = w.size() == 4 ? ParseFloat(w[2]) : std::nullopt;
    if (!amount) return "effect pay needs AMOUNT LETTER";
    AddTable add;
    add.Add(w[3], *amount);
    // A refused payment returns here, before the money effect plays.
    if (!AddMoney(add, false)) return "effect pay: the money job refused " + w[2] + " " + w[3];
    ShowParticle("Particle_Money_Display", nullptr, 0, 1, 0, "", 0, 0);
    return "";
  }
  return ShowNamedEffect(w);
}

}  // namespace game
