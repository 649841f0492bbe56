/*
 * Runs particle effects: once per step, each running effect that has work left ages and moves its
 * particles, emits the ones now due, and then reports arrivals and performs its stop action. Hits
 * are only queued while particles move; listeners are called afterwards, so a script can stop,
 * clear or disable the effect without disturbing the particle loop. Emission, motion and delivery
 * share one state block, where `emitting` means new particles may still come and `playing` lasts
 * until the final one is gone or the effect is stopped.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/kept_refs.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/particle_collision.h"
#include "engine/physics/physics2d.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.f;

/// `v` turned by the Euler angles `degrees`: about z first, then x, then y.
Vec3 RotateEuler(Vec3 v, Vec3 degrees) {
  // The order matters: (1, 0, 0) turned by (90, 0, 90) becomes (0, 1, 0) after z and (0, 0, 1)
  // after x.
  if (degrees.z != 0) {
    float c = std::cos(degrees.z * kDegrees), s = std::sin(degrees.z * kDegrees);
    v = {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
  }
  if (degrees.x != 0) {
    float c = std::cos(degrees.x * kDegrees), s = std::sin(degrees.x * kDegrees);
    v = {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
  }
  if (degrees.y != 0) {
    float c = std::cos(degrees.y * kDegrees), s = std::sin(degrees.y * kDegrees);
    v = {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
  }
  return v;
}

// A zero vector becomes +z, so a blend of opposite directions that cancels out still yields a unit
// direction.
Vec3 Normalized(Vec3 v) {
  float l = v.Length();
  return l > 0 ? v * (1 / l) : Vec3{0, 0, 1};
}

/// Distance from `p` to the segment a–b.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = ab.Dot(ab);
  // When a and b coincide, t stays 0 and the result is the distance to that point, with no
  // division by zero.
  float t = len2 > 0 ? Clamp01((p - a).Dot(ab) / len2) : 0;
  return (a + ab * t - p).Length();
}

// A plane's pose read once per simulation step, so every particle is tested against the same one.
// The handle is what gets queued as an arrival, because the object may be gone by delivery.
struct PlaneNow {
  Handle object;
  Vec2 position;
  Vec2 normal;
};

}  // namespace

// ---- collision module ----------------------------------------------------------------------

void ParticleSystem::CollisionModule::SetPlane(std::size_t index, GameObject* plane) {
  // Slots skipped over by a larger index stay empty, and the simulation passes over them.
  // Assigning a slot also switches the module on.
  if (planes.size() <= index) planes.resize(index + 1);
  planes[index] = plane;
  enabled = true;
}

GameObject* ParticleSystem::CollisionModule::GetPlane(std::size_t index) const {
  return index < planes.size() ? planes[index].get() : nullptr;
}

// ---- control -------------------------------------------------------------------------------

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren) {
    PlaySelf();
    return;
  }
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  if (!withChildren) {
    StopSelf(behavior);
    return;
  }
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) ps->StopSelf(behavior);
}

void ParticleSystem::Clear(bool withChildren) {
  if (!withChildren) {
    state_->particles.clear();
    return;
  }
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) ps->state_->particles.clear();
}

// Does nothing while already emitting, so repeated calls neither restart nor reseed the effect.
// After a stop it starts again and keeps the particles still alive.
void ParticleSystem::PlaySelf() {
  State& s = *state_;
  if (!isActiveAndEnabled() || s.emitting) return;
  s.playing = s.emitting = s.played = true;
  s.stop_action_done = false;
  // Seeding comes before the delay is drawn, so a fixed seed repeats the delay as well as the
  // particles.
  s.rng.Seed(useAutoRandomSeed ? Runtime::Current().rng().NextU32() : randomSeed);
  // A delay is a negative clock: 0.5 seconds starts at -0.5, and EmitDue emits nothing for the
  // part before 0.
  s.time = -static_cast<double>(std::max(0.f, startDelay.Sample(s.rng)));
  s.rate_carry = 0;
  ResetCycle();
}

// Particles already out live on unless cleared, since Simulate works from the list and not from
// `playing`. `played` stays set, so the stop action still follows once the list is empty.
void ParticleSystem::StopSelf(StopBehavior behavior) {
  State& s = *state_;
  s.emitting = false;
  s.playing = false;
  if (behavior == StopBehavior::StopEmittingAndClear) s.particles.clear();
}

void ParticleSystem::ResetCycle() { state_->burst_cycles_done.assign(bursts.size(), 0); }

// Works without Play too: the particles are simulated, but no stop action follows because `played`
// is not set.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

bool ParticleSystem::isPlaying() const { return state_->playing; }
bool ParticleSystem::isEmitting() const { return state_->emitting; }
bool ParticleSystem::isStopped() const { return !state_->playing && state_->particles.empty(); }
int ParticleSystem::particleCount() const { return static_cast<int>(state_->particles.size()); }
float ParticleSystem::time() const { return static_cast<float>(state_->time); }

std::vector<Particle> ParticleSystem::GetParticles() const {
  std::vector<Particle> out;
  out.reserve(state_->particles.size());
  for (const Live& p : state_->particles) out.push_back(Describe(p));
  return out;
}

Particle ParticleSystem::Describe(const Live& p) const {
  float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1;
  Particle out;
  out.position = ToWorld(p.position);
  out.velocity = p.velocity;
  out.size = p.start_size * sizeOverLifetime.Evaluate(t);
  out.color = p.start_color * colorOverLifetime.Evaluate(t);
  out.rotation = p.rotation;
  out.remainingLifetime = std::max(0.f, p.lifetime - p.age);
  out.startLifetime = p.lifetime;
  return out;
}

Vec3 ParticleSystem::ToWorld(Vec3 sim) const {
  return simulationSpace == SimulationSpace::World ? sim : gameObject()->TransformPoint(sim);
}

Vec3 ParticleSystem::ToSimulation(Vec3 world) const {
  return simulationSpace == SimulationSpace::World ? world : gameObject()->InverseTransformPoint(world);
}

// ---- emission ------------------------------------------------------------------------------

void ParticleSystem::EmitOne() {
  State& s = *state_;
  // At the limit new particles are dropped, not postponed.
  if (static_cast<int>(s.particles.size()) >= maxParticles) return;
  Rng& r = s.rng;
  Vec3 p = shape.position;
  Vec3 dir{0, 0, 1};
  if (shape.enabled) {
    Vec3 local;
    switch (shape.type) {
      case EmissionShape::Cone:
      case EmissionShape::Circle: {
        float inner = 1 - Clamp01(shape.radiusThickness);
        float u = r.Value();
        float phi = r.Range(0.f, 2 * kPi);
        // The square root spreads particles evenly by area: with radius 2 and thickness 1, u =
        // 0.25 gives rho = 1, as a quarter of the disc lies within half its radius. Thickness 0
        // puts them all on the rim.
        float rho = shape.radius * std::sqrt(inner * inner + (1 - inner * inner) * u);
        local = {rho * std::cos(phi), rho * std::sin(phi), 0};
        if (shape.type == EmissionShape::Cone) {
          // The tilt grows from 0 at the centre to the full angle at the rim: an angle of 30 gives
          // 15 degrees halfway out.
          float tilt = shape.angle * kDegrees * (shape.radius > 0 ? rho / shape.radius : 0);
          dir = {std::cos(phi) * std::sin(tilt), std::sin(phi) * std::sin(tilt), std::cos(tilt)};
        } else {
          dir = {std::cos(phi), std::sin(phi), 0};
        }
        break;
      }
      case EmissionShape::Box:
        local = {(r.Value() - 0.5f) * shape.boxSize.x, (r.Value() - 0.5f) * shape.boxSize.y,
                 (r.Value() - 0.5f) * shape.boxSize.z};
        break;
    }
    if (shape.randomDirectionAmount > 0) {
      // An even z and an even angle around it give directions spread evenly over the sphere; the
      // clamp keeps rounding from sending a negative number to the square root.
      float z = r.Range(-1.f, 1.f), a = r.Range(0.f, 2 * kPi), rr = std::sqrt(std::max(0.f, 1 - z * z));
      Vec3 any{rr * std::cos(a), rr * std::sin(a), z};
      float k = Clamp01(shape.randomDirectionAmount);
      dir = Normalized(dir * (1 - k) + any * k);
    }
    p = RotateEuler(local, shape.rotation) + shape.position;
    dir = RotateEuler(dir, shape.rotation);
  }
  Live l;
  // With a fixed seed the order of these draws decides the look, so reordering them changes
  // existing effects.
  float speed = startSpeed.Sample(r);
  // World particles take the object's pose at birth and then ignore its movement; local ones stay
  // in its frame and follow it through ToWorld.
  if (simulationSpace == SimulationSpace::World) {
    GameObject* go = gameObject();
    l.position = go->TransformPoint(p);
    Vec2 turned = Vec2{dir.x, dir.y}.Rotated(go->rotation());
    l.velocity = Vec3{turned.x, turned.y, dir.z} * speed;
  } else {
    l.position = p;
    l.velocity = dir * speed;
  }
  // The tiny minimum keeps every lifetime above zero.
  l.lifetime = std::max(1e-4f, startLifetime.Sample(r));
  l.start_size = startSize.Sample(r);
  l.start_color = startColor.Sample(r);
  l.rotation = startRotation.Sample(r);
  s.particles.push_back(l);
}

void ParticleSystem::EmitDue(double from, double to) {
  State& s = *state_;
  // The burst list may have changed size since Play; counts already reached are kept.
  if (s.burst_cycles_done.size() != bursts.size()) s.burst_cycles_done.resize(bursts.size(), 0);
  const double cycle = duration;
  // Splits the step at cycle ends. With a looping duration of 1, a step from 0.9 to 1.2 emits for
  // 0.9 to 1.0, then for 0 to 0.2, and leaves the clock at 0.2.
  for (int wraps = 0;; ++wraps) {
    double start = std::max(from, 0.0);
    double end = std::min(to, cycle);
    if (end > start && emissionEnabled) {
      // The fraction is carried over so low rates are not lost: rate 10 over 0.25 seconds gives
      // 2.5, so 2 particles now and 0.5 kept.
      s.rate_carry += static_cast<float>(rateOverTime * (end - start));
      int n = static_cast<int>(std::floor(s.rate_carry));
      s.rate_carry -= static_cast<float>(n);
      Emit(n);
      for (std::size_t i = 0; i < bursts.size(); ++i) {
        const Burst& b = bursts[i];
        int& done = s.burst_cycles_done[i];
        while (done < std::max(1, b.cycles)) {
          // Time 0.5 and interval 0.25 put the repeats at 0.5, 0.75, 1.0. The end of the step is
          // exclusive, so a repeat falling exactly on it waits for the next step; the counter
          // prevents firing twice.
          double at = b.time + static_cast<double>(done) * b.interval;
          if (at >= end || at > cycle) break;
          // Counted before the chance is rolled, so a failed roll uses up this repeat and is not
          // tried again.
          ++done;
          if (b.probability < 1 && s.rng.Value() > b.probability) continue;
          Emit(static_cast<int>(std::lround(b.count.Sample(s.rng))));
        }
      }
    }
    if (to < cycle) {
      s.time = to;
      return;
    }
    // The cycle is over: a looping effect starts the next one, any other stops emitting.
    if (!loop || cycle <= 0 || wraps > 1000) {
      // Also reached with a duration of zero or less, which subtraction could never use up, and
      // after more than 1000 cycles in one step.
      s.time = std::max(0.0, cycle);
      s.emitting = false;
      return;
    }
    to -= cycle;
    from = 0;
    ResetCycle();
  }
}

// ---- simulation ----------------------------------------------------------------------------

void ParticleSystem::Simulate(float dt) {
  State& s = *state_;
  GameObject* go = gameObject();
  if (!go) return;
  dt = std::max(0.f, dt);
  // Most effects wait, stopped and empty, for their next Play: nothing moves, nothing arrives.
  if (!s.emitting && s.particles.empty()) {
    s.playing = false;
    return;
  }

  std::vector<PlaneNow> planes;
  if (collision.enabled)
    for (auto& ref : collision.planes)
      if (GameObject* g = ref.get(); g && g->activeInHierarchy())
        planes.push_back({g->handle(), g->position().xy(), g->up()});
  // Homing aims at the first plane that still exists, even when the collision module is off.
  GameObject* target = nullptr;
  if (homingStrength > 0)
    for (auto& ref : collision.planes)
      if ((target = ref.get())) break;

  Vec3 gravity{0, Physics2D::kGravity * gravityModifier, 0};
  // Local velocities are in the object's frame, so gravity is turned back by its rotation to keep
  // pulling down in the world.
  if (simulationSpace == SimulationSpace::Local) {
    Vec2 g = gravity.xy().Rotated(-go->rotation());
    gravity = {g.x, g.y, 0};
  }
  Vec3 target_sim = target ? ToSimulation(target->position()) : Vec3{};
  // The exponential makes steering independent of the frame rate: strength 2 over 0.5 seconds
  // gives 0.63, and two steps of 0.25 add up to the same.
  float steer = homingStrength > 0 ? 1 - std::exp(-homingStrength * dt) : 0;

  std::size_t keep = 0;
  for (std::size_t i = 0; i < s.particles.size(); ++i) {
    Live& p = s.particles[i];  // moved where it is; one that dies is left behind and overwritten
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    if (dt > 0) {
      p.velocity += gravity * dt;
      if (target) {
        Vec2 to = target_sim.xy() - p.position.xy();
        float dist = to.Length();
        if (dist > 1e-6f) {
          float remaining = std::max(p.lifetime - p.age, dt);
          // Fast enough to arrive before the particle dies: 6 units with 2 seconds left needs at
          // least 3 per second. A faster particle keeps its speed.
          float speed = std::max(p.velocity.xy().Length(), dist / remaining);
          Vec2 desired = to * (speed / dist);
          Vec2 v = p.velocity.xy() + (desired - p.velocity.xy()) * steer;
          p.velocity = {v.x, v.y, p.velocity.z * (1 - steer)};
        }
      }
      Vec3 before = ToWorld(p.position);
      p.position += p.velocity * dt;
      if (!planes.empty()) {
        Vec2 a = before.xy(), b = ToWorld(p.position).xy();
        const PlaneNow* hit = nullptr;
        for (const PlaneNow& plane : planes) {
          float da = (a - plane.position).Dot(plane.normal), db = (b - plane.position).Dot(plane.normal);
          // The line counts as endless and can be crossed from either side; a particle starting
          // exactly on it has not crossed.
          bool crossed = collision.crossing && ((da > 0 && db <= 0) || (da < 0 && db >= 0));
          // Measured against the whole path of this step, so a fast particle cannot skip over the
          // circle.
          bool near = collision.radius > 0 && SegmentDistance(plane.position, a, b) <= collision.radius;
          if (crossed || near) {
            hit = &plane;
            // The first match in list order wins, so a particle arrives at one plane at most.
            break;
          }
        }
        if (hit) {
          s.arrivals.push_back(hit->object);
          continue;  // the particle dies where it arrived
        }
      }
    }
    if (keep != i) s.particles[keep] = p;
    ++keep;
  }
  s.particles.resize(keep);

  // Emitting after the move means new particles are shown at their birth position and first age in
  // the next step.
  if (s.emitting && dt > 0) EmitDue(s.time, s.time + dt);
  if (!s.emitting && s.particles.empty()) s.playing = false;
}

void ParticleSystem::DeliverEvents() {
  State& s = *state_;
  GameObject* self = gameObject();
  if (!s.arrivals.empty()) {
    std::vector<Handle> arrivals;
    // Taken out first because a listener may disable this effect, which clears the queue while it
    // would be walked.
    arrivals.swap(s.arrivals);
    for (Handle h : arrivals) {
      if (self->destroyPending()) break;  // the effect is going away: nothing more arrives
      auto* plane = dynamic_cast<GameObject*>(LookupObject(h));
      if (!plane || !plane->activeInHierarchy()) continue;
      // Collected before any call, since a listener may add or remove components; a reference
      // whose component has gone is skipped.
      std::vector<Ref<Component>> listeners;
      for (auto& c : plane->components())
        if (dynamic_cast<ParticleCollisionListener*>(c.get())) listeners.emplace_back(c.get());
      for (auto& ref : listeners) {
        if (self->destroyPending()) break;
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // A failing listener is logged, and the remaining ones still hear of the arrival.
        try {
          dynamic_cast<ParticleCollisionListener*>(c)->OnParticleCollision(*self);
        } catch (const std::exception& e) {
          Log(std::string("OnParticleCollision of ") + c->TypeName() + " on " + c->objectName() + " failed: " + e.what());
        } catch (...) {
          Log(std::string("OnParticleCollision of ") + c->TypeName() + " on " + c->objectName() + " failed");
        }
      }
    }
  }
  // Runs once per Play, after the last arrivals are delivered. If a listener has just called Play
  // again, `emitting` is set and the action waits.
  if (s.played && !s.emitting && s.particles.empty() && !s.stop_action_done) {
    s.playing = false;
    s.stop_action_done = true;
    if (stopAction == StopAction::Destroy)
      Destroy(self);
    else if (stopAction == StopAction::Disable)
      self->SetActive(false);
  }
}

// A played effect with its stop action outstanding is not waiting, even when empty; otherwise the
// step would skip it and the action would not run.
bool ParticleSystem::Waiting() const {
  const State& s = *state_;
  return !s.emitting && s.particles.empty() && s.arrivals.empty() && (!s.played || s.stop_action_done);
}

// ---- lifecycle -----------------------------------------------------------------------------

void ParticleSystem::OnEnable() {
  AddDrawable(Drawables().particles, this);
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  RemoveDrawable(Drawables().particles, static_cast<const ParticleSystem*>(this));
  State& s = *state_;
  // Clearing `played` means that disabling an effect does not lead to its stop action later.
  s.playing = s.emitting = s.played = false;
  s.particles.clear();
  s.arrivals.clear();
}

void StepParticleSystems(Runtime& runtime) {
  const Time& t = runtime.time();
  // The walk is kept while nothing in the scenes changes; a delivery that enables or disables
  // effects sends the rest of the walk back to looking each up.
  struct ParticleWalk {
    KeptRefs<ParticleSystem> walk;
  };
  runtime.Statics<ParticleWalk>().walk.ForEachRunning(Drawables().particles, [&](ParticleSystem& ps) {
    if (ps.Waiting()) {
      ps.state_->playing = false;
      return;
    }
    // Effects on unscaled time keep moving when game time is slowed or stopped.
    ps.Simulate(static_cast<float>(ps.useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime));
    ps.DeliverEvents();
  });
}

}  // namespace engine
