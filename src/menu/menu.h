// Menu: the script of the settings menu "Panel_Menu", opened from the level box of the main
// screen once the guide has taught it. Each opening shows the player's totals (the money ever
// earned in the game's money form, the other counters as whole numbers), the look of the
// games-service connect button, and the help list of the guide with every entry the player has
// read ticked (an entry once read stays ticked). The missions and prize-wheel entries appear only
// once those features were taught. Opening the menu completes the guide's menu step: its dialogue
// closes. The menu changes only the two switches and the help flags, and saves them as it closes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace game {

class Menu final : public engine::Component {
  TW_COMPONENT(Menu)
 public:
  engine::Ref<engine::Toggle> toggleSettingsSounds, toggleSettingsMusic;
  engine::Ref<engine::Text> textServices;  // the label before the connect button
  engine::Ref<engine::Text> unlockMotos, totalCoinsEarned, totalWheelsEarned, totalScrewsEarned, mergesDone,
      videosSeen, smashedInsects, sprintsDone;
  /// The help entries: each toggle with the flag it shows ("GuideRun5", ..., "GuideGarbage").
  std::vector<std::pair<engine::Ref<engine::Toggle>, std::string>> toggleGuides;
  engine::Ref<engine::GameObject> box_guide_missions, box_guide_roulette;
  engine::Ref<engine::GameObject> panel_dialogue_menu;  // found by name when not set

  /// The switches' toggles from the switches; the games service's label.
  void Start() override;
  /// The opening steps (see the file head).
  void OnEnable() override;
  /// Shows again the guide's dialogue the menu covered, and saves the game.
  void OnDisable() override;

  /// The menu's toggles: the new state through the MusicSound of "Button_Sound" / "Button_Music".
  void ToggleSounds(bool on);
  void ToggleMusic(bool on);
  /// A help entry was read: the flag "Guide" + `name` is 1 from now on (no analytics event).
  void GuideViewed(const std::string& name);

 private:
  void ShowSwitches();
  engine::Ref<engine::GameObject> hidden_dialogue_canvas_;  // covered while the menu is open
};

}  // namespace game
