/*
 * Lays out text in lines, draws it into textures with fallback fonts, and puts the cached textures
 * on the screen. FontSet opens each font when it is first asked for, and ForEachRun cuts a string
 * wherever the font changes. LayoutText breaks the logical text first and only then orders each
 * line for display. TextRenderer::Draw takes a laid-out, rendered entry from Get, places it in its
 * box and tints it. Measuring and rendering split text through the same ForEachRun, so widths and
 * pen positions agree. EndFrame advances the frame count by which unused textures age.
 */
#include "engine/backend/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include "engine/core/log.h"
#include "engine/text/unicode.h"

namespace engine::sdl {

namespace {

// Where Debian's packages put the fonts of the chain, in fallback order.
struct FaceFiles {
  const char* regular;
  const char* bold;
};
// Order decides: FontFor takes the first face that has the character, and the first face installed
// also sets line height and baseline. A null bold is replaced by SDL_ttf's bold style on the
// regular face.
constexpr FaceFiles kChain[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/tlwg/Garuda.ttf", "/usr/share/fonts/truetype/tlwg/Garuda-Bold.ttf"},
    {"/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf", nullptr},
    {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", nullptr},
};

// Hangul syllables (U+AC00 on) lie outside these ranges, so between two of them a line breaks only
// at a space.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x3000 && c <= 0x30FF);
}
bool IsThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }
// Thai marks that sit on the letter before them, and vowels written before their consonant.
bool IsThaiMark(char32_t c) { return c == 0x0E31 || (c >= 0x0E33 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }
bool IsThaiLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
// Closing punctuation, and the Japanese small kana and long-vowel mark, never start a line.
bool IsNoLineStart(char32_t c) {
  switch (c) {
    case U'、': case U'。': case U'，': case U'．': case U'！': case U'？': case U'）': case U'」': case U'』':
    case U'】': case U'〉': case U'》': case U'：': case U'；': case U'・': case U'ー': case U'～':
    case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ': case U'ゅ': case U'ょ':
    case U'ゎ': case U'ァ': case U'ィ': case U'ゥ': case U'ェ': case U'ォ': case U'ッ': case U'ャ': case U'ュ':
    case U'ョ': case U'ヮ': case U'ヵ': case U'ヶ':
    case U'.': case U',': case U'!': case U'?': case U':': case U';': case U')': case U'%':
      return true;
    default:
      return false;
  }
}
// Opening brackets never end a line.
bool IsNoLineEnd(char32_t c) {
  return c == U'（' || c == U'「' || c == U'『' || c == U'【' || c == U'〈' || c == U'《' || c == U'(';
}

/// The word breaks of a run of Thai letters (positions inside the run), from the dictionary of
/// the system's Thai library; none when the library has no dictionary.
std::vector<std::size_t> ThaiWordBreaks(const std::u32string& run) {
  struct Closer {
    void operator()(ThBrk* b) const { th_brk_delete(b); }
  };
  // Loaded at the first call and kept for the rest of the process.
  static const std::unique_ptr<ThBrk, Closer> breaker(th_brk_new(nullptr));
  std::vector<std::size_t> out;
  if (!breaker || run.empty()) return out;
  // One wchar_t for each Thai letter, so the positions the library returns index `run` directly.
  std::wstring wide(run.begin(), run.end());
  std::vector<int> positions(run.size() + 1);
  const int n = th_brk_wc_find_breaks(breaker.get(), reinterpret_cast<const thwchar_t*>(wide.c_str()),
                                      positions.data(), positions.size());
  // Breaks at either end of the run are dropped: what happens there depends on the neighbouring
  // characters, which the caller judges.
  for (int k = 0; k < n; ++k)
    if (positions[k] > 0 && static_cast<std::size_t>(positions[k]) < run.size()) out.push_back(positions[k]);
  return out;
}

/// Where a line may break in `t`: entry i is true when a break is allowed before t[i].
/// Between spaces and words; between CJK characters (not before closing punctuation or small
/// kana); inside Thai only between words, as the Thai dictionary finds them.
std::vector<bool> BreakOpportunities(const std::u32string& t) {
  // Entry 0 and the entry past the end stay false; LayoutText treats the end of a paragraph as a
  // break by itself.
  std::vector<bool> ok(t.size() + 1, false);
  for (std::size_t i = 1; i < t.size(); ++i) {
    const char32_t prev = t[i - 1], cur = t[i];
    if (cur == U' ') continue;  // spaces stay at the end of the line before
    // Tested before the punctuation rules, so after a space even a closing bracket may start a
    // line. In "ab  cd" the one break is at 4, before the c.
    if (prev == U' ') ok[i] = true;
    else if (IsNoLineStart(cur) || IsNoLineEnd(prev)) continue;
    else if (IsCjk(prev) || IsCjk(cur)) ok[i] = true;
  }
  // A second pass adds the breaks inside Thai runs; it only sets entries to true, so those found
  // above stay.
  for (std::size_t i = 0; i < t.size();) {
    if (!IsThai(t[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < t.size() && IsThai(t[end])) ++end;
    for (std::size_t b : ThaiWordBreaks(t.substr(i, end - i))) {
      const std::size_t at = i + b;
      // The dictionary never splits a letter from its marks; the guard keeps that true for
      // words it does not know.
      if (!IsThaiMark(t[at]) && !IsThaiLeadingVowel(t[at - 1])) ok[at] = true;
    }
    i = end;
  }
  return ok;
}

/// Splits `text` into runs of characters that the same font draws.
template <class F>
void ForEachRun(FontSet& fonts, const std::u32string& text, int pixels, bool bold, F&& visit) {
  // The runs come in text order. Characters for which there is no font at all are left out, so the
  // visitor never gets a null font.
  std::size_t start = 0;
  TTF_Font* current = nullptr;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Spaces, digits and marks keep the font of the run they are in, so a Thai or Chinese line
    // is not cut into pieces at every space.
    bool neutral = c == U' ' || (c >= U'0' && c <= U'9') || IsThaiMark(c);
    TTF_Font* f = (neutral && current) ? current : fonts.FontFor(c, pixels, bold);
    // A neutral character leaves the run after all when the run's font has no glyph for it.
    if (neutral && current && !TTF_GlyphIsProvided32(current, c)) f = fonts.FontFor(c, pixels, bold);
    if (f != current) {
      if (current && i > start) visit(current, text.substr(start, i - start));
      current = f;
      start = i;
    }
  }
  if (current && start < text.size()) visit(current, text.substr(start));
}

// The sum of the runs' widths, the same advance RenderBlock makes run by run. A run that cannot be
// measured counts as 0.
int RunsWidth(FontSet& fonts, const std::u32string& text, int pixels, bool bold) {
  int total = 0;
  ForEachRun(fonts, text, pixels, bold, [&](TTF_Font* f, const std::u32string& run) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, EncodeUtf8(run).c_str(), &w, &h) == 0) total += w;
  });
  return total;
}

