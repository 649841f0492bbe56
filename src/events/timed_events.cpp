#include "events/timed_events.h"

#include "core/state/game_state.h"
#include "engine/core/runtime.h"
#include "events/event_banner.h"

namespace game {

namespace {

struct TimedEventsStatics {
  engine::Ref<TimedEvents> running;
};

/// The banner's line and picture for a weather name.
void WeatherBanner(const std::string& name) {
  if (name == "Rain") EventBanner::Show("event_rain", "Meteorology/Rain");
  else if (name == "Snow") EventBanner::Show("event_snow", "Meteorology/Snow");
}

}  // namespace

TimedEvents* TimedEvents::Running() {
  engine::Runtime& runtime = engine::Runtime::Current();
  TimedEvents* events = runtime.Statics<TimedEventsStatics>().running.get();
  if (!events) {
    // Found once per game scene: the script beside the game manager.
    if (engine::GameObject* manager = engine::GameObject::Find("pista2")) events = manager->GetComponent<TimedEvents>();
    runtime.Statics<TimedEventsStatics>().running = events;
  }
  return events && events->gameObject()->activeInHierarchy() ? events : nullptr;
}

void StartInsects(GameState& /*armed by the frame step*/, const std::string& insect_name) {
  TimedEvents* events = TimedEvents::Running();
  if (!events) return;
  events->StartCoroutine(events->CreateInsects(insect_name));
  events->StartCoroutine(events->CheckInsects(insect_name));
  EventBanner::Show("event_insects", "Insects/" + insect_name);
}

void StartMeteorology(GameState& game) {
  TimedEvents* events = TimedEvents::Running();
  if (!events || game.timers.meteorology_name.empty()) return;
  events->StartCoroutine(events->CreateMeteorology());
  WeatherBanner(game.timers.meteorology_name);
}

void StopMeteorology(GameState& /*whose weather it is*/) {
  if (TimedEvents* events = TimedEvents::Running()) events->StopWeather();
}

}  // namespace game
