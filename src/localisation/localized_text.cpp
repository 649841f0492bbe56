/*
 * Fills labels from the language table in two steps: Localize only stores key, format and number
 * on the label's component, and Start later hands the stored key to SetFormat, which builds the
 * string and writes it. FillPlaceholders stands apart and works on any text already looked up.
 */
#include "localisation/localized_text.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "localisation/localization_manager.h"
#include "localisation/right_to_left_fixer.h"

namespace game {

void LocalizedText::Start() { SetFormat(key, false); }

std::string LocalizedText::FormattedText(const std::string& text_key, bool force) const {
  if (format == kGuide) return "- " + LocalizedValue(text_key) + ": ";
  if (format == kNumber) return std::to_string(number) + " " + LocalizedValue(text_key);
  // The empty string tells SetFormat to leave the label's text alone.
  if (format == kOverwrite) return force ? LocalizedValue(text_key) : std::string();
  return LocalizedValue(text_key);
}

// The key given here is not stored, so Start still uses the component's own.
void LocalizedText::SetFormat(const std::string& text_key, bool force) {
  std::string text = FormattedText(text_key, force);
  auto* ui_text = gameObject()->GetComponent<engine::Text>();
  if (!text.empty()) {
    if (ui_text) {
      ui_text->text = text;
    } else if (auto* world_text = gameObject()->GetComponent<engine::TextMesh>()) {
      world_text->text = text;
    }
  }
  // Comes after the write because the fixer is fed the label's current text. It also runs when
  // nothing was written, so an unforced "overwrite" label is laid out too.
  if (ui_text && DeviceReadsRightToLeft()) FixRightToLeft(ui_text);
}

LocalizedText* Localize(engine::GameObject* label, std::string key, std::string format, int number) {
  if (!label) return nullptr;
  auto* localized = label->GetComponent<LocalizedText>();
  if (!localized) localized = label->AddComponent<LocalizedText>();
  // A reused component gets all three settings replaced: an omitted format goes back to plain and
  // the number to 0.
  localized->key = std::move(key);
  localized->format = std::move(format);
  localized->number = number;
  return localized;
}

LocalizedText* Localize(engine::Component* label, std::string key, std::string format, int number) {
  return label ? Localize(label->gameObject(), std::move(key), std::move(format), number) : nullptr;
}

std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      std::size_t close = text.find('}', i + 1);
      std::size_t index = 0;
      if (close != std::string_view::npos && close > i + 1) {
        const char* first = text.data() + i + 1;
        const char* last = text.data() + close;
        auto [end, error] = std::from_chars(first, last, index);
        // The digits must reach the closing brace, so "{1x}" stays as written. For "{0} s" close
        // is 2, values[0] is added and the scan resumes at 3; inserted values are not scanned
        // again.
        if (error == std::errc() && end == last && index < values.size()) {
          out += values[index];
          i = close + 1;
          continue;
        }
      }
    }
    // Copies one character only, so in "{a{0}" the later "{0}" is still filled.
    out += text[i++];
  }
  return out;
}

}  // namespace game
