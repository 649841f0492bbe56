// Every picture the game draws exists: each sprite renderer and image of every registered
// template and of both scenes is in the sprite manifest, and the renderer's sprite cache
// rasterises it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/backend/headless/headless_loop.h"
#include "engine/backend/sdl/sprite_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_manifest.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "scenes/scenes.h"

namespace engine::sdl {
namespace {

namespace fs = std::filesystem;

/// Picture path → the first object found using it ("Scene: Parent/Child").
using Uses = std::map<std::string, std::string>;

std::string PathOf(const GameObject* g) {
  std::string path = g->name();
  // Walks up to the root, putting each ancestor in front: Text in Panel in Canvas gives
  // "Canvas/Panel/Text".
  for (const GameObject* p = g->parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Adds the non-empty sprite paths of one scene to `uses`. A path already there keeps its first
// place, since emplace leaves an existing key alone, so walking a scene again only adds new
// pictures.
void Collect(const Scene* scene, const std::string& where, Uses& uses) {
  if (!scene) return;
  for (const auto& root : scene->roots()) {
    for (const SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>(true))
      if (!r->sprite.empty()) uses.emplace(r->sprite, where + ": " + PathOf(r->gameObject()));
    for (const Image* i : root->GetComponentsInChildren<Image>(true))
      if (!i->sprite.empty()) uses.emplace(i->sprite, where + ": " + PathOf(i->gameObject()));
  }
}

// Works in two stages: the game runs headless while the picture paths are gathered as strings,
// then, with the runtime gone, each path is looked up in the manifest and rasterised through SDL.
TEST(GameSprites, EveryPictureOfTheScenesAndTemplatesIsInTheManifestAndRasterises) {
  const fs::path assets = fs::path(TW_SOURCE_DIR) / "assets";
  const fs::path data = fs::temp_directory_path() / "tw_game_sprites";
  // Files left by a run that stopped early would otherwise be in the data directory the game
  // starts with.
  fs::remove_all(data);

  // Declared outside the block because both are read after the runtime is destroyed.
  Uses uses;
  std::set<std::string> scenes_seen;
  {
    Runtime runtime;
    Runtime::MakeCurrent(&runtime);
    runtime.device().assets_dir = assets;
    runtime.device().data_dir = data;
    game::StartProcess(runtime);
    HeadlessLoop loop(runtime);
    // The loading scene, then the game scene once it has run a frame.
    auto visit = [&] {
      const std::string& name = runtime.scenes().activeSceneName();
      // The insertion succeeds only for a new name, so each scene is walked once, when it is first
      // seen active.
      if (scenes_seen.insert(name).second) {
        Collect(runtime.scenes().activeScene(), name, uses);
        Collect(runtime.persistentScene(), name + " (kept)", uses);
      }
      return scenes_seen.count("GameScene") != 0;
    };
    // The limit turns a game scene that never loads into a failure instead of an endless run.
    ASSERT_TRUE(loop.RunUntil(visit, 60 * 60)) << "the game scene never loaded";
    // The walk in `visit` took the game scene as first seen; this second one adds pictures that
    // appear in the next two frames.
    loop.RunFrames(2);
    Collect(runtime.scenes().activeScene(), "GameScene, running", uses);

    const std::vector<std::string> templates = runtime.resources().TemplatePaths();
    ASSERT_FALSE(templates.empty());
    // Every template is loaded before the template scene is walked, as that single walk covers
    // them all.
    for (const std::string& path : templates)
      ASSERT_NE(runtime.resources().LoadTemplate(path), nullptr) << path;
    Collect(runtime.templateScene(), "template", uses);
    runtime.SendApplicationQuit();
  }
  // Comes after the block, so the runtime is destroyed before its data directory is removed.
  fs::remove_all(data);
  EXPECT_TRUE(scenes_seen.count("Loading")) << "the loading scene was not seen";

  // A few pictures every game screen needs, so an empty walk cannot pass.
  for (const char* needed : {"Motos/variants/Moto1", "Track/road", "UI/hud_pill", "Icons/money"})
    EXPECT_TRUE(uses.count(needed)) << needed << " is not used anywhere";

  std::optional<SpriteManifest> manifest = SpriteManifest::Load(assets / "sprites");
  ASSERT_TRUE(manifest);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  // A software renderer draws into the surface's memory, so the test opens no window.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    // The inner block ends the cache before the renderer it was given is destroyed.
    SpriteCache cache(renderer, assets / "sprites");
    // EXPECT rather than ASSERT lets one run report every bad picture with the place that uses it.
    for (const auto& [sprite, where] : uses) {
      EXPECT_NE(manifest->Find(sprite), nullptr) << sprite << " (" << where << ") is not in the manifest";
      EXPECT_NE(cache.Get(sprite, 48, 48), nullptr) << sprite << " (" << where << ") does not rasterise";
    }
  }
  // The renderer goes before the surface it draws into.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace engine::sdl
