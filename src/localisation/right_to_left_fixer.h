// Arabic and Hebrew labels read from the right. The fixer does not touch the words: the
// renderer breaks lines on the text as written and puts each line in display order (with
// Arabic letters joined) itself. The fixer marks its label: paragraphs run right to left and
// the text sits on the right-hand side, at the label's own height (top, middle or bottom). It
// keeps the label so when code writes a new text or changes the alignment later.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/text/unicode.h"

namespace engine {
class Text;
}

namespace game {

class RightToLeftFixer final : public engine::Component {
  TW_COMPONENT(RightToLeftFixer)
 public:
  /// Shows `text` (in the order it is written) on the label, laid out right to left.
  void SetText(std::string text);
  /// Marks the label now (the fixer also does it each frame when something changed).
  void Apply();

  void Awake() override;
  void OnEnable() override;
  /// After every script's Update and the routines: the frame's new texts are in place.
  void LateUpdate() override;

 private:
  engine::Text* label();
  engine::Ref<engine::Text> label_;
  std::string seen_text_;  // the text the direction was last decided for
  bool seen_valid_ = false;
  engine::TextDirection direction_ = engine::TextDirection::RightToLeft;
};

/// The mirrored alignment at the same height: TopLeft → TopRight, Left → Right, BottomLeft →
/// BottomRight; centred and right-hand alignments stay as they are.
engine::TextAlign RightHandAlignment(engine::TextAlign alignment);

/// Gives `label` a fixer (added when it has none) and feeds it the label's current text.
/// Returns the fixer; nullptr without a label.
RightToLeftFixer* FixRightToLeft(engine::Text* label);

/// True when the device's system language is Arabic or Hebrew.
bool DeviceReadsRightToLeft();

}  // namespace game
