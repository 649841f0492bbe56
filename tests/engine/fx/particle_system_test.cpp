/*
 * Emits particles from effects, runs frames of 1/60 s and checks how many live, where they are and
 * what a receiver heard. Tests either register a template, instantiate it and set its collision
 * plane before the first frame, or build an effect with MakeEffect and start it by Play, by Emit
 * or on waking. A Receiver on the plane object notes each arrival, which ties collision, particle
 * removal and the effect's own end together. The last test compares whole runs made from equal and
 * from different seeds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/test_support.h"
#include "engine/fx/particle_collision.h"
#include "engine/fx/particle_system.h"

namespace engine::test {
namespace {

/// A counter's receiver: notes the name of every effect whose particle reaches it, and whether
/// that effect was still whole (not being destroyed) when it arrived.
class Receiver : public Component, public ParticleCollisionListener {
  TW_COMPONENT(Receiver)
 public:
  std::vector<std::string> heard;
  int arrivals_from_dying_effects = 0;
  bool destroy_effect_on_arrival = false;
  // The pending check comes before this call's own Destroy, so the count covers only effects that
  // were already going when the particle arrived.
  void OnParticleCollision(GameObject& effect) override {
    heard.push_back(effect.name());
    if (effect.destroyPending()) ++arrivals_from_dying_effects;
    if (destroy_effect_on_arrival) Destroy(&effect);
  }
};

/// An effect that shoots `count` particles straight up at once, then ends and destroys itself.
void UpwardBurst(ParticleSystem& ps, int count, MinMax speed) {
  ps.loop = false;
  ps.duration = 0.5f;
  ps.rateOverTime = 0;
  ps.bursts = {{0, MinMax(static_cast<float>(count))}};
  ps.startSpeed = speed;
  ps.startLifetime = 3;
  // With no angle and no radius every particle leaves from one point along one axis, so without
  // homing its speed alone decides when it arrives.
  ps.shape.angle = 0;
  ps.shape.radius = 0;
  ps.shape.rotation = {-90, 0, 0};  // the cone's axis turned from +z to up
  ps.simulationSpace = SimulationSpace::World;
  ps.stopAction = StopAction::Destroy;
}

/// An effect made in code: set up while its object is inactive (as a template would be), so
/// that playOnAwake sees the settings.
ParticleSystem* MakeEffect(const char* name, const std::function<void(ParticleSystem&)>& setup) {
  GameObject* g = GameObject::Create(name);
  g->SetActive(false);
  auto* ps = g->AddComponent<ParticleSystem>();
  setup(*ps);
  g->SetActive(true);
  return ps;
}

class Particles : public EngineTest {
 protected:
  GameObject* Plane(const char* name, Vec2 at) {
    GameObject* g = GameObject::Create(name);
    g->SetPosition({at.x, at.y, 0});
    receiver = g->AddComponent<Receiver>();
    return g;
  }
  void RegisterEffect(const std::string& path, std::function<void(ParticleSystem&)> setup) {
    runtime.resources().RegisterTemplate(path, [setup](GameObject& root) { setup(*root.AddComponent<ParticleSystem>()); });
  }
  Receiver* receiver = nullptr;
};

TEST_F(Particles, EveryArrivingParticleIsHeardOnceAndTheCloneDestroysItselfAfterTheLast) {
  GameObject* plane = Plane("particle_money_collision", {0, 2});
  RegisterEffect("Particle_Money_Display", [](ParticleSystem& ps) { UpwardBurst(ps, 6, MinMax(2, 5)); });
  GameObject* effect = Instantiate("Particle_Money_Display", Vec3{0, 0, 0});
  ASSERT_NE(effect, nullptr);
  effect->GetComponent<ParticleSystem>()->collision.SetPlane(0, plane);
  Ref<GameObject> alive(effect);

  // Speeds of 2 to 5 units/s over 2 units: the particles arrive over several frames, the last
  // within a second.
  std::vector<std::size_t> heard_by_frame;
  // The fastest possible particle, at 5 units/s, needs 0.4 s or 24 frames for the 2 units; the
  // slowest, at 2, needs 60. Hence more than 20 empty frames are expected and 90 are enough.
  for (int f = 0; f < 90; ++f) {
    Frames(1);
    heard_by_frame.push_back(receiver->heard.size());
  }
  EXPECT_EQ(receiver->heard.size(), 6u);
  for (const std::string& name : receiver->heard) EXPECT_EQ(name, "Particle_Money_Display(Clone)");
  EXPECT_EQ(receiver->arrivals_from_dying_effects, 0) << "the effect lives until its last particle is gone";
  EXPECT_GT(std::count(heard_by_frame.begin(), heard_by_frame.end(), 0u), 20) << "no particle arrives at once";
  // 90 frames are 1.5 s, half the particles' 3 s lifetime. The clone can be gone by now only
  // because an arriving particle is removed at the plane; one that flew on would keep it alive.
  EXPECT_FALSE(alive) << "stop action destroy removes the finished clone";
  EXPECT_EQ(GameObject::Find("Particle_Money_Display(Clone)"), nullptr);
}

TEST_F(Particles, AReceiverThatDestroysTheEffectHearsItOnceEvenWhenParticlesArriveTogether) {
  GameObject* plane = Plane("particle_money_collision", {0, 2});
  receiver->destroy_effect_on_arrival = true;
  RegisterEffect("Particle_Money_Display", [](ParticleSystem& ps) { UpwardBurst(ps, 8, MinMax(4)); });
  GameObject* effect = Instantiate("Particle_Money_Display", Vec3{0, 0, 0});
  effect->GetComponent<ParticleSystem>()->collision.SetPlane(0, plane);
  // All 8 fly at 4 units/s and reach the plane together after 0.5 s. The first call destroys the
  // effect, and the other 7 must then be dropped although they arrive in the same frame.
  Frames(60);
  EXPECT_EQ(receiver->heard.size(), 1u) << "the counter refreshes once per money effect";
}

TEST_F(Particles, ArrivalByRadiusAndHomingBringsEveryParticleToAnOffAxisTarget) {
  GameObject* target = Plane("display_level", {1.5f, 2.5f});
  RegisterEffect("Particle_Level", [](ParticleSystem& ps) {
    UpwardBurst(ps, 5, MinMax(1, 3));
    ps.startLifetime = 1.5f;
    ps.collision.crossing = false;  // only the target itself
    ps.collision.radius = 0.2f;
    ps.homingStrength = 6;
  });
  // The target stands 2.5 units to the side of particles shot straight up. Without homing they
  // could not come within the 0.2 radius, and their 1.5 s are over after 90 of the 100 frames.
  GameObject* effect = Instantiate("Particle_Level", Vec3{-1, -2, 0});
  effect->GetComponent<ParticleSystem>()->collision.SetPlane(0, target);
  Frames(100);
  EXPECT_EQ(receiver->heard.size(), 5u) << "homing particles arrive before their life ends";
}

TEST_F(Particles, APlaneObjectThatIsInactiveStopsNothing) {
  GameObject* plane = Plane("particle_money_collision", {0, 1});
  plane->SetActive(false);
  RegisterEffect("Fx", [](ParticleSystem& ps) { UpwardBurst(ps, 3, MinMax(4)); });
  GameObject* effect = Instantiate("Fx", Vec3{0, 0, 0});
  auto* ps = effect->GetComponent<ParticleSystem>();
  ps->collision.SetPlane(0, plane);
  Frames(30);
  EXPECT_TRUE(receiver->heard.empty());
  ASSERT_EQ(ps->particleCount(), 3);
  EXPECT_GT(ps->GetParticles()[0].position.y, 1.5f) << "they flew through";
}

TEST_F(Particles, MaximumCountShapePositionAndRotationShapeTheEmission) {
  struct Case {
    Vec3 rotation;
    Vec3 direction;
  };
  // The last case fixes the order of turns: x first makes the axis point up, and a turn about y
  // then leaves it there. With y first the axis would end up at (0.5, 0.87, 0).
  const Case cases[] = {
      {{-90, 0, 0}, {0, 1, 0}},  {{90, 0, 0}, {0, -1, 0}},          {{0, 90, 0}, {1, 0, 0}},
      {{0, -90, 0}, {-1, 0, 0}}, {{-45, 0, 0}, {0, 0.7071f, 0.7071f}}, {{-90, 30, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = MakeEffect("fx", [&](ParticleSystem& e) {
      e.playOnAwake = false;
      e.maxParticles = 4;
      e.startSpeed = 2;
      e.shape.angle = 0;
      e.shape.radius = 0;
      e.shape.position = {0.5f, -0.25f, 0};
      e.shape.rotation = c.rotation;
      e.simulationSpace = SimulationSpace::World;
    });
    ps->gameObject()->SetPosition({1, 1, 0});
    ps->Emit(30);
    auto parts = ps->GetParticles();
    ASSERT_EQ(parts.size(), 4u) << "no more than the maximum count";
    const Particle& p = parts[0];
    // The shape's position is added to the object's: 1 + 0.5 and 1 - 0.25. The shape's rotation
    // turns only the direction, not this offset.
    EXPECT_NEAR(p.position.x, 1.5f, 1e-5f);
    EXPECT_NEAR(p.position.y, 0.75f, 1e-5f);
    EXPECT_NEAR(p.velocity.x, 2 * c.direction.x, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 2 * c.direction.y, 1e-4f);
    EXPECT_NEAR(p.velocity.z, 2 * c.direction.z, 1e-4f);
  }
}

TEST_F(Particles, SizeAndColourFollowTheLifetimeForThePopup) {
  ParticleSystem* ps = MakeEffect("fx", [](ParticleSystem& e) {
    e.playOnAwake = false;
    e.startLifetime = 1;
    e.startSpeed = 0;
    e.startSize = 0.4f;
    e.startColor = Color{1, 0.8f, 0, 1};
    e.sizeOverLifetime.keys = {{0, 1}, {1, 0}};
    e.colorOverLifetime.keys = {{0, Color::White()}, {1, Color{1, 1, 1, 0}}};
  });
  ps->Emit(1);
  Frames(30);  // half its life
  auto parts = ps->GetParticles();
  ASSERT_EQ(parts.size(), 1u);
  // Values over the lifetime multiply the start values: size 0.4 × 0.5, alpha 1 × 0.5 and green
  // 0.8 × 1.
  EXPECT_NEAR(parts[0].size, 0.2f, 1e-3f);
  EXPECT_NEAR(parts[0].color.a, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(parts[0].color.g, 0.8f);
  EXPECT_NEAR(parts[0].remainingLifetime, 0.5f, 1e-3f);
  Frames(31);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, RateLoopingStopAndClear) {
  ParticleSystem* ps = MakeEffect("rain", [](ParticleSystem& e) {
    e.playOnAwake = false;
    e.rateOverTime = 30;
    e.duration = 1;
    e.loop = true;
    e.startLifetime = 10;
    e.startSpeed = 0;
  });
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  Frames(120);
  EXPECT_EQ(ps->particleCount(), 60) << "30 a second over two looping cycles";
  EXPECT_TRUE(ps->isPlaying());
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  Frames(10);
  EXPECT_EQ(ps->particleCount(), 60) << "stopping leaves the live particles to finish";
  ps->Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, BurstsFireAtTheirTimesAfterTheStartDelay) {
  ParticleSystem* ps = MakeEffect("Particle_Screws_Circle(Clone)", [](ParticleSystem& e) {
    e.loop = false;
    e.duration = 0.6f;
    e.rateOverTime = 0;
    e.startDelay = 0.5f;
    e.startLifetime = 5;
    // With the 0.5 s delay the bursts fall at 0.605, 0.805 and 1.005 s, which is 36.3, 48.3 and
    // 60.3 frames, so each shows up in the next whole frame. A time of 0.1 would land on a frame
    // edge and leave the result to rounding.
    e.bursts = {{0.105f, MinMax(3), 3, 0.2f}};  // at 0.105, 0.305 and 0.505 s of the cycle
  });
  std::vector<int> counts;
  for (int f = 0; f < 70; ++f) {
    Frames(1);
    counts.push_back(ps->particleCount());
  }
  // Cycle time = game time - 0.5 s: the bursts come in frames 37, 49 and 61.
  EXPECT_EQ(counts[35], 0);
  EXPECT_EQ(counts[36], 3);
  EXPECT_EQ(counts[47], 3);
  EXPECT_EQ(counts[48], 6);
  EXPECT_EQ(counts[59], 6);
  EXPECT_EQ(counts[60], 9);
  EXPECT_EQ(counts[69], 9);
  // Running out by itself differs from Stop: here the system still counts as playing while
  // particles live, whereas Stop ends isPlaying at once.
  EXPECT_TRUE(ps->isPlaying()) << "finished emitting, particles still alive";
  EXPECT_FALSE(ps->isEmitting());
}

TEST_F(Particles, LocalParticlesFollowTheEffectWorldParticlesStayWhereTheyWere) {
  for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
    ParticleSystem* ps = MakeEffect("turbo_flames", [&](ParticleSystem& e) {
      e.playOnAwake = false;
      e.startSpeed = 0;
      e.shape.enabled = false;
      e.simulationSpace = space;
    });
    ps->Emit(1);
    ps->gameObject()->SetPosition({1, -2, 0});
    // Positions are read in world terms: the local particle at the effect's origin comes out at
    // (1, -2), the world one stays at (0, 0). No frame runs in between.
    Vec3 p = ps->GetParticles().at(0).position;
    bool local = space == SimulationSpace::Local;
    EXPECT_FLOAT_EQ(p.x, local ? 1.f : 0.f);
    EXPECT_FLOAT_EQ(p.y, local ? -2.f : 0.f);
  }
}

TEST_F(Particles, GameTimeFreezesEffectsUnlessTheyUseRealTime) {
  for (bool unscaled : {false, true}) {
    ParticleSystem* ps = MakeEffect("fx", [&](ParticleSystem& e) {
      e.playOnAwake = false;
      e.useUnscaledTime = unscaled;
      e.startSpeed = 0;
      e.startLifetime = 0.5f;
    });
    ps->Emit(1);
    runtime.time().timeScale = 0;
    Frames(60);
    runtime.time().timeScale = 1;
    EXPECT_EQ(ps->particleCount(), unscaled ? 0 : 1) << (unscaled ? "real time" : "game time");
  }
}

// Each call has a Runtime of its own, so no random state carries over between runs. The seed is
// set before the effect exists, so its first draw already depends on it. The particles are
// returned by value because the runtime ends with the function.
std::vector<Particle> RainAfterAWhile(std::uint64_t seed) {
  Runtime runtime;
  runtime.rng().Seed(seed);
  HeadlessLoop loop(runtime);
  ParticleSystem* ps = MakeEffect("Particle_Meteorology_Rain", [](ParticleSystem& e) {
    e.shape.type = EmissionShape::Box;
    e.shape.boxSize = {3.6f, 0.2f, 0};
    e.shape.randomDirectionAmount = 0.2f;
    e.startSpeed = MinMax(1, 3);
    e.startSize = MinMax(0.05f, 0.1f);
    e.startColor = MinMaxColor(Color::White(), Color{0.6f, 0.7f, 1, 0.8f});
    e.gravityModifier = 0.3f;
    e.rateOverTime = 40;
    e.bursts = {{0.2f, MinMax(3, 9), 3, 0.1f, 0.5f}};
  });
  loop.RunFrames(40);
  return ps->GetParticles();
}

// Equality is exact, without a tolerance; velocity and lifetime are left out. The size check also
// keeps the loop from indexing past b.
bool Same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i].position == b[i].position) || a[i].size != b[i].size || !(a[i].color == b[i].color)) return false;
  return true;
}

TEST(ParticlesDeterminism, TheSameSeedGivesTheSameParticles) {
  auto first = RainAfterAWhile(7);
  auto again = RainAfterAWhile(7);
  auto other = RainAfterAWhile(8);
  // Two empty results would also be equal, so a real number of particles is required first.
  ASSERT_GT(first.size(), 10u);
  EXPECT_TRUE(Same(first, again));
  EXPECT_FALSE(Same(first, other));
}

}  // namespace
}  // namespace engine::test
