#include "engine/physics/path_component.h"

#include "engine/core/game_object.h"

namespace engine {

// The object's position carries the path; its rotation and scale are not used by tracks.
Vec3 PathCreator::PointAt(float t) const { return path.PointAt(t) + gameObject()->position(); }
Vec3 PathCreator::TangentAt(float t) const { return path.TangentAt(t); }
Vec3 PathCreator::FirstControlPoint() const { return path.FirstControlPoint() + gameObject()->position(); }

}  // namespace engine
