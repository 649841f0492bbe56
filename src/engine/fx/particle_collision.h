// What a scene object hears when particles of an effect reach it. A script that wants the news
// derives from this as well as from Component:
//
//   class AddingEffect : public engine::Component, public engine::ParticleCollisionListener {
//     void OnParticleCollision(engine::GameObject& effect) override { ... effect.name() ... }
//   };
#pragma once

namespace engine {

class GameObject;

class ParticleCollisionListener {
 public:
  virtual ~ParticleCollisionListener() = default;
  /// One particle of the effect on `effect` has reached this object (one call per particle).
  virtual void OnParticleCollision(GameObject& effect) = 0;
};

}  // namespace engine
