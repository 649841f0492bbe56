// Weather events: rain or snow falls for 15 seconds while 20 weather items (rain clouds or snow
// flakes) come out one after another at fixed places on the road. Each shown item is also a
// weather zone: a running copy that touches it crawls (the track's own rule). A tap on an item
// pays the stored price of the model the shop offers for a video, plays its pick-up animation
// and sound and clears its zone; an item left alone goes by itself after 18 seconds.
//
// The places are the 20 children of the scene object "meteorology", each with the script
// ManagementMeteorology; the event's routine runs on TimedEvents (timed_events.h).
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Inventory;

/// Items (and places) of one weather event.
inline constexpr int kWeatherPlaces = 20;
/// Steps of a weather event (one a second of real time): one item a step for the first ten,
/// two a step for the last five.
inline constexpr int kWeatherSteps = 15;

/// The places in the order an event shows them when it starts at place `start` (0..19): start,
/// start + 1, ... 19, then 0 ... start − 1.
std::array<int, kWeatherPlaces> WeatherOrder(int start);

class ManagementMeteorology final : public engine::Component {
  TW_COMPONENT(ManagementMeteorology)
 public:
  static constexpr double kHandAfter = 15;  // real seconds shown before a hand points at it
  static constexpr double kGoneAfter = 3;   // ... and after that, until it goes by itself

  engine::Ref<Inventory> inventory;
  bool isClickable = false;

  /// Shown: clickable, and its life of 18 s of real time begins.
  void OnEnable() override;
  /// The tap: pays, plays the pick-up and goes (once; not through the interface).
  void OnPointerUp() override;

  /// Routine: 15 s, a hand when still untouched, 3 s more, then it goes.
  engine::Routine LifeCycle();
  /// Routine: waits for the pick-up animation to end, then hides the item (clickable again for
  /// its next appearance).
  engine::Routine DelayDeactivate();
};

}  // namespace game
