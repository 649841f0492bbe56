#include "events/insects.h"

#include <algorithm>
#include <cmath>

#include "core/reports.h"
#include "core/sound_switch.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "events/turbo.h"
#include "engine/fx/animation.h"
#include "engine/render/sprite_renderer.h"
#include "events/event_banner.h"
#include "events/timed_events.h"
#include "guide/dialogues.h"
#include "guide/pointer_hands.h"
#include "ui/effects.h"
#include "ui/touch_on_ui.h"

namespace game {

namespace {

/// A guide hand rides this far below the insect it follows (world units).
constexpr float kHandBelow = 0.3f;
/// Minions released in a wave, and the real-time gap between two.
constexpr double kReleaseGap = 0.5;
/// The wave's check: a first look after 1 s of real time, then one every 0.5 s.
constexpr double kFirstCheck = 1, kCheckGap = 0.5;

/// Points closer than this count as the same point.
bool Same(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}

/// The buzz follows the sound switch each time the insect heads for a new point.
void ApplySoundSetting(engine::GameObject& insect) {
  if (auto* buzz = insect.GetComponent<engine::AudioSource>()) buzz->set_mute(!SoundsOn());
}

/// A guide hand for an insect: the pointer template at three quarters of its size.
engine::GameObject* InsectHand(engine::Vec3 at) {
  engine::GameObject* hand = NewPointerHand(at);
  if (hand) hand->SetLocalScale({0.75f, 0.75f, 0});
  return hand;
}

engine::Vec3 Below(engine::Vec3 p) { return {p.x, p.y - kHandBelow, 0}; }

/// The banner's picture for an insect kind.
std::string InsectIcon(const std::string& insect_name) { return "Insects/" + insect_name; }

}  // namespace

std::string GlowMaterialOf(const std::string& insect_name) {
  if (insect_name == "Avispa") return "Materials/avispa_glow_material";
  if (insect_name == "Abeja") return "Materials/abeja_glow_material";
  if (insect_name == "Mosquito") return "Materials/mosquito_glow_material";
  return "";
}

InsectOffer BossOffer(const GameState& game, const std::string& reward, float amount) {
  InsectOffer offer{reward, amount, ""};
  if (reward != "money") return offer;
  // Twice what a money box pays now: the stored price of the newest model, carried into the
  // next letter from a thousand on.
  const std::string& model = game.progress.money_box;
  offer.amount = 2 * ValueOr(game.catalogue.moto_price, model + "Price", 0.0f);
  offer.letter = ValueOr(game.catalogue.moto_letter, model + "Letter", std::string());
  if (offer.amount >= 1000) {
    offer.amount = std::round(offer.amount / 1000 * 1000) / 1000;
    const LetterSequence& letters = AppStatics().final_letters;
    if (auto index = letters.IndexOf(offer.letter); index && *index + 1 < letters.size()) offer.letter = letters[*index + 1];
  }
  return offer;
}

// ---- MovementInsects ----------------------------------------------------------------------------

engine::SpriteRenderer* MovementInsects::Body() const {
  return gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
}

void MovementInsects::BecomeBoss(const std::string& insect_name) {
  boss_ = true;
  speed *= kBossSpeedFactor;
  if (engine::SpriteRenderer* body = Body()) body->SetMaterial(GlowMaterialOf(insect_name));
  if (auto* wings = gameObject()->GetComponent<engine::Animation>()) wings->Play("fly_glow");
  if (auto* buzz = gameObject()->GetComponent<engine::AudioSource>()) buzz->set_volume(0.8f);  // alone, and big
}

engine::Vec3 MovementInsects::PathPoint(int index) const {
  const engine::PathCreator* path = roadLineInsects.get();
  if (!path) return gameObject()->position();
  const engine::GameObject* point = path->gameObject()->GetChild(static_cast<std::size_t>(index));
  return point ? point->position() : gameObject()->position();
}

void MovementInsects::Start() {
  if (engine::GameObject* road = engine::GameObject::Find("RoadLine_Insects"))
    roadLineInsects = road->GetComponent<engine::PathCreator>();
  if (const engine::PathCreator* path = roadLineInsects.get()) gameObject()->SetPosition(path->PointAt(0));
  targetPosition = PathPoint(target_point);
  if (auto* buzz = gameObject()->GetComponent<engine::AudioSource>()) {
    buzz->set_mute(!SoundsOn());
    buzz->Play();
  }
}

void MovementInsects::Update() {
  if (gone_) return;
  engine::GameObject* insect = gameObject();
  if (Same(insect->position(), targetPosition)) {
    if (move_left && target_point == final_point) {
      // The far end: it turns round and flies back the way it came.
      if (engine::SpriteRenderer* body = Body()) body->flipX = true;
      move_left = false;
      target_point = final_point - 1;
    } else if (!move_left && target_point == 0) {
      Escape();
      return;
    } else {
      target_point += move_left ? 1 : -1;
    }
    targetPosition = PathPoint(target_point);
    ApplySoundSetting(*insect);
  }
  insect->SetPosition(engine::MoveTowards(insect->position(), targetPosition,
                                          static_cast<float>(engine::GameTime().deltaTime) * speed));
  if (engine::GameObject* hand = pointer_hand.get()) hand->SetPosition(Below(insect->position()));
}

void MovementInsects::Escape() {
  gone_ = true;
  if (GameState* game = RunningGame()) {
    std::vector<int>& insects = game->timers.insects;
    insects.erase(std::remove(insects.begin(), insects.end(), gameObject()->GetInstanceID()), insects.end());
    game->timers.insect_reward = false;
  }
  DropPointerHand();
  engine::Destroy(gameObject());
}

void MovementInsects::OnPointerUp() {
  if (gone_ || CheckTouchOnUI()) return;
  Smash();
}

void MovementInsects::Smash() {
  GameState* game = RunningGame();
  if (!game) return;
  gone_ = true;
  EventTimers& timers = game->timers;
  engine::GameObject* insect = gameObject();
  const engine::Vec3 at = insect->position();
  if (!timers.insects.empty()) {
    // A minion of the wave.
    timers.insects.erase(std::remove(timers.insects.begin(), timers.insects.end(), insect->GetInstanceID()),
                         timers.insects.end());
    ReportProgress("SmashMinionInsects", 1, 0);
    timers.insect_killed = true;
    ShowParticle("Particle_Insects_Death_Small", insect, 0, 0, 0, "", at.x, at.y);
  } else {
    // The boss: it leaves a turbo pickup, and the video offer gets its reward ready; the offer
    // opens when the pickup is taken.
    DropTurboPickup({at.x, at.y, 0}, game->guide_flags.Flag("GuideInsects2") == 0);
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Video")) {
      const InsectOffer offer = BossOffer(*game, reward, amount);
      Hooks().panels().PrepareVideoOffer(*panel, offer.reward, offer.amount, offer.letter);
    }
    ReportProgress("SmashBossInsects", 1, 0);
    timers.insect_killed = true;
    ShowParticle("Particle_Insects_Death_Big", insect, 0, 0, 0, "", at.x, at.y);
  }
  DropPointerHand();
  game->rewards.mission_smash += 1;
  Hooks().events().SetFlagAlert(*game);
  game->progress.smashed_insects += 1;
  ReportLeaderboard("leaderboard_smashed_insects", game->progress.smashed_insects);
  DelayPointer(timers, game->guide_flags, engine::GameTime().time);
  engine::Destroy(insect);
}

