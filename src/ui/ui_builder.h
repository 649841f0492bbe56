// Small helpers for building interface objects in scene builders: a rectangle placed by anchor
// and offset, pictures, labels, buttons and the guide's pointing hands, all in canvas units
// (1080 × 1920 reference pixels).
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"

namespace game::ui {

/// Where a rectangle sits: `anchor` is a point of the parent (0..1, from the bottom left), the
/// rectangle's own pivot sits `offset` reference pixels from it.
struct Place {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 offset{0, 0};
  engine::Vec2 size{100, 100};
  engine::Vec2 pivot{0.5f, 0.5f};
};

/// An empty interface element.
engine::GameObject* Element(const std::string& name, engine::GameObject* parent, const Place& place);
/// An element that stretches over its whole parent (panels, dims).
engine::GameObject* Stretch(const std::string& name, engine::GameObject* parent);
/// A picture; nine-sliced when `sliced`.
engine::Image* Picture(const std::string& name, engine::GameObject* parent, const Place& place,
                       const std::string& sprite, bool sliced = false);
/// A label (not a raycast target, so taps go through it to what lies below).
engine::Text* Label(const std::string& name, engine::GameObject* parent, const Place& place, const std::string& text,
                    int font_size, engine::TextAlign align = engine::TextAlign::Center,
                    engine::Color color = engine::Color::White(), bool outlined = true);
/// A button with a picture; `sliced` for the stretchable button frames.
engine::Button* ImageButton(const std::string& name, engine::GameObject* parent, const Place& place,
                            const std::string& sprite, bool sliced = false);
/// A guide pointing hand on a control: a picture and an animator that tap, both disabled until
/// the guide shows them.
engine::GameObject* PointerHand(const std::string& name, engine::GameObject* parent, engine::Vec2 offset,
                                float scale = 1);

}  // namespace game::ui
