/*
 * Swaps the bin's picture between open and closed and plays the discard effect. The is_opened flag
 * lets a drag call OpenGarbage or CloseGarbage at each step while the picture is set only when the
 * state really changes.
 */
#include "board/garbage.h"

#include "core/sound_switch.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/fx/animation.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void Garbage::OpenGarbage() {
  if (is_opened) return;
  if (auto* picture = gameObject()->GetComponent<engine::SpriteRenderer>()) picture->sprite = openSprite;
  is_opened = true;
}

void Garbage::CloseGarbage() {
  if (!is_opened) return;
  if (auto* picture = gameObject()->GetComponent<engine::SpriteRenderer>()) picture->sprite = closeSprite;
  is_opened = false;
}

void Garbage::PlayDiscard() {
  if (discard_animation) {
    discard_animation->Stop();
    discard_animation->Play();
  }
  PlayEffectSound(discard_sound.get(), true);
}

}  // namespace game
