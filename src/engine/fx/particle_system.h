// ParticleSystem: an effect of many short-lived particles (money flying to the counter, smashed
// insects, rain). Settings follow the usual modules: main (duration, loop, start values,
// gravity, space, maximum count), emission (rate and bursts), shape (cone, circle or box with
// its own position and rotation), size and colour over lifetime, renderer (a sprite per particle
// or a round dot) and collision with plane objects.
//
// Particles live in 3D: the emission shape can be tilted about x and y, and what the camera
// shows is their x and y. Axes as the world's: x right, y up, z away from the camera; the shape's
// rotation (x, y, z degrees) is applied z first, then x, then y, and with rotation (0, 0, 0) a
// cone or box emits along +z (tilt x by -90 to emit upward on the screen).
//
// Collision: a particle that crosses a plane object (the line through it along its right
// direction, the plane's normal being its up direction) or comes within `collision.radius` of it
// dies there, and every enabled ParticleCollisionListener on the plane's object hears it, once per
// particle. Once the effect's object is being destroyed (as the money counter does on the first
// arrival), it delivers nothing more.
//
// Clocks: game time (frozen at time scale 0) unless `useUnscaledTime`. Randomness: each Play
// draws one seed from the process's generator (or uses `randomSeed`), so the same process seed
// gives the same particles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/fx/curves.h"
#include "engine/platform/rng.h"
#include "engine/render/material.h"
#include "engine/render/transient.h"

namespace engine {

class Runtime;

enum class SimulationSpace { Local, World };
enum class EmissionShape { Cone, Circle, Box };
/// What an effect does once it has finished and its last particle is gone.
enum class StopAction { None, Disable, Destroy };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

/// `count` particles at `time` seconds of the effect's cycle, repeated `cycles` times every
/// `interval` seconds, each with chance `probability`.
struct Burst {
  float time = 0;
  MinMax count{10};
  int cycles = 1;
  float interval = 0.01f;
  float probability = 1;
};

/// One particle as the effect shows it now.
struct Particle {
  Vec3 position;             ///< world units, in the world (whatever the simulation space)
  Vec3 velocity;             ///< units per second, in the simulation space
  float size = 1;            ///< current size in world units (start size × size over lifetime)
  Color color;               ///< current colour (start colour × colour over lifetime)
  float rotation = 0;        ///< degrees
  float remainingLifetime = 0;
  float startLifetime = 0;
};

class ParticleSystem final : public Component {
  TW_COMPONENT(ParticleSystem)
 public:
  // ---- main ---------------------------------------------------------------------------------
  float duration = 5;          ///< seconds of one emission cycle
  bool loop = true;
  bool playOnAwake = true;     ///< plays each time it becomes enabled and active
  MinMax startDelay{0};        ///< seconds before the first cycle
  MinMax startLifetime{5};     ///< seconds
  MinMax startSpeed{5};        ///< units per second along the shape's direction
  MinMax startSize{1};         ///< world units
  MinMaxColor startColor;
  MinMax startRotation{0};     ///< degrees
  float gravityModifier = 0;   ///< × 9.81 units/s² downward
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;     ///< emission stops while this many are alive
  StopAction stopAction = StopAction::None;
  bool useUnscaledTime = false;
  bool useAutoRandomSeed = true;
  std::uint32_t randomSeed = 0;  ///< used when useAutoRandomSeed is false

  // ---- emission -----------------------------------------------------------------------------
  bool emissionEnabled = true;
  float rateOverTime = 10;     ///< particles per second
  std::vector<Burst> bursts;

  // ---- shape --------------------------------------------------------------------------------
  struct ShapeModule {
    bool enabled = true;       ///< off: every particle starts at the shape position, along +z
    EmissionShape type = EmissionShape::Cone;
    float angle = 25;          ///< cone: degrees between the axis and the edge directions
    float radius = 1;          ///< cone and circle
    float radiusThickness = 1; ///< 1: the whole disc emits; 0: only its edge
    Vec3 boxSize{1, 1, 1};
    Vec3 position;             ///< offset of the shape in the effect's local space
    Vec3 rotation;             ///< x, y, z degrees (see the top of this file)
    float randomDirectionAmount = 0;  ///< 0: the shape's direction; 1: any direction
  } shape;

