// World-space 2D collider shapes and the overlap tests behind IsTouching and pointer hits.
// Everything here is plain geometry: no allocation, no state, safe from any thread.
//
// Touching counts as overlapping: two shapes whose distance is 0 overlap, and a point on a shape's
// outline is inside it. Rounding in rotated shapes is absorbed by a tolerance of a few float
// ulps of the coordinates involved (about 1e-6 of a unit for objects near the origin), far below
// anything visible on screen.
#pragma once

#include <variant>

#include "engine/core/math.h"

namespace engine {

/// A rectangle turned about its centre. `half_size` is half the width and height before turning.
struct OrientedBox {
  Vec2 center;
  Vec2 half_size{0.5f, 0.5f};
  float rotation_degrees = 0;  // counter-clockwise
};

struct Circle {
  Vec2 center;
  float radius = 0.5f;
};

/// All points within `radius` of the segment from `a` to `b` (a stadium); a == b is a circle.
struct Capsule {
  Vec2 a, b;
  float radius = 0.5f;
};

using Shape = std::variant<OrientedBox, Circle, Capsule>;

/// True when the shapes share at least one point (touching outlines count).
bool Overlaps(const Shape& a, const Shape& b);

/// True when `point` lies inside the shape or on its outline (pointer hit test).
bool Contains(const Shape& shape, Vec2 point);

/// Gap between the shapes in world units; 0 when they overlap.
float ShapeDistance(const Shape& a, const Shape& b);

// ---- Building a world shape from a collider as it is authored on an object ----

enum class ColliderShapeKind { Box, Circle, Capsule };
/// Which way a capsule's round ends point, in the object's own axes.
enum class CapsuleDirection { Vertical, Horizontal };

/// A collider in its object's local space.
struct ColliderShapeDesc {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vec2 offset;                 // centre relative to the object's pivot, in local units
  Vec2 size{1, 1};             // box and capsule: full width and height, round ends included
  float radius = 0.5f;         // circle only
  CapsuleDirection direction = CapsuleDirection::Vertical;
};

/// Where an object stands in the world, as far as its 2D collider cares.
struct Pose2D {
  Vec2 position;
  Vec2 scale{1, 1};            // lossy (world) scale; a negative factor mirrors
  float rotation_degrees = 0;  // about z, counter-clockwise
};

/// The collider placed in the world: the offset is scaled, turned and added to the position.
/// A box scales each side by |scale|; a circle's radius scales by the larger of |scale.x| and
/// |scale.y|; a capsule scales its size like a box, its radius is half the scaled side across
/// its direction, and a capsule shorter than it is wide (vertical) becomes a circle.
Shape MakeWorldShape(const ColliderShapeDesc& collider, const Pose2D& pose);

}  // namespace engine
