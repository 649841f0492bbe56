#include "events/meteorology.h"

#include <vector>

#include "board/inventory.h"
#include "core/sound_switch.h"
#include "core/state/game_state.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "events/timed_events.h"
#include "guide/dialogues.h"
#include "guide/pointer_hands.h"
#include "ui/effects.h"
#include "ui/touch_on_ui.h"

namespace game {

namespace {

/// A guide hand points at an item from this far below it (world units).
constexpr float kHandBelow = 0.3f;
/// While items of an event are still shown, the event looks again this often (real time).
constexpr double kOverCheck = 0.5;

/// A static guide hand just below `item`, at three quarters of the template's size.
void PointAtItem(const engine::GameObject& item) {
  engine::GameObject* hand = NewPointerHand();
  if (!hand) return;
  hand->SetLocalScale({0.75f, 0.75f, 0});
  const engine::Vec3 at = item.position();
  PointerTo(hand, "static", {at.x, at.y - kHandBelow, 0}, {0, 0, 0});
}

}  // namespace

std::array<int, kWeatherPlaces> WeatherOrder(int start) {
  std::array<int, kWeatherPlaces> order{};
  for (int i = 0; i < kWeatherPlaces; ++i) order[static_cast<std::size_t>(i)] = (start + i) % kWeatherPlaces;
  return order;
}

// ---- one item -------------------------------------------------------------------------------------

void ManagementMeteorology::OnEnable() {
  if (!inventory) inventory = Inventory::Find();
  isClickable = true;
  StartCoroutine(LifeCycle());
}

engine::Routine ManagementMeteorology::LifeCycle() {
  co_await engine::WaitRealtime(kHandAfter);
  if (isClickable && RunningGame()) PointAtItem(*gameObject());
  co_await engine::WaitRealtime(kGoneAfter);
  if (isClickable) co_await DelayDeactivate();
}

void ManagementMeteorology::OnPointerUp() {
  if (!isClickable || CheckTouchOnUI()) return;
  GameState* game = RunningGame();
  if (!game) return;
  isClickable = false;
  // One undiscounted price of the model the shop offers for a video, as it stands now.
  const CatalogueTables& catalogue = game->catalogue;
  const std::string& model = catalogue.video_moto;
  if (auto letter = catalogue.moto_letter.find(model + "Letter"); letter != catalogue.moto_letter.end())
    if (Inventory* board = inventory.get())
      board->AccumulateMoney(letter->second, ValueOr(catalogue.moto_price, model + "Price", 0.0f));
  if (auto* pick_up = gameObject()->GetComponent<engine::Animation>()) pick_up->Play("collect");
  PlayEffectSound(gameObject()->GetComponentInChildren<engine::AudioSource>(true));
  StartCoroutine(DelayDeactivate());
  DelayPointer(game->timers, game->guide_flags, engine::GameTime().time);
}

engine::Routine ManagementMeteorology::DelayDeactivate() {
  auto* pick_up = gameObject()->GetComponent<engine::Animation>();
  while (pick_up && pick_up->IsPlaying("collect")) co_await engine::NextFrame();
  gameObject()->SetActive(false);
  isClickable = true;
}

// ---- the event ------------------------------------------------------------------------------------

engine::Routine TimedEvents::CreateMeteorology() {
  GameState* game = RunningGame();
  engine::GameObject* places = engine::GameObject::Find("meteorology");
  if (!game || !places || places->childCount() < static_cast<std::size_t>(kWeatherPlaces)) co_return;
  const int serial = ++weather_serial_;
  const std::string name = game->timers.meteorology_name;
  const engine::Ref<engine::GameObject> zones = places;
  engine::Ref<engine::GameObject> falling = ShowParticle("Particle_Meteorology_" + name, nullptr, 0, 0, 0, "", 0, 0);
  const std::array<int, kWeatherPlaces> order = WeatherOrder(engine::Runtime::Current().rng().Range(0, kWeatherPlaces));
  std::vector<engine::Ref<engine::GameObject>> shown;
  auto show = [&](int position) {
    engine::GameObject* item = zones->GetChild(static_cast<std::size_t>(order[static_cast<std::size_t>(position)]));
    if (auto* picture = item->GetComponent<engine::SpriteRenderer>()) picture->sprite = "Meteorology/" + name;
    item->SetActive(true);
    shown.emplace_back(item);
    return item;
  };

  int p = 0;
  for (int x = 0; x < kWeatherSteps && stopped_serial_ != serial;) {
    if (engine::GameTime().timeScale == 0) {
      co_await engine::NextFrame();
      continue;
    }
    co_await engine::WaitRealtime(1);
    // A pause that began during the second holds the item back too.
    while (engine::GameTime().timeScale == 0) co_await engine::NextFrame();
    game = RunningGame();
    if (!game || !zones) co_return;
    if (stopped_serial_ == serial) break;  // ended early: the sky clears now
    engine::GameObject* item = show(p);
    if (p == 0 && game->guide_flags.Flag("GuideWelcome") == 1) PointAtItem(*item);
    ++p;
    if (x >= 10) show(p++);  // the last five seconds bring two a second
    if (engine::GameObject* effect = falling.get())
      if (auto* sound = effect->GetComponentInChildren<engine::AudioSource>(true)) sound->set_mute(!SoundsOn());
    ++x;
  }

  GuideFlags& flags = game->guide_flags;
  const bool whole = stopped_serial_ != serial;  // it came to its fifteenth step
  if (whole && flags.Flag("GuideMeteorology") == 1 && flags.Flag("GuideMeteorology2") == 0) {
    // The weather lesson's event has come and gone: the lesson is over.
    flags.Set("GuideMeteorology2", 1);
    if (engine::GameObject::Find("Panel_Dialogue_Meteorology")) HideDialogue("Panel_Dialogue_Meteorology");
  }
  // The sky clears: no new drops or flakes, the last ones fall to the ground.
  if (engine::GameObject* effect = falling.get()) {
    if (auto* sound = effect->GetComponentInChildren<engine::AudioSource>(true)) sound->Stop();
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) {
      particles->stopAction = engine::StopAction::Destroy;
      particles->Stop();
    } else {
      engine::Destroy(effect);
    }
  }
  // The items still on the road live out their time and slow the motos meanwhile; the weather
  // is over once they have all gone (unless another event has taken its place).
  for (;;) {
    bool any = false;
    for (const auto& item : shown) any = any || (item && item->activeSelf());
    if (!any) break;
    co_await engine::WaitRealtime(kOverCheck);
  }
  game = RunningGame();
  if (game && serial == weather_serial_ && game->timers.meteorology_name == name) game->timers.meteorology_name = "";
}

}  // namespace game
