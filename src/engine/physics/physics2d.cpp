/*
 * Keeps the enabled colliders and bodies of the current process in two lists, answers touching and
 * point queries, and moves bodies by velocity and gravity. OnEnable adds a component to its list
 * and OnDisable takes it out, so OverlapPointAll and Step see only what is enabled. For an exact
 * test, a collider's own Describe() and its object's pose become a world shape, which the geometry
 * functions then compare. IsTouching works on the two colliders it is given and first tries to
 * part them by their reach circles.
 */
#include "engine/physics/physics2d.h"

#include <cmath>
#include <cstring>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// The enabled colliders and bodies of the current process.
struct PhysicsWorld {
  std::vector<Ref<Collider2D>> colliders;
  std::vector<Ref<Rigidbody2D>> bodies;
};
PhysicsWorld& World() { return Runtime::Current().Statics<PhysicsWorld>(); }

template <class T>
void Erase(std::vector<Ref<T>>& list, const T* item) {
  // Refs that test false are swept out along with the item. The remaining entries keep their
  // order, on which the hit order of OverlapPointAll depends.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == item; }),
             list.end());
}
}  // namespace

namespace {
// Comparing bits can only err towards a new placement: 0.0 and -0.0 count as different, while a
// NaN with unchanged bits still matches itself.
bool SameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }
bool SameDesc(const ColliderShapeDesc& a, const ColliderShapeDesc& b) {
  return a.kind == b.kind && a.direction == b.direction && SameBits(&a.offset, &b.offset, sizeof(Vec2)) &&
         SameBits(&a.size, &b.size, sizeof(Vec2)) && SameBits(&a.radius, &b.radius, sizeof(float));
}
bool SamePose(const Pose2D& a, const Pose2D& b) {
  return SameBits(&a.position, &b.position, sizeof(Vec2)) && SameBits(&a.scale, &b.scale, sizeof(Vec2)) &&
         SameBits(&a.rotation_degrees, &b.rotation_degrees, sizeof(float));
}
}  // namespace

Shape Collider2D::WorldShape() const {
  const GameObject* go = gameObject();
  Vec3 p = go->position();
  Vec3 s = go->lossyScale();
  ColliderShapeDesc d = Describe();
  // The Describe() overrides leave the offset at its default, so the base class must fill it in
  // before the description is compared or placed.
  d.offset = offset;
  const Pose2D pose{p.xy(), {s.x, s.y}, go->rotation()};
  // Both the description and the pose are rebuilt on each call and form the memo's key, so code
  // that changes a size, an offset or the object's position need not invalidate anything.
  if (memo_.valid && SameDesc(memo_.desc, d) && SamePose(memo_.pose, pose)) return memo_.shape;
  memo_.shape = MakeWorldShape(d, pose);
  memo_.desc = d;
  memo_.pose = pose;
  memo_.valid = true;
  return memo_.shape;
}

Collider2D::Reach Collider2D::WorldReach() const {
  const GameObject* go = gameObject();
  const Vec3 p = go->position();
  const Vec3 s = go->lossyScale();
  const float sx = std::fabs(s.x), sy = std::fabs(s.y);
  const ColliderShapeDesc d = Describe();
  // The offset turns with the object, so it adds its length; a box or capsule reaches at most
  // half its diagonal from its centre, a circle its radius under the larger scale.
  const float ox = offset.x * sx, oy = offset.y * sy, wx = d.size.x * sx, wy = d.size.y * sy;
  const float off = std::sqrt(ox * ox + oy * oy);
  // For example, a 3 by 4 box at scale 1 has extent 0.5 * 5 = 2.5; with an offset of (0, 2) its
  // reach is 4.5 at any rotation.
  const float extent = d.kind == ColliderShapeKind::Circle ? std::fabs(d.radius) * std::max(sx, sy)
                                                           : 0.5f * std::sqrt(wx * wx + wy * wy);
  return {p.xy(), off + extent};
}

