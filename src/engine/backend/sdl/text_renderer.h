// Text through SDL_ttf with a per-character fallback chain of system fonts (DejaVu Sans for
// Latin, Greek, Cyrillic, Arabic and Hebrew; Garuda for Thai; Droid Sans Fallback for Chinese,
// Japanese and Korean). Lines are broken on the logical text, then each line is put in visual
// order (right-to-left scripts joined and reversed), then drawn run by run on a common baseline.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::sdl {

/// The fonts, opened per pixel size on demand. Font files are looked up at run time.
class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  /// False when not even the first font of the chain could be found.
  bool ok() const { return !faces_.empty(); }
  /// Paths of the fonts in fallback order (for the log).
  std::vector<std::string> FacePaths() const;

  /// The font of the chain that draws `cp` at `pixels` (the first one, when none does).
  TTF_Font* FontFor(char32_t cp, int pixels, bool bold);
  TTF_Font* Primary(int pixels, bool bold);

 private:
  struct Face {
    std::string regular, bold;  // bold may be "" (then the regular face is emboldened)
  };
  TTF_Font* Open(std::size_t face, int pixels, bool bold);
  std::vector<Face> faces_;
  std::map<std::tuple<std::size_t, int, bool>, TTF_Font*> open_;
};

/// One laid-out line: its characters in visual order and its width in pixels.
struct TextLine {
  std::u32string visual;
  int width = 0;
};

struct TextBlock {
  std::vector<TextLine> lines;
  int width = 0, height = 0, line_height = 0;
};

/// Breaks `text` at `wrap_width` pixels (0: no wrapping) and orders each line for display.
TextBlock LayoutText(FontSet& fonts, const std::string& text, int pixels, bool bold, int wrap_width,
                     TextDirection direction = TextDirection::Auto);

/// The characters of `text`, as drawn (right-to-left lines shaped), that no font of the chain
/// provides: what would come out as empty boxes. Spaces and line breaks are not counted.
std::u32string MissingGlyphs(FontSet& fonts, const std::string& text, bool bold = false,
                             TextDirection direction = TextDirection::Auto);

/// Renders DrawText commands into textures, caching the most recent ones.
class TextRenderer {
 public:
  TextRenderer(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  void Draw(const DrawText& text, int screen_height);
  /// Drops textures not used for a while (call once a frame).
  void EndFrame();

 private:
  struct Entry {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int w = 0, h = 0;
    int outline_px = 0;
    TextBlock block;
    std::uint64_t last_used = 0;
  };
  Entry& Get(const DrawText& text, int pixels);
  SDL_Texture* RenderBlock(const TextBlock& block, int pixels, bool bold, TextAlign align, int outline_px);

  SDL_Renderer* renderer_;
  FontSet& fonts_;
  std::unordered_map<std::string, Entry> cache_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl

namespace engine {
class Runtime;
}

namespace engine::sdl {

/// The fonts of this process (opened on first use; fonts are read-only, so one set serves every
/// renderer).
FontSet& SharedFonts();

/// Lets the interface measure texts with the real fonts (best fit, caret positions) in
/// `runtime`, so what the layout expects is what the window and the screenshots draw.
void InstallTextMeasurer(Runtime& runtime);

}  // namespace engine::sdl
