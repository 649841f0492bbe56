/*
 * Drives whole engine frames and checks how pointer presses reach objects, when colliders touch,
 * how gravity moves a body and how a path component places its points. The pointer tests follow
 * one course: build objects, queue events in screen pixels, run frames so that the events are
 * handled, then compare the journal the objects wrote. The physics tests need no journal and use
 * the plain engine fixture, mostly asking for an answer right after placing the objects. The
 * longest of them compares the quick touching query with the exact shape test over thousands of
 * random placements.
 */
#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/physics/physics2d.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// The default screen maps 1080 × 1920 pixels onto 3.6 × 6.4 world units centred on the origin.
Vec2 ScreenOf(Vec2 world) { return {world.x / 6.4f * 1920 + 540, world.y / 6.4f * 1920 + 960}; }

class Pointer : public EngineTest {
 protected:
  // Shared by every Recorder that Make adds, so the entries of different objects stand in the
  // order they happened, each as "label.Event".
  std::vector<std::string> j;
  // The box is 1 × 1 around `at`, so a press hits it up to 0.5 units from the centre on either
  // axis.
  GameObject* Make(const char* name, Vec2 at, int layer = 0, float z = 0) {
    GameObject* g = GameObject::Create(name);
    g->SetPosition({at.x, at.y, z});
    g->set_layer(layer);
    g->AddComponent<BoxCollider2D>()->size = {1, 1};
    auto* r = g->AddComponent<Recorder>();
    r->journal = &j;
    r->label = name;
    return g;
  }
  // This only queues the event; nothing reaches an object until the test runs a frame.
  void Press(Vec2 world) { runtime.input().QueuePointer({PointerPhase::Down, 0, ScreenOf(world)}); }
  void MoveTo(Vec2 world) { runtime.input().QueuePointer({PointerPhase::Move, 0, ScreenOf(world)}); }
  void Release(Vec2 world) { runtime.input().QueuePointer({PointerPhase::Up, 0, ScreenOf(world)}); }
  // Despite its name this keeps the pointer entries, in their order, and drops only the lifecycle
  // ones. It must run before the journal is compared, as those entries would break the exact
  // lists.
  void Clear() { j.erase(std::remove_if(j.begin(), j.end(), [](auto& s) { return s.find(".Update") != s.npos || s.find(".Start") != s.npos || s.find(".Awake") != s.npos || s.find(".OnEnable") != s.npos; }), j.end()); }
};

// One Move is queued but two frames follow, and each gives a Drag, so dragging goes by frames and
// not by moves. The frames of the press and of the release add no Drag of their own.
TEST_F(Pointer, PressDragsEveryFrameAndReleasesWhereverThePointerIs) {
  Make("moto", {0, 0});
  Frames(1);
  Press({0.1f, 0.1f});
  Frames(1);
  MoveTo({1.5f, 2});
  Frames(2);
  Release({1.5f, 2});
  Frames(1);
  Clear();
  EXPECT_THAT(j, ElementsAre("moto.Down", "moto.Drag", "moto.Drag", "moto.Up")) << "no click: released elsewhere";
}

TEST_F(Pointer, ATapOnTheSameColliderAlsoClicks) {
  Make("box", {0, 0});
  Press({0, 0});
  Frames(1);
  // 0.2 from the centre is still inside the half width of 0.5, so the release counts as a click,
  // which comes after the Up.
  Release({0.2f, 0});
  Frames(1);
  Clear();
  EXPECT_THAT(j, ElementsAre("box.Down", "box.Up", "box.Click"));
}

TEST_F(Pointer, Layer2IsIgnoredAndTheObjectAboveItGetsThePress) {
  Make("slot", {0, 0}, kIgnoreRaycastLayer);
  Press({0, 0});
  Frames(1);
  Release({0, 0});
  Frames(1);
  Clear();
  EXPECT_TRUE(j.empty());

  // All three objects lie under the same point, and the press goes to one alone: z -1 wins over z
  // 1.
  Make("moto", {0, 0}, 0, -1);
  Make("behind", {0, 0}, 0, 1);
  Press({0, 0});
  Frames(1);
  Clear();
  EXPECT_THAT(j, ElementsAre("moto.Down")) << "the nearest to the camera is on top";
}

