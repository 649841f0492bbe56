// The track path as a scene component: a Bézier path laid out in its object's space. Movement
// asks it for the point at a fraction of the track's length and for its first control point.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/bezier_path.h"

namespace engine {

class PathCreator final : public Component {
  TW_COMPONENT(PathCreator)
 public:
  /// The path in the object's local space (anchors relative to the object's position).
  BezierPath path;

  /// World point at fraction `t` (0..1) of the path's length: evenly spaced along the track.
  Vec3 PointAt(float t) const;
  /// Unit direction of travel at `t`, in the world.
  Vec3 TangentAt(float t) const;
  /// The first anchor in the world: where a new run starts.
  Vec3 FirstControlPoint() const;
  float Length() const { return path.Length(); }
};

}  // namespace engine