std::u32string TrimEnd(std::u32string s) {
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return s;
}

}  // namespace

// Checks the laid-out text rather than `text`, because joining replaces letters by other forms.
// The size is arbitrary: it does not change which characters a font has. Each missing character is
// listed once.
std::u32string MissingGlyphs(FontSet& fonts, const std::string& text, bool bold, TextDirection direction) {
  std::u32string missing;
  constexpr int kPixels = 24;
  for (const TextLine& line : LayoutText(fonts, text, kPixels, bold, 0, direction).lines)
    for (char32_t c : line.visual) {
      if (c == U' ' || c == U'\n' || c == 0x200F || c == 0x200E) continue;
      TTF_Font* font = fonts.FontFor(c, kPixels, bold);
      // FontFor falls back to the first font when none has the character, so its answer has to be
      // checked again.
      if ((!font || !TTF_GlyphIsProvided32(font, c)) && missing.find(c) == std::u32string::npos)
        missing += c;
    }
  return missing;
}

// ---- fonts -------------------------------------------------------------------------------------

FontSet::FontSet() {
  // After a failed start faces_ stays empty, ok() is false, and Draw returns early.
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log(std::string("fonts: SDL_ttf failed to start: ") + TTF_GetError());
    return;
  }
  for (const FaceFiles& f : kChain) {
    // With an error code, exists() does not throw; a path that cannot be examined counts as not
    // installed.
    std::error_code ec;
    if (!std::filesystem::exists(f.regular, ec)) continue;
    Face face{f.regular, f.bold && std::filesystem::exists(f.bold, ec) ? f.bold : ""};
    faces_.push_back(face);
  }
  if (faces_.empty()) Log("fonts: none of the game's fonts is installed (run scripts/install-deps.sh)");
}