void MovementInsects::DropPointerHand() {
  if (engine::GameObject* hand = pointer_hand.get()) engine::Destroy(hand);
  pointer_hand.reset();
}

void MovementInsects::OnDestroy() { DropPointerHand(); }

// ---- the wave's routines --------------------------------------------------------------------------

engine::Routine TimedEvents::CreateInsects(std::string insect_name) {
  if (GameState* game = RunningGame()) game->timers.creating_insects = true;
  const std::string path = "Insects/" + insect_name;
  for (int i = 0; i < 10; ++i) {
    while (engine::GameTime().timeScale == 0) co_await engine::NextFrame();
    GameState* game = RunningGame();
    if (!game) co_return;
    engine::Ref<engine::GameObject> insect = engine::Instantiate(path);
    if (engine::GameObject* made = insect.get()) {
      const engine::Vec3 scale = made->localScale();
      made->SetLocalScale({scale.x / kMinionShrink, scale.y / kMinionShrink, 0});
      game->timers.insects.push_back(made->GetInstanceID());
    }
    co_await engine::WaitRealtime(kReleaseGap);
    game = RunningGame();
    if (!game || i != 0) continue;
    // The first insect of a wave nobody has touched yet gets the guide's hand; while the insects
    // lesson runs it stays with the insect, afterwards it shows for a moment.
    engine::GameObject* first = insect.get();
    if (!first || game->timers.insect_killed || game->guide_flags.Flag("GuideWelcome") != 1) continue;
    auto* movement = first->GetComponent<MovementInsects>();
    engine::GameObject* hand = InsectHand(Below(first->position()));
    if (!movement || !hand) continue;
    movement->pointer_hand = hand;
    if (game->guide_flags.Flag("GuideInsects2") == 1) PointerTo(hand, "static", Below(first->position()), {0, 0, 0});
  }
  if (GameState* game = RunningGame()) {
    game->timers.creating_insects = false;
    game->timers.insect_killed = false;
  }
}

engine::Routine TimedEvents::CheckInsects(std::string insect_name) {
  co_await engine::WaitRealtime(kFirstCheck);
  for (;;) {
    const GameState* game = RunningGame();
    if (!game) co_return;
    if (game->timers.insects.empty() && !game->timers.creating_insects) break;
    co_await engine::WaitRealtime(kCheckGap);
  }
  GameState* game = RunningGame();
  if (!game) co_return;
  GuideFlags& flags = game->guide_flags;
  if (flags.Flag("GuideInsects2") == 0 && flags.Flag("GuideWelcome") == 1) {
    // The first wave after the introduction has been met: the insects lesson is over.
    flags.Set("GuideInsects2", 1);
    if (engine::GameObject::Find("Panel_Dialogue_Insects")) HideDialogue("Panel_Dialogue_Insects");
  }
  if (!game->timers.insect_reward) {
    EventBanner::Show("event_insect_escaped", InsectIcon(insect_name));
    co_return;
  }
  engine::GameObject* boss = engine::Instantiate("Insects/" + insect_name);
  if (!boss) co_return;
  if (auto* movement = boss->GetComponent<MovementInsects>()) movement->BecomeBoss(insect_name);
  EventBanner::Show("event_insect_boss", InsectIcon(insect_name) + "_glow");
}

}  // namespace game
