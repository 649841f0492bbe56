// Draws one frame of sample texts, one line in each of the game's 23 languages, through the
// game's own text path (interface labels, the right-to-left fixer for Arabic and Hebrew, the
// SDL renderer with its font chain) and saves it as a PNG. Exits non-zero when a character of a
// sample has no glyph in any font of the chain.
//
//   sample_texts OUT.png [WIDTHxHEIGHT]     (default 540x960)
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/backend/headless/headless_loop.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/text/unicode.h"
#include "engine/ui/ui.h"
#include "localisation/right_to_left_fixer.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

struct Sample {
  const char* language;  // as the language table names it
  const char* text;      // the language's own name, then a line of the game's kind
  bool right_to_left = false;
};

// Every script the game is translated into: Latin with its diacritics, Greek, Cyrillic, Arabic,
// Hebrew, Thai, Chinese (both forms), Japanese and Korean; each line carries digits.
const Sample kSamples[] = {
    {"English", "English: merge 2 motos, earn 1,250 coins"},
    {"Catalan", "Català: fusiona 2 motos, l·lí çà èé íò óú ïü"},
    {"Dutch", "Nederlands: voeg 2 motoren samen, één ë ï"},
    {"French", "Français: fusionnez 2 motos, àâç éèêë îïôœ ùûÿ"},
    {"German", "Deutsch: verbinde 2 Motorräder, Größe ÄÖÜ äöüß"},
    {"Greek", "Ελληνικά: ένωσε 2 μηχανές, ΑΒΓΔ άέήίόύώ ϊΰ"},
    {"Hebrew", "עברית: מזגו 2 אופנועים, רמה 15", true},
    {"Indonesian", "Bahasa Indonesia: gabungkan 2 motor, level 15"},
    {"Italian", "Italiano: unisci 2 moto, àèéìòù ÀÈÉÌÒÙ"},
    {"Japanese", "日本語：バイクを2台合体、レベル15、ひらがな"},
    {"Korean", "한국어: 오토바이 2대를 합치세요, 레벨 15"},
    {"Norwegian", "Norsk: slå sammen 2 motorsykler, æøå ÆØÅ"},
    {"Polish", "Polski: połącz 2 motocykle, ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"},
    {"Portuguese", "Português: junte 2 motos, ãõ áâà çéê íóôú"},
    {"Russian", "Русский: объедините 2 мотоцикла, ёЁ йЙ щъыэю"},
    {"Spanish", "Español: ¡fusiona 2 motos! ñÑ áéíóú ü ¿Nivel?"},
    {"Swedish", "Svenska: slå ihop 2 motorcyklar, åäö ÅÄÖ"},
    {"Thai", "ไทย: รวมมอเตอร์ไซค์ 2 คัน ได้เหรียญ 1,250"},
    {"Turkish", "Türkçe: 2 motoru birleştir, çğıİöşü ÇĞÖŞÜ"},
    {"Vietnamese", "Tiếng Việt: hợp nhất 2 xe máy, ăâđêôơư ạảấầẩẫậ"},
    {"Chinese (simplified)", "简体中文：合并2辆摩托车，获得1250金币"},
    {"Chinese (traditional)", "繁體中文：合併2輛摩托車，獲得1250金幣"},
    {"Arabic", "العربية: ادمج 2 دراجة نارية، المستوى 15", true},
};

bool ParseSize(const std::string& text, int& w, int& h) {
  return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: sample_texts OUT.png [WIDTHxHEIGHT]\n";
    return 2;
  }
  int width = 540, height = 960;
  if (argc > 2 && !ParseSize(argv[2], width, height)) {
    std::cerr << "sample_texts: the size must be WIDTHxHEIGHT, not " << argv[2] << "\n";
    return 2;
  }

  engine::Runtime runtime;
  engine::Runtime::MakeCurrent(&runtime);
  runtime.device().screen_width = width;
  runtime.device().screen_height = height;
  runtime.device().assets_dir = std::filesystem::path(TW_SOURCE_DIR) / "assets";
  engine::sdl::InstallTextMeasurer(runtime);

  GameObject* canvas = engine::CreateUiObject("Canvas_Samples", nullptr);
  canvas->AddComponent<engine::Canvas>();
  auto stretch = [](GameObject* g) {
    auto* rect = g->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
  };
  GameObject* background = engine::CreateUiObject("Background", canvas);
  stretch(background);
  background->AddComponent<engine::Image>()->color = Color::Hex(0x1b2940);

  // Rows in canvas units (1080 × 1920 reference pixels), the title first.
  constexpr float kRow = 76, kTop = 92;
  auto row = [&](const std::string& name, float y, const std::string& text, int size, Color colour) {
    GameObject* g = engine::CreateUiObject(name, canvas);
    auto* rect = g->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetSizeDelta({-64, kRow});
    rect->SetAnchoredPosition({0, -y});
    auto* label = g->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->bold = true;
    label->wrap = false;
    label->bestFit = true;
    label->maxSize = size;
    label->minSize = size / 2;
    label->alignment = engine::TextAlign::Left;
    label->color = colour;
    label->outline = Color::Hex(0x0b1320, 0.9f);
    return label;
  };
  row("Title", kTop - 30, "Trundlewick: 23 languages, 0123456789", 44, Color::Hex(0xffe14a));

  int failures = 0;
  engine::sdl::FontSet& fonts = engine::sdl::SharedFonts();
  float y = kTop + kRow;
  int index = 0;
  for (const Sample& s : kSamples) {
    Color colour = index++ % 2 ? Color::White() : Color::Hex(0xcfe3ff);
    engine::Text* label = row(std::string("Sample_") + s.language, y, s.text, 38, colour);
    if (s.right_to_left) game::FixRightToLeft(label);
    auto direction = s.right_to_left ? engine::TextDirection::RightToLeft : engine::TextDirection::Auto;
    std::u32string missing = engine::sdl::MissingGlyphs(fonts, s.text, true, direction);
    if (!missing.empty()) {
      std::cerr << "sample_texts: " << s.language << " has no glyph for \"" << engine::EncodeUtf8(missing) << "\"\n";
      ++failures;
    }
    y += kRow;
  }

  engine::HeadlessLoop loop(runtime);
  loop.RunFrames(2);  // the fixers mark their labels in the first frame
  std::string error;
  if (!engine::sdl::SaveScreenshot(runtime, argv[1], error)) {
    std::cerr << "sample_texts: " << error << "\n";
    return 1;
  }
  std::cout << "saved " << argv[1] << " (" << std::size(kSamples) << " languages)\n";
  return failures ? 1 : 0;
}
