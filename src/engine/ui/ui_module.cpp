// The interface's part of the frame: the input hooks, the once-a-frame update and the painting
// of the canvases into the draw list (above the world, lowest sort order first; inside a canvas
// in hierarchy order, so later siblings paint on top).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation_clip.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_internal.h"

namespace engine {

namespace {

/// A rectangle of `label`'s own space painted as a plain rectangle.
void PaintLocalRect(GameObject* g, Vec2 min, Vec2 max, Color color, float rotation, UiDrawContext& context) {
  if (color.a <= 0) return;
  Vec3 scale = g->lossyScale();
  // Only the centre goes through the full transform. The size is scaled separately, with fabs
  // keeping it positive on a mirrored object, and the rotation travels in the command.
  Vec2 c = g->TransformPoint({(min.x + max.x) / 2, (min.y + max.y) / 2, 0}).xy();
  float w = (max.x - min.x) * std::fabs(scale.x), h = (max.y - min.y) * std::fabs(scale.y);
  DrawRect cmd;
  cmd.rect = {c.x - w / 2, c.y - h / 2, w, h};
  cmd.rotation = rotation;
  cmd.color = color;
  if (context.clipped) cmd.clip = context.clip;
  if (!UiPainter::Visible(cmd.rect, context)) return;
  context.list.commands.push_back(cmd);
}

}  // namespace

// Places the selection and the caret of a field through the same Layout, so both agree with each
// other on where characters stand. Visit calls it for the focused field only.
class UiFieldPainter {
 public:
  /// Where the field's characters stand in its label's space: x of each caret position, and
  /// the line's bottom and top.
  static bool Layout(InputField* field, std::vector<float>& xs, float& bottom, float& top) {
    Text* label = field->textComponent.get();
    // Without a visible label there is no place for a caret, so both painters give up on false and
    // leave the coordinates unread.
    if (!label || !label->isActiveAndEnabled()) return false;
    RectTransform* rt = label->rectTransform();
    if (!rt) return false;
    const EventSystem& events = EventSystem::current();
    float size = static_cast<float>(label->ShownFontSize());
    RectTransform::Rect r = rt->rect();
    const std::u32string& chars = field->chars_;
    float width = events.MeasureText(field->text(), size, label->bold, 0).x;
    // Alignment values run row by row, three to a row: 5 gives column 2 (right) and row 1
    // (middle).
    int column = static_cast<int>(label->alignment) % 3, row = static_cast<int>(label->alignment) / 3;
    float start = column == 0 ? r.min.x : column == 1 ? r.center().x - width / 2 : r.max.x - width;
    // The list holds one more entry than there are characters, as the caret can stand before the
    // first and after the last: three characters give four positions, an empty field just this
    // one.
    xs.assign(1, start);
    // Each position comes from measuring the whole prefix up to it, in the same size and weight as
    // the full width above.
    for (std::size_t i = 1; i <= chars.size(); ++i)
      xs.push_back(start + events.MeasureText(EncodeUtf8(chars.substr(0, i)), size, label->bold, 0).x);
    // The line is 1.2 times the font size: size 20 gives 24, so in the middle row it reaches 12
    // above and 12 below the centre.
    float line = size * 1.2f;
    top = row == 0 ? r.max.y : row == 1 ? r.center().y + line / 2 : r.min.y + line;
    bottom = top - line;
    return true;
  }

  static void PaintSelection(InputField* field, UiDrawContext& context) {
    // The anchor may lie on either side of the caret, so the two are ordered before they serve as
    // indices.
    int lo = std::min(field->caret_, field->anchor_), hi = std::max(field->caret_, field->anchor_);
    std::vector<float> xs;
    float bottom, top;
    if (lo == hi || !Layout(field, xs, bottom, top)) return;
    GameObject* g = field->textComponent->gameObject();
    Color c = field->selectionColor;
    c.a *= context.alpha;
    PaintLocalRect(g, {xs[static_cast<std::size_t>(lo)], bottom}, {xs[static_cast<std::size_t>(hi)], top}, c,
                   g->rotation(), context);
  }

