/*
 * Builds interface objects in layers: Element creates the object and sets its rectangle, Picture
 * and Label add a graphic to it, and ImageButton and PointerHand start from Picture and override
 * some of what it set. Each helper returns the object or its main component, so a scene builder
 * can go on adjusting it.
 */
#include "ui/ui_builder.h"

#include "engine/fx/animator.h"

namespace game::ui {

using namespace engine;

GameObject* Element(const std::string& name, GameObject* parent, const Place& place) {
  GameObject* g = CreateUiObject(name, parent);
  auto* rt = g->GetComponent<RectTransform>();
  // Both anchors at one point make the size delta the full size, independent of the parent's.
  rt->SetAnchors(place.anchor, place.anchor);
  rt->SetPivot(place.pivot);
  rt->SetSizeDelta(place.size);
  rt->SetAnchoredPosition(place.offset);
  return g;
}

GameObject* Stretch(const std::string& name, GameObject* parent) {
  GameObject* g = CreateUiObject(name, parent);
  auto* rt = g->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  // With the anchors on opposite corners the size delta is relative to the parent's size, so zero
  // covers it exactly.
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return g;
}

Image* Picture(const std::string& name, GameObject* parent, const Place& place, const std::string& sprite, bool sliced) {
  auto* image = Element(name, parent, place)->AddComponent<Image>();
  image->sprite = sprite;
  image->type = sliced ? ImageType::Sliced : ImageType::Simple;
  // A sliced frame has to fill its rectangle, so only plain pictures keep their proportions.
  image->preserveAspect = !sliced;
  return image;
}

Text* Label(const std::string& name, GameObject* parent, const Place& place, const std::string& text, int font_size,
            TextAlign align, Color color, bool outlined) {
  auto* label = Element(name, parent, place)->AddComponent<Text>();
  label->text = text;
  label->fontSize = font_size;
  label->alignment = align;
  label->color = color;
  label->bold = true;
  label->wrap = false;
  label->bestFit = true;
  label->maxSize = font_size;
  // Best fit may shrink a text to half its size but not below 10: 40 goes down to 20, 16 only to
  // 10.
  label->minSize = std::max(10, font_size / 2);
  if (outlined) label->outline = Color::Hex(0x14233a, 0.9f);
  label->raycastTarget = false;
  return label;
}

Button* ImageButton(const std::string& name, GameObject* parent, const Place& place, const std::string& sprite,
                    bool sliced) {
  Image* image = Picture(name, parent, place, sprite, sliced);
  // Overrides Picture's choice for plain sprites, so the picture fills the button's whole
  // rectangle.
  image->preserveAspect = false;
  auto* button = image->gameObject()->AddComponent<Button>();
  button->targetGraphic = image;
  return button;
}

namespace {
std::shared_ptr<const AnimatorController> TapController() {
  // Built on the first call, then shared by every hand; it is const because a change would reach
  // them all.
  static std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "PointerHandTap";
    c->AddState("tap", std::make_shared<AnimationClip>(AnimationClip::Bob(0.8f, {-14, 18})));
    return c;
  }();
  return controller;
}
}  // namespace

GameObject* PointerHand(const std::string& name, GameObject* parent, Vec2 offset, float scale) {
  // At scale 1 the pivot lies 50.4 units from the left and 156.4 from the bottom; as a fraction it
  // follows the scale.
  Place place{{0.5f, 0.5f}, offset, {140 * scale, 170 * scale}, {0.36f, 0.92f}};  // the fingertip at the offset
  Image* image = Picture(name, parent, place, "Icons/PointerHand");
  image->raycastTarget = false;
  // The object itself is not deactivated, so showing the hand takes enabling both this image and
  // the animator.
  image->set_enabled(false);
  auto* animator = image->gameObject()->AddComponent<Animator>();
  animator->controller = TapController();
  animator->applyRootMotion = true;
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;  // the hand taps while the guide freezes time
  animator->set_enabled(false);
  return image->gameObject();
}

}  // namespace game::ui