FontSet::~FontSet() {
  // The set owns the fonts it hands out. Failed openings are kept as null entries, hence the test.
  for (auto& [key, font] : open_)
    if (font) TTF_CloseFont(font);
}

std::vector<std::string> FontSet::FacePaths() const {
  std::vector<std::string> out;
  for (auto& f : faces_) out.push_back(f.regular);
  return out;
}

// `face` indexes faces_, the installed fonts, not kChain. A font stays open until the set is
// destroyed, so each new size or weight adds one.
TTF_Font* FontSet::Open(std::size_t face, int pixels, bool bold) {
  auto key = std::make_tuple(face, pixels, bold);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  const Face& f = faces_[face];
  const std::string& path = bold && !f.bold.empty() ? f.bold : f.regular;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
  if (!font) Log("fonts: cannot open " + path + ": " + TTF_GetError());
  if (font && bold && f.bold.empty()) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  // A failure is stored too, so a broken file is logged once for each size and weight and not
  // tried again at every character.
  open_[key] = font;
  return font;
}

TTF_Font* FontSet::Primary(int pixels, bool bold) { return faces_.empty() ? nullptr : Open(0, pixels, bold); }

// Opens faces in order only until one has the character, so the later fonts are loaded when a text
// needs them. The fallback at the end lets an unknown character still show as the first font's
// missing-glyph box.
TTF_Font* FontSet::FontFor(char32_t cp, int pixels, bool bold) {
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (TTF_Font* f = Open(i, pixels, bold); f && TTF_GlyphIsProvided32(f, cp)) return f;
  return Primary(pixels, bold);
}

// ---- layout ------------------------------------------------------------------------------------

TextBlock LayoutText(FontSet& fonts, const std::string& text, int pixels, bool bold, int wrap_width,
                     TextDirection direction) {
  TextBlock block;
  TTF_Font* primary = fonts.Primary(pixels, bold);
  if (!primary) return block;
  block.line_height = TTF_FontLineSkip(primary);
  std::u32string all = DecodeUtf8(text);
  std::size_t para_start = 0;
  // Running up to and including the end gives a closing line break its empty line: "a\n" makes two
  // lines, and an empty text makes one.
  while (para_start <= all.size()) {
    std::size_t nl = all.find(U'\n', para_start);
    std::u32string para = all.substr(para_start, nl == std::u32string::npos ? std::u32string::npos : nl - para_start);
    // Greedy breaking on the logical text; a word wider than the box gets a line of its own.
    std::vector<std::u32string> lines;
    if (wrap_width <= 0 || para.empty()) {
      lines.push_back(para);
    } else {
      // Measures the whole candidate line each time, without its trailing spaces, so a space at
      // the wrap edge does not push a word down.
      auto fits = [&](std::size_t from, std::size_t to) {
        return RunsWidth(fonts, TrimEnd(para.substr(from, to - from)), pixels, bold) <= wrap_width;
      };
      auto skip_spaces = [&](std::size_t i) {
        while (i < para.size() && para[i] == U' ') ++i;
        return i;
      };
      const std::vector<bool> may_break = BreakOpportunities(para);
      // last_fit is the furthest break up to which the current line fits; equal to line_start, it
      // means none does yet. With 10-pixel characters and a wrap of 50, "aa bb cc" fits up to 3
      // and 6 but not 8, so "aa bb" is emitted and "cc" starts the next line.
      std::size_t line_start = 0, last_fit = 0;
      for (std::size_t b = 1; b <= para.size(); ++b) {
        if (b < para.size() && !may_break[b]) continue;
        if (fits(line_start, b)) {
          last_fit = b;
          continue;
        }
        if (last_fit > line_start) {
          lines.push_back(TrimEnd(para.substr(line_start, last_fit - line_start)));
          line_start = skip_spaces(last_fit);
          // The piece that did not fit is tried again at the start of the new line; if it is too
          // wide even there, the code below gives it its own line.
          if (line_start < b && fits(line_start, b)) {
            last_fit = b;
            continue;
          }
        }
        if (line_start < b) {  // too wide on its own: it overflows its line
          lines.push_back(TrimEnd(para.substr(line_start, b - line_start)));
          line_start = skip_spaces(b);
        }
        last_fit = line_start;
      }
      if (line_start < para.size()) lines.push_back(TrimEnd(para.substr(line_start)));
      if (lines.empty()) lines.push_back(U"");
    }
    // Reordering comes after breaking: done on the whole paragraph, it would put the end of a
    // right-to-left text on the first line.
    for (auto& l : lines) {
      TextLine line;
      line.visual = ToVisualOrder(l, direction);
      // Measured again, because the joined letter forms can differ in width from the logical text.
      line.width = RunsWidth(fonts, line.visual, pixels, bold);
      block.width = std::max(block.width, line.width);
      block.lines.push_back(std::move(line));
    }
    if (nl == std::u32string::npos) break;
    para_start = nl + 1;
  }
  // Each line counts the first font's line skip, whichever fonts its runs use; RenderBlock steps
  // down by the same amount.
  block.height = block.line_height * static_cast<int>(block.lines.size());
  return block;
}