  static void PaintCaret(InputField* field, UiDrawContext& context) {
    if (field->caret_ != field->anchor_) return;  // the selection shows instead
    // Unscaled time keeps the caret blinking while game time is frozen, and counting from the
    // focus time makes each focus begin with a visible caret.
    double since = Runtime::Current().time().unscaledTime - field->focus_time_;
    // A rate of 2 gives a period of 0.5 s: shown for 0.25 s, then hidden for 0.25 s. A rate of
    // zero or below leaves the caret steady and avoids the division.
    if (field->caretBlinkRate > 0) {
      double period = 1.0 / field->caretBlinkRate;
      if (std::fmod(since, period) >= period / 2) return;
    }
    std::vector<float> xs;
    float bottom, top;
    if (!Layout(field, xs, bottom, top)) return;
    GameObject* g = field->textComponent->gameObject();
    float x = xs[static_cast<std::size_t>(std::clamp(field->caret_, 0, static_cast<int>(xs.size()) - 1))];
    Color c = field->caretColor;
    c.a *= context.alpha;
    // The bar is 3 units wide in the label's space, centred on the caret position.
    PaintLocalRect(g, {x - 1.5f, bottom}, {x + 1.5f, top}, c, g->rotation(), context);
  }
};

void UiPainter::Draw(Graphic* graphic, UiDrawContext& context) { graphic->AppendDraw(context); }

namespace {

// Paints one object and then its subtree with a single shared context, so whatever is changed for
// the children must be put back before returning to the siblings. The order is own graphics,
// selection, children, caret.
void Visit(GameObject* g, UiDrawContext& context, InputField* focused) {
  if (!g->activeInHierarchy()) return;
  float alpha = context.alpha;
  // Group alphas multiply down the hierarchy: 0.5 inside 0.5 paints at 0.25. The early return
  // below comes before the context is touched, so it has nothing to restore.
  for (CanvasGroup* group : g->GetComponents<CanvasGroup>())
    if (group->isActiveAndEnabled()) alpha *= Clamp01(group->alpha);
  if (alpha <= 0) return;  // nothing below a fully faded group shows
  const float saved_alpha = context.alpha;
  const bool saved_clipped = context.clipped;
  const PixelRect saved_clip = context.clip;
  context.alpha = alpha;

  for (auto& c : g->components())
    if (auto* graphic = ComponentCast<Graphic>(c.get()); graphic && graphic->isActiveAndEnabled())
      UiPainter::Draw(graphic, context);
  bool editing_here = focused && focused->gameObject() == g;
  if (editing_here) UiFieldPainter::PaintSelection(focused, context);

  bool children_visible = true;
  auto* rt = g->GetComponent<RectTransform>();
  // The clip starts only after the object's own graphics are drawn, so its background is cut by
  // the enclosing clips but not by its own rectangle.
  if (rt && IsClipSource(g, *context.viewports)) {
    PixelRect box = UiPainter::ScreenBounds(rt, rt->rect());
    // Nested clips can only shrink: an inner view shows just the part that also lies inside the
    // outer one. When nothing is left, the whole subtree is skipped.
    context.clip = context.clipped ? context.clip.Intersect(box) : box;
    context.clipped = true;
    children_visible = !context.clip.Empty();
  }
  if (children_visible)
    for (std::size_t i = 0; i < g->childCount(); ++i) Visit(g->GetChild(i), context, focused);
  // The clip goes back before the caret is painted, so the field's own mask does not cut it. The
  // alpha goes back after, because the caret still needs this object's combined value.
  context.clipped = saved_clipped;
  context.clip = saved_clip;
  if (editing_here) UiFieldPainter::PaintCaret(focused, context);
  context.alpha = saved_alpha;
}

}  // namespace

void UiPainter::PaintCanvas(Canvas* canvas, DrawList& list, EventSystem& events) {
  GameObject* root = canvas->gameObject();
  // Widget states become tints (and checkmarks) before anything is painted.
  for (Selectable* s : root->GetComponentsInChildren<Selectable>())
    if (s->isActiveAndEnabled()) ApplyVisualState(s);
  // The context keeps only a pointer to this list, so it has to live until Visit returns.
  std::vector<const GameObject*> viewports = events.ScrollViewports();
  const Device& d = Runtime::Current().device();
  UiDrawContext context(list, events);
  context.screen = {0, 0, static_cast<float>(d.screen_width), static_cast<float>(d.screen_height)};
  // The interface keeps to the game view: on a screen of another shape nothing reaches the bars.
  if (const PixelRect view = GameView(); !(view == context.screen)) {
    context.clip = view;
    context.clipped = true;
  }
  context.viewports = &viewports;
  InputField* focused = events.focusedInputField();
  // A field that no longer reports focus gets neither selection nor caret.
  if (focused && !focused->isFocused()) focused = nullptr;
  Visit(root, context, focused);
}

// Makes the given runtime current while painting, since the code below reads Runtime::Current(),
// and then puts the earlier one back. With no earlier one, the given runtime stays current.
void AppendCanvases(Runtime& runtime, DrawList& list) {
  Runtime* previous = Runtime::MakeCurrent(&runtime);
  EventSystem& events = runtime.Statics<EventSystem>();
  // Layouts come first, because painting reads the rectangles they produce.
  events.RebuildLayouts();
  for (Canvas* canvas : events.SortedCanvases()) UiPainter::PaintCanvas(canvas, list, events);
  if (previous) Runtime::MakeCurrent(previous);
}

// The input hooks keep a reference to the runtime, so it must outlive them. They fetch the event
// system on each call instead of holding on to it.
void InstallUiModule(Runtime& runtime) {
  runtime.Statics<EventSystem>();
  Input& input = runtime.input();
  input.ui_hit_test = [&runtime](Vec2 screen) { return runtime.Statics<EventSystem>().IsPointerOverUi(screen); };
  input.ui_pointer = [&runtime](const PointerEvent& e) { runtime.Statics<EventSystem>().HandlePointer(e); };
  runtime.AddSystem(FramePhase::Systems, [](Runtime& rt) {
    EventSystem& events = rt.Statics<EventSystem>();
    // The wheel is queued ahead of FrameUpdate within the same step, together with the pointer
    // position it belongs to; frames without wheel movement queue nothing.
    if (float wheel = rt.input().wheelThisFrame(); wheel != 0) events.QueueScrollWheel(rt.input().wheelPosition(), wheel);
    events.FrameUpdate(rt);
  });
  // Fades and flip-books of animations reach interface pictures and texts too.
  AnimationHooks& hooks = runtime.Statics<AnimationHooks>();
  // Replaces the alpha of every graphic on this object and leaves the other colour channels and
  // the children alone.
  hooks.set_alpha = [](GameObject& object, float alpha) {
    // Straight over the object's components: setting a colour adds or removes none.
    for (auto& c : object.components())
      if (auto* g = ComponentCast<Graphic>(c.get())) g->color.a = alpha;
  };
  hooks.set_sprite = [](GameObject& object, const std::string& sprite) {
    if (auto* image = object.GetComponent<Image>()) image->sprite = sprite;
  };
}

}  // namespace engine
