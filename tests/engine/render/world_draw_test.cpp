/*
 * Checks how world objects turn into pixel-based draw commands, and which object a pointer press
 * reaches. The World fixture supplies a main camera; the tests then place sprites, texts or
 * particles, build a draw list with BuildDrawList and compare its commands with hand-worked pixel
 * values. Those values mostly rest on a 1080 × 1920 screen, where 6.4 world units fill the height
 * and one unit is 300 pixels. Tests of other screen shapes write the size into runtime.device()
 * before they build the list again.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace engine::test {
namespace {

class World : public EngineTest {
 protected:
  void SetUp() override {
    GameObject* g = GameObject::Create("Main Camera");
    g->set_tag("MainCamera");
    camera = g->AddComponent<Camera>();
    camera->backgroundColor = Color::Hex(0x1d2b3a);
  }
  // Returns the renderer rather than the object, so a test can adjust colour, flip or material on
  // it and reach the object through gameObject(). The order defaults to 0, which leaves depth and
  // creation order to decide the painting.
  SpriteRenderer* Sprite(const char* name, const char* picture, Vec3 at, int order = 0, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->SetPosition(at);
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = picture;
    r->sortingOrder = order;
    return r;
  }
  /// The sprite commands, copied (the list may be a temporary).
  std::vector<DrawSprite> Sprites(const DrawList& list) {
    std::vector<DrawSprite> out;
    // Commands of other kinds, such as texts and dots, are skipped; the sprites keep their order
    // in the list, which is the painting order the tests compare.
    for (auto& c : list.commands)
      if (auto* s = std::get_if<DrawSprite>(&c)) out.push_back(*s);
    return out;
  }
  std::vector<std::string> SpriteNames(const DrawList& list) {
    std::vector<std::string> out;
    for (auto& s : Sprites(list)) out.push_back(s.sprite);
    return out;
  }
  Camera* camera = nullptr;
};

TEST_F(World, WorldToScreenAndBackIsTheSamePoint) {
  struct Case {
    int w, h;
    Vec2 camera_at;
    Vec3 world;
  };
  const Case cases[] = {
      {1080, 1920, {0, 0}, {0, 0, 0}},      {1080, 1920, {0, 0}, {1.8f, 3.2f, 0}},
      {1080, 1920, {0.5f, -1}, {-1.2f, 2.7f, 4}}, {540, 960, {0, 0}, {-1.8f, -3.2f, 0}},
      {1080, 2340, {0, 0}, {0.3f, -2.9f, -1}},
  };
  // The depths differ between cases, but just x and y are compared after the round trip. The scale
  // follows whichever side limits a 9:16 view: 1080 × 2340 gives min(2340, 1920) / 6.4 = 300
  // pixels a unit, and 540 × 960 gives 150.
  for (const Case& c : cases) {
    runtime.device().screen_width = c.w;
    runtime.device().screen_height = c.h;
    camera->gameObject()->SetPosition({c.camera_at.x, c.camera_at.y, -10});
    Vec3 screen = camera->WorldToScreenPoint(c.world);
    Vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
    EXPECT_NEAR(camera->PixelsPerUnit(), std::min(static_cast<float>(c.h), c.w * 16.f / 9.f) / 6.4f, 1e-3f);
  }
  // The world's 3.6 × 6.4 units fill the 9:16 game view in the middle of any screen.
  struct Corner {
    int w, h;
    Vec2 top_right, bottom_left;
  };
  // Worked rows: 1440 pixels across make a view 2560 high, leaving (3200 - 2560) / 2 = 320 below
  // and above, so its top is at 2880. On 1536 × 2048 the height limits instead: the view is 1152
  // wide, with 192 pixels left over on each side.
  const Corner corners[] = {
      {1080, 2340, {1080, 2130}, {0, 210}},
      {1440, 3200, {1440, 2880}, {0, 320}},
      {1536, 2048, {1344, 2048}, {192, 0}},
  };
  camera->gameObject()->SetPosition({0, 0, -10});
  for (const Corner& c : corners) {
    runtime.device().screen_width = c.w;
    runtime.device().screen_height = c.h;
    Vec3 top_right = camera->WorldToScreenPoint({1.8f, 3.2f, 0});
    Vec3 bottom_left = camera->WorldToScreenPoint({-1.8f, -3.2f, 0});
    EXPECT_NEAR(top_right.x, c.top_right.x, 1e-2f) << c.w << "x" << c.h;
    EXPECT_NEAR(top_right.y, c.top_right.y, 1e-2f) << c.w << "x" << c.h;
    EXPECT_NEAR(bottom_left.x, c.bottom_left.x, 1e-2f) << c.w << "x" << c.h;
    EXPECT_NEAR(bottom_left.y, c.bottom_left.y, 1e-2f) << c.w << "x" << c.h;
  }
  runtime.device().screen_width = 1080;
  runtime.device().screen_height = 1920;
  camera->gameObject()->SetPosition({0, 0, -10});
  Vec3 top_right = camera->WorldToScreenPoint({1.8f, 3.2f, 0});
  EXPECT_NEAR(top_right.x, 1080, 1e-3f);
  EXPECT_NEAR(top_right.y, 1920, 1e-3f);
}

TEST_F(World, ASpriteIsPlacedAtItsPixelRectFromItsPivotSizeScaleAndRotation) {
  // This lookup knows one picture, 1.2 × 0.8 units with its pivot at the bottom centre. It returns
  // nullopt for other paths, which the last part of the test relies on.
  SetSpriteLookup([](const std::string& path) -> std::optional<SpriteInfo> {
    if (path == "Motos/variants/Moto7") return SpriteInfo{{1.2f, 0.8f}, {0.5f, 0}};
    return std::nullopt;
  });
  SpriteRenderer* moto = Sprite("Moto7", "Motos/variants/Moto7", {1, 1, 0});
  moto->gameObject()->SetLocalScale({2, 1, 1});
  moto->color = Color{1, 1, 1, 0.5f};
  DrawList list = BuildDrawList(runtime);
  EXPECT_EQ(list.clear_color, camera->backgroundColor);
  EXPECT_EQ(list.viewport, (PixelRect{0, 0, 1080, 1920}));
  auto sprites = Sprites(list);
  ASSERT_EQ(sprites.size(), 1u);
  // 300 pixels a unit; the pivot at the bottom centre sits on (1, 1), so the centre is 0.4 up.
  EXPECT_NEAR(sprites[0].center.x, 540 + 300, 1e-3f);
  EXPECT_NEAR(sprites[0].center.y, 960 + 1.4f * 300, 1e-3f);
  EXPECT_NEAR(sprites[0].size.x, 2.4f * 300, 1e-3f);
  EXPECT_NEAR(sprites[0].size.y, 0.8f * 300, 1e-3f);
  EXPECT_FLOAT_EQ(sprites[0].color.a, 0.5f);
  EXPECT_FALSE(sprites[0].flip_x);

  // Turned a quarter counter-clockwise and mirrored: the centre swings about the pivot.
  moto->gameObject()->SetRotation(90);
  moto->flipY = true;
  sprites = Sprites(BuildDrawList(runtime));
  ASSERT_EQ(sprites.size(), 1u);
  // The flip turns the centre's offset from the pivot from (0, 0.4) into (0, -0.4), and the
  // quarter turn then swings that to (0.4, 0). Without the flip the centre would lie to the left
  // of the pivot, at x = 0.6 instead of 1.4.
  EXPECT_NEAR(sprites[0].center.x, 540 + (1 + 0.4f) * 300, 1e-2f);
  EXPECT_NEAR(sprites[0].center.y, 960 + 300, 1e-2f);
  EXPECT_FLOAT_EQ(sprites[0].rotation, 90);
  EXPECT_TRUE(sprites[0].flip_y);

  // A sprite the lookup does not know is 1 × 1 and centred.
  moto->gameObject()->SetActive(false);
  Sprite("dot", "Icons/alert_dot", {0, 0, 0});
  sprites = Sprites(BuildDrawList(runtime));
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].center, (Vec2{540, 960}));
  EXPECT_EQ(sprites[0].size, (Vec2{300, 300}));
}

// Creation order and depth are set against the expected result on purpose: "A" is made first but
// painted last because of its order 1, and "F" is nearest at z = -9 yet painted first because of
// its order -1. Within order 0 the larger z comes first, and "D" and "E" tie there, so creation
// decides.
TEST_F(World, PaintingOrderIsSortingOrderThenDepthThenCreation) {
  Sprite("on_top", "A", {0, 0, 0}, 1);
  Sprite("near", "B", {0, 0, -5});
  Sprite("far", "C", {0, 0, 5});
  Sprite("first", "D", {0, 0, 0});
  Sprite("second", "E", {0, 0, 0});
  Sprite("below", "F", {0, 0, -9}, -1);
  EXPECT_EQ(SpriteNames(BuildDrawList(runtime)), (std::vector<std::string>{"F", "C", "D", "E", "B", "A"}));
}

TEST_F(World, WhatCannotBeSeenIsLeftOut) {
  Sprite("shown", "A", {0, 0, 0});
  Sprite("box_above", "Boxes/Box2", {0, 6, 0});  // boxes wait above the view
  // The view reaches x = 1.8. A picture of unknown size is 1 × 1, so this one starts at 1.7 and
  // must stay in the list.
  Sprite("edge", "B", {2.2f, 0, 0});               // half a unit wide, just touching the right edge
  Sprite("hidden", "C", {0, 0, 0})->gameObject()->SetActive(false);
  Sprite("disabled", "D", {0, 0, 0})->set_enabled(false);
  Sprite("clear", "E", {0, 0, 0})->color.a = 0;
  Sprite("no_picture", "", {0, 0, 0});
  Sprite("culled", "F", {0, 0, 0})->gameObject()->set_layer(5);
  // Clears bit 5 alone, so the object on layer 5 drops out while the other layers are still drawn.
  camera->cullingMask = ~(1 << 5);
  EXPECT_EQ(SpriteNames(BuildDrawList(runtime)), (std::vector<std::string>{"A", "B"}));

  camera->set_enabled(false);
  DrawList none = BuildDrawList(runtime);
  EXPECT_TRUE(none.commands.empty()) << "no main camera, no world";
}

TEST_F(World, OnOtherScreenShapesTheWorldKeepsToTheGameViewAndTheCameraBehindPaintsTheBars) {
  Sprite("middle", "A", {0, 0, 0});
  // On the 1536 × 2048 screen one unit is 320 pixels, so the screen reaches x = 2.4 but the view
  // ends at 1.8. This sprite starts at 2.1: on the screen, yet outside the view.
  Sprite("in_side_bar", "B", {2.6f, 0, 0});  // where a tablet's right bar is
  Sprite("in_top_bar", "C", {0, 4, 0});      // where a tall phone's top bar is
  GameObject* behind = GameObject::Create("Behind");
  auto* back = behind->AddComponent<Camera>();
  // The lower depth puts this camera behind the main one, and the empty culling mask keeps it from
  // drawing objects, so its background colour is its whole contribution.
  back->depth = -10;
  back->cullingMask = 0;
  back->backgroundColor = Color::Hex(0x102030);

  runtime.device().screen_width = 1536;
  runtime.device().screen_height = 2048;
  DrawList tablet = BuildDrawList(runtime);
  EXPECT_EQ(tablet.viewport, (PixelRect{192, 0, 1152, 2048}));
  EXPECT_EQ(tablet.clear_color, camera->backgroundColor) << "the main camera's colour inside the view";
  EXPECT_EQ(tablet.outside_color, back->backgroundColor) << "the camera behind it paints the bars";
  EXPECT_EQ(SpriteNames(tablet), (std::vector<std::string>{"A"})) << "the view is 3.6 units across";
  // The clip keeps a sprite that crosses the edge of the view from spilling into the bars.
  for (const DrawSprite& d : Sprites(tablet)) EXPECT_EQ(d.clip, tablet.viewport);

  runtime.device().screen_width = 1080;
  runtime.device().screen_height = 2340;
  DrawList phone = BuildDrawList(runtime);
  EXPECT_EQ(phone.viewport, (PixelRect{0, 210, 1080, 1920}));
  EXPECT_EQ(SpriteNames(phone), (std::vector<std::string>{"A"})) << "the view is 6.4 units high";
  for (const DrawSprite& d : Sprites(phone)) EXPECT_EQ(d.clip, phone.viewport);

  // With the second camera gone, the outside colour must fall back instead of keeping the value
  // from the earlier lists.
  behind->SetActive(false);
  runtime.device().screen_width = 1080;
  runtime.device().screen_height = 1920;
  DrawList designed = BuildDrawList(runtime);
  EXPECT_EQ(designed.outside_color, Color::Black()) << "no camera behind: black";
  for (const DrawSprite& d : Sprites(designed)) EXPECT_TRUE(d.clip.Empty()) << "9:16 needs no clipping";
}

TEST_F(World, TheSeeThroughMaterialGoesOnTheChildrenItIsGivenTo) {
  // The parent has order 0 and the parts orders 1 to 3, so in the draw list index 0 is the parent
  // and indexes 1 to 3 are the parts.
  SpriteRenderer* board_moto = Sprite("Moto3", "Motos/variants/Moto3", {0, 0, 0});
  for (int i = 1; i <= 3; ++i)
    Sprite("part", ("Motos/parts/Moto3_" + std::to_string(i)).c_str(), {0, 0, 0}, i, board_moto->gameObject());
  GameObject* parts = board_moto->gameObject();
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(parts->GetChild(i)->GetComponent<SpriteRenderer>()->SetMaterial("Materials/Transparency"));
  // The material was set on the children alone. The parent must keep normal blending and full
  // alpha, as a material does not pass between parent and child.
  auto sprites = Sprites(BuildDrawList(runtime));
  ASSERT_EQ(sprites.size(), 4u);
  EXPECT_EQ(sprites[0].blend, BlendMode::Normal);
  EXPECT_FLOAT_EQ(sprites[0].color.a, 1);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(sprites[i].blend, BlendMode::SeeThrough);
    EXPECT_FLOAT_EQ(sprites[i].color.a, kSeeThroughAlpha);
  }

  // The run stops: the parts get a new opaque sprite material again.
  for (std::size_t i = 0; i < 3; ++i)
    parts->GetChild(i)->GetComponent<SpriteRenderer>()->material = Material::WithShader("Sprites/Default");
  for (auto& s : Sprites(BuildDrawList(runtime))) EXPECT_EQ(s.blend, BlendMode::Normal);

  SpriteRenderer* boss = Sprite("Avispa(Clone)", "Insects/Avispa", {1, 1, 0});
  EXPECT_TRUE(boss->SetMaterial("Materials/avispa_glow_material"));
  EXPECT_EQ(boss->material.blend, BlendMode::Additive);
  // A failed SetMaterial returns false and logs the name, and the renderer keeps the material it
  // had.
  EXPECT_FALSE(boss->SetMaterial("Materials/NoSuchThing"));
  EXPECT_EQ(boss->material.name, "Materials/avispa_glow_material") << "an unknown material changes nothing";
  EXPECT_TRUE(runtime.log().Contains("material not found: Materials/NoSuchThing"));
}

TEST_F(World, AWorldTextIsDrawnAtItsAnchorOnceItsRendererIsOn) {
  GameObject* popup = GameObject::Create("Popup_Text_Money(Clone)");
  popup->SetPosition({-0.6f, 1, 0});
  auto* text = popup->AddComponent<TextMesh>();
  text->text = "+12.5 K";
  text->fontSize = 40;
  text->characterSize = 0.1f;
  text->anchor = TextAlign::Bottom;
  text->rendererEnabled = false;
  EXPECT_TRUE(BuildDrawList(runtime).commands.empty()) << "hidden until first placed";
  text->rendererEnabled = true;
  DrawList list = BuildDrawList(runtime);
  ASSERT_EQ(list.commands.size(), 1u);
  // std::get throws if the command is not a DrawText, and the size check above guarantees that
  // there is a first command to read.
  const auto& t = std::get<DrawText>(list.commands[0]);
  EXPECT_EQ(t.text, "+12.5 K");
  EXPECT_NEAR(t.box.x, 540 - 0.6f * 300, 1e-3f);
  EXPECT_NEAR(t.box.y, 960 + 300, 1e-3f);
  // The size in units is a tenth of fontSize times characterSize: 40 × 0.1 / 10 = 0.4, or 120
  // pixels.
  EXPECT_NEAR(t.font_size, 0.4f * 300, 1e-3f);
  EXPECT_EQ(t.align, TextAlign::Bottom);
  EXPECT_FALSE(t.wrap);
}

TEST_F(World, ParticlesAreDrawnAsDotsOrSpritesAmongTheSprites) {
  Sprite("background", "Track/background", {0, 0, 0}, -10);
  GameObject* fx = GameObject::Create("Particle_Moto_Merge(Clone)");
  fx->SetPosition({0.5f, 0.5f, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  // Clearing as well as stopping leaves no particle from the automatic start, so Emit(2) below
  // gives exactly two and the command count of three holds.
  ps->Stop(true, StopBehavior::StopEmittingAndClear);  // added to an active object: it started at once
  // With no speed and no emission shape, both particles stay at the emitter's position, which
  // makes the dot's centre predictable: 540 + 0.5 × 300 = 690.
  ps->startSpeed = 0;
  ps->startSize = 0.2f;
  ps->shape.enabled = false;
  ps->material = Material::WithShader("Particles/Additive");
  ps->Emit(2);
  DrawList list = BuildDrawList(runtime);
  ASSERT_EQ(list.commands.size(), 3u);
  ASSERT_TRUE(std::holds_alternative<DrawSprite>(list.commands[0]));
  const auto& dot = std::get<DrawRect>(list.commands[1]);
  EXPECT_NEAR(dot.rect.x + dot.rect.w / 2, 540 + 150, 1e-3f);
  EXPECT_NEAR(dot.rect.w, 60, 1e-3f);
  // Half of the 60-pixel width, which rounds the square into a circle.
  EXPECT_NEAR(dot.corner_radius, 30, 1e-3f);
  EXPECT_EQ(dot.blend, BlendMode::Additive);

  // The same two particles are drawn again without a new Emit; setting a sprite is enough to
  // change their commands from DrawRect to DrawSprite.
  ps->sprite = "Meteorology/drop";
  list = BuildDrawList(runtime);
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(std::get<DrawSprite>(list.commands[2]).sprite, "Meteorology/drop");
}

TEST_F(World, APressGoesToTheTopmostSpriteUnderThePointer) {
  std::vector<std::string> pressed;
  struct Tap : Component {
    TW_COMPONENT(Tap)
   public:
    // Borrowed from the test, which must set it before the first press, since OnPointerDown uses
    // it unchecked.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown() override { log->push_back(objectName()); }
  };
  // Builds a pressable sprite at the centre of the world. The objects overlap there, so the
  // ranking alone decides which of them gets the press.
  auto make = [&](const char* name, int order, float z) {
    SpriteRenderer* r = Sprite(name, "Motos/variants/Moto1", {0, 0, z}, order);
    r->gameObject()->AddComponent<BoxCollider2D>();
    r->gameObject()->AddComponent<Tap>()->log = &pressed;
    return r;
  };
  make("dragged_moto", 5, 1);  // further from the camera but sorted above
  make("board_moto", 0, -1);
  // Down and up each get a frame of their own, so the pointer is released before the next press
  // starts. Tap logs the down, giving one entry for each press it receives.
  auto press = [&] {
    runtime.input().QueuePointer({PointerPhase::Down, 0, {540, 960}});
    Frames(1);
    runtime.input().QueuePointer({PointerPhase::Up, 0, {540, 960}});
    Frames(1);
  };
  press();
  EXPECT_EQ(pressed, (std::vector<std::string>{"dragged_moto"}));

  // A collider whose picture is on a child ranks by the child; one with none lies below both.
  GameObject* parent = GameObject::Create("Box5(Clone)");
  parent->AddComponent<BoxCollider2D>();
  parent->AddComponent<Tap>()->log = &pressed;
  // The parent has a collider but no picture of its own, so it takes order 9 from this child and
  // beats the dragged moto's 5.
  Sprite("lid", "Boxes/Box5", {0, 0, 0}, 9, parent);
  GameObject* bare = GameObject::Create("end_line");
  // Nearest to the camera at z = -8, yet without a picture it must not win the press.
  bare->SetPosition({0, 0, -8});
  bare->AddComponent<BoxCollider2D>();
  bare->AddComponent<Tap>()->log = &pressed;
  press();
  // The first press's entry is still in the log, so the last entry is the one that belongs to this
  // press.
  EXPECT_EQ(pressed.back(), "Box5(Clone)");
}

}  // namespace
}  // namespace engine::test
