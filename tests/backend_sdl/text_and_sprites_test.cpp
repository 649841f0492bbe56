#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <SDL_image.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/sprite_cache.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/text/unicode.h"

namespace engine::sdl {
namespace {

const std::filesystem::path kSprites = std::filesystem::path(TW_SOURCE_DIR) / "assets" / "sprites";

FontSet& Fonts() { return SharedFonts(); }

/// A picture of the sprite set drawn centred at `at`, `size` big.
DrawSprite Sprite(const char* path, Vec2 at, Vec2 size, float rotation = 0, BlendMode blend = BlendMode::Normal) {
  DrawSprite s;
  s.sprite = path;
  s.center = at;
  s.size = size;
  s.rotation = rotation;
  s.blend = blend;
  return s;
}

TEST(TextLayout, WrapsAtTheBoxWidthAndKeepsWordsWhole) {
  ASSERT_TRUE(Fonts().ok()) << "the game's fonts are not installed";
  TextBlock block = LayoutText(Fonts(), "Merge two motos of the same model to get a better one", 30, false, 300);
  ASSERT_GT(block.lines.size(), 1u);
  std::string joined;
  for (auto& line : block.lines) {
    EXPECT_LE(line.width, 300) << EncodeUtf8(line.visual);
    EXPECT_NE(line.visual.front(), U' ');
    EXPECT_NE(line.visual.back(), U' ');
    joined += EncodeUtf8(line.visual) + " ";
  }
  EXPECT_EQ(joined, "Merge two motos of the same model to get a better one ");
  EXPECT_EQ(LayoutText(Fonts(), "one\ntwo", 30, false, 0).lines.size(), 2u);
}

TEST(TextLayout, ScriptsWithoutSpacesBreakBetweenCharactersButNotBeforeMarks) {
  TextBlock cjk = LayoutText(Fonts(), "合并两辆相同的摩托车得到更好的一辆", 30, false, 200);
  EXPECT_GT(cjk.lines.size(), 1u);
  for (auto& line : cjk.lines) EXPECT_LE(line.width, 200);

  // Japanese lines never start with the long-vowel mark, a small kana or closing punctuation.
  for (int width : {90, 110, 130, 150, 170, 190}) {
    TextBlock japanese = LayoutText(Fonts(), "ターボをセットしよう。ショップでバイクをゲットしよう！", 30, false, width);
    for (std::size_t k = 1; k < japanese.lines.size(); ++k) {
      const std::string first = EncodeUtf8(japanese.lines[k].visual.substr(0, 1));
      for (const char* never : {"ー", "ッ", "ょ", "っ", "。", "！"}) EXPECT_NE(first, never) << "width " << width;
    }
  }
}

TEST(TextLayout, ThaiBreaksOnlyBetweenWords) {
  // The sentence's words, as a Thai reader splits them.
  const std::vector<std::string> words = {"รวม", "มอเตอร์ไซค์", "สอง", "คัน", "ที่", "เหมือน", "กัน",
                                          "เพื่อ", "ให้", "ได้", "คัน", "ที่", "ดี", "กว่า"};
  std::string sentence;
  for (const std::string& w : words) sentence += w;
  for (int width : {160, 220, 300}) {
    TextBlock thai = LayoutText(Fonts(), sentence, 30, false, width);
    ASSERT_GT(thai.lines.size(), 1u) << width;
    std::size_t next_word = 0;
    for (const TextLine& line : thai.lines) {
      // Each line is a run of whole words, in order.
      std::string rest = EncodeUtf8(line.visual);
      while (!rest.empty() && next_word < words.size() && rest.rfind(words[next_word], 0) == 0) {
        rest.erase(0, words[next_word].size());
        ++next_word;
      }
      EXPECT_TRUE(rest.empty()) << "width " << width << ": a line ends inside a word: " << EncodeUtf8(line.visual);
      if (!rest.empty()) break;
    }
  }
}

TEST(TextLayout, RightToLeftLinesComeOutInVisualOrderWithDigitsKept) {
  // Hebrew letters reverse; the number stays readable left to right.
  std::u32string visual = ToVisualOrder(DecodeUtf8("שלום 123"));
  EXPECT_EQ(EncodeUtf8(visual), "123 םולש");
  // Arabic letters are joined into presentation forms.
  std::u32string arabic = ToVisualOrder(DecodeUtf8("مرحبا"));
  for (char32_t c : arabic) EXPECT_GE(c, 0xFE70u) << "not shaped";
  EXPECT_EQ(EncodeUtf8(ToVisualOrder(DecodeUtf8("plain text"))), "plain text");
  // A Hebrew label that starts with a Latin word reads right to left once its direction is set.
  EXPECT_EQ(EncodeUtf8(ToVisualOrder(DecodeUtf8("OK שלום"))), "OK םולש");
  EXPECT_EQ(EncodeUtf8(ToVisualOrder(DecodeUtf8("OK שלום"), TextDirection::RightToLeft)), "םולש OK");
}

// Every character of every language file has a glyph in the font chain (no empty boxes on screen),
// Arabic and Hebrew checked as drawn (shaped, right to left).
TEST(TextLayout, EveryTextOfEveryLanguageFileHasItsGlyphs) {
  ASSERT_TRUE(Fonts().ok()) << "the game's fonts are not installed";
  const auto lang = std::filesystem::path(TW_SOURCE_DIR) / "assets" / "lang";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(lang)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    std::ifstream in(entry.path());
    nlohmann::json file = nlohmann::json::parse(in);
    const std::string name = entry.path().filename().string();
    const bool rtl = name.find("_ar") != std::string::npos || name.find("_iw") != std::string::npos;
    for (const auto& item : file.at("items")) {
      const std::string value = item.at("value").get<std::string>();
      std::u32string missing =
          MissingGlyphs(Fonts(), value, true, rtl ? TextDirection::RightToLeft : TextDirection::Auto);
      EXPECT_TRUE(missing.empty()) << name << " " << item.at("key").get<std::string>() << ": no glyph for \""
                                   << EncodeUtf8(missing) << "\"";
    }
  }
  EXPECT_GT(files, 0);
  // The check itself sees a character that no font draws.
  EXPECT_EQ(MissingGlyphs(Fonts(), "ok \U0001F9A0"), U"\U0001F9A0");
}

TEST(Screenshots, TheSameDrawListGivesTheSameBytes) {
  DrawList list;
  list.screen_width = 270;
  list.screen_height = 480;
  list.clear_color = Color::Hex(0x2a7a3a);
  DrawSprite moto;
  moto.sprite = "Motos/variants/Moto12";
  moto.center = {135, 300};
  moto.size = {60, 120};
  moto.rotation = 25;
  list.commands.push_back(moto);
  DrawRect panel;
  panel.rect = {20, 20, 230, 120};
  panel.color = Color::Hex(0x1b2940, 0.9f);
  panel.corner_radius = 16;
  list.commands.push_back(panel);
  DrawText label;
  label.text = "20.000 K — مرحبا";
  label.box = {30, 40, 210, 60};
  label.font_size = 22;
  list.commands.push_back(label);
  auto dir = std::filesystem::temp_directory_path();
  std::string error;
  ASSERT_TRUE(SaveDrawList(list, kSprites, dir / "tw_shot_a.png", error)) << error;
  ASSERT_TRUE(SaveDrawList(list, kSprites, dir / "tw_shot_b.png", error)) << error;
  auto bytes = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string a = bytes(dir / "tw_shot_a.png"), b = bytes(dir / "tw_shot_b.png");
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
  // Something was painted where the moto stands (not just the background).
  SDL_Surface* s = IMG_Load((dir / "tw_shot_a.png").string().c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto* px = static_cast<Uint8*>(rgba->pixels) + (480 - 300) * rgba->pitch + 135 * 4;
  EXPECT_FALSE(px[0] == 0x2a && px[1] == 0x7a && px[2] == 0x3a);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
}

// A frame whose leading pictures stay as they were is painted from the backdrop texture: the
// pixels are those of painting everything, also after a leading picture changes.
TEST(Screenshots, FramesPaintedOverTheBackdropMatchPaintingEverything) {
  DrawList list;
  list.screen_width = 180;
  list.screen_height = 320;
  list.clear_color = Color::Hex(0x20303a);
  auto sprite = [](const char* path, Vec2 at, Vec2 size, float alpha) {
    DrawSprite s = Sprite(path, at, size);
    s.color.a = alpha;
    return s;
  };
  list.commands.push_back(sprite("Track/background", {90, 160}, {180, 320}, 1));
  list.commands.push_back(sprite("Track/road", {90, 160}, {180, 320}, 1));
  list.commands.push_back(sprite("Slots/Slot_GrisOscuro", {60, 200}, {50, 50}, 0.8f));
  DrawText label;
  label.text = "12.5 K";
  label.box = {20, 20, 140, 40};
  label.font_size = 20;
  list.commands.push_back(label);
  list.commands.push_back(sprite("Motos/variants/Moto3", {120, 120}, {30, 60}, 1));

  auto pixels = [&](DrawListRenderer& painter, SDL_Surface* surface) {
    painter.Paint(list);
    return std::string(static_cast<const char*>(surface->pixels), static_cast<std::size_t>(surface->pitch * surface->h));
  };
  auto fresh = [&] {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 180, 320, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::string out;
    {
      DrawListRenderer painter(renderer, kSprites, Fonts());
      out = pixels(painter, surface);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return out;
  };

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 180, 320, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    DrawListRenderer painter(renderer, kSprites, Fonts());
    const std::string expected = fresh();
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(pixels(painter, surface), expected) << "frame " << frame;
    // A moving picture in front, then a changed one among the leading pictures.
    std::get<DrawSprite>(list.commands[4]).center.x -= 40;
    EXPECT_EQ(pixels(painter, surface), fresh());
    std::get<DrawSprite>(list.commands[2]).center.y -= 30;
    const std::string moved = fresh();
    EXPECT_EQ(pixels(painter, surface), moved);
    EXPECT_EQ(pixels(painter, surface), moved);
    EXPECT_NE(moved, expected);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Pictures that stand still go into the backdrop wherever they are in the painting order, as
// long as nothing painted before them outside it touches them. Over many frames of a scene
// where some pictures move, some come and go, some stand beside or under moving ones (texts and
// shapes among them), every frame must have the pixels of painting everything in order.
TEST(Screenshots, StillPicturesAnywhereInTheOrderGoIntoTheBackdropWithoutChangingAPixel) {
  constexpr int kW = 180, kH = 320;
  auto frame_list = [&](int frame) {
    DrawList list;
    list.screen_width = kW;
    list.screen_height = kH;
    list.clear_color = Color::Hex(0x20303a);
    list.commands.push_back(Sprite("Track/background", {90, 160}, {180, 320}));
    // A pulsing picture early in the order (the start line), and still ones after it.
    DrawSprite line = Sprite("Track/start_line", {160, 160}, {20, 120});
    line.color.a = 0.5f + 0.4f * static_cast<float>(frame % 7) / 7.f;
    list.commands.push_back(line);
    list.commands.push_back(Sprite("Track/arrow_full", {160, 130}, {16, 10}));  // under the line: painted after it
    for (int k = 0; k < 4; ++k) {
      const Vec2 slot{40 + 40.f * static_cast<float>(k % 2), 240 - 60.f * static_cast<float>(k / 2)};
      list.commands.push_back(Sprite("Slots/Slot_GrisOscuro", slot, {36, 36}));
      list.commands.push_back(Sprite("Motos/parts/Moto12_1", slot, {18, 36}, 0, BlendMode::SeeThrough));
    }
    // Running copies: one lapping round, one crossing the board over the slots.
    const float t = static_cast<float>(frame) * 0.15f;
    list.commands.push_back(Sprite("Motos/parts/Moto13_1", {90 + 70 * std::cos(t), 160 + 120 * std::sin(t)}, {18, 36},
                                   static_cast<float>(frame) * 9.f));
    list.commands.push_back(Sprite("Motos/parts/Moto14_1", {20 + 4.f * static_cast<float>(frame % 30), 210}, {18, 36}, 90));
    for (int k = 0; k < 4; ++k) {
      const Vec2 slot{40 + 40.f * static_cast<float>(k % 2), 240 - 60.f * static_cast<float>(k / 2)};
      list.commands.push_back(Sprite("Motos/parts/Moto12_2", slot, {18, 36}, 0, BlendMode::SeeThrough));
    }
    // A popup that comes and goes, a world text, a still panel and its text.
    if (frame % 11 < 5) list.commands.push_back(Sprite("Icons/money", {120, 60}, {20, 20}));
    DrawText counter;
    counter.text = frame % 13 < 8 ? "--- 3/10 ---" : "--- 4/10 ---";
    counter.box = {150, 40, 0, 0};
    counter.font_size = 12;
    list.commands.push_back(counter);
    DrawRect panel;
    panel.rect = {10, 280, 160, 34};
    panel.color = Color::Hex(0x1b2940, 0.9f);
    panel.corner_radius = 8;
    list.commands.push_back(panel);
    DrawText label;
    label.text = "20.000 K";
    label.box = {10, 284, 160, 26};
    label.font_size = 16;
    list.commands.push_back(label);
    list.commands.push_back(Sprite("Icons/star", {25, 297}, {20, 20}));
    return list;
  };
  auto snapshot = [](SDL_Surface* surface) {
    return std::string(static_cast<const char*>(surface->pixels), static_cast<std::size_t>(surface->pitch * surface->h));
  };
  auto fresh = [&](const DrawList& list) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::string out;
    {
      DrawListRenderer painter(renderer, kSprites, Fonts());
      painter.Paint(list);
      out = snapshot(surface);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return out;
  };
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    DrawListRenderer painter(renderer, kSprites, Fonts());
    for (int frame = 0; frame < 60; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const DrawList list = frame_list(frame);
      painter.Paint(list);
      ASSERT_EQ(snapshot(surface), fresh(list));
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Over the backdrop only the rectangles where something moved, came or went are repainted, from
// the backdrop up and clipped to them. Whatever a rectangle's edge cuts (pictures the renderer
// scales, nine-sliced panels, filled bars, turned, flipped, see-through and additive pictures,
// texts, shapes, pictures reaching past the screen's edge) must keep the pixels of painting
// everything in order, frame after frame, as the movers sweep across them at fractional places.
TEST(Screenshots, RepaintingOnlyWhatChangedKeepsEveryPixelOfPaintingEverything) {
  constexpr int kW = 200, kH = 360;
  const auto sprite = [](const char* path, Vec2 at, Vec2 size) { return Sprite(path, at, size); };
  // `past_edge`: with a picture reaching past the screen's left edge.
  auto frame_list = [&](int frame, bool past_edge) {
    const float f = static_cast<float>(frame);
    DrawList list;
    list.screen_width = kW;
    list.screen_height = kH;
    list.clear_color = Color::Hex(0x20303a);
    list.commands.push_back(sprite("Track/background", {100, 180}, {200, 360}));
    list.commands.push_back(sprite("Track/road", {100, 180}, {200, 360}));
    // Movers under the still pictures: a lapping moto and one going to and fro.
    DrawSprite lap = sprite("Motos/parts/Moto13_1", {100 + 75 * std::cos(f * 0.21f), 180 + 140 * std::sin(f * 0.21f)},
                            {21.3f, 42.7f});
    lap.rotation = f * 7.5f;
    list.commands.push_back(lap);
    list.commands.push_back(sprite("Motos/parts/Moto14_1", {20.3f + 2.7f * static_cast<float>(frame % 60), 95.6f}, {23.4f, 46.1f}));
    // Still pictures of every kind the movers pass under.
    for (int k = 0; k < 6; ++k) {
      const Vec2 at{45.5f + 55.25f * static_cast<float>(k % 3), 300.5f - 70.3f * static_cast<float>(k / 3)};
      DrawSprite slot = sprite("Slots/Slot_GrisOscuro", at, {47.3f, 47.3f});
      list.commands.push_back(slot);
      DrawSprite ghost = sprite("Motos/parts/Moto12_1", at, {19.7f, 39.1f});
      ghost.blend = BlendMode::SeeThrough;
      ghost.flip_x = k == 4;
      list.commands.push_back(ghost);
    }
    DrawSprite panel = sprite("UI/hud_pill", {100, 40.5f}, {190.5f, 44.2f});
    panel.slice_left = panel.slice_right = panel.slice_top = panel.slice_bottom = 14.3f;
    list.commands.push_back(panel);
    DrawSprite bar = sprite("UI/progress_fill", {100, 95.5f}, {150.7f, 20.3f});
    bar.fill = FillMethod::Horizontal;
    bar.fill_amount = 0.63f;
    list.commands.push_back(bar);
    if (past_edge) list.commands.push_back(sprite("Icons/money", {3.5f, 150.5f}, {31.3f, 31.3f}));
    DrawSprite turned = sprite("Icons/star", {150.5f, 160.5f}, {33.3f, 33.3f});
    turned.rotation = 33;
    list.commands.push_back(turned);
    DrawSprite glow = sprite("UI/bright", {60.5f, 175.5f}, {61.3f, 61.3f});
    glow.blend = BlendMode::Additive;
    glow.color.a = 0.7f;
    list.commands.push_back(glow);
    DrawRect dim;
    dim.rect = {120.3f, 200.7f, 60.2f, 30.4f};
    dim.color = Color::Hex(0x1b2940, 0.6f);
    dim.corner_radius = 7;
    list.commands.push_back(dim);
    DrawText label;
    label.text = frame % 9 < 5 ? "12.5 K" : "13 K";
    label.box = {20, 25, 160, 30};
    label.font_size = 17;
    list.commands.push_back(label);
    // Movers over everything: a pulsing light, a hand pointing to and fro, a coin that comes and goes.
    DrawSprite line = sprite("Track/start_line", {185.5f, 180}, {20.7f, 130.3f});
    line.color.a = 0.5f + 0.4f * static_cast<float>(frame % 7) / 7.f;
    list.commands.push_back(line);
    list.commands.push_back(sprite("Icons/PointerHand", {110.5f + 20 * std::sin(f * 0.3f), 230.25f}, {33.7f, 41.3f}));
    if (frame % 13 < 6) list.commands.push_back(sprite("Icons/money", {140.5f, 60.75f + f}, {19.3f, 19.3f}));
    return list;
  };
  // Painted in a frame texture, or right in a target that keeps its pixels (the software
  // window), also with the game area away from the target's corner; the pixels of the game area
  // compared with a fresh painter's. (Away from the corner, what reaches past the area's edge is
  // cut there in the backdrop, which is the area alone, and not in a fresh painter's first frame.)
  struct Mode {
    bool kept;
    SDL_Point offset;
    int surface_w, surface_h;
  };
  for (const Mode& mode : {Mode{false, {0, 0}, kW, kH}, Mode{true, {0, 0}, kW, kH}, Mode{true, {13, 7}, kW + 40, kH + 20}}) {
    SCOPED_TRACE(std::string(mode.kept ? "kept target" : "frame texture") + " at " + std::to_string(mode.offset.x));
    auto area_of = [&](SDL_Surface* surface) {
      std::string out;
      for (int y = 0; y < kH; ++y)
        out.append(static_cast<const char*>(surface->pixels) + (y + mode.offset.y) * surface->pitch + mode.offset.x * 4,
                   static_cast<std::size_t>(kW) * 4);
      return out;
    };
    auto fresh = [&](const DrawList& list) {
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, mode.surface_w, mode.surface_h, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
      std::string out;
      {
        DrawListRenderer painter(renderer, kSprites, Fonts());
        painter.Paint(list, mode.offset);
        out = area_of(surface);
      }
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(surface);
      return out;
    };
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, mode.surface_w, mode.surface_h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
      DrawListRenderer painter(renderer, kSprites, Fonts());
      painter.SetTargetKept(mode.kept);
      std::string first;
      for (int frame = 0; frame < 90; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const DrawList list = frame_list(frame, mode.offset.x == 0);
        painter.Paint(list, mode.offset);
        const std::string shown = area_of(surface);
        ASSERT_EQ(shown, fresh(list));
        if (frame == 0) first = shown;
        if (frame == 30) {
          EXPECT_NE(shown, first) << "the movers show";
        }
      }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
}

// In a target that keeps its pixels with the game area away from its corner (a letterboxed
// software window), pictures reaching past the area are cut at its edges: the pixels repainted
// frame after frame are those of painting the whole frame again, and nothing lands beyond the
// area once the frame is kept.
TEST(Screenshots, AKeptTargetCutsWhatReachesPastTheGameAreaTheSameWayEveryFrame) {
  constexpr int kW = 180, kH = 320, kSurfaceW = 230, kSurfaceH = 340;
  const SDL_Point offset{25, 10};
  const auto sprite = [](const char* path, Vec2 at, Vec2 size) { return Sprite(path, at, size); };
  auto frame_list = [&](int frame) {
    DrawList list;
    list.screen_width = kW;
    list.screen_height = kH;
    list.clear_color = Color::Hex(0x20303a);
    list.commands.push_back(sprite("Track/background", {90, 160}, {180, 320}));
    list.commands.push_back(sprite("Track/road", {90, 160}, {180, 320}));
    // A mover crossing the left edge, under a bar wider than the area and a coin past the edge.
    list.commands.push_back(sprite("Motos/parts/Moto13_1", {-8.3f + 1.7f * static_cast<float>(frame % 40), 52.4f}, {21.3f, 42.7f}));
    DrawSprite bar = sprite("UI/button_secondary", {90, 40.5f}, {187.3f, 40.2f});
    bar.slice_left = bar.slice_right = bar.slice_top = bar.slice_bottom = 12.3f;
    list.commands.push_back(bar);
    list.commands.push_back(sprite("Icons/money", {2.5f, 55.5f}, {27.3f, 27.3f}));
    // A pulsing light past the right edge.
    DrawSprite line = sprite("Track/start_line", {178.5f, 180}, {20.7f, 130.3f});
    line.color.a = 0.5f + 0.4f * static_cast<float>(frame % 7) / 7.f;
    list.commands.push_back(line);
    return list;
  };
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSurfaceW, kSurfaceH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  auto area = [&] {
    std::string out;
    for (int y = 0; y < kH; ++y)
      out.append(static_cast<const char*>(surface->pixels) + (y + offset.y) * surface->pitch + offset.x * 4,
                 static_cast<std::size_t>(kW) * 4);
    return out;
  };
  auto beyond = [&] {  // every pixel of the target outside the area
    std::string out;
    for (int y = 0; y < kSurfaceH; ++y)
      for (int x = 0; x < kSurfaceW; ++x)
        if (x < offset.x || x >= offset.x + kW || y < offset.y || y >= offset.y + kH)
          out.append(static_cast<const char*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    return out;
  };
  {
    DrawListRenderer painter(renderer, kSprites, Fonts());
    painter.SetTargetKept(true);
    std::string outside;
    for (int frame = 0; frame < 60; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const DrawList list = frame_list(frame);
      painter.Paint(list, offset);
      const std::string shown = area();
      painter.ForgetTarget();
      painter.Paint(list, offset);
      ASSERT_EQ(shown, area()) << "repainted whole";
      if (frame == 20) outside = beyond();
      if (frame > 20) {
        ASSERT_EQ(beyond(), outside) << "something landed beyond the area";
      }
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Pictures turned by quarter turns or flipped are copied from a copy turned once and kept: the
// pixels are those of the renderer turning the picture itself, wherever the picture stands (at
// fractions of pixels, past the screen's edges), however it is tinted and blended.
TEST(Screenshots, PicturesTurnedByQuarterTurnsHaveThePixelsOfTurningThemEachTime) {
  constexpr int kW = 160, kH = 240;
  struct Turned {
    const char* path;
    Vec2 at, size;
    float rotation;
    bool flip_x, flip_y;
    Color color;
    BlendMode blend;
  };
  const Color tint = Color::Hex(0xc08040, 0.8f);
  const std::vector<Turned> turned = {
      {"Motos/parts/Moto13_1", {40.3f, 60.7f}, {21.3f, 42.7f}, 90, false, false, Color::White(), BlendMode::Normal},
      {"Motos/parts/Moto13_2", {40.3f, 60.7f}, {21.3f, 42.7f}, -90, false, false, Color::White(), BlendMode::Normal},
      {"Motos/parts/Moto14_1", {100.5f, 60.2f}, {23.4f, 46.1f}, 180, false, false, tint, BlendMode::Normal},
      {"Motos/parts/Moto14_2", {100.5f, 140.6f}, {23.4f, 46.1f}, -180, false, false, Color::White(), BlendMode::SeeThrough},
      {"Motos/parts/Moto12_1", {40.8f, 150.1f}, {19.7f, 39.1f}, 270, false, false, Color::White(), BlendMode::Normal},
      {"Motos/parts/Moto12_3", {60.2f, 200.9f}, {19.7f, 39.1f}, 0, true, false, Color::White(), BlendMode::SeeThrough},
      {"Icons/star", {130.4f, 200.4f}, {33.3f, 33.3f}, 0, false, true, tint, BlendMode::Normal},
      {"UI/bright", {120.5f, 100.5f}, {61.3f, 61.3f}, 90, true, false, Color::Hex(0xffffff, 0.7f), BlendMode::Additive},
      {"Motos/parts/Moto15_1", {3.6f, 20.3f}, {21.3f, 42.7f}, -90, false, false, Color::White(), BlendMode::Normal},
      {"Motos/parts/Moto15_2", {155.4f, 235.8f}, {21.3f, 42.7f}, 90, false, true, Color::White(), BlendMode::Normal},
  };
  DrawSprite ground;
  ground.sprite = "Track/background";
  ground.center = {80, 120};
  ground.size = {160, 240};
  auto list_of = [&](bool with_turned) {
    DrawList list;
    list.screen_width = kW;
    list.screen_height = kH;
    list.clear_color = Color::Hex(0x20303a);
    list.commands.push_back(ground);
    if (with_turned)
      for (const Turned& t : turned) {
        DrawSprite s = Sprite(t.path, t.at, t.size, t.rotation, t.blend);
        s.flip_x = t.flip_x;
        s.flip_y = t.flip_y;
        s.color = t.color;
        list.commands.push_back(s);
      }
    return list;
  };
  auto snapshot = [](SDL_Surface* surface) {
    return std::string(static_cast<const char*>(surface->pixels), static_cast<std::size_t>(surface->pitch * surface->h));
  };
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.f), 0L, 255L)); };
  // The renderer turning each picture itself, over the same ground.
  std::string expected;
  {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
      DrawListRenderer painter(renderer, kSprites, Fonts());
      painter.Paint(list_of(false));
      for (const Turned& t : turned) {
        SDL_Texture* tex = painter.sprites().Get(t.path, t.size.x, t.size.y);
        ASSERT_NE(tex, nullptr) << t.path;
        const float alpha = t.color.a * (t.blend == BlendMode::SeeThrough ? 0.45f : 1.f);
        SDL_SetTextureColorMod(tex, byte(t.color.r), byte(t.color.g), byte(t.color.b));
        SDL_SetTextureAlphaMod(tex, byte(alpha));
        SDL_SetTextureBlendMode(tex, t.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        const SDL_FRect dst{t.at.x - t.size.x / 2, static_cast<float>(kH) - (t.at.y + t.size.y / 2), t.size.x, t.size.y};
        const int flip = (t.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (t.flip_y ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderCopyExF(renderer, tex, nullptr, &dst, -t.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
      }
      SDL_RenderFlush(renderer);
      expected = snapshot(surface);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    DrawListRenderer painter(renderer, kSprites, Fonts());
    painter.Paint(list_of(false));
    const std::string ground_only = snapshot(surface);
    for (int frame = 0; frame < 3; ++frame) {  // the copies made, then kept
      SCOPED_TRACE("frame " + std::to_string(frame));
      painter.Paint(list_of(true));
      SDL_RenderFlush(renderer);
      EXPECT_EQ(snapshot(surface), expected);
    }
    EXPECT_NE(expected, ground_only) << "the turned pictures show";
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// On a screen of another shape the bars around the game view keep the outside colour, also
// where a picture reaches past the view, in the first frame and in those painted over the
// backdrop texture.
TEST(Screenshots, TheBarsAroundTheGameViewKeepTheOutsideColour) {
  DrawList list;
  list.screen_width = 240;  // a 3:4 tablet: a 180 × 320 view with 30-pixel bars at the sides
  list.screen_height = 320;
  list.viewport = {30, 0, 180, 320};
  list.clear_color = Color::Hex(0x20303a);
  list.outside_color = Color::Hex(0x400000);
  for (const char* path : {"Track/background", "Track/road"}) {
    DrawSprite s;
    s.sprite = path;
    s.center = {120, 160};
    s.size = {320, 320};  // wider than the view
    s.clip = list.viewport;
    list.commands.push_back(s);
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 240, 320, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  auto pixel = [&](int x, int y_from_top) {
    Uint32 v = static_cast<const Uint32*>(surface->pixels)[y_from_top * (surface->pitch / 4) + x];
    return v & 0xffffffu;
  };
  {
    DrawListRenderer painter(renderer, kSprites, Fonts());
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      painter.Paint(list);
      for (int y : {0, 160, 319}) {
        EXPECT_EQ(pixel(0, y), 0x400000u);
        EXPECT_EQ(pixel(29, y), 0x400000u);
        EXPECT_EQ(pixel(210, y), 0x400000u);
        EXPECT_EQ(pixel(239, y), 0x400000u);
      }
      EXPECT_NE(pixel(120, 160), 0x400000u) << "the view shows the pictures";
      EXPECT_NE(pixel(31, 160), 0x400000u);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

/// The text of the picture at resource path `path`.
std::string SvgText(const std::string& path) {
  std::ifstream svg(kSprites / (path + ".svg"), std::ios::binary);
  std::ostringstream text;
  text << svg.rdbuf();
  return text.str();
}

/// Channel `channel` (RGBA) of the pixel at `p`, weighed by its coverage as it is blended.
int Blended(const unsigned char* p, int channel) { return channel == 3 ? p[3] : p[channel] * p[3] / 255; }

// A picture rasterised in bands has the size and the look of the same picture rasterised in one
// piece: the game's large pictures at the sizes a window draws them, and pictures whose root
// element is laid out otherwise (a view box away from the origin, with commas, in single quotes,
// no view box; sizes in millimetres, a view box of another shape, a stated aspect ratio, which
// are rasterised in one piece). The rasteriser steps along a long straight edge in fixed point
// from where the edge starts, which a band moves to its first row: the whole picture's long
// edges drift by up to about a pixel over some hundred rows, a band's start again where they
// truly are. So nearly every pixel of the bands, as blended, lies between its neighbours up to
// two pixels along the row in the whole picture (a few on the rows where bands meet do not),
// and nearly all are the same.
TEST(Sprites, APictureRasterisedInBandsIsThePictureRasterisedWhole) {
  const std::string shapes =
      "<defs><linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='0' y2='400'>"
      "<stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff'/></linearGradient></defs>"
      "<rect x='-40' y='30' width='170' height='370' fill='url(#g)'/>"
      "<circle cx='50' cy='210' r='97.3' fill='none' stroke='#113355' stroke-width='13'/>"
      "<path d='M-50 20L150 420' stroke='#ffee00' stroke-width='7'/></svg>";
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' ";
  struct Case {
    const char* name;
    std::string svg;
    int w, h;
  } cases[] = {
      {"the road", SvgText("Track/road"), 559, 994},
      {"the backdrop", SvgText("Track/background"), 559, 994},
      {"the backdrop, large", SvgText("Track/background"), 1080, 1920},
      {"a moto", SvgText("Motos/variants/Moto42"), 320, 640},
      {"the rays", SvgText("UI/rays"), 470, 470},
      {"a view box away from the origin", svg + "width=\"400\" height=\"800px\" viewBox=\"-50 20 200 400\">" + shapes, 333, 700},
      {"commas in the view box", svg + "viewBox='-50,20,200,400'>" + shapes, 300, 600},
      {"no view box", svg + "width='200' height='400'>" + shapes, 257, 514},
      {"millimetres", svg + "width='50mm' height='100mm' viewBox='-50 20 200 400'>" + shapes, 300, 600},
      {"a view box of another shape", svg + "width='300' height='300' viewBox='-50 20 200 400'>" + shapes, 300, 600},
      {"a stated aspect ratio",
       svg + "preserveAspectRatio='xMinYMin slice' width='200' height='400' viewBox='-50 20 200 400'>" + shapes, 300, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.svg.empty());
    SDL_Surface* whole = IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(c.svg.data(), static_cast<int>(c.svg.size())), c.w, c.h);
    ASSERT_NE(whole, nullptr) << IMG_GetError();
    SDL_Surface* banded = RasteriseSvgInBands(c.svg, c.w, c.h, 4);
    ASSERT_NE(banded, nullptr);
    ASSERT_EQ(banded->format->format, whole->format->format);
    ASSERT_EQ(banded->w, whole->w);
    ASSERT_EQ(banded->h, whole->h);
    long differing = 0, displaced = 0;
    for (int y = 0; y < whole->h; ++y) {
      const auto* a = static_cast<const unsigned char*>(whole->pixels) + static_cast<std::ptrdiff_t>(y) * whole->pitch;
      const auto* b = static_cast<const unsigned char*>(banded->pixels) + static_cast<std::ptrdiff_t>(y) * banded->pitch;
      for (int x = 0; x < whole->w; ++x) {
        bool same = true, between = true;
        for (int channel = 0; channel < 4; ++channel) {
          const int v = Blended(b + x * 4, channel);
          int low = 255, high = 0;
          for (int n = std::max(0, x - 2); n <= std::min(whole->w - 1, x + 2); ++n) {
            low = std::min(low, Blended(a + n * 4, channel));
            high = std::max(high, Blended(a + n * 4, channel));
          }
          same = same && std::abs(v - Blended(a + x * 4, channel)) <= 2;
          between = between && v >= low - 2 && v <= high + 2;
        }
        differing += !same;
        displaced += !between;
      }
    }
    EXPECT_LE(displaced, static_cast<long>(whole->w) * whole->h / 1000) << "pixels unlike their neighbours in the whole picture";
    EXPECT_LE(differing, static_cast<long>(whole->w) * whole->h / 50) << "pixels that differ at all";
    SDL_FreeSurface(whole);
    SDL_FreeSurface(banded);
  }
}

TEST(Sprites, EveryPictureOfTheManifestExistsAndRasterises) {
  std::ifstream in(kSprites / "manifest.json");
  ASSERT_TRUE(in);
  nlohmann::json manifest = nlohmann::json::parse(in);
  int checked = 0;
  for (auto& [path, info] : manifest.at("sprites").items()) {
    std::ifstream svg(kSprites / (path + ".svg"), std::ios::binary);
    ASSERT_TRUE(svg) << path;
    std::ostringstream text;
    text << svg.rdbuf();
    std::string data = text.str();
    SDL_Surface* s = IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 64, 64);
    ASSERT_NE(s, nullptr) << path << ": " << IMG_GetError();
    EXPECT_GT(s->w, 0);
    SDL_FreeSurface(s);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace engine::sdl