// ---- rendering ---------------------------------------------------------------------------------

TextRenderer::~TextRenderer() {
  for (auto& [key, e] : cache_) {
    if (e.fill) SDL_DestroyTexture(e.fill);
    if (e.outline) SDL_DestroyTexture(e.outline);
  }
}

// Draws the block in white so that Draw can tint it. The canvas is wider and higher by the outline
// on each side, and at least 1 × 1 for an empty block. Returns nullptr on failure; the caller owns
// the texture.
SDL_Texture* TextRenderer::RenderBlock(const TextBlock& block, int pixels, bool bold, TextAlign align, int outline_px) {
  int pad = outline_px;
  int w = std::max(1, block.width + 2 * pad), h = std::max(1, block.height + 2 * pad);
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return nullptr;
  // Transparent white, not black: blitting mixes colours by the glyph's alpha, so half-covered
  // edge pixels stay white and take the tint without a dark fringe.
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
  TTF_Font* primary = fonts_.Primary(pixels, bold);
  int base_ascent = primary ? TTF_FontAscent(primary) : pixels;
  const SDL_Color white{255, 255, 255, 255};
  int y = pad;
  for (const TextLine& line : block.lines) {
    int x = pad;
    bool left = align == TextAlign::TopLeft || align == TextAlign::Left || align == TextAlign::BottomLeft;
    bool right = align == TextAlign::TopRight || align == TextAlign::Right || align == TextAlign::BottomRight;
    // In a block 100 wide, a line of 60 moves right by 40 when right-aligned and by 20 when
    // centred.
    if (!left) x += right ? block.width - line.width : (block.width - line.width) / 2;
    ForEachRun(fonts_, line.visual, pixels, bold, [&](TTF_Font* f, const std::u32string& run) {
      std::string utf8 = EncodeUtf8(run);
      if (outline_px > 0) TTF_SetFontOutline(f, outline_px);
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
      // The font is shared with layout, and an outline widens what TTF_SizeUTF8 reports, so it
      // must be reset before the measuring below.
      if (outline_px > 0) TTF_SetFontOutline(f, 0);
      int run_w = 0, run_h = 0;
      TTF_SizeUTF8(f, utf8.c_str(), &run_w, &run_h);
      if (s) {
        // Lowers a font with a smaller ascent onto the common baseline: 20 against 24 goes down 4
        // pixels. The outlined picture starts outline_px further out on each side, hence the
        // subtraction.
        SDL_Rect dst{x - outline_px, y + (base_ascent - TTF_FontAscent(f)) - outline_px, s->w, s->h};
        SDL_BlitSurface(s, nullptr, canvas, &dst);
        SDL_FreeSurface(s);
      }
      x += run_w;
    });
    y += block.line_height;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, canvas);
  SDL_FreeSurface(canvas);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// Finds or makes the textures for `text`. The reference holds until EndFrame drops the entry.
TextRenderer::Entry& TextRenderer::Get(const DrawText& text, int pixels) {
  int wrap = text.wrap ? static_cast<int>(std::lround(text.box.w)) : 0;
  // A fourteenth of the size, rounded down but at least one pixel: 13 gives 1, 28 gives 2.
  int outline_px = text.outline.a > 0 ? std::max(1, pixels / 14) : 0;
  std::string key = text.text;
  // The key must name everything that changes the layout or the pixels, or a stale texture would
  // be shown. Colours are left out because Draw applies them, so a fading text keeps its entry.
  key += '\x1f';
  key += std::to_string(pixels) + (text.bold ? "b" : "r") + std::to_string(static_cast<int>(text.align)) + "w" +
         std::to_string(wrap) + "o" + std::to_string(outline_px) + "d" + std::to_string(static_cast<int>(text.direction));
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    Entry e;
    e.block = LayoutText(fonts_, text.text, pixels, text.bold, wrap, text.direction);
    e.outline_px = outline_px;
    e.fill = RenderBlock(e.block, pixels, text.bold, text.align, 0);
    if (outline_px > 0) e.outline = RenderBlock(e.block, pixels, text.bold, text.align, outline_px);
    e.w = e.block.width;
    e.h = e.block.height;
    // Entry has no destructor, so moving it copies the texture pointers; only EndFrame and the
    // renderer's destructor free them.
    it = cache_.emplace(std::move(key), std::move(e)).first;
  }
  it->second.last_used = frame_;
  return it->second;
}

