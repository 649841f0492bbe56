#include "scenes/loading_scene.h"

#include <cmath>
#include <string>

#include "core/number_text.h"
#include "core/state/services_statics.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/core/log.h"
#include "localisation/localization_manager.h"
#include "localisation/right_to_left_fixer.h"
#include "services/ads_mediation.h"
#include "services/platform/ad_overlays.h"
#include "services/platform/games_overlays.h"
#include "services/services_script.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"
#include "ui/resize_aspect.h"

namespace game {

namespace {

/// The plain script that carries the loading routine.
class LoadingRoutine final : public engine::Component {
  TW_COMPONENT(LoadingRoutine)
};

void SetStatus(const std::string& key) {
  engine::Log("loading status: " + key);
  auto* status = engine::FindUi<engine::Text>("Text_Charging");
  const LocalizationManager* texts = LocalizationManager::instance();
  if (!status || !texts) return;
  status->SetText(texts->GetLocalizedValue(key));
  if (DeviceReadsRightToLeft()) FixRightToLeft(status);
}

/// The loading routine: the text table, the consent answer, the cloud copy, then the scene itself.
engine::Routine LoadingSequence(std::string scene) {
  // 1. The text table (the manager is made with the loading scene).
  while (!LocalizationManager::instance() || !LocalizationManager::instance()->isReady) co_await engine::NextFrame();
  // 2.
  SetStatus("loading_connecting");
  // 3. The consent question settled: answered by the form, or no form needed.
  auto consent_pending = [] {
    AdsMediation* ads = AdsMediation::instance();
    if (!ads) return false;
    return ads->consent_shown == 0 || (ads->consent_shown == 1 && !ads->currentConsent());
  };
  while (consent_pending()) co_await engine::NextFrame();
  // 4.
  engine::Log("initializing the ad SDK");
  if (AdsMediation* ads = AdsMediation::instance()) ads->initialize();
  // 5. The start-up read of the cloud saved game, checked once a second of real time: at most
  // 13 s, and after 11 the status line says the game will not wait much longer.
  ServicesScriptStatics& services = ServicesScriptStatics::Current();
  if (services.services_allow) {
    int waited = 0;
    if (services.services_on && services.services_run == 0) engine::Log("waiting for the cloud saved game");
    while (services.services_on && services.services_run == 0) {
      co_await engine::WaitRealtime(1);
      ++waited;
      if (waited == 11) {
        SetStatus("loading_notable");
        services.services_is_running = false;  // saves go on without waiting for the read
      }
      if (waited >= 13) {
        if (services.services_on && services.services_run == 0)
          engine::Log("the cloud saved game was not read in 13 s: the game starts without it");
        break;
      }
    }
    if (waited > 0) engine::Log("waited " + FormatInt(waited) + " s for the cloud saved game");
  }
  // 6.
  engine::Log("ServicesScript.services_run: " + FormatInt(services.services_run));
  // 7.
  SetStatus("loading_game");
  // 8. The new scene replaces this one (and this routine's object with it).
  Loader& loader = Loader::Current();
  loader.loadingAsyncOperation = engine::Runtime::Current().scenes().LoadSceneAsync(scene);
  std::shared_ptr<engine::AsyncOperation> operation = loader.loadingAsyncOperation;
  while (!operation->isDone) co_await engine::NextFrame();
}

}  // namespace

Loader& Loader::Current() { return engine::Runtime::Current().Statics<Loader>(); }

void Loader::Load(Scene scene) {
  engine::Log("start loader");
  Loader& loader = Current();
  loader.onLoaderCallbacK = nullptr;
  loader.loadingAsyncOperation.reset();
  const std::string name = scene == Scene::GameScene ? "GameScene" : "Loading";
  loader.onLoaderCallbacK = [name] {
    engine::GameObject* carrier = engine::GameObject::Create("Loading Game Object");
    auto* routine = carrier->AddComponent<LoadingRoutine>();
    routine->StartCoroutine(LoadingSequence(name));
  };
}

void Loader::LoaderCallback() {
  engine::Log("start loadercallback");
  Loader& loader = Current();
  if (!loader.onLoaderCallbacK) return;
  auto action = std::move(loader.onLoaderCallbacK);
  loader.onLoaderCallbacK = nullptr;
  action();
}

float Loader::GetLoadingProgress() {
  const Loader& loader = Current();
  return loader.loadingAsyncOperation ? loader.loadingAsyncOperation->progress : 0.f;
}

void Loading::Start() {
  engine::Log("start loading");
  Loader::Load(Loader::Scene::GameScene);
}

void Loading::Update() {
  if (isFirstUpdate) {
    isFirstUpdate = false;
    Loader::LoaderCallback();
  }
  const float progress = Loader::GetLoadingProgress();
  if (auto* bar = engine::FindUi<engine::Image>("Image_ProgressBar")) bar->SetFillAmount(progress);
  if (auto* text = engine::FindUi<engine::Text>("Text_ProgressBar"))
    text->SetText(std::to_string(static_cast<int>(std::lround(progress * 100))) + "%");
}

void BuildLoadingScene() {
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->set_tag("MainCamera");
  auto* game_camera = camera->AddComponent<engine::Camera>();
  game_camera->orthographicSize = 3.2f;
  game_camera->backgroundColor = engine::Color::Hex(0x2f8f3f);
  camera->AddComponent<ResizeAspect>();
  // The text table: loads at once and stays for the whole run (a restart's copy removes itself).
  engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
  // The ad controller and what its SDK shows: made here, kept for the run (a restart's copy goes).
  engine::GameObject* ads = engine::GameObject::Create("AdsMediation");
  ads->AddComponent<AdsMediation>();
  ads->AddComponent<AdOverlays>();
  // The games service and its screens: started once the first scene is up, kept for the run.
  engine::GameObject* games = engine::GameObject::Create("GoogleServices");
  games->AddComponent<GoogleServicesScript>();
  games->AddComponent<GamesOverlays>();
  engine::GameObject::Create("Loading")->AddComponent<Loading>();

  // The look: the grass and road of the game behind a title, a moto, the bar and a status line.
  auto* backdrop = engine::GameObject::Create("Loading_Background")->AddComponent<engine::SpriteRenderer>();
  backdrop->sprite = "Track/background";
  backdrop->sortingOrder = -10;
  auto* road = engine::GameObject::Create("Loading_Road")->AddComponent<engine::SpriteRenderer>();
  road->sprite = "Track/road";
  road->sortingOrder = -9;

  using game::ui::Place;
  engine::GameObject* canvas = engine::CreateUiObject("Canvas_Loading", nullptr);
  canvas->AddComponent<engine::Canvas>();
  engine::Vec2 centre{0.5f, 0.5f};
  ui::Picture("Image_Loading_Rays", canvas, {centre, {0, 300}, {900, 900}}, "UI/rays")->color = engine::Color{1, 1, 1, 0.55f};
  ui::Picture("Image_Loading_Moto", canvas, {centre, {0, 300}, {260, 520}}, "Motos/variants/Moto42");
  engine::Text* title = ui::Label("Text_Title", canvas, {centre, {0, 720}, {980, 170}}, "Trundlewick", 132);
  title->outline = engine::Color::Hex(0x14233a);
  title->color = engine::Color::Hex(0xffd84a);
  ui::Picture("Image_ProgressBar_Frame", canvas, {centre, {0, -420}, {760, 84}}, "UI/progress_frame", true);
  engine::Image* fill = ui::Picture("Image_ProgressBar", canvas, {centre, {0, -420}, {760, 84}}, "UI/progress_fill", true);
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->SetFillAmount(0);
  ui::Label("Text_ProgressBar", canvas, {centre, {0, -420}, {300, 70}}, "0%", 48);
  // The status line in a dark pill under the bar, with a wheel that turns while the scene waits.
  engine::Image* pill = ui::Picture("Image_Charging_Back", canvas, {centre, {0, -560}, {920, 132}}, "UI/hud_pill", true);
  pill->preserveAspect = false;
  pill->raycastTarget = false;
  engine::Image* spinner = ui::Picture("Image_Charging_Spinner", pill->gameObject(), {{0, 0.5f}, {74, 0}, {80, 80}}, "Icons/wheel");
  spinner->raycastTarget = false;
  ui::Animate(spinner->gameObject(), ui::Shared(engine::AnimationClip::Rotate(-360, 1.2f), engine::WrapMode::Loop));
  engine::Text* status = ui::Label("Text_Charging", pill->gameObject(), {centre, {44, 2}, {740, 116}}, "", 42);
  status->wrap = true;
  status->bestFit = true;
  status->minSize = 26;
  status->maxSize = 42;
}

}  // namespace game