TEST_F(Pointer, ADisabledColliderOrInactiveObjectIsNotPressed) {
  GameObject* box = Make("box", {0, 0});
  box->GetComponent<BoxCollider2D>()->set_enabled(false);
  Press({0, 0});
  Frames(1);
  // The release is sent too, so the empty journal rules out a stray Up or Click as well as a Down.
  Release({0, 0});
  Frames(1);
  Clear();
  EXPECT_TRUE(j.empty());
}

TEST_F(Pointer, OnATallPhoneTheWorldFillsTheMiddleAndThePressesOnTheBarsTouchNothing) {
  // 1080 × 2340: the 9:16 view runs from 210 to 2130 pixels up, 300 pixels per unit.
  runtime.device().screen_width = 1080;
  runtime.device().screen_height = 2340;
  Make("top", {0, 3.3f});      // reaches from 2.8 to 3.8, out of the view above 3.2
  Make("bottom", {1, -2.5f});
  // Takes raw pixels because ScreenOf assumes a screen 1920 high and knows nothing of the
  // 210-pixel bars.
  auto press_at = [&](Vec2 pixels) {
    runtime.input().QueuePointer({PointerPhase::Down, 0, pixels});
    Frames(1);
    runtime.input().QueuePointer({PointerPhase::Up, 0, pixels});
    Frames(1);
  };
  press_at({540 + 300, 210 + 960 - 2.5f * 300});  // the bottom box at the same place of the view
  // Pixel 2190 would be world y (2190 - 1170) / 300 = 3.4, inside the box, so only the edge of the
  // view can reject it. The next press, at 2070, is y 3.0 and must hit.
  press_at({540, 210 + 1920 + 60});                // on the top bar, over the top box's upper part
  press_at({540, 210 + 1920 - 60});                // inside the view, over its lower part
  Clear();
  EXPECT_THAT(j, ElementsAre("bottom.Down", "bottom.Up", "bottom.Click", "top.Down", "top.Up", "top.Click"));
}

TEST_F(Pointer, TheTouchStillCountsDuringItsReleaseAndTheUiQueryAnswers) {
  struct Probe : Component {
    TW_COMPONENT(Probe)
   public:
    // No real count is -1, so the test also fails if the handler never runs.
    int touches_at_release = -1;
    bool over_ui_at_release = false;
    void OnPointerUp() override {
      touches_at_release = GameInput().touchCount();
      over_ui_at_release = GameInput().IsPointerOverUI();
    }
  };
  GameObject* g = Make("under_panel", {0, 0});
  auto* probe = g->AddComponent<Probe>();
  // The press at the world's origin lands at pixel y 960, which is over 800 and so on the panel.
  runtime.input().ui_hit_test = [](Vec2 screen) { return screen.y > 800; };  // a panel over the middle
  Press({0, 0});
  Frames(1);
  Release({0, 0});
  Frames(1);
  EXPECT_EQ(probe->touches_at_release, 1);
  EXPECT_TRUE(probe->over_ui_at_release) << "the object got the tap; its own handler decides to ignore it";
  EXPECT_EQ(runtime.input().touchCount(), 0);
}

TEST_F(Pointer, AButtonThatClosesItsPanelOnReleaseStillCountsAsInterfaceForTheObjectUnderIt) {
  struct Probe : Component {
    TW_COMPONENT(Probe)
   public:
    bool over_ui_at_release = false;
    void OnPointerUp() override { over_ui_at_release = GameInput().IsPointerOverUI(); }
  };
  auto* probe = Make("box_under_close_button", {0, 0})->AddComponent<Probe>();
  bool panel_open = true;
  runtime.input().ui_hit_test = [&](Vec2) { return panel_open; };
  // The hit test answers false once this has seen the Up. The probe can still read true only if
  // its answer does not come from asking again afterwards.
  runtime.input().ui_pointer = [&](const PointerEvent& e) {
    if (e.phase == PointerPhase::Up) panel_open = false;  // the close button's click hides the panel
  };
  Press({0, 0});
  Frames(1);
  Release({0, 0});
  Frames(1);
  EXPECT_FALSE(panel_open);
  EXPECT_TRUE(probe->over_ui_at_release) << "the tap closed the panel; the object under it must not act on it";
}

