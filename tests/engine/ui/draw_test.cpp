/*
 * Builds small interface trees, paints them with Paint() and checks the resulting draw list: which
 * commands appear, in what order, and with what geometry and colour. Expected sprite names are
 * "Icons/" plus the object's name unless a test sets the sprite itself. Layout values are in
 * canvas units on a 1080 by 1920 reference with y growing upwards, while the painted values are in
 * screen pixels, so tests that call SetScreen expect everything scaled.
 */
#include <cmath>

#include "ui_test_support.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

using Painting = UiTest;

TEST_F(Painting, CanvasesPaintBySortOrderAndSiblingsInHierarchyOrder) {
  GameObject* popups_root = CreateUiObject("Canvas_Popups", nullptr);
  popups_root->AddComponent<Canvas>()->sortingOrder = 5;
  GameObject* dialogue_root = CreateUiObject("Canvas_DIALOGUE", nullptr);
  // A negative order puts this canvas before the main one although it was created later; the full
  // sequence is -1, 0, 0, 5.
  dialogue_root->AddComponent<Canvas>()->sortingOrder = -1;
  GameObject* twin_root = CreateUiObject("Canvas_Twin", nullptr);
  twin_root->AddComponent<Canvas>();  // same order as the main canvas: after it in the hierarchy

  Box("popup", popups_root, {100, 100});
  Box("dialogue", dialogue_root, {100, 100});
  Box("twin", twin_root, {100, 100});
  GameObject* panel = Box("panel", canvas_object, {600, 600});
  Box("back", panel, {100, 100});
  GameObject* front = Box("front", panel, {100, 100});
  // The walk is depth first: this child paints over its parent but before "last", the next sibling
  // of the whole panel.
  Box("front_child", front, {50, 50});
  Box("last", canvas_object, {100, 100});

  EXPECT_THAT(SpriteNames(Paint()),
              ElementsAre("Icons/dialogue", "Icons/panel", "Icons/back", "Icons/front", "Icons/front_child",
                          "Icons/last", "Icons/twin", "Icons/popup"));

  front->SetActive(false);
  canvas->set_enabled(false);
  EXPECT_THAT(SpriteNames(Paint()), ElementsAre("Icons/dialogue", "Icons/twin", "Icons/popup"))
      << "a disabled canvas paints nothing";
}

TEST_F(Painting, TransparentOffScreenAndDisabledElementsAreSkipped) {
  Box("shown", canvas_object, {100, 100});
  Box("clear", canvas_object, {100, 100})->GetComponent<Image>()->color.a = 0;
  // The centre lies 2000 units right of the middle, so the left edge is at 540 + 2000 - 50 = 2490,
  // well past the 1080 pixel width.
  Box("outside", canvas_object, {100, 100}, {2000, 0});
  Box("disabled", canvas_object, {100, 100})->GetComponent<Image>()->set_enabled(false);
  GameObject* faded = Box("faded_panel", canvas_object, {300, 300});
  // The group's alpha covers its own object as well as everything below it, so neither the panel
  // nor its child may appear.
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  Box("faded_child", faded, {100, 100});
  GameObject* half = Box("half_panel", canvas_object, {300, 300});
  half->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* quarter = Box("quarter_panel", half, {200, 200});
  quarter->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // The picture's own alpha multiplies with both groups: 0.8 * 0.5 * 0.5 = 0.2.
  quarter->GetComponent<Image>()->color = {1, 1, 1, 0.8f};

  DrawList list = Paint();
  EXPECT_THAT(SpriteNames(list), ElementsAre("Icons/shown", "Icons/half_panel", "Icons/quarter_panel"));
  EXPECT_FLOAT_EQ(FindSprite(list, "Icons/half_panel")->color.a, 0.5f);
  EXPECT_FLOAT_EQ(FindSprite(list, "Icons/quarter_panel")->color.a, 0.8f * 0.25f) << "nested groups multiply";
  EXPECT_TRUE(runtime.input().IsScreenPointOverUI({540, 960})) << "transparent graphics still take the pointer";
}

