// The track: how fast a running copy goes (its own speed times turbo and the speed equipment,
// half again while it sprints, a crawl inside a weather zone), where a copy with no stored place
// resumes, and the start line's arrows and new lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "board/movement.h"
#include "core/state/board_tables.h"
#include "board/sprint.h"
#include "board_game.h"
#include "engine/fx/animator.h"
#include "engine/physics/path_component.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

/// World units a second, from the longest step of the copy over a few frames (a frame that ends
/// on a path point stops there, short of a full step).
float Speed(BoardGame& game, GameObject& copy) {
  float longest = 0;
  for (int i = 0; i < 12; ++i) {
    const engine::Vec3 before = copy.position();
    game.Frames(1);
    longest = std::max(longest, (copy.position() - before).xy().Length());
  }
  return longest * 60;
}

TEST(Track, SpeedIsTheModelsTimesTurboAndEquipmentHalfAgainInASprintAndACrawlInAWeatherZone) {
  BoardGame game({{"slot", "Slot1Moto:Moto1"}, {"others", PastIntroduction("GuideInsects:1|GuideMenu:1")}});
  ASSERT_TRUE(game.ready());
  GameState& m = *game.game();
  // A weather zone of the scene on the left straight, far from where a run starts, shown.
  GameObject* zones = GameObject::Find("meteorology");
  ASSERT_TRUE(zones);
  GameObject* zone = nullptr;
  for (std::size_t i = 0; i < zones->childCount(); ++i) {
    GameObject* place = zones->GetChild(i);
    const engine::Vec3 at = place->position();
    if (at.x < -1.5f && (!zone || std::abs(at.y - 0.5f) < std::abs(zone->position().y - 0.5f))) zone = place;
  }
  ASSERT_TRUE(zone);
  zone->SetActive(true);
  m.economy.turbo_factor = 2;
  m.economy.velocity_factor = 1.5f;

  game.Drag(game.SlotCentre(1), testing::kStartLine);
  GameObject* copy = GameObject::Find("Moto1(Clone)(Clone)");
  ASSERT_TRUE(copy);
  auto* movement = copy->GetComponent<Movement>();
  auto* moto = copy->GetComponent<ManagementMoto>();
  ASSERT_FLOAT_EQ(movement->speed, 1.8f);  // the model's own 1.2, half again for the starting sprint
  // 1.2 × 2 × 1.5 = 3.6 a second, 5.4 while sprinting.
  EXPECT_NEAR(Speed(game, *copy), 5.4f, 1e-3f);
  game.Seconds(3);
  EXPECT_EQ(copy->GetComponent<Sprint>()->speed, 0);
  EXPECT_NEAR(Speed(game, *copy), 3.6f, 1e-3f);

  // No weather: the zone slows nobody.
  m.timers.meteorology_name = "";
  while (!engine::Physics2D::IsTouching(copy->GetComponent<engine::Collider2D>(), zone->GetComponent<engine::Collider2D>()))
    game.Frames(1);
  game.Frames(1);
  EXPECT_FALSE(moto->meteorology_effect);
  // During rain a copy inside it crawls, whatever the turbo.
  m.timers.meteorology_name = "Rain";
  game.Frames(1);
  EXPECT_TRUE(moto->meteorology_effect);
  EXPECT_TRUE(copy->GetComponent<engine::Animator>()->GetBool("meteorology"));
  EXPECT_NEAR(Speed(game, *copy), 0.5f, 1e-3f);
  // A tap does not make a slowed copy sprint.
  game.Tap(copy->position());
  EXPECT_EQ(copy->GetComponent<Sprint>()->speed, 0);
  EXPECT_EQ(m.progress.sprints_done, 0);
  // The rain ends while the copy is inside: it does not keep crawling.
  m.timers.meteorology_name = "";
  game.Frames(1);
  EXPECT_FALSE(moto->meteorology_effect);
  EXPECT_NEAR(Speed(game, *copy), 3.6f, 1e-3f);
  m.timers.meteorology_name = "Rain";
  game.Frames(1);
  ASSERT_TRUE(moto->meteorology_effect);
  // The zone goes (its item collected): full speed again.
  zone->SetActive(false);
  game.Frames(1);
  EXPECT_FALSE(moto->meteorology_effect);
  EXPECT_FALSE(copy->GetComponent<engine::Animator>()->GetBool("meteorology"));
  EXPECT_NEAR(Speed(game, *copy), 3.6f, 1e-3f);
}

TEST(Track, ACopyWithNoStoredPlaceStartsAtTheOriginAndHeadsForTheFirstStepOfTheLap) {
  BoardGame game({{"slot", "Slot1Moto:Moto1|Slot1MotoRunning:1"}, {"others", PastIntroduction()}});
  ASSERT_TRUE(game.ready());
  GameObject* copy = GameObject::Find("Moto1(Clone)(Clone)");
  ASSERT_TRUE(copy);
  auto* movement = copy->GetComponent<Movement>();
  const engine::Vec3 first = GameObject::Find("RoadLine2")->GetComponent<engine::PathCreator>()->PointAt(0.03f);
  EXPECT_FLOAT_EQ(movement->percentagePosition, 0.03f);
  EXPECT_FLOAT_EQ(movement->targetPosition.x, first.x);
  EXPECT_FLOAT_EQ(movement->targetPosition.y, first.y);
  // It set off from the origin, straight for that point.
  const engine::Vec3 at = copy->position();
  EXPECT_LT(at.xy().Length(), 0.2f);
  EXPECT_NEAR(at.x * first.y - at.y * first.x, 0, 1e-3f);
}

TEST(StartLine, ArrowsFillFromLineOneAndNewLinesAreShownCountedAndKept) {
  BoardGame game({{"slot", "Slot1Moto:Moto1|Slot2Moto:Moto1"}, {"others", PastIntroduction()}});
  ASSERT_TRUE(game.ready());
  StartLine& line = *game.start_line();
  auto arrow = [](int n) { return GameObject::FindIncludingInactive("start_line_" + std::to_string(n)); };
  auto picture = [&](int n) { return arrow(n)->GetComponent<engine::SpriteRenderer>()->sprite; };
  line.Put();
  line.Put();
  line.Take();
  EXPECT_EQ(picture(1), line.arrow_full);
  EXPECT_EQ(picture(2), line.arrow_void);
  EXPECT_EQ(line.text->text, "--- 1/3 ---");

  line.NewLine(2);
  EXPECT_EQ(line.text->text, "--- 1/5 ---");
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(arrow(n)->activeSelf(), n <= 5);
    EXPECT_EQ(LineStatus(game.game()->board, n), n <= 5 ? 1 : 0);
  }
  EXPECT_TRUE(line.Check());
}

}  // namespace
}  // namespace game
