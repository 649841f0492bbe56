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
  std::vector<std::string> j;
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
  void Press(Vec2 world) { runtime.input().QueuePointer({PointerPhase::Down, 0, ScreenOf(world)}); }
  void MoveTo(Vec2 world) { runtime.input().QueuePointer({PointerPhase::Move, 0, ScreenOf(world)}); }
  void Release(Vec2 world) { runtime.input().QueuePointer({PointerPhase::Up, 0, ScreenOf(world)}); }
  void Clear() { j.erase(std::remove_if(j.begin(), j.end(), [](auto& s) { return s.find(".Update") != s.npos || s.find(".Start") != s.npos || s.find(".Awake") != s.npos || s.find(".OnEnable") != s.npos; }), j.end()); }
};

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
  auto press_at = [&](Vec2 pixels) {
    runtime.input().QueuePointer({PointerPhase::Down, 0, pixels});
    Frames(1);
    runtime.input().QueuePointer({PointerPhase::Up, 0, pixels});
    Frames(1);
  };
  press_at({540 + 300, 210 + 960 - 2.5f * 300});  // the bottom box at the same place of the view
  press_at({540, 210 + 1920 + 60});                // on the top bar, over the top box's upper part
  press_at({540, 210 + 1920 - 60});                // inside the view, over its lower part
  Clear();
  EXPECT_THAT(j, ElementsAre("bottom.Down", "bottom.Up", "bottom.Click", "top.Down", "top.Up", "top.Click"));
}

TEST_F(Pointer, TheTouchStillCountsDuringItsReleaseAndTheUiQueryAnswers) {
  struct Probe : Component {
    TW_COMPONENT(Probe)
   public:
    int touches_at_release = -1;
    bool over_ui_at_release = false;
    void OnPointerUp() override {
      touches_at_release = GameInput().touchCount();
      over_ui_at_release = GameInput().IsPointerOverUI();
    }
  };
  GameObject* g = Make("under_panel", {0, 0});
  auto* probe = g->AddComponent<Probe>();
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

TEST_F(Physics, GravityPullsBodiesDownUntilTheirScaleIsZero) {
  GameObject* box = GameObject::Create("Box2");
  box->SetPosition({0, 6, 0});
  auto* body = box->AddComponent<Rigidbody2D>();
  Frames(60);
  // Semi-implicit Euler at 60 steps: y = 6 - 9.81 * (1/60)^2 * (60 * 61 / 2)
  EXPECT_NEAR(box->position().y, 6 - 9.81 * 61.0 / 120.0, 1e-3);
  EXPECT_NEAR(body->velocity.y, -9.81, 1e-3);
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
  EXPECT_EQ(track->FirstControlPoint(), (Vec3{-1.4f, -3.1f, 0}));
  EXPECT_NEAR(Distance(track->PointAt(0), track->FirstControlPoint()), 0, 1e-5);
  float step = track->Length() * 0.03f;
  for (float t = 0; t < 0.97f; t += 0.03f)
    EXPECT_NEAR(Distance(track->PointAt(t), track->PointAt(t + 0.03f)), step, step * 0.02f) << t;
}

}  // namespace
}  // namespace engine::test