TEST_F(Painting, ImagesCarryPictureGeometryTintAndFill) {
  SetScreen(540, 960);  // half the reference: everything at half size
  GameObject* g = Box("progress_level", canvas_object, {400, 60}, {100, -200});
  auto* image = g->GetComponent<Image>();
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Horizontal;
  image->fillOrigin = 0;
  image->color = Color::Hex(0xff8000);
  image->silhouette = true;
  g->SetLocalRotation(30);
  // A negative scale must come out as a flip flag, with the painted size staying positive.
  g->SetLocalScale({-1, 1, 1});

  struct Case {
    float set, got;
  };
  // Amounts are clamped to 0..1. NaN needs its own case because it fails every comparison, so an
  // ordinary clamp would let it through.
  for (Case c : {Case{0.25f, 0.25f}, Case{1.7f, 1}, Case{-0.5f, 0}, Case{NAN, 0}, Case{1, 1}}) {
    image->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->fillAmount(), c.got) << c.set;
  }
  // The command keeps the full 200 pixel width and carries 0.4 beside it; the size is not cut down
  // to the filled part.
  image->SetFillAmount(0.4f);
  DrawList list = Paint();
  const DrawSprite* s = FindSprite(list, "Icons/progress_level");
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->center.x, 270 + 50, 0.01f);
  EXPECT_NEAR(s->center.y, 480 - 100, 0.01f);
  EXPECT_NEAR(s->size.x, 200, 0.01f);
  EXPECT_NEAR(s->size.y, 30, 0.01f);
  EXPECT_FLOAT_EQ(s->rotation, 30);
  EXPECT_TRUE(s->flip_x);
  EXPECT_FALSE(s->flip_y);
  EXPECT_TRUE(s->silhouette);
  EXPECT_EQ(s->fill, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(s->fill_amount, 0.4f);
  EXPECT_EQ(s->color, Color::Hex(0xff8000));

  image->SetFillAmount(0);
  EXPECT_EQ(FindSprite(Paint(), "Icons/progress_level"), nullptr) << "an empty fill shows nothing";
}

TEST_F(Painting, PlainRectanglesSlicedBordersAndPreservedAspect) {
  // Borders and aspect depend on picture sizes, which this hook supplies in place of real image
  // files; other names get a default info.
  EventSystem::current().spriteInfo = [](const std::string& sprite) {
    if (sprite == "Panels/Rounded") return UiSpriteInfo{{64, 64}, 20, 20, 20, 20, {}};
    if (sprite == "Motos/Moto7") return UiSpriteInfo{{200, 100}, 0, 0, 0, 0, {}};
    return UiSpriteInfo{};
  };
  // The top and bottom borders need 20 + 20 = 40 but the panel is only 30 high, so both shrink by
  // 30 / 40 to 15. The width of 300 has room, so left and right stay 20.
  auto* panel = Box("panel", canvas_object, {300, 30})->GetComponent<Image>();
  panel->sprite = "Panels/Rounded";
  panel->type = ImageType::Sliced;
  auto* moto = Box("moto", canvas_object, {300, 300}, {0, 400})->GetComponent<Image>();
  moto->sprite = "Motos/Moto7";
  // A 200 by 100 picture is twice as wide as high, so in a 300 square box the width limits it and
  // the height becomes 150.
  moto->preserveAspect = true;
  auto* bar = Box("bar", canvas_object, {200, 40}, {0, -400})->GetComponent<Image>();
  bar->sprite = "";
  bar->color = {0, 1, 0, 1};
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  // The bar spans x 440 to 640; a quarter of its 200 is 50, so the painted part starts at 590.
  bar->fillOrigin = 1;
  bar->SetFillAmount(0.25f);

  DrawList list = Paint();
  const DrawSprite* p = FindSprite(list, "Panels/Rounded");
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->slice_left, 20);
  EXPECT_FLOAT_EQ(p->slice_right, 20);
  EXPECT_FLOAT_EQ(p->slice_top, 15) << "borders never take more than the whole height";
  EXPECT_FLOAT_EQ(p->slice_bottom, 15);
  const DrawSprite* m = FindSprite(list, "Motos/Moto7");
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->size.x, 300);
  EXPECT_FLOAT_EQ(m->size.y, 150);
  EXPECT_FLOAT_EQ(m->slice_left, 0) << "a simple image is not sliced";
  // The bar is painted as a DrawRect, so it is looked up by command type instead of by sprite
  // name. Its rectangle is already cut to the filled part, unlike a filled sprite.
  const DrawRect* r = nullptr;
  for (auto& c : list.commands)
    if (auto* rect = std::get_if<DrawRect>(&c)) r = rect;
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(RectNear(r->rect, {540 + 100 - 50, 960 - 400 - 20, 50, 40})) << "a quarter, filled from the right";
  EXPECT_EQ(r->color, (Color{0, 1, 0, 1}));
}

