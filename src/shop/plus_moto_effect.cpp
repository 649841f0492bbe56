/*
 * Destroys the effect's whole game object `lifetime` real seconds after Start.
 */
#include "shop/plus_moto_effect.h"

#include "engine/core/game_object.h"

namespace game {

engine::Routine PlusMotoEffect::RemoveWhenDone() {
  co_await engine::WaitRealtime(lifetime);
  engine::Destroy(gameObject());
}

}  // namespace game
