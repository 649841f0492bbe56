#include "localisation/right_to_left_fixer.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/text/unicode.h"
#include "engine/ui/graphic.h"
#include "localisation/language_table.h"

namespace game {

using engine::TextAlign;

TextAlign RightHandAlignment(TextAlign alignment) {
  // A right-to-left line starts at the right: what hugged the left side hugs the right one, and a
  // centred caption (a button's) stays centred.
  switch (alignment) {
    case TextAlign::TopLeft:
      return TextAlign::TopRight;
    case TextAlign::Left:
      return TextAlign::Right;
    case TextAlign::BottomLeft:
      return TextAlign::BottomRight;
    default:
      return alignment;
  }
}

engine::Text* RightToLeftFixer::label() {
  if (!label_) label_ = gameObject()->GetComponent<engine::Text>();
  return label_.get();
}

void RightToLeftFixer::Awake() { Apply(); }
void RightToLeftFixer::OnEnable() { Apply(); }

void RightToLeftFixer::SetText(std::string text) {
  if (engine::Text* text_label = label()) {
    text_label->text = std::move(text);
    Apply();
  }
}

void RightToLeftFixer::Apply() {
  engine::Text* text_label = label();
  if (!text_label) return;
  if (!seen_valid_ || seen_text_ != text_label->text) {
    seen_text_ = text_label->text;
    seen_valid_ = true;
    // A text without an Arabic or Hebrew letter (a price "5 000", a time "02:30") keeps its own
    // order: forced right to left, the blank between digit groups would swap them ("000 5").
    direction_ = engine::HasRightToLeft(engine::DecodeUtf8(seen_text_)) ? engine::TextDirection::RightToLeft
                                                                         : engine::TextDirection::Auto;
  }
  text_label->direction = direction_;
  text_label->alignment = RightHandAlignment(text_label->alignment);
}

void RightToLeftFixer::LateUpdate() {
  // Cheap when nothing changed: a string compare (length first) and two enum compares.
  engine::Text* text_label = label();
  if (!text_label) return;
  if (seen_valid_ && seen_text_ == text_label->text && text_label->direction == direction_ &&
      text_label->alignment == RightHandAlignment(text_label->alignment))
    return;
  Apply();
}

RightToLeftFixer* FixRightToLeft(engine::Text* label) {
  if (!label) return nullptr;
  engine::GameObject* object = label->gameObject();
  auto* fixer = object->GetComponent<RightToLeftFixer>();
  if (!fixer) fixer = object->AddComponent<RightToLeftFixer>();
  fixer->SetText(label->text);
  return fixer;
}

bool DeviceReadsRightToLeft() { return IsRightToLeftLanguage(engine::Runtime::Current().device().system_language); }

}  // namespace game
