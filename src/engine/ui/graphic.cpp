/*
 * Decides where an image catches the pointer, estimates text sizes, and turns texts and images
 * into draw commands. Each AppendDraw works out the shown colour, then the rectangle in local
 * units, then its bounds on screen, and adds a command to the context's list only when something
 * would be visible. Painting and pointer hits take an image's rectangle from the same ShownRect,
 * so both follow preserveAspect alike. Best fit searches for a size through EventSystem's text
 * measuring and keeps the result until one of the label's own settings or its box changes.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_internal.h"

namespace engine {

// ---- text size estimate ------------------------------------------------------------------------

namespace {

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFD);
}

float Advance(char32_t c) {
  if (c == U' ') return 0.28f;
  if (IsWide(c)) return 1.0f;
  return 0.55f;
}

}  // namespace

// Lays words out greedily and returns the widest line and the total height. With size 10 and wrap
// width 20, "ab cd" has words 11 wide and a space of 2.8: 13.8 + 11 passes 20, so the result is
// 13.8 by 24. Empty text still has the height of one line.
Vec2 EstimateTextSize(std::string_view utf8, float font_size, bool bold, float wrap_width) {
  // Average advances of a sans-serif face: enough for best fit and the caret without a font.
  const std::u32string text = DecodeUtf8(utf8);
  const float k = font_size * (bold ? 1.05f : 1.f);
  const float line_height = font_size * 1.2f;
  float widest = 0, line = 0;
  int lines = 1;
  float word = 0;  // width of the word being laid out (breaks happen between words)
  auto new_line = [&] {
    widest = std::max(widest, line);
    line = 0;
    ++lines;
  };
  // Runs one step past the end with a made-up line break, so the last word is placed by the same
  // code; the size test below keeps that step from adding a line.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    char32_t c = i < text.size() ? text[i] : U'\n';
    bool ends_word = c == U' ' || c == U'\n' || IsWide(c);
    if (!ends_word) {
      float a = Advance(c) * k;
      // The word > 0 test lets a character wider than the wrap width stay on its line, so no empty
      // lines appear.
      if (wrap_width > 0 && word + a > wrap_width && word > 0 && line == 0) {
        // A word longer than the line breaks inside itself.
        line = word;
        new_line();
        word = 0;
      }
      word += a;
      continue;
    }
    // Place the finished word (and a wide character, which is a word of its own).
    float piece = word + (IsWide(c) ? Advance(c) * k : 0);
    if (wrap_width > 0 && line > 0 && line + piece > wrap_width) new_line();
    line += piece;
    word = 0;
    if (c == U'\n') {
      if (i < text.size()) new_line();
    } else if (c == U' ') {
      line += Advance(c) * k;
    }
  }
  widest = std::max(widest, line);
  return {widest, lines * line_height};
}

// ---- Graphic -----------------------------------------------------------------------------------

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

Color Graphic::ShownColor(float group_alpha) const {
  Color c = color * state_tint_;
  c.a *= state_alpha_ * group_alpha;
  return c;
}

void Graphic::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

PixelRect UiPainter::ScreenBounds(RectTransform* rt, const RectTransform::Rect& r) {
  GameObject* g = rt->gameObject();
  Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 p = g->TransformPoint({corners[i].x, corners[i].y, 0}).xy();
    if (i == 0 || p.x < x0) x0 = p.x;
    if (i == 0 || p.y < y0) y0 = p.y;
    if (i == 0 || p.x > x1) x1 = p.x;
    if (i == 0 || p.y > y1) y1 = p.y;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool UiPainter::Visible(const PixelRect& box, const UiDrawContext& context) {
  if (box.Empty()) return false;
  if (box.Intersect(context.screen).Empty()) return false;
  return !context.clipped || !box.Intersect(context.clip).Empty();
}

// ---- Text ------------------------------------------------------------------------------------

int Text::ShownFontSize() const {
  if (!bestFit) return fontSize;
  RectTransform* rt = rectTransform();
  Vec2 box = rt ? rt->rectSize() : Vec2{};
  // The label's own inputs to the search are compared with those of the last run; a new one must
  // be added here and where they are stored below.
  if (fit_text_ == text && fit_box_ == box && fit_min_ == minSize && fit_max_ == maxSize && fit_bold_ == bold &&
      fit_wrap_ == wrap)
    return fit_result_;
  const EventSystem& events = EventSystem::current();
  int lo = std::min(minSize, maxSize), size = std::max(minSize, maxSize);
  // Stops at lo without measuring it, so the smallest size is the answer even when the text does
  // not fit. Limits 10 and 40 cost at most 30 measurements, for 40 down to 11.
  for (; size > lo; --size) {
    Vec2 need = events.MeasureText(text, static_cast<float>(size), bold, wrap ? box.x : 0);
    if (need.x <= box.x + 0.5f && need.y <= box.y + 0.5f) break;
  }
  fit_text_ = text;
  fit_box_ = box;
  fit_min_ = minSize;
  fit_max_ = maxSize;
  fit_bold_ = bold;
  fit_wrap_ = wrap;
  fit_result_ = size;
  return size;
}

void Text::AppendDraw(UiDrawContext& context) {
  RectTransform* rt = rectTransform();
  if (!rt || text.empty()) return;
  Color shown = ShownColor(context.alpha);
  if (shown.a <= 0) return;
  RectTransform::Rect r = rt->rect();
  PixelRect bounds = UiPainter::ScreenBounds(rt, r);
  if (!UiPainter::Visible(bounds, context)) return;
  GameObject* g = gameObject();
  Vec3 scale = g->lossyScale();
  Vec2 centre = g->TransformPoint({r.center().x, r.center().y, 0}).xy();
  float w = r.width() * std::fabs(scale.x), h = r.height() * std::fabs(scale.y);
  DrawText cmd;
  cmd.text = text;
  cmd.box = {centre.x - w / 2, centre.y - h / 2, w, h};
  cmd.rotation = g->rotation();
  cmd.font_size = static_cast<float>(ShownFontSize()) * std::fabs(scale.y);
  cmd.color = shown;
  cmd.align = alignment;
  cmd.wrap = wrap;
  cmd.bold = bold;
  cmd.outline = outline;
  // The outline fades with the label but does not take the widget's tint.
  cmd.outline.a *= state_alpha_ * context.alpha;
  cmd.direction = direction;
  if (context.clipped) cmd.clip = context.clip;
  if (cmd.font_size <= 0) return;
  context.list.commands.push_back(std::move(cmd));
}

// ---- Image -----------------------------------------------------------------------------------

void Image::SetFillAmount(float amount) {
  // NaN would fail every comparison with the fill amount in AppendDraw, so it is turned into 0
  // first.
  fill_amount_ = std::isnan(amount) ? 0.f : Clamp01(amount);
}

namespace {

/// Where a picture is drawn inside its element's rectangle `r`: all of it, or the largest box of
/// the picture's own shape when its aspect is preserved.
RectTransform::Rect ShownRect(RectTransform::Rect r, const UiSpriteInfo& info, bool preserve_aspect) {
  if (preserve_aspect && info.size.x > 0 && info.size.y > 0 && r.width() > 0 && r.height() > 0) {
    // The largest box of the picture's shape inside the rectangle, centred in it.
    float aspect = info.size.x / info.size.y;
    // A square picture in a 200 by 100 rectangle has aspect 1 against 2, so the width shrinks to
    // 100, with 50 free on each side.
    Vec2 c = r.center();
    float w = r.width(), h = r.height();
    if (w / h > aspect)
      w = h * aspect;
    else
      h = w / aspect;
    r = {{c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}};
  }
  return r;
}

/// True when `p` lies inside `r` with its corners rounded by the radii `rx` across and `ry` up.
bool InsideRoundedRect(Vec2 p, const RectTransform::Rect& r, float rx, float ry) {
  if (p.x < r.min.x || p.x > r.max.x || p.y < r.min.y || p.y > r.max.y) return false;
  // The bounds test has ruled out a negative width or height, which std::clamp needs for its upper
  // limit. Half the side is the most a radius can be before opposite corners overlap.
  rx = std::clamp(rx, 0.f, r.width() / 2);
  ry = std::clamp(ry, 0.f, r.height() / 2);
  if (rx <= 0 || ry <= 0) return true;
  // How far into a corner's square the point lies, as a fraction of the radius.
  const float dx = std::max(0.f, std::max(r.min.x + rx - p.x, p.x - (r.max.x - rx))) / rx;
  const float dy = std::max(0.f, std::max(r.min.y + ry - p.y, p.y - (r.max.y - ry))) / ry;
  // Beside a straight edge at least one term is 0 and the point passes. With radius 20 and a
  // corner at the origin, (2, 2) gives 0.81 + 0.81 and is outside, while (10, 10) gives 0.25 +
  // 0.25 and is inside.
  return dx * dx + dy * dy <= 1;
}

}  // namespace

bool Graphic::CatchesPointer(Vec2, const RectTransform&) const { return true; }

bool Image::CatchesPointer(Vec2 local, const RectTransform& rect) const {
  if (sprite.empty()) return true;
  const UiSpriteInfo info = EventSystem::current().LookupSprite(sprite);
  if (!info.body || info.size.x <= 0 || info.size.y <= 0) return true;
  const RectTransform::Rect r = ShownRect(rect.rect(), info, preserveAspect);
  // Picture units → the element's units: a sliced picture keeps its borders' size (shrunk only
  // when they would take more than the whole rectangle, as drawn), any other is stretched.
  float kx = r.width() / info.size.x, ky = r.height() / info.size.y;
  if (type == ImageType::Sliced) {
    const float across = info.border_left + info.border_right, up = info.border_top + info.border_bottom;
    // Borders of 30 + 30 in a rectangle 40 wide give 40 / 60; when they fit, the scale is 1. This
    // must match the shrinking in AppendDraw.
    kx = across > r.width() && across > 0 ? r.width() / across : 1;
    ky = up > r.height() && up > 0 ? r.height() / up : 1;
  }
  const UiSpriteBody& b = *info.body;
  // Local y grows upwards, so the bottom inset belongs to min.y. A Simple picture 100 wide shown
  // 200 wide has kx 2, and a left inset of 5 becomes 10.
  const RectTransform::Rect body{{r.min.x + b.left * kx, r.min.y + b.bottom * ky},
                                 {r.max.x - b.right * kx, r.max.y - b.top * ky}};
  return InsideRoundedRect(local, body, b.radius * kx, b.radius * ky);
}

void Image::AppendDraw(UiDrawContext& context) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Color shown = ShownColor(context.alpha);
  if (shown.a <= 0) return;
  if (type == ImageType::Filled && fill_amount_ <= 0) return;
  UiSpriteInfo info = sprite.empty() ? UiSpriteInfo{} : context.events.LookupSprite(sprite);
  RectTransform::Rect r = ShownRect(rt->rect(), info, preserveAspect);
  if (sprite.empty() && type == ImageType::Filled && fillMethod != FillMethod::Radial360 && fill_amount_ < 1) {
    // A plain rectangle is filled by cutting the rectangle itself.
    if (fillMethod == FillMethod::Horizontal) {
      // A width of 200 at 0.25 cuts 150: origin 0 keeps the left 50, origin 1 the right 50.
      // Cutting before the bounds are taken lets the culling and the centre follow what is left.
      float cut = r.width() * (1 - fill_amount_);
      (fillOrigin == 1 ? r.min.x : r.max.x) += fillOrigin == 1 ? cut : -cut;
    } else if (fillMethod == FillMethod::Vertical) {
      float cut = r.height() * (1 - fill_amount_);
      (fillOrigin == 1 ? r.min.y : r.max.y) += fillOrigin == 1 ? cut : -cut;
    }
  }
  PixelRect bounds = UiPainter::ScreenBounds(rt, r);
  if (!UiPainter::Visible(bounds, context)) return;
  GameObject* g = gameObject();
  Vec3 scale = g->lossyScale();
  Vec2 centre = g->TransformPoint({r.center().x, r.center().y, 0}).xy();
  Vec2 size{r.width() * std::fabs(scale.x), r.height() * std::fabs(scale.y)};
  if (sprite.empty()) {
    DrawRect cmd;
    cmd.rect = {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    cmd.rotation = g->rotation();
    cmd.color = silhouette ? Color{0, 0, 0, shown.a} : shown;
    if (context.clipped) cmd.clip = context.clip;
    context.list.commands.push_back(cmd);
    return;
  }
  DrawSprite cmd;
  cmd.sprite = sprite;
  cmd.silhouette = silhouette;
  cmd.center = centre;
  cmd.size = size;
  cmd.rotation = g->rotation();
  cmd.flip_x = scale.x < 0;
  cmd.flip_y = scale.y < 0;
  cmd.color = shown;
  if (type == ImageType::Filled) {
    cmd.fill = fillMethod;
    cmd.fill_amount = fill_amount_;
    cmd.fill_origin = fillOrigin;
  }
  if (type == ImageType::Sliced) {
    // Borders keep their size in canvas units; they never take more than the whole rectangle.
    float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    float l = info.border_left * sx, rr = info.border_right * sx;
    float t = info.border_top * sy, b = info.border_bottom * sy;
    // Both sides shrink by one factor and keep their proportion: 30 and 10 in a width of 20 become
    // 15 and 5.
    if (l + rr > size.x && l + rr > 0) {
      float k = size.x / (l + rr);
      l *= k;
      rr *= k;
    }
    if (t + b > size.y && t + b > 0) {
      float k = size.y / (t + b);
      t *= k;
      b *= k;
    }
    cmd.slice_left = l;
    cmd.slice_right = rr;
    cmd.slice_top = t;
    cmd.slice_bottom = b;
  }
  if (context.clipped) cmd.clip = context.clip;
  context.list.commands.push_back(std::move(cmd));
}

}  // namespace engine
