// What a UI element shows: texts and images. Both are Graphics: a colour, and whether the
// pointer can hit them (raycastTarget). The colour painted is the graphic's colour times the
// tint of the widget that uses it (a pressed or disabled button) times the alpha of the canvas
// groups above it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Canvas;
class RectTransform;
struct UiDrawContext;

class Graphic : public Component {
 public:
  const char* TypeName() const override { return "Graphic"; }

  Color color = Color::White();
  /// Hit by the pointer (and so "interface under the pointer") while active and enabled, even
  /// when fully transparent.
  bool raycastTarget = true;

  /// Whether a point of the element's rectangle `rect` (local units, the same as rect's) catches
  /// the pointer. Every point does, except outside an image's visible body: a round button's
  /// see-through corners let a press through to what lies under them.
  virtual bool CatchesPointer(Vec2 local, const RectTransform& rect) const;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  /// The colour painted under groups of combined `group_alpha`.
  Color ShownColor(float group_alpha = 1) const;

  void Awake() override;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  Color state_tint_ = Color::White();  // set by the widget whose target this graphic is
  float state_alpha_ = 1;              // a toggle's checkmark while off: 0

 private:
  friend class Selectable;
  friend class Toggle;
  friend class UiPainter;
  virtual void AppendDraw(UiDrawContext& context) = 0;
};

/// A label. Font sizes are in canvas units (pixels of the reference screen).
class Text final : public Graphic {
  TW_COMPONENT(Text)
 public:
  Text() { color = Color::Hex(0x323232); }

  std::string text;  // UTF-8 in logical order; lines are put in display order when drawn
  int fontSize = 36;
  TextAlign alignment = TextAlign::TopLeft;
  bool wrap = true;  // break lines at the box width
  bool bold = false;
  Color outline = Color::Clear();  // alpha 0: no outline
  /// Paragraph direction (the right-to-left fixer sets RightToLeft on Arabic and Hebrew labels).
  TextDirection direction = TextDirection::Auto;
  /// Best fit: the largest whole size from maxSize down to minSize at which the text fits its
  /// box (long translations shrink instead of overflowing); fontSize is then not used.
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;

  void SetText(std::string value) { text = std::move(value); }
  /// The size the label is drawn at, in canvas units (best fit applied).
  int ShownFontSize() const;

 private:
  void AppendDraw(UiDrawContext& context) override;
  // Best fit is measured again only when what it depends on changes.
  mutable std::string fit_text_;
  mutable Vec2 fit_box_{-1, -1};
  mutable int fit_min_ = 0, fit_max_ = 0, fit_result_ = 0;
  mutable bool fit_bold_ = false, fit_wrap_ = false;
};

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };

/// A picture by resource path, stretched over the element's rectangle. Without a picture it
/// paints a plain rectangle of its colour.
class Image final : public Graphic {
  TW_COMPONENT(Image)
 public:
  std::string sprite;  // resource path ("Motos/variants/Moto7"); "" paints a plain rectangle
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;  // for ImageType::Filled
  int fillOrigin = 0;           // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
  bool preserveAspect = false;  // fit the picture's own shape inside the rectangle
  bool silhouette = false;      // painted black (the "...Black" pictures)

  /// The shown part of a filled image, always within 0..1.
  float fillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount);

  bool CatchesPointer(Vec2 local, const RectTransform& rect) const override;

 private:
  void AppendDraw(UiDrawContext& context) override;
  float fill_amount_ = 1;
};

/// The part of a picture that is not see-through, as a rounded rectangle: how far it lies inside
/// the picture's left, top, right and bottom edges and the radius of its corners, in the
/// picture's own units (a round button is a rectangle whose radius is half its width).
struct UiSpriteBody {
  float left = 0, top = 0, right = 0, bottom = 0, radius = 0;
};

/// What the game knows about a picture: its own size and its nine-slice borders, in canvas
/// units (0: unknown / none), and its visible body when its edges are see-through.
struct UiSpriteInfo {
  Vec2 size;
  float border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;
  std::optional<UiSpriteBody> body;
};

/// Size of a block of text at `font_size` broken at `wrap_width` (≤ 0: no wrapping), in the
/// units of the font size.
Vec2 EstimateTextSize(std::string_view utf8, float font_size, bool bold, float wrap_width);

}  // namespace engine
