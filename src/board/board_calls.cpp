/*
 * Helpers that walk an object's children, either to look one up by name or to switch the material
 * of a moto's picture parts.
 */
#include "board/board_calls.h"

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

namespace game::board {

engine::GameObject* FindBelow(engine::GameObject& root, std::string_view name) {
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    engine::GameObject* child = root.GetChild(i);
    if (child->name() == name) return child;
    if (engine::GameObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// Child 0 is left alone: DragDrop::RunMotos treats it as the turbo flames. A moto with fewer than
// four children, or a child without a sprite renderer, is simply passed over.
void SetPartsSeeThrough(engine::GameObject& moto, bool see_through) {
  for (std::size_t i = 1; i <= 3 && i < moto.childCount(); ++i) {
    auto* part = moto.GetChild(i)->GetComponent<engine::SpriteRenderer>();
    if (!part) continue;
    if (see_through) part->SetMaterial("Materials/Transparency");
    else part->material = engine::Material::WithShader("Sprites/Default");
  }
}

}  // namespace game::board
