#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/render/sprite_manifest.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"

namespace engine::test {
namespace {

using Manifest = EngineTest;

TEST_F(Manifest, PicturesGetTheirWorldAndCanvasSizesPivotsAndBorders) {
  ASSERT_TRUE(InstallSpriteManifest(runtime, std::filesystem::path(TW_SOURCE_DIR) / "assets"));
  // A moto picture is 112 × 224 pixels at 300 pixels per world unit.
  SpriteInfo moto = LookupSprite("Motos/variants/Moto7");
  EXPECT_NEAR(moto.size.x, 112.f / 300, 1e-5);
  EXPECT_NEAR(moto.size.y, 224.f / 300, 1e-5);
  EXPECT_EQ(LookupSprite("Motos/variants/Moto7Black").size.x, moto.size.x) << "a silhouette is its picture";
  // The pointing hand's pivot is its fingertip, near the top: high up from the bottom.
  EXPECT_GT(LookupSprite("Icons/PointerHand").pivot.y, 0.6f);
  UiSpriteInfo panel = runtime.Statics<EventSystem>().LookupSprite("UI/panel");
  EXPECT_GT(panel.border_left, 0);
  EXPECT_EQ(LookupSprite("Nowhere/Nothing").size, (Vec2{1, 1})) << "unknown pictures are 1 × 1";
  EXPECT_FALSE(InstallSpriteManifest(runtime, "/nonexistent"));
  EXPECT_TRUE(runtime.log().Contains("sprites: no manifest"));
}

}  // namespace
}  // namespace engine::test