TEST_F(Painting, TextsCarryTheirBoxAndSizeInScreenPixels) {
  // 720 / 1080 gives a scale of 2/3: the 600 by 90 box becomes 400 by 60 with its lower left
  // corner at (160, 810), and font size 60 becomes 40.
  SetScreen(720, 1280);
  GameObject* g = Box("display_money", canvas_object, {600, 90}, {0, 300}, false);
  auto* text = g->AddComponent<Text>();
  text->text = "20.000 K";
  text->fontSize = 60;
  text->alignment = TextAlign::Right;
  text->bold = true;
  text->outline = {0, 0, 0, 1};
  text->color = {1, 1, 0, 1};
  // The group fades the outline along with the letters; otherwise a half-faded text would keep a
  // solid rim.
  g->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Box("empty_label", canvas_object, {100, 100}, {}, false)->AddComponent<Text>();

  DrawList list = Paint();
  ASSERT_EQ(list.commands.size(), 1u) << "an empty label paints nothing";
  const DrawText* t = FindText(list, "20.000 K");
  ASSERT_NE(t, nullptr);
  const float k = 2.f / 3;
  EXPECT_TRUE(RectNear(t->box, {360 - 300 * k, 640 + (300 - 45) * k, 600 * k, 90 * k}));
  EXPECT_FLOAT_EQ(t->font_size, 60 * k);
  EXPECT_EQ(t->align, TextAlign::Right);
  EXPECT_TRUE(t->bold);
  EXPECT_FLOAT_EQ(t->color.a, 0.5f);
  EXPECT_FLOAT_EQ(t->outline.a, 0.5f);

  g->SetLocalScale({1.5f, 1.5f, 1});  // the counter's pulse when money arrives
  // The object's own scale multiplies the canvas scale, so 40 pixels grow to 60.
  EXPECT_FLOAT_EQ(FindText(Paint(), "20.000 K")->font_size, 60 * k * 1.5f);
}

TEST_F(Painting, BestFitShrinksLongTextsToTheirBox) {
  GameObject* g = Box("Text_Name", canvas_object, {400, 60}, {}, false);
  auto* text = g->AddComponent<Text>();
  text->bestFit = true;
  text->minSize = 12;
  text->maxSize = 48;
  // Without wrapping the text stays on one line, so a long one can fit only by shrinking.
  text->wrap = false;
  text->text = "Moto";
  EXPECT_EQ(text->ShownFontSize(), 48) << "a short text at the largest size (its height fits 60)";
  text->text = "Geschwindigkeit erhöhen";
  int shrunk = text->ShownFontSize();
  EXPECT_LT(shrunk, 48);
  EXPECT_GE(shrunk, 12);
  // The two checks pin the result from both sides: the chosen size fits the 400 wide box, with
  // half a unit of tolerance, and one size larger does not.
  EXPECT_LE(EstimateTextSize(text->text, static_cast<float>(shrunk), false, 0).x, 400.5f);
  EXPECT_GT(EstimateTextSize(text->text, static_cast<float>(shrunk + 1), false, 0).x, 400.f) << "the largest that fits";
  // This is too wide even at size 12, so the minimum wins over fitting and the text may overflow
  // its box.
  text->text = std::string(300, 'W');
  EXPECT_EQ(text->ShownFontSize(), 12) << "never below the minimum";

  // The backend's measure replaces the estimate.
  EventSystem::current().measureText = [](std::string_view, float size, bool, float) { return Vec2{size * 10, size}; };
  // The hook reports a width of ten times the font size, so 400 / 10 = 40 is the largest fit, and
  // a height of 40 stays within 60.
  text->text = "anything";
  EXPECT_EQ(text->ShownFontSize(), 40);
  // The screen has the reference size here, so the fitted size reaches the draw command unscaled.
  EXPECT_FLOAT_EQ(FindText(Paint(), "anything")->font_size, 40);
}

}  // namespace
}  // namespace engine::test