TEST_F(Pointer, BackKeyIsSeenForOneFrame) {
  runtime.input().QueueKey(Key::Back);
  Frames(1);
  EXPECT_TRUE(runtime.input().GetKeyDown(Key::Back));
  Frames(1);
  EXPECT_FALSE(runtime.input().GetKeyDown(Key::Back));
}

using Physics = EngineTest;

TEST_F(Physics, RotatedCollidersTouchThroughTheirObjectsTransform) {
  GameObject* sector = GameObject::Create("sector");
  auto* box = sector->AddComponent<BoxCollider2D>();
  box->size = {2, 0.2f};
  GameObject* needle = GameObject::Create("needle");
  needle->SetPosition({0.8f, 0.6f, 0});
  auto* capsule = needle->AddComponent<CapsuleCollider2D>();
  capsule->size = {0.1f, 0.4f};
  EXPECT_FALSE(Physics2D::IsTouching(box, capsule));
  sector->SetLocalRotation(40);  // the wheel turns the sector under the needle
  EXPECT_TRUE(Physics2D::IsTouching(box, capsule));
  capsule->set_enabled(false);
  EXPECT_FALSE(Physics2D::IsTouching(box, capsule));
}

TEST_F(Physics, TouchingAgreesWithTheExactShapesAtEveryPoseEvenWhenTheyOnlyJustMeet) {
  // IsTouching first rules out colliders far apart by a circle about each object; that must never
  // rule out a pair whose shapes meet. Two colliders of each kind are put at seeded random poses
  // (offsets, turns, mirrored and uneven scales, parents) and then slid until they just meet,
  // and the answer is compared with the exact test of the placed shapes.
  GameObject* holder = GameObject::Create("holder");
  GameObject* a_object = GameObject::Create("a", holder);
  GameObject* b_object = GameObject::Create("b");
  auto* a_box = a_object->AddComponent<BoxCollider2D>();
  auto* a_circle = a_object->AddComponent<CircleCollider2D>();
  auto* a_capsule = a_object->AddComponent<CapsuleCollider2D>();
  auto* b_box = b_object->AddComponent<BoxCollider2D>();
  auto* b_circle = b_object->AddComponent<CircleCollider2D>();
  auto* b_capsule = b_object->AddComponent<CapsuleCollider2D>();
  std::uint32_t seed = 12345;
  // A fixed seed and wrapping unsigned arithmetic repeat the same poses on every run. The top 24
  // bits are used because a float holds them exactly. Braced lists evaluate left to right, so the
  // order of the draws is fixed as well.
  auto random = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  const std::vector<Collider2D*> as{a_box, a_circle, a_capsule}, bs{b_box, b_circle, b_capsule};
  int touching = 0, apart = 0;
  for (int round = 0; round < 300; ++round) {
    holder->SetLocalRotation(random(-180, 180));
    holder->SetLocalScale({random(0.5f, 2), random(0.5f, 2), 1});
    a_object->SetLocalPosition({random(-3, 3), random(-3, 3), 0});
    a_object->SetLocalRotation(random(-180, 180));
    a_object->SetLocalScale({random(-2, 2), random(0.2f, 2), 1});
    b_object->SetLocalRotation(random(-180, 180));
    b_object->SetLocalScale({random(0.2f, 2), random(-2, 2), 1});
    for (Collider2D* c : as) c->offset = {random(-1, 1), random(-1, 1)};
    for (Collider2D* c : bs) c->offset = {random(-1, 1), random(-1, 1)};
    a_box->size = b_box->size = {random(0.1f, 3), random(0.1f, 3)};
    a_capsule->size = b_capsule->size = {random(0.1f, 2), random(0.1f, 3)};
    a_circle->radius = b_circle->radius = random(0.05f, 1.5f);
    for (Collider2D* a : as)
      for (Collider2D* b : bs) {
        // From far away along a random direction towards a, in steps, to the first contact;
        // then halving the last step down to the float grid, where the shapes just meet.
        const float heading = random(0, 6.2831853f);
        // The distance is between the objects' origins, not their shapes. The exact answer is
        // returned to steer the search, so every probe of the search is also a comparison.
        auto check_at = [&](float distance) {
          b_object->SetPosition(a_object->position() +
                                Vec3{distance * std::cos(heading), distance * std::sin(heading), 0});
          const bool exact = Overlaps(a->WorldShape(), b->WorldShape());
          EXPECT_EQ(Physics2D::IsTouching(a, b), exact)
              << a->TypeName() << " and " << b->TypeName() << " in round " << round << " at " << distance;
          (exact ? touching : apart) += 1;
          return exact;
        };
        float far = 12;
        while (far > -1 && !check_at(far - 0.0625f)) far -= 0.0625f;
        // From here `near` is the touching side and `far` the side apart, if the slide met
        // anything; each halving keeps that so.
        float near = far - 0.0625f;
        for (int i = 0; i < 40 && near < far; ++i) {
          const float middle = 0.5f * (near + far);
          // With no float left between the two, the middle rounds onto one of them and further
          // halving would change nothing.
          if (middle <= near || middle >= far) break;
          (check_at(middle) ? near : far) = middle;
        }
      }
  }
  // 300 rounds of 9 pairs make 2700 slides. Without these floors the test could pass while hardly
  // any pair met.
  EXPECT_GT(touching, 2000) << "the slides must reach their contacts";
  EXPECT_GT(apart, 100000);
}