void TextRenderer::Draw(const DrawText& text, int screen_height) {
  // The outline's alpha is multiplied by the text's, so a fully transparent text has no outline to
  // draw either.
  if (text.text.empty() || text.color.a <= 0 || !fonts_.ok()) return;
  int pixels = std::max(1, static_cast<int>(std::lround(text.font_size)));
  Entry& e = Get(text, pixels);
  if (!e.fill) return;
  // Place the block inside the box by the alignment (the box is bottom-left based).
  float bx = text.box.x, by_top = text.box.y + text.box.h;
  float x = bx, y_top = by_top;
  switch (text.align) {
    case TextAlign::Top: case TextAlign::Center: case TextAlign::Bottom: x = bx + (text.box.w - e.w) / 2; break;
    case TextAlign::TopRight: case TextAlign::Right: case TextAlign::BottomRight: x = bx + text.box.w - e.w; break;
    default: break;
  }
  // For a box at y 100 and 50 high with a block 20 high, y_top is 150 at the top, 135 in the
  // middle and 120 at the bottom. A block larger than its box runs over the edges.
  switch (text.align) {
    case TextAlign::Left: case TextAlign::Center: case TextAlign::Right: y_top = by_top - (text.box.h - e.h) / 2; break;
    case TextAlign::BottomLeft: case TextAlign::Bottom: case TextAlign::BottomRight: y_top = text.box.y + e.h; break;
    default: break;
  }
  // Flips to SDL's top-left origin: on a screen 640 high, a y_top of 135 becomes 505.
  SDL_FRect dst{x, static_cast<float>(screen_height) - y_top, static_cast<float>(e.w), static_cast<float>(e.h)};
  // The pivot is the box's centre, relative to dst as SDL wants it, so text aligned to a side
  // turns with its box and not about itself.
  SDL_FPoint centre{text.box.x + text.box.w / 2 - dst.x, (static_cast<float>(screen_height) - (text.box.y + text.box.h / 2)) - dst.y};
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.f), 0L, 255L)); };
  if (e.outline) {
    SDL_FRect od{dst.x - e.outline_px, dst.y - e.outline_px, dst.w + 2.f * e.outline_px, dst.h + 2.f * e.outline_px};
    // The outline's rectangle starts further out, so its pivot moves in by as much; both layers
    // then turn about the same screen point.
    SDL_FPoint oc{centre.x + e.outline_px, centre.y + e.outline_px};
    SDL_SetTextureColorMod(e.outline, byte(text.outline.r), byte(text.outline.g), byte(text.outline.b));
    SDL_SetTextureAlphaMod(e.outline, byte(text.outline.a * text.color.a));
    // SDL turns clockwise for positive angles, so the minus makes a positive rotation
    // counter-clockwise. The outline goes first, to lie under the fill.
    SDL_RenderCopyExF(renderer_, e.outline, nullptr, &od, -text.rotation, &oc, SDL_FLIP_NONE);
  }
  // Set at every draw, because texts that differ only in colour share these textures.
  SDL_SetTextureColorMod(e.fill, byte(text.color.r), byte(text.color.g), byte(text.color.b));
  SDL_SetTextureAlphaMod(e.fill, byte(text.color.a));
  SDL_RenderCopyExF(renderer_, e.fill, nullptr, &dst, -text.rotation, &centre, SDL_FLIP_NONE);
}

void TextRenderer::EndFrame() {
  ++frame_;
  // Below 256 entries nothing is dropped, however old. From there on, all entries unused for more
  // than 120 frames go at once; the cache can still grow past 256 while its entries are in use.
  if (cache_.size() < 256) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.last_used > 120) {
      if (it->second.fill) SDL_DestroyTexture(it->second.fill);
      if (it->second.outline) SDL_DestroyTexture(it->second.outline);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::sdl
