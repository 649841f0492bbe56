/*
 * Keeps a money popup on its effect: a coroutine copies the first particle's position, size and
 * alpha to the text each frame, and destroys the popup once the effect is gone.
 */
#include "ui/management_particle.h"

#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/render/text_mesh.h"

namespace game {

void ManagementParticle::DisplayPopupText(std::string_view type, engine::GameObject* reference) {
  if (type != "playable") return;
  StartCoroutine(FollowParticle(engine::Ref<engine::GameObject>(reference)));
}

engine::Routine ManagementParticle::FollowParticle(engine::Ref<engine::GameObject> effect) {
  engine::Ref<engine::TextMesh> text = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
  // Read once, before the loop, so the particle's size is added to the original size and never
  // accumulates: base 40 with particle sizes 3 then 4 gives 46, then 48.
  const float font_size = text ? text->fontSize : 0;
  const engine::Color face = text ? text->color : engine::Color::White();
  for (;;) {
    engine::GameObject* followed = effect.get();
    if (!followed || followed->destroyPending()) {
      // The popup lives exactly as long as the effect it follows.
      engine::Destroy(gameObject());
      co_return;
    }
    // Starts false each pass: without a live particle the text keeps its last place and is not
    // revealed.
    bool placed = false;
    if (auto* ps = followed->GetComponentInChildren<engine::ParticleSystem>(true); ps && text) {
      const std::vector<engine::Particle> particles = ps->GetParticles();
      if (!particles.empty()) {
        const engine::Particle& first = particles.front();
        gameObject()->SetPosition(first.position);
        text->fontSize = font_size + 2 * first.size;
        text->color = {face.r, face.g, face.b, first.color.a};
        placed = true;
      }
    }
    co_await engine::EndOfFrame();
    // Hidden until it has been placed over its particle the first time.
    if (placed && text) text->rendererEnabled = true;
  }
}

}  // namespace game
