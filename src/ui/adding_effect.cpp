/*
 * Animates the counters of screws, money and level when particles reach this object. The name of
 * the colliding effect picks the routine: a stepwise count of the screws, a pulse of the money
 * label's scale or a swelling of the level's font. The routines share the counter references and
 * the resting font sizes that FindCounters records, and each puts its counter back to rest at the
 * end. isAlive lets one screws count run at a time, and OnDisable resets it because a stopped
 * routine cannot.
 */
#include "ui/adding_effect.h"

#include <algorithm>
#include <cmath>

#include "core/currencies.h"
#include "core/money.h"
#include "core/state/game_state.h"
#include "ui/management_particle.h"

namespace game {

namespace {

// Rounds up to a whole size: 25 gives 37.5 and so 38.
int Swollen(int size) { return static_cast<int>(std::ceil(static_cast<double>(size) * 1.5)); }

}  // namespace

int AddingEffect::FontSize(const engine::Text& text) { return text.bestFit ? text.maxSize : text.fontSize; }

void AddingEffect::SetFontSize(engine::Text& text, int size) {
  if (text.bestFit)
    text.maxSize = size;
  else
    text.fontSize = size;
}

void AddingEffect::Start() { FindCounters(); }

void AddingEffect::FindCounters() {
  // The resting size is read only on finding the counter; reading it on each collision could
  // record a size that is swollen at that moment.
  if (!display_screws) {
    display_screws = engine::GameObject::Find("display_screws");
    if (engine::Text* t = Label(display_screws)) screws_font_size = FontSize(*t);
  }
  if (!display_money) display_money = engine::GameObject::Find("display_money");
  if (!display_level) {
    display_level = engine::GameObject::Find("display_level");
    if (engine::Text* t = Label(display_level)) level_font_size = FontSize(*t);
  }
}

engine::Text* AddingEffect::Label(const engine::Ref<engine::GameObject>& counter) const {
  engine::GameObject* g = counter.get();
  return g ? g->GetComponent<engine::Text>() : nullptr;
}

void AddingEffect::OnDisable() {
  // Deactivation stops the routines: leave the counters at rest so the next count can run.
  isAlive = false;
  if (engine::Text* t = Label(display_screws); t && screws_font_size > 0) SetFontSize(*t, screws_font_size);
  if (engine::Text* t = Label(display_level); t && level_font_size > 0) SetFontSize(*t, level_font_size);
  if (engine::GameObject* money = display_money.get()) money->SetLocalScale({1, 1, 1});
}

void AddingEffect::OnParticleCollision(engine::GameObject& effect) {
  FindCounters();
  const std::string& name = effect.name();
  if (name == "Particle_Screws") {
    if (isAlive) return;  // a count is running: later particles are ignored
    isAlive = true;
    int amount = 0, less_amount = 1;
    if (auto* particle = effect.GetComponent<ManagementParticle>()) {
      amount = particle->amount;
      less_amount = particle->less_amount;
    }
    // Without a ManagementParticle the amount stays 0, and the count goes straight to its final
    // DisplayScrews call.
    StartCoroutine(CountScrews(amount, less_amount));
  } else if (name == "Particle_Money_Display(Clone)") {
    engine::Destroy(&effect);  // its other particles arrive no more: one refresh per effect
    StartCoroutine(PulseMoney());
  } else if (name == "Particle_Level(Clone)") {
    engine::Destroy(&effect);
    StartCoroutine(SwellLevel());
  }
}

engine::Routine AddingEffect::CountScrews(int amount, int less_amount) {
  // A step of nothing would never end the count.
  less_amount = std::max(1, less_amount);
  engine::Text* label = Label(display_screws);
  // Measured once before the loop, so each step swells from the same size and the growth does not
  // add up.
  const int size_now = label ? FontSize(*label) : 0;
  while (amount > 0) {
    if ((label = Label(display_screws))) SetFontSize(*label, Swollen(size_now));
    co_await engine::WaitRealtime(0.1);
    // The last step takes what is left: 5 screws in steps of 2 are passed on as 2, 2 and 1.
    if (GameState* game = RunningGame()) DisplayScrews(game->economy, std::min(amount, less_amount));
    amount -= less_amount;
    if ((label = Label(display_screws))) SetFontSize(*label, screws_font_size);
    co_await engine::WaitRealtime(0.1);
  }
  if (GameState* game = RunningGame()) DisplayScrews(game->economy, 0);
  isAlive = false;
}

engine::Routine AddingEffect::PulseMoney() {
  if (engine::GameObject* money = display_money.get()) money->SetLocalScale({1.5f, 1.5f, 1});
  co_await engine::WaitRealtime(0.1);
  DisplayMoney();
  if (engine::GameObject* money = display_money.get()) money->SetLocalScale({1, 1, 1});
}

engine::Routine AddingEffect::SwellLevel() {
  if (engine::Text* t = Label(display_level)) SetFontSize(*t, Swollen(FontSize(*t)));
  co_await engine::WaitRealtime(0.1);
  // Back to the recorded size, since one measured here would still be the swollen one.
  if (engine::Text* t = Label(display_level)) SetFontSize(*t, level_font_size);
}

}  // namespace game