Vec2 Collider2D::WorldCenter() const {
  const GameObject* go = gameObject();
  Vec3 s = go->lossyScale();
  // Scale is applied before the turn, as in MakeWorldShape, and keeps its sign, so a negative
  // scale mirrors the offset to the other side.
  return go->position().xy() + Vec2{offset.x * s.x, offset.y * s.y}.Rotated(go->rotation());
}

bool Collider2D::OverlapPoint(Vec2 world_point) const {
  return Active() && Contains(WorldShape(), world_point);
}

void Collider2D::OnEnable() { World().colliders.push_back(Ref<Collider2D>(this)); }
void Collider2D::OnDisable() { Erase(World().colliders, static_cast<const Collider2D*>(this)); }

ColliderShapeDesc BoxCollider2D::Describe() const {
  ColliderShapeDesc d;
  d.kind = ColliderShapeKind::Box;
  d.size = size;
  return d;
}
ColliderShapeDesc CircleCollider2D::Describe() const {
  ColliderShapeDesc d;
  d.kind = ColliderShapeKind::Circle;
  d.radius = radius;
  return d;
}
ColliderShapeDesc CapsuleCollider2D::Describe() const {
  ColliderShapeDesc d;
  d.kind = ColliderShapeKind::Capsule;
  d.size = size;
  d.direction = direction;
  return d;
}

void Rigidbody2D::OnEnable() { World().bodies.push_back(Ref<Rigidbody2D>(this)); }
void Rigidbody2D::OnDisable() { Erase(World().bodies, static_cast<const Rigidbody2D*>(this)); }

namespace Physics2D {

bool IsTouching(const Collider2D* a, const Collider2D* b) {
  // A collider never touches itself, and null or inactive arguments give false before any position
  // is read.
  if (!a || !b || a == b || !a->Active() || !b->Active()) return false;
  // Far apart (most tests of a copy against the finishing line): no need to place the shapes.
  // The slack lies far above the rounding of the shapes' own floats; not finite: test exactly.
  const Collider2D::Reach ra = a->WorldReach(), rb = b->WorldReach();
  const float dx = ra.center.x - rb.center.x, dy = ra.center.y - rb.center.y;
  const float size = std::max({std::fabs(ra.center.x), std::fabs(ra.center.y), std::fabs(rb.center.x),
                               std::fabs(rb.center.y)});
  // With radii of 0.5 each and coordinates up to 100, reach is 1.0001 + 0.001 + 0.000001, about
  // 1.0011. Centres 2 apart are then rejected, since 4 exceeds its square.
  const float reach = (ra.radius + rb.radius) * (1 + 1e-4f) + 1e-5f * size + 1e-6f;
  const float apart = dx * dx + dy * dy;
  if (std::isfinite(reach) && std::isfinite(apart) && apart > reach * reach) return false;
  return Overlaps(a->WorldShape(), b->WorldShape());
}

std::vector<Collider2D*> OverlapPointAll(Vec2 world_point) {
  std::vector<Collider2D*> hits;
  for (auto& ref : World().colliders)
    if (Collider2D* c = ref.get(); c && c->OverlapPoint(world_point)) hits.push_back(c);
  return hits;
}

void Step(Runtime&, float dt) {
  if (dt <= 0) return;
  auto bodies = World().bodies;  // a script may add or remove bodies while we move them
  for (auto& ref : bodies) {
    // The copied list may be out of date by now, hence the checks on each turn: a body disabled
    // during the loop is skipped, and one enabled during it first moves in the next Step.
    Rigidbody2D* body = ref.get();
    if (!body || !body->isActiveAndEnabled() || !body->simulated || body->bodyType == BodyType::Static) continue;
    // Velocity changes before the position uses it. From rest with gravityScale 1 and dt 0.1,
    // velocity.y becomes -0.981 and the body drops 0.0981 in this same step. Kinematic bodies skip
    // gravity but still move.
    if (body->bodyType == BodyType::Dynamic) body->velocity.y += kGravity * body->gravityScale * dt;
    GameObject* go = body->gameObject();
    Vec3 p = go->position();
    go->SetPosition({p.x + body->velocity.x * dt, p.y + body->velocity.y * dt, p.z});
  }
}

}  // namespace Physics2D
}  // namespace engine
