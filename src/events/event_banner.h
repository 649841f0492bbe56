// The short line the main screen shows for a moment when a timed event brings something new: an
// insect wave, its boss, an escape that costs the boss, rain or snow. It sits on the main screen's
// interface under the progress bar, takes no taps (an insect or a weather item under it can still
// be tapped) and goes by itself after a few seconds.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

namespace game {

class LocalizedText;

class EventBanner final : public engine::Component {
  TW_COMPONENT(EventBanner)
 public:
  static constexpr float kShownSeconds = 2.8f;  // real time

  engine::Ref<LocalizedText> text;
  engine::Ref<engine::Image> icon;

  /// Shows the text of language key `key` beside the picture `icon_sprite` for kShownSeconds of
  /// real time (again from the start when it is showing already). Nothing without a banner in
  /// the running scene.
  static void Show(const std::string& key, const std::string& icon_sprite);

 private:
  engine::Routine HideLater();
};

}  // namespace game
