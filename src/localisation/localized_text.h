// A label whose text comes from the language table. A scene builder gives the label a key
// (and a format); when the label's scene starts it writes its text once:
//
//   game::Localize(ui::Label("Text_Shop_Title", panel, place, "", 56), "shop_title");
//   game::Localize(sector_label, "count_screws", "number", 5);        // "5 screws"
//   game::Localize(help_label, "help_run", "guide");                   // "- Racing: "
//
// Code that changes the text later writes the label again with another key, forced:
//   button->GetComponentInChildren<game::LocalizedText>()->SetFormat("conectado", true);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class LocalizedText final : public engine::Component {
  TW_COMPONENT(LocalizedText)
 public:
  static constexpr std::string_view kGuide = "guide";          // "- " + text + ": " (help list)
  static constexpr std::string_view kNumber = "number";        // number + " " + text
  static constexpr std::string_view kOverwrite = "overwrite";  // only when written with force

  std::string key;
  /// "guide", "number", "overwrite" or anything else (plain: the text itself).
  std::string format;
  /// The number of the "number" format.
  int number = 0;

  /// The label's own key, once, when its scene starts. "overwrite" labels keep their text.
  void Start() override;

  /// Writes the localised text of `key` in this label's format. With format "overwrite" it
  /// writes only when `force` is true. On an Arabic or Hebrew device the label also gets the
  /// right-to-left fixer.
  void SetFormat(const std::string& key, bool force);

  /// The text SetFormat would write ("" for "overwrite" without force).
  std::string FormattedText(const std::string& key, bool force) const;
};

/// Gives the label object `label` a LocalizedText with these settings (an existing one is
/// reused) and returns it. Call it while building the scene; the text appears when it starts.
LocalizedText* Localize(engine::GameObject* label, std::string key, std::string format = {}, int number = 0);
LocalizedText* Localize(engine::Component* label, std::string key, std::string format = {}, int number = 0);

/// Puts `values` into the placeholders "{0}", "{1}", ... of a localised text (a placeholder
/// without a value stays as it is): FillPlaceholders("Reward in {0} s", {"5"}) → "Reward in 5 s".
std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values);

}  // namespace game