  // ---- over lifetime ------------------------------------------------------------------------
  Curve sizeOverLifetime;      ///< multiplier over 0..1 of the particle's life
  Gradient colorOverLifetime;  ///< multiplied into the start colour

  // ---- renderer -----------------------------------------------------------------------------
  std::string sprite;          ///< picture of each particle; "" draws round dots
  Material material = Material::Default();
  int sortingOrder = 0;

  // ---- collision ----------------------------------------------------------------------------
  struct CollisionModule {
    bool enabled = false;
    std::vector<Ref<GameObject>> planes;
    float radius = 0;          ///< also arrive within this distance of a plane object (0: off)
    bool crossing = true;      ///< arrive when crossing a plane's line
    /// Sets plane `index` (0: the first), growing the list as needed, and turns collision on.
    void SetPlane(std::size_t index, GameObject* plane);
    GameObject* GetPlane(std::size_t index) const;
  } collision;
  /// Steering of live particles toward the first plane object (per second; 0: none). Steered
  /// particles speed up as needed to arrive before their life ends.
  float homingStrength = 0;

  // ---- control ------------------------------------------------------------------------------
  /// Starts emitting (from the start of a cycle); nothing when already emitting or when the
  /// object is not active. With `withChildren`, the effects of the children too.
  void Play(bool withChildren = true);
  /// Stops emitting; the live particles finish their lives, or vanish with StopEmittingAndClear.
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  /// Removes every live particle.
  void Clear(bool withChildren = true);
  /// Emits `count` particles now (up to maxParticles), whether or not it plays.
  void Emit(int count);

  /// Playing: emitting, or finished emitting with particles still alive. Stop ends it at once.
  bool isPlaying() const;
  bool isEmitting() const;
  /// Not playing and no particle left.
  bool isStopped() const;
  int particleCount() const;
  /// Seconds into the current cycle (negative during the start delay).
  float time() const;
  /// The live particles, oldest first.
  std::vector<Particle> GetParticles() const;

  /// Advances the effect by `dt` seconds (the frame step does this; tests may call it).
  void Simulate(float dt);
  /// Sends the arrivals of the last Simulate to the plane objects, does the stop action when
  /// due. Called by the frame step after Simulate.
  void DeliverEvents();

  std::uint64_t creationOrder() const { return order_.value(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Live {
    Vec3 position;  // simulation space
    Vec3 velocity;  // simulation space
    float start_size = 1;
    Color start_color;
    float rotation = 0;
    float age = 0;
    float lifetime = 1;
  };
  struct State {
    bool playing = false;
    bool emitting = false;
    bool played = false;       // played since enabled: the stop action may run once it ends
    bool stop_action_done = false;
    double time = 0;           // seconds into the cycle
    float rate_carry = 0;      // fraction of a particle owed by the rate
    std::vector<int> burst_cycles_done;
    std::vector<Live> particles;
    std::vector<Handle> arrivals;  // plane objects reached during the last Simulate
    Rng rng;
  };
  friend void StepParticleSystems(Runtime& runtime);
  /// Stopped and empty, with nothing to deliver and no stop action due: its step would only
  /// note that it is not playing.
  bool Waiting() const;
  void PlaySelf();
  void StopSelf(StopBehavior behavior);
  void ResetCycle();
  void EmitOne();
  void EmitDue(double from, double to);
  Vec3 ToWorld(Vec3 sim) const;
  Vec3 ToSimulation(Vec3 world) const;
  Particle Describe(const Live& p) const;

  Transient<State> state_;
  CreationOrder order_;
};

/// The frame step of every enabled effect of the process (installed by the render module).
void StepParticleSystems(Runtime& runtime);

}  // namespace engine
