/*
 * Turns a widget's usability and pressed flag into a tint on its target graphic, and turns clicks
 * into events. The painter calls ApplyVisualState before painting; it reads currentState, which
 * relies on IsInteractable, so a group switched off higher up shows without any notification.
 * Button passes a click straight on, while Toggle routes it through SetIsOn.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_internal.h"

namespace engine {

namespace {
Color Scaled(Color c, float k) {
  auto clamp = [](float v) { return Clamp01(v); };
  return {clamp(c.r * k), clamp(c.g * k), clamp(c.b * k), clamp(c.a * k)};
}
}  // namespace

// A copy is not held down by anyone.
Selectable::Selectable(const Selectable& other)
    : Component(other), interactable(other.interactable), targetGraphic(other.targetGraphic), colors(other.colors) {}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the widget's own object, so a group beside the widget counts too; disabled
  // groups forbid nothing.
  for (GameObject* g = gameObject(); g; g = g->parent())
    for (CanvasGroup* group : g->GetComponents<CanvasGroup>())
      if (group->isActiveAndEnabled() && !group->interactable) return false;
  return true;
}

SelectionState Selectable::currentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

void Selectable::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Selectable::OnDisable() {
  // The painter skips disabled widgets, so the last tint would stay on the graphic if it were not
  // reset here.
  pressed_ = false;
  if (Graphic* g = target()) g->state_tint_ = Color::White();
}

void Selectable::ApplyVisualState() {
  Graphic* g = target();
  if (!g) return;
  Color tint = colors.normalColor;
  switch (currentState()) {
    case SelectionState::Normal: tint = colors.normalColor; break;
    case SelectionState::Pressed: tint = colors.pressedColor; break;
    case SelectionState::Disabled: tint = colors.disabledColor; break;
  }
  // Each channel is clamped after scaling: with a multiplier of 2, a pressed 0.784 becomes 1, not
  // 1.568, and a disabled alpha of 0.5 becomes 1.
  g->state_tint_ = Scaled(tint, colors.colorMultiplier);
}

void UiPainter::ApplyVisualState(Selectable* selectable) { selectable->ApplyVisualState(); }

// ---- Button ----------------------------------------------------------------------------------

void Button::OnUiClick(Vec2) { onClick.Invoke(); }

// ---- Toggle ----------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
  if (is_on_ == on) return;
  // Stored before the listeners run, so isOn() already gives them the new state and setting the
  // same value again ends at the check above.
  is_on_ = on;
  onValueChanged.Invoke(on);
}

void Toggle::OnUiClick(Vec2) { SetIsOn(!is_on_); }

void Toggle::ApplyVisualState() {
  Selectable::ApplyVisualState();
  if (Graphic* check = graphic.get()) check->state_alpha_ = is_on_ ? 1.f : 0.f;
}

}  // namespace engine