TEST_F(Physics, GravityPullsBodiesDownUntilTheirScaleIsZero) {
  GameObject* box = GameObject::Create("Box2");
  box->SetPosition({0, 6, 0});
  auto* body = box->AddComponent<Rigidbody2D>();
  Frames(60);
  // Semi-implicit Euler at 60 steps: y = 6 - 9.81 * (1/60)^2 * (60 * 61 / 2)
  EXPECT_NEAR(box->position().y, 6 - 9.81 * 61.0 / 120.0, 1e-3);
  EXPECT_NEAR(body->velocity.y, -9.81, 1e-3);
  // Zero gravity scale only stops the acceleration; the speed gained so far has to be cleared too,
  // or the box would drift on.
  body->velocity = {};
  body->gravityScale = 0;
  float y = box->position().y;
  Frames(10);
  EXPECT_FLOAT_EQ(box->position().y, y);
}

}  // namespace
}  // namespace engine::test

#include "engine/physics/path_component.h"

namespace engine::test {
namespace {

TEST_F(Physics, ATrackPathComponentGivesWorldPointsEvenlySpacedFromItsFirstControlPoint) {
  GameObject* road = GameObject::Create("RoadLine2");
  road->SetPosition({0, -0.5f, 0});
  auto* track = road->AddComponent<PathCreator>();
  track->path = BezierPath::ThroughPoints({{-1.4f, -2.6f, 0}, {1.4f, -2.6f, 0}, {1.4f, 2.6f, 0}, {-1.4f, 2.6f, 0}}, true);
  // The object's position is added to the path's own points: -2.6 - 0.5 = -3.1.
  EXPECT_EQ(track->FirstControlPoint(), (Vec3{-1.4f, -3.1f, 0}));
  EXPECT_NEAR(Distance(track->PointAt(0), track->FirstControlPoint()), 0, 1e-5);
  // Three hundredths of the length is the distance along the curve, while Distance measures
  // straight across, slightly less in the bends; the 2 % tolerance leaves room for that. The last
  // pair is about 0.96 and 0.99, short of the loop's closing point.
  float step = track->Length() * 0.03f;
  for (float t = 0; t < 0.97f; t += 0.03f)
    EXPECT_NEAR(Distance(track->PointAt(t), track->PointAt(t + 0.03f)), step, step * 0.02f) << t;
}

}  // namespace
}  // namespace engine::test
