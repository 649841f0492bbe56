#include "scenes/scenes.h"

#include <filesystem>

#include "core/management_app.h"
#include "engine/core/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite_manifest.h"
#include "scenes/effect_templates.h"
#include "scenes/board_templates.h"
#include "scenes/game_scene.h"
#include "scenes/loading_scene.h"
#include "scenes/shop_scene.h"
#include "ui/sound_library.h"

namespace game {

namespace {
/// The game's sounds, synthesised once per program run and shared by every game process of it
/// (a relaunch in the scenario runner does not synthesise them again; the clips never change).
const std::map<std::string, std::shared_ptr<engine::AudioClipData>>& SharedSounds() {
  static const auto sounds = [] {
    std::map<std::string, std::shared_ptr<engine::AudioClipData>> out;
    for (auto& [name, clip] : BuildSoundLibrary()) out[name] = std::make_shared<engine::AudioClipData>(std::move(clip));
    return out;
  }();
  return sounds;
}
}  // namespace

void RegisterScenes(engine::Runtime& runtime) {
  engine::SceneManager& scenes = runtime.scenes();
  if (!scenes.IsRegistered("Loading")) scenes.Register("Loading", BuildLoadingScene);
  if (!scenes.IsRegistered("GameScene")) scenes.Register("GameScene", BuildGameScene);
  RegisterBoardTemplates(runtime);  // loads motos.json: a damaged file stops the start here
  RegisterEffectTemplates(runtime.resources());
  RegisterShopTemplates(runtime);  // loads rewards.json: a damaged file stops the start here
}

void StartProcess(engine::Runtime& runtime) {
  engine::Runtime::MakeCurrent(&runtime);
  engine::InstallSpriteManifest(runtime, runtime.device().assets_dir);
  for (const auto& [name, clip] : SharedSounds()) runtime.resources().Add<engine::AudioClipData>(name, clip);
  RegisterScenes(runtime);
  std::error_code ec;
  std::filesystem::create_directories(runtime.device().data_dir, ec);
  ManagementApp::BeforeFirstSceneLoad(runtime);
  runtime.scenes().LoadScene("Loading");
}

}  // namespace game
