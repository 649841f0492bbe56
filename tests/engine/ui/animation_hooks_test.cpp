/*
 * Plays a fade and a flip-book clip through Animation components on interface objects, runs whole
 * frames, then reads the results back from the Image and Text components rather than from a paint.
 */
#include <gtest/gtest.h>

#include "engine/fx/animation.h"
#include "ui_test_support.h"

namespace engine::test {
namespace {

using InterfaceAnimation = UiTest;

TEST_F(InterfaceAnimation, AFadeAndAFlipBookReachInterfacePicturesAndTexts) {
  GameObject* panel = Box("Panel_Rate", canvas_object, {400, 300});
  GameObject* label = CreateUiObject("Label", panel);
  auto* text = label->AddComponent<Text>();
  text->text = "Rate us";
  // Only the panel gets an Animation; the label has none, so its alpha can reach zero only through
  // its parent.
  auto* fade = panel->AddComponent<Animation>();
  // With automatic play off, the Play call alone starts the clip.
  fade->playAutomatically = false;
  fade->AddClip(std::make_shared<AnimationClip>(AnimationClip::Fade(0.5f, 1, 0)), "fade");
  ASSERT_TRUE(fade->Play("fade"));
  Frames(60);
  EXPECT_NEAR(panel->GetComponent<Image>()->color.a, 0, 1e-3);
  EXPECT_NEAR(text->color.a, 0, 1e-3) << "children fade with their panel";

  GameObject* hand = Box("Hand", canvas_object, {100, 100});
  auto* flip = hand->AddComponent<Animation>();
  flip->playAutomatically = false;
  flip->AddClip(std::make_shared<AnimationClip>(
                    AnimationClip::FlipBook({"Icons/PointerHand", "Icons/PointerHand_down"}, 2, WrapMode::Once)),
                "tap");
  ASSERT_TRUE(flip->Play("tap"));
  Frames(45);
  EXPECT_EQ(hand->GetComponent<Image>()->sprite, "Icons/PointerHand_down");
}

}  // namespace
}  // namespace engine::test
