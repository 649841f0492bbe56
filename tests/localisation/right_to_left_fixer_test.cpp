/*
 * Checks how a label is marked for right-to-left reading and how that marking holds up against
 * later writes. One test runs alignments through a table without engine objects. The others share
 * a fixture that builds a label under a canvas, call FixRightToLeft on it and write straight to
 * label fields. What the call itself does is read back at once; corrections to later writes are
 * read only after a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "localisation/localisation_fixture.h"
#include "localisation/right_to_left_fixer.h"

namespace game::testing {
namespace {

using engine::TextAlign;
using engine::TextDirection;

TEST(RightToLeftFixer, LeftHandTextsMirrorAndCentredTextsStayCentred) {
  struct Case {
    TextAlign from, to;
  };
  // Left-hand values move to the right and the rest map to themselves, so mirroring twice equals
  // mirroring once: TopLeft gives TopRight, and TopRight gives TopRight again.
  const Case cases[] = {
      {TextAlign::TopLeft, TextAlign::TopRight},       {TextAlign::Top, TextAlign::Top},
      {TextAlign::TopRight, TextAlign::TopRight},      {TextAlign::Left, TextAlign::Right},
      {TextAlign::Center, TextAlign::Center},           {TextAlign::Right, TextAlign::Right},
      {TextAlign::BottomLeft, TextAlign::BottomRight}, {TextAlign::Bottom, TextAlign::Bottom},
      {TextAlign::BottomRight, TextAlign::BottomRight},
  };
  for (const Case& c : cases) EXPECT_EQ(RightHandAlignment(c.from), c.to) << static_cast<int>(c.from);
}

class FixerTest : public ::testing::Test {
 protected:
  // The label starts at BottomLeft because a centred or right-hand start would not show the
  // mirroring.
  FixerTest() : process_("Arabic", AssetsDir()) {
    engine::GameObject* canvas = engine::CreateUiObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    label_ = engine::CreateUiObject("Text_Title", canvas)->AddComponent<engine::Text>();
    label_->alignment = TextAlign::BottomLeft;
  }
  BareProcess process_;
  engine::Text* label_ = nullptr;
};

TEST_F(FixerTest, MarksTheLabelAndLeavesTheWordsAsWritten) {
  const std::string arabic = "السرعة 3";
  label_->text = arabic;
  RightToLeftFixer* fixer = FixRightToLeft(label_);
  ASSERT_NE(fixer, nullptr);
  EXPECT_EQ(label_->text, arabic);
  EXPECT_EQ(label_->direction, TextDirection::RightToLeft);
  EXPECT_EQ(label_->alignment, TextAlign::BottomRight);
  EXPECT_EQ(FixRightToLeft(label_), fixer);  // one fixer per label
  EXPECT_EQ(label_->gameObject()->GetComponents<RightToLeftFixer>().size(), 1u);
  EXPECT_EQ(FixRightToLeft(nullptr), nullptr);
}

TEST_F(FixerTest, KeepsTheLabelMarkedWhenCodeChangesItLater) {
  FixRightToLeft(label_)->SetText("שלום");
  EXPECT_EQ(label_->text, "שלום");
  EXPECT_EQ(label_->direction, TextDirection::RightToLeft);

  struct Step {
    const char* what;
    std::string text;
    TextAlign alignment;
    TextDirection direction_written;
    TextDirection shown_direction;
    TextAlign shown_alignment;
  };
  // The steps run in order on one label. The last repeats the text and alignment before it, so the
  // direction going from RightToLeft back to Auto is the only change. The time "02:30" covers the
  // opposite correction: written as RightToLeft, it must come out Auto.
  const Step steps[] = {
      {"a new Hebrew text, the alignment reset", "ברגים 20", TextAlign::TopLeft, TextDirection::Auto,
       TextDirection::RightToLeft, TextAlign::TopRight},
      {"a price without letters keeps its digit groups in order", "5 000", TextAlign::TopRight, TextDirection::Auto,
       TextDirection::Auto, TextAlign::TopRight},
      {"a centred time stays centred", "02:30", TextAlign::Center, TextDirection::RightToLeft, TextDirection::Auto,
       TextAlign::Center},
      {"Latin first, then Arabic: the paragraph still reads from the right", "Moto 5 جديد", TextAlign::Right,
       TextDirection::Auto, TextDirection::RightToLeft, TextAlign::Right},
      {"only the direction reset", "Moto 5 جديد", TextAlign::Right, TextDirection::Auto, TextDirection::RightToLeft,
       TextAlign::Right},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    label_->text = s.text;
    label_->alignment = s.alignment;
    label_->direction = s.direction_written;
    // Without this frame the checks would only read back what was just written.
    process_.RunFrames(1);
    EXPECT_EQ(label_->text, s.text);
    EXPECT_EQ(label_->direction, s.shown_direction);
    EXPECT_EQ(label_->alignment, s.shown_alignment);
  }
}

TEST_F(FixerTest, ACopiedLabelKeepsItsOwnFixer) {
  label_->text = "مرحبا";
  FixRightToLeft(label_);
  // The copy is taken after the marking and never passed to FixRightToLeft, so the corrections
  // expected below have to come from the fixer copied with it.
  engine::GameObject* copy = engine::Instantiate(label_->gameObject(), label_->gameObject()->parent());
  auto* copy_label = copy->GetComponent<engine::Text>();
  copy_label->text = "مفك";
  copy_label->alignment = TextAlign::TopLeft;
  process_.RunFrames(1);
  EXPECT_EQ(copy_label->alignment, TextAlign::TopRight);
  EXPECT_EQ(copy_label->direction, TextDirection::RightToLeft);
  EXPECT_EQ(label_->text, "مرحبا");
  EXPECT_EQ(label_->alignment, TextAlign::BottomRight);
}

}  // namespace
}  // namespace game::testing
