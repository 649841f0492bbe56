#include "engine/render/camera.h"
#include "ui_test_support.h"

namespace engine::test {
namespace {

using Rects = UiTest;

TEST_F(Rects, CanvasIsTheReferenceAreaLaidOverTheGameView) {
  struct Case {
    int w, h;
    float scale;
    PixelRect on_screen;  // the canvas's rectangle: the 9:16 game view in the screen's middle
  };
  const Case cases[] = {
      {1080, 1920, 1, {0, 0, 1080, 1920}},
      {1080, 2340, 1, {0, 210, 1080, 1920}},  // a taller phone: bars above and below
      {720, 1280, 2.f / 3, {0, 0, 720, 1280}},
      {1440, 1920, 1, {180, 0, 1080, 1920}},  // a wider screen: bars at the sides
      {540, 1200, 0.5f, {0, 120, 540, 960}},
      {1536, 2048, 2048.f / 1920, {192, 0, 1152, 2048}},
  };
  for (const Case& c : cases) {
    SetScreen(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
    EXPECT_NEAR(canvas->ReferenceSize().x, 1080, 0.01f);
    EXPECT_NEAR(canvas->ReferenceSize().y, 1920, 0.01f);
    EXPECT_TRUE(RectNear(canvas_object->GetComponent<RectTransform>()->ScreenRect(), c.on_screen));
    EXPECT_TRUE(RectNear(GameView(), c.on_screen));
  }
}

TEST_F(Rects, AnchorsAndPivotsPlaceElementsAtTwoScreenSizes) {
  // Top-right badge, a bottom bar stretched across with margins, and a child stretched inside
  // a left-anchored parent with an inset and an offset.
  RectTransform* badge =
      Element("badge", canvas_object, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30})->GetComponent<RectTransform>();
  RectTransform* bar =
      Element("bar", canvas_object, {0, 0}, {1, 0}, {0.5f, 0}, {-40, 150}, {0, 10})->GetComponent<RectTransform>();
  GameObject* side = Element("side", canvas_object, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {400, 400}, {50, 0});
  RectTransform* inner =
      Element("inner", side, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {10, 0})->GetComponent<RectTransform>();

  struct Case {
    int w, h;
    PixelRect badge, bar, inner;
  };
  const float k = 2.f / 3;
  const Case cases[] = {
      // The edges are those of the game view, 210 px in from the top and bottom of the screen.
      {1080, 2340, {860, 2000, 200, 100}, {20, 220, 1040, 150}, {110, 1020, 300, 300}},
      {720, 1280, {860 * k, 1790 * k, 200 * k, 100 * k}, {20 * k, 10 * k, 1040 * k, 150 * k},
       {110 * k, 810 * k, 300 * k, 300 * k}},
  };
  for (const Case& c : cases) {
    SetScreen(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_TRUE(RectNear(badge->ScreenRect(), c.badge));
    EXPECT_TRUE(RectNear(bar->ScreenRect(), c.bar));
    EXPECT_TRUE(RectNear(inner->ScreenRect(), c.inner));
    EXPECT_EQ(badge->anchoredPosition(), (Vec2{-20, -30})) << "a new screen keeps the anchored position";
  }
}

TEST_F(Rects, WorldPositionOfAnElementIsItsPivotOnTheScreen) {
  SetScreen(720, 1280);
  RectTransform* rt = Box("box", canvas_object, {100, 50})->GetComponent<RectTransform>();
  rt->SetScreenPosition({300, 400});
  Vec3 world = rt->gameObject()->position();
  EXPECT_NEAR(world.x, 300, 0.01f);
  EXPECT_NEAR(world.y, 400, 0.01f);
  EXPECT_NEAR(rt->ScreenCenter().x, 300, 0.01f);
  EXPECT_TRUE(RectNear(rt->ScreenRect(), {300 - 100 / 3.f, 400 - 50 / 3.f, 200 / 3.f, 100 / 3.f}));
  // In canvas units from the centre anchor: (300 - 360) / (2/3) across, (400 - 640) / (2/3) up.
  EXPECT_NEAR(rt->anchoredPosition().x, -90, 0.01f);
  EXPECT_NEAR(rt->anchoredPosition().y, -360, 0.01f);
}

TEST_F(Rects, PlaceAtWorldPointUsesTheMainCamera) {
  RectTransform* money = Box("Box_money", canvas_object, {300, 120})->GetComponent<RectTransform>();
  // Without a camera: the game's own view (half-height 3.2 units centred on 0): 300 px per unit.
  money->PlaceAtWorldPoint({0.25f, 2.7f, 0});
  EXPECT_NEAR(money->ScreenCenter().x, 540 + 75, 0.01f);
  EXPECT_NEAR(money->ScreenCenter().y, 960 + 810, 0.01f);

  GameObject* cam = GameObject::Create("Main Camera");
  cam->set_tag("MainCamera");
  cam->SetPosition({1, 0, -10});
  cam->AddComponent<Camera>();
  money->PlaceAtWorldPoint({0.25f, 2.7f, 0});
  EXPECT_NEAR(money->ScreenCenter().x, 540 - 225, 0.01f);
  EXPECT_NEAR(money->ScreenCenter().y, 960 + 810, 0.01f);
}

TEST_F(Rects, APositionSetThroughTheTransformBecomesTheAnchoredPosition) {
  GameObject* panel = Element("panel", canvas_object, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 1920}, {0, 0});
  RectTransform* rt =
      Element("corner", panel, {1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0})->GetComponent<RectTransform>();
  rt->gameObject()->SetLocalPosition({100, 200, 0});
  // Local positions run from the panel's centre; the anchor is its top-right corner (540, 960).
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{-440, -760}));
  panel->GetComponent<RectTransform>()->SetSizeDelta({1080, 2340});
  Frames(1);  // the interface brings positions up to date once a frame
  EXPECT_EQ(rt->gameObject()->localPosition(), (Vec3{100, 410, 0})) << "still 440 left of and 760 below the corner";
}

TEST_F(Rects, RotationAndScaleOfTheTransformApplyToRectAndHits) {
  GameObject* g = Box("turned", canvas_object, {200, 100});
  g->SetLocalScale({0.5f, 2, 0});  // a z scale of 0 (as the width fitting of the shop sets) is harmless
  g->SetLocalRotation(90);
  RectTransform* rt = g->GetComponent<RectTransform>();
  // 100 wide × 200 high before turning; a quarter turn makes it 200 × 100 on the screen.
  EXPECT_TRUE(RectNear(rt->ScreenRect(), {440, 910, 200, 100}, 0.05f));
  EXPECT_TRUE(rt->ContainsScreenPoint({540 + 90, 960}));
  EXPECT_FALSE(rt->ContainsScreenPoint({540, 960 + 60}));
  g->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(rt->ContainsScreenPoint({540, 960})) << "an element squashed flat is hit nowhere";
}

TEST_F(Rects, SizeWithCurrentAnchorsKeepsThePivotWhereItIs) {
  RectTransform* rt =
      Element("top", canvas_object, {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0})->GetComponent<RectTransform>();
  rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, 400);
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 500);
  EXPECT_EQ(rt->rectSize(), (Vec2{500, 400}));
  EXPECT_EQ(rt->sizeDelta(), (Vec2{500 - 1080, 400}));
  EXPECT_TRUE(RectNear(rt->ScreenRect(), {290, 1520, 500, 400})) << "grows downwards from the top edge";
}

}  // namespace
}  // namespace engine::test
