// The pieces every panel of the game is built from, in canvas units (1080 × 1920 reference
// pixels): the veil that takes the taps meant for the board, the cream card with its title ribbon,
// the texts on it, the green button that closes a panel, and animations that play in real time (a
// panel also opens while the game time stands still).
#pragma once

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/fx/animation.h"
#include "engine/ui/ui.h"
#include "ui/ui_builder.h"

namespace game::ui {

/// Ink of the texts on a celebration card (warm brown).
inline const engine::Color kCardInk = engine::Color::Hex(0x3b2a1a);

/// `clip` with its wrap mode, shared by every object that plays it.
std::shared_ptr<const engine::AnimationClip> Shared(engine::AnimationClip clip, engine::WrapMode wrap);
/// Plays `clip` in real time each time the object is shown.
void Animate(engine::GameObject* g, std::shared_ptr<const engine::AnimationClip> clip);
/// The dark veil over the game; it takes the taps, so the board cannot be played under a panel.
void Veil(engine::GameObject* panel, const std::string& name);
/// The panel's card ("Image_" + prefix + "_Frame") at `at` and its title ribbon with the text of
/// `title_key`; returns the card.
engine::GameObject* Card(engine::GameObject* panel, const std::string& prefix, engine::Vec2 at, engine::Vec2 size,
                         const std::string& title_key);
/// The green button with the caption "Close" at `at` under `parent`; it closes `panel`.
engine::Button* CloseButton(engine::GameObject* panel, engine::GameObject* parent, const std::string& name, engine::Vec2 at);
/// A wrapping text in the card's ink (its words come from a localised key set by the caller).
engine::Text* FaceText(const std::string& name, engine::GameObject* parent, const Place& place, int size);

}  // namespace game::ui
