// A button whose picture has see-through edges catches a press only on its visible body; the
// press goes through its corners to whatever lies under them.
#include "ui_test_support.h"

namespace engine::test {
namespace {

class VisibleBody : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    EventSystem::current().spriteInfo = [](const std::string& sprite) {
      // The round button: a disc of radius 66.5 in a 140 × 140 picture, its shadow reaching the bottom edge.
      if (sprite == "Icons/Round") return UiSpriteInfo{{140, 140}, 66, 66, 66, 70, UiSpriteBody{3.5f, 2.5f, 3.5f, 0, 66.5f}};
      // A pill, nine-sliced: its round ends keep their size however long the pill is.
      if (sprite == "Icons/Pill") return UiSpriteInfo{{240, 90}, 45, 45, 45, 45, UiSpriteBody{1.5f, 1.5f, 1.5f, 1.5f, 43.5f}};
      return UiSpriteInfo{};
    };
  }
  /// A button showing `sprite`, `size` canvas units, centred on the screen's centre (540, 960).
  Button* Shown(const std::string& sprite, Vec2 size, int* clicks, ImageType type = ImageType::Simple) {
    Button* b = MakeButton("Button_" + sprite, canvas_object, size, {0, 0}, clicks);
    auto* image = b->gameObject()->GetComponent<Image>();
    image->sprite = "Icons/" + sprite;
    image->type = type;
    return b;
  }
};

struct Case {
  const char* where;
  Vec2 offset;  // from the button's centre, screen pixels
  bool caught;
};

TEST_F(VisibleBody, ARoundButtonCatchesOnItsDiscAndItsCornersLetThePressThrough) {
  int under = 0, round = 0;
  MakeButton("Under", canvas_object, {600, 600}, {0, 0}, &under);  // a larger button behind it
  Shown("Round", {136, 136}, &round);
  Frames(1);
  // Picture units are 136/140 of a canvas unit: the disc's radius is about 64.6, its centre 1.2 up.
  const Case cases[] = {
      {"centre", {0, 0}, true},           {"inside the rim, right", {60, 0}, true},
      {"inside the rim, left", {-60, 0}, true},  {"inside the rim, top", {0, 60}, true},
      {"top-right corner", {62, 62}, false}, {"bottom-left corner", {-64, -64}, false},
      {"top-left corner", {-55, 55}, false}, {"just inside, diagonal", {44, 44}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const int round_before = round, under_before = under;
    Tap(Vec2{540, 960} + c.offset);
    EXPECT_EQ(round - round_before, c.caught ? 1 : 0);
    EXPECT_EQ(under - under_before, c.caught ? 0 : 1) << "the press reaches what lies under the corner";
  }
}

TEST_F(VisibleBody, NothingUnderACornerMeansThePointerIsNotOverTheInterface) {
  Shown("Round", {136, 136}, nullptr);
  Frames(1);
  EXPECT_TRUE(EventSystem::current().IsPointerOverUi({540, 960}));
  EXPECT_FALSE(EventSystem::current().IsPointerOverUi({540 + 62, 960 + 62})) << "a world object there gets the tap";
  EXPECT_FALSE(EventSystem::current().IsPointerOverUi({540 - 62, 960 - 62}));
}

TEST_F(VisibleBody, ASlicedPillKeepsItsRoundEndsAtTheirOwnSize) {
  int clicks = 0;
  Shown("Pill", {600, 90}, &clicks, ImageType::Sliced);
  Frames(1);
  // The pill spans x 240..840 and y 915..1005; its ends are half-discs of radius 43.5.
  const Case cases[] = {
      {"middle", {0, 0}, true},
      {"top edge, along the straight part", {-200, 42}, true},
      {"top edge, over the left end's curve", {-295, 42}, false},
      {"the left end's tip", {-297, 0}, true},
      {"a corner of the rectangle", {298, -44}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const int before = clicks;
    Tap(Vec2{540, 960} + c.offset);
    EXPECT_EQ(clicks - before, c.caught ? 1 : 0);
  }
}

TEST_F(VisibleBody, AKeptAspectCatchesOnlyWhereThePictureIsDrawn) {
  int clicks = 0;
  Button* b = Shown("Round", {400, 136}, &clicks);
  b->gameObject()->GetComponent<Image>()->preserveAspect = true;  // a 136 × 136 disc in the middle of the rectangle
  Frames(1);
  Tap({540 + 150, 960});
  EXPECT_EQ(clicks, 0) << "inside the rectangle, beside the drawn disc";
  Tap({540 + 50, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(VisibleBody, APictureWithoutABodyCatchesItsWholeRectangle) {
  int clicks = 0;
  Shown("Square", {136, 136}, &clicks);
  Frames(1);
  Tap({540 + 66, 960 + 66});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test
