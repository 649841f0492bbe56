// The game's effects: the dispatcher ShowParticle that plays an effect by name from the templates
// the scene gives ParticleEffects, effects shown inside the interface, receivers that follow the
// counters, the reward flights of the panels, and the animation-state behaviour that removes an
// animated object when it is done.
//
// Two kinds of effect. World effects (a merge, a lap's coins, rain) simulate and draw in world
// units through the main camera. Interface effects (the circles at prize-wheel sectors and claim
// buttons, the screws flying out of a panel) sit under a canvas: their ParticleSystem works in
// the canvas units of their object and UiParticles draws each particle as an interface picture,
// so they show above the panel they belong to. A particle reaches a receiver that is in the same
// kind of space: the world planes at the money and level counters, the interface plane at the
// screws counter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/fx/animator.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

/// Names of the receivers (collision planes) at the counters.
inline constexpr const char* kMoneyReceiver = "particle_money_collision";   // world, at "Box_money"
inline constexpr const char* kLevelReceiver = "particle_level_collision";   // world, at "display_level"
inline constexpr const char* kScrewsReceiver = "particle_screws_collision";  // interface, at "display_screws"
/// Interface plane at "Box_money" where the panels' money flights end (it updates nothing: the
/// money itself goes through the board's pending earnings).
inline constexpr const char* kPanelMoneyReceiver = "particle_money_panel_collision";

/// The effect templates on "pista2", beside the game manager: the scene points them at the
/// templates "Effects/..." and the two world receivers. ShowParticle plays from them; the level
/// stars' routine runs here, so it lives as long as the game scene.
class ParticleEffects final : public engine::Component {
  TW_COMPONENT(ParticleEffects)
 public:
  engine::Ref<engine::GameObject> popup_text_money;
  engine::Ref<engine::GameObject> particle_money_endline, particle_money_display, particle_money_collision;
  engine::Ref<engine::GameObject> particle_level, particle_level_collision;
  engine::Ref<engine::GameObject> particle_insects_death_big, particle_insects_death_small;
  engine::Ref<engine::GameObject> particle_screws_circle, particle_turbo_circle, particle_money_circle;
  engine::Ref<engine::GameObject> particle_star_circle, particle_moto_merge, particle_moto_open_box;
  engine::Ref<engine::GameObject> particle_meteorology_rain, particle_meteorology_snow;

  /// The effect templates of the running game scene, or nullptr.
  static ParticleEffects* Running();

  void Awake() override;

  /// Routine: the level stars of `amount` particles rise from world point (x, y) to the level
  /// counter once no celebration panel is open; 0.5 s (real time) later the level progress grows
  /// by `amount` / 10.
  engine::Routine ShowParticleLevel(int amount, float x, float y);
};

/// Plays the effect `name` ("Particle_Money_Display", "Popup_Text_Money", ...). Returns the
/// instance for the end-line and weather effects, nullptr otherwise (and for unknown names, or
/// without a game scene).
engine::GameObject* ShowParticle(std::string_view name, engine::GameObject* reference, int amount, int less_amount,
                                 float revenue_amount, std::string_view revenue_letter, float position_x,
                                 float position_y);

/// Draws the particles of the ParticleSystem on its object as interface pictures (sprite, size in
/// canvas units, rotation, colour), while the object is under a canvas.
class UiParticles final : public engine::Component {
  TW_COMPONENT(UiParticles)
 public:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> pictures_;
};

/// Keeps its object over the screen point of the interface element `target` (its rectangle's
/// centre): a world object goes to the world point under it, an interface object to the screen
/// point itself. So a counter can move in the layout and its receiver goes with it.
class ScreenPointAnchor final : public engine::Component {
  TW_COMPONENT(ScreenPointAnchor)
 public:
  std::string target;

  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }
  /// Moves the object now; false when `target` is not an active interface element.
  bool Follow();

 private:
  /// What the last move read and left that it depends on (both objects and every object above
  /// them, the screen); `still`: that move changed nothing, so while all of it stays the same a
  /// move again would change nothing either.
  std::vector<std::uint32_t> seen_;
  bool still_ = false;
  /// An object of those lines (or the camera's), with its rectangle and canvas, and where its
  /// local values start in `seen_`.
  struct Watched {
    const engine::GameObject* object = nullptr;
    const engine::RectTransform* rect = nullptr;
    const engine::Canvas* canvas = nullptr;
    std::size_t at = 0;
    std::uint64_t local_changes = 0;  // its count of local changes when read
  };
  /// While no object is made, freed, renamed, shown, hidden or given another parent and no
  /// component comes, goes or is switched (the count of scene changes stays), the counter, the
  /// lines and the camera are the objects `seen_` names: only their values need comparing.
  bool Unchanged() const;
  /// Notes the scene and target that `watched_` and `seen_camera_` were found in.
  void RememberScene();
  std::uint64_t seen_scene_changes_ = 0;
  std::string seen_target_;
  std::vector<Watched> watched_;
  const engine::Camera* seen_camera_ = nullptr;
  std::size_t camera_at_ = 0;  // where the camera's size starts in `seen_`
};

/// On entering its state: the animator's object is destroyed after the state's length.
class DestroySceneObjectAnimation final : public engine::StateMachineBehaviour {
  TW_STATE_BEHAVIOUR(DestroySceneObjectAnimation)
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};

/// Plays a panel's reward flight ("Particle_Screws" or "Particle_Money") of `amount` units:
/// at most `amount` particles, its ManagementParticle `amount` and `less_amount` 1. A flight
/// without its receiver finds it by name first.
void PlayRewardFlight(engine::GameObject& flight, int amount);

/// Whether `effect` is an interface effect (it carries UiParticles).
bool IsInterfaceEffect(const engine::GameObject& effect);

}  // namespace game
