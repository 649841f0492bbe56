// The draw list: everything one frame shows, in screen pixels and in painting order, built by
// the backend-free presentation model and carried out by a backend (the SDL renderer, or
// nothing at all headless). Nothing here knows SDL.
//
// Coordinates: pixels of the device's screen, origin at the BOTTOM LEFT, y up (as the game's
// screen points). A backend flips y once when it paints.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/unicode.h"

namespace engine {

/// An axis-aligned rectangle in screen pixels (bottom-left origin).
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  bool Empty() const { return w <= 0 || h <= 0; }
  PixelRect Intersect(const PixelRect& o) const;
  constexpr bool operator==(const PixelRect&) const = default;
};

/// How a picture is blended: normal, see-through (the running moto's board parts,
/// "Materials/Transparency"), or added light (glow of boss insects and effects).
enum class BlendMode : std::uint8_t { Normal, SeeThrough, Additive };

/// Part of a picture shown by a filled image: horizontal from the left (origin 0) or right
/// (origin 1), vertical from the bottom (0) or top (1), or radial 360° clockwise from the top.
enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

struct DrawSprite {
  std::string sprite;            // resource path of the picture ("Motos/variants/Moto7")
  bool silhouette = false;       // drawn black (the "...Black" pictures)
  Vec2 center;                   // pixels
  Vec2 size;                     // pixels, before rotation (negative never: flips below)
  float rotation = 0;            // degrees counter-clockwise about the centre
  bool flip_x = false, flip_y = false;
  Color color = Color::White();  // tint and opacity multiplied in
  BlendMode blend = BlendMode::Normal;
  FillMethod fill = FillMethod::None;
  float fill_amount = 1;         // 0..1
  int fill_origin = 0;
  // Nine-slice borders in pixels of the drawn size (0: the picture stretches whole).
  float slice_left = 0, slice_top = 0, slice_right = 0, slice_bottom = 0;
  PixelRect clip;                // empty: no clipping
  bool operator==(const DrawSprite&) const = default;
};

enum class TextAlign : std::uint8_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct DrawText {
  std::string text;              // UTF-8, already right-to-left fixed where needed
  PixelRect box;                 // the text's rectangle
                                 // (a world text: an empty box at its anchor point, aligned by `align`)
  float rotation = 0;
  float font_size = 32;          // pixels
  Color color = Color::White();
  TextAlign align = TextAlign::Center;
  bool wrap = true;              // break lines at the box width
  bool bold = false;
  Color outline = Color::Clear();  // outline colour (alpha 0: none)
  /// Base direction of the paragraphs: Auto takes the first strong letter; RightToLeft for the
  /// labels the right-to-left fixer looks after (a line starting with digits still reads RTL).
  TextDirection direction = TextDirection::Auto;
  PixelRect clip;
  bool operator==(const DrawText&) const = default;
};

/// Filled shapes without a picture: rounded panels, dims, particles drawn as discs or quads.
struct DrawRect {
  PixelRect rect;
  float rotation = 0;
  Color color = Color::White();
  float corner_radius = 0;       // pixels
  BlendMode blend = BlendMode::Normal;
  PixelRect clip;
  bool operator==(const DrawRect&) const = default;
};

using DrawCommand = std::variant<DrawSprite, DrawText, DrawRect>;

struct DrawList {
  int screen_width = 0, screen_height = 0;
  Color clear_color = Color::Black();    // behind the world, inside the game view
  Color outside_color = Color::Black();  // the screen around the game view (the background camera)
  /// The 9:16 area the game shows (black bars outside it on other shapes of screen).
  PixelRect viewport;
  std::vector<DrawCommand> commands;  // painting order: first is furthest back
};

}  // namespace engine
