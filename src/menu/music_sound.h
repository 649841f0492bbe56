// MusicSound: the script of the two switch buttons of the settings menu, "Button_Sound" (sound
// effects) and "Button_Music" (music). A switch acts at once: sound effects off silences every
// effect from the next one on; music off mutes the background music and the introduction's and
// stops the turbo music; music on during a turbo starts the turbo music again and leaves the
// background music muted under it, as the turbo itself does. Each button shows its "on" or "off"
// picture, and the menu's toggle of the same switch follows it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace game {

class MusicSound final : public engine::Component {
  TW_COMPONENT(MusicSound)
 public:
  engine::Ref<engine::Toggle> toggleSettings;  // the menu's toggle of the same switch
  engine::Ref<engine::Image> image;            // the picture that shows the switch
  std::string imageOn, imageOff;               // its two sprites

  void SetSoundOn();
  void SetSoundOff();
  /// During turbo time the turbo music starts (when it is not playing already); otherwise the
  /// background music and the introduction's are heard again.
  void SetMusicOn();
  void SetMusicOff();
  /// The button's tap: "sounds" or "music" flips that switch and the menu's toggle; other types
  /// do nothing.
  void Toggle(const std::string& type);

  /// "start musicsound"; the picture of the switch this button shows.
  void Start() override;

 private:
  void Show(bool on);
};

}  // namespace game
