#include "scenes/scenes.h"

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "core/management_app.h"
#include "engine/core/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite_manifest.h"
#include "localisation/localization_manager.h"
#include "scenes/effect_templates.h"
#include "scenes/event_scene.h"
#include "scenes/board_templates.h"
#include "scenes/game_scene.h"
#include "scenes/install_subsystems.h"
#include "scenes/loading_scene.h"
#include "scenes/reward_panels.h"
#include "scenes/shop_scene.h"
#include "scenes/turbo_panels.h"
#include "ui/sound_library.h"

namespace game {

namespace {
/// The game's sounds, synthesised once per program run on a thread of their own and shared by
/// every game process of it (a relaunch in the scenario runner does not synthesise them again;
/// the clips never change). Making them takes about a tenth of a second, which the window and
/// the loading scene would otherwise wait for: a clip is awaited only when first asked for.
using SoundTable = std::map<std::string, std::shared_ptr<engine::AudioClipData>>;
const std::shared_future<SoundTable>& SharedSounds() {
  static const std::shared_future<SoundTable> sounds = std::async(std::launch::async, [] {
    SoundTable out;
    for (auto& [name, clip] : BuildSoundLibrary()) out[name] = std::make_shared<engine::AudioClipData>(std::move(clip));
    return out;
  }).share();
  return sounds;
}
}  // namespace

void RegisterScenes(engine::Runtime& runtime) {
  engine::SceneManager& scenes = runtime.scenes();
  if (!scenes.IsRegistered("Loading")) scenes.Register("Loading", BuildLoadingScene);
  if (!scenes.IsRegistered("GameScene")) scenes.Register("GameScene", BuildGameScene);
  RegisterBoardTemplates(runtime);  // loads motos.json: a damaged file stops the start here
  RegisterEffectTemplates(runtime.resources());
  RegisterEventTemplates(runtime.resources());
  RegisterShopTemplates(runtime);  // loads rewards.json: a damaged file stops the start here
  RegisterTurboTemplates(runtime.resources());
  RegisterRewardPanels(runtime);   // the exchange prices and daily rewards of the same file
  InstallSubsystems(runtime);
}

void StartProcess(engine::Runtime& runtime) {
  engine::Runtime::MakeCurrent(&runtime);
  // Without its English texts the game could show none at all: that stops the start here. (A
  // folder inside the installed package is read later, through the platform's requests.)
  const std::filesystem::path lang = runtime.device().assets_dir / "lang";
  if (lang.string().find("://") == std::string::npos) CheckFallbackLanguageFile(lang);
  engine::InstallSpriteManifest(runtime, runtime.device().assets_dir);
  const std::shared_future<SoundTable>& sounds = SharedSounds();
  runtime.resources().SetLoader<engine::AudioClipData>(
      [sounds](const std::string& name) -> std::shared_ptr<engine::AudioClipData> {
    const SoundTable& table = sounds.get();
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
  });
  RegisterScenes(runtime);
  std::error_code ec;
  std::filesystem::create_directories(runtime.device().data_dir, ec);
  ManagementApp::BeforeFirstSceneLoad(runtime);
  runtime.scenes().LoadScene("Loading");
}

}  // namespace game
