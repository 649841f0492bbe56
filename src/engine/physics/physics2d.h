// 2D physics as the game needs it: colliders with overlap ("touching") tests and point hits,
// and bodies that fall by gravity. There is no contact solver: a falling box is stopped by the
// script that watches it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/shapes.h"

namespace engine {

class Runtime;

/// Base of the three collider kinds. A collider that is disabled, or on an inactive object,
/// touches nothing and is never hit.
class Collider2D : public Component {
 public:
  const char* TypeName() const override { return "Collider2D"; }
  Vec2 offset;
  bool isTrigger = false;

  /// The collider placed in the world at its object's current position, rotation and scale.
  Shape WorldShape() const;
  /// Centre of the collider in the world.
  Vec2 WorldCenter() const;
  bool OverlapPoint(Vec2 world_point) const;
  bool Active() const { return isActiveAndEnabled(); }
  /// A circle about the object's world position that holds the collider however it is turned
  /// (a cheap first test: colliders whose circles lie apart cannot touch).
  struct Reach {
    Vec2 center;
    float radius;
  };
  Reach WorldReach() const;

 protected:
  virtual ColliderShapeDesc Describe() const = 0;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The world shape last made and what it was made from: a collider standing still (the
  // finishing line, the weather zones) is not placed again every time it is tested.
  struct ShapeMemo {
    bool valid = false;
    ColliderShapeDesc desc;
    Pose2D pose;
    Shape shape;
  };
  mutable ShapeMemo memo_;
};

class BoxCollider2D final : public Collider2D {
  TW_COMPONENT(BoxCollider2D)
 public:
  Vec2 size{1, 1};

 protected:
  ColliderShapeDesc Describe() const override;
};

class CircleCollider2D final : public Collider2D {
  TW_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;

 protected:
  ColliderShapeDesc Describe() const override;
};

class CapsuleCollider2D final : public Collider2D {
  TW_COMPONENT(CapsuleCollider2D)
 public:
  Vec2 size{0.5f, 1};
  CapsuleDirection direction = CapsuleDirection::Vertical;

 protected:
  ColliderShapeDesc Describe() const override;
};

enum class BodyType { Dynamic, Kinematic, Static };

/// A body moved by its velocity and, when dynamic, by gravity (−9.81 units/s² × gravityScale).
class Rigidbody2D final : public Component {
  TW_COMPONENT(Rigidbody2D)
 public:
  Vec2 velocity;
  float gravityScale = 1;
  BodyType bodyType = BodyType::Dynamic;
  bool simulated = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

namespace Physics2D {
inline constexpr float kGravity = -9.81f;
/// The two colliders overlap now (both enabled and active; touching outlines count).
bool IsTouching(const Collider2D* a, const Collider2D* b);
/// Every active collider containing the world point, in the order they were enabled.
std::vector<Collider2D*> OverlapPointAll(Vec2 world_point);
/// Advances every simulated body by `dt` game seconds (run by the frame loop).
void Step(Runtime& runtime, float dt);
}  // namespace Physics2D

}  // namespace engine
