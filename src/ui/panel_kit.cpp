/*
 * Builds the common pieces of interface panels from code, so that panels share one look. Callers
 * stack the pieces under a panel object and add their own content.
 */
#include "ui/panel_kit.h"

#include "localisation/localized_text.h"

namespace game::ui {

using namespace engine;

namespace {
const Vec2 kCentre{0.5f, 0.5f};
}  // namespace

// The wrap mode is set on the by-value copy, because the clip is const once shared.
std::shared_ptr<const AnimationClip> Shared(AnimationClip clip, WrapMode wrap) {
  clip.wrapMode = wrap;
  return std::make_shared<const AnimationClip>(std::move(clip));
}

// Unscaled time keeps the clip moving while the game's time scale is zero.
void Animate(GameObject* g, std::shared_ptr<const AnimationClip> clip) {
  auto* animation = g->AddComponent<Animation>();
  animation->updateMode = AnimatorUpdateMode::UnscaledTime;
  animation->AddClip(std::move(clip));
}

void Veil(GameObject* panel, const std::string& name) {
  Image* veil = Stretch(name, panel)->AddComponent<Image>();
  veil->color = Color{0.02f, 0.05f, 0.12f, 0.74f};
}

// Returns the frame, to hold the card's content. The ribbon is its sibling under `panel`, so
// hiding the frame alone leaves the title showing.
GameObject* Card(GameObject* panel, const std::string& prefix, Vec2 at, Vec2 size, const std::string& title_key) {
  Image* frame = Picture("Image_" + prefix + "_Frame", panel, {kCentre, at, size}, "UI/panel", true);
  frame->preserveAspect = false;
  // The ribbon centres 10 units above the frame's top edge: at.y 0 and height 800 give 410.
  Image* ribbon = Picture("Image_" + prefix + "_Title", panel, {kCentre, {at.x, at.y + size.y / 2 + 10}, {780, 156}},
                          "UI/panel_title", true);
  ribbon->preserveAspect = false;
  ribbon->raycastTarget = false;
  game::Localize(Label("Text_" + prefix + "_Title", ribbon->gameObject(), {kCentre, {0, 10}, {600, 92}}, "", 66), title_key);
  return frame->gameObject();
}

Button* CloseButton(GameObject* panel, GameObject* parent, const std::string& name, Vec2 at) {
  Button* close = ImageButton(name, parent, {kCentre, at, {440, 150}}, "UI/button_primary", true);
  game::Localize(Label("Text_" + name, close->gameObject(), {kCentre, {0, 6}, {380, 90}}, "", 54), "button_close");
  // A Ref, not the raw pointer, lets a click after the panel's destruction do nothing.
  Ref<GameObject> target = panel;
  close->onClick.AddListener([target] {
    if (GameObject* p = target.get()) p->SetActive(false);
  });
  return close;
}

Text* FaceText(const std::string& name, GameObject* parent, const Place& place, int size) {
  Text* text = Label(name, parent, place, "", size, TextAlign::Center, kCardInk, false);
  text->wrap = true;
  return text;
}

}  // namespace game::ui
