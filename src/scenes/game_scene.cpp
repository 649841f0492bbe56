#include "scenes/game_scene.h"

#include "core/management_app.h"
#include "events/frame_step.h"
#include "guide/pointer_hands.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "scenes/animated_panel.h"
#include "scenes/counters_scene.h"
#include "scenes/board_scene.h"
#include "scenes/event_scene.h"
#include "scenes/guide_panels.h"
#include "scenes/hud.h"
#include "scenes/menu_scene.h"
#include "scenes/offer_panels.h"
#include "scenes/progression_panels.h"
#include "scenes/reward_panels.h"
#include "scenes/services_panels.h"
#include "scenes/shop_scene.h"
#include "scenes/turbo_panels.h"
#include "ui/ui_builder.h"
#include "localisation/localized_text.h"
#include "ui/effects.h"
#include "ui/timed_notice.h"

namespace game {

namespace {

/// A full-screen panel that starts hidden; its Part gives it its content and script.
engine::GameObject* AddHiddenPanel(engine::GameObject* canvas, std::string name) {
  engine::GameObject* panel = engine::CreateUiObject(std::move(name), canvas);
  auto* rect = panel->GetComponent<engine::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  panel->SetActive(false);
  return panel;
}

/// The notice of a failed save: a plate near the top of the screen, above every panel, that lets
/// taps through and hides itself a few seconds after it opens (core/save_notice.h).
void BuildNotice() {
  engine::GameObject* canvas = engine::CreateUiObject("Canvas_Notice", nullptr);
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 90;
  engine::GameObject* panel = ui::Stretch("Panel_Notice", canvas);
  panel->AddComponent<TimedNotice>();
  engine::Image* plate = ui::Picture("Plate_Notice", panel, {{0.5f, 0.8f}, {0, 0}, {900, 150}}, "UI/hud_pill", true);
  plate->raycastTarget = false;
  plate->color = engine::Color::Hex(0x14233a, 0.92f);
  engine::Text* text = ui::Label("Text_Notice", plate->gameObject(), {{0.5f, 0.5f}, {0, 0}, {840, 120}}, "", 38);
  text->wrap = true;
  Localize(text, "", std::string(LocalizedText::kOverwrite));
  panel->SetActive(false);
}

}  // namespace

void BuildGameScene() {
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->set_tag("MainCamera");
  camera->AddComponent<engine::Camera>()->orthographicSize = 3.2f;

  // The background music (the game manager starts it, muted when music is switched off).
  auto* music = engine::GameObject::Create("music")->AddComponent<engine::AudioSource>();
  music->clip = "music_game";
  music->loop = true;
  music->set_volume(0.6f);

  // The game manager with its frame step, effect templates and pointer hands; the board script
  // joins them on the same object.
  engine::GameObject* manager = engine::GameObject::Create("pista2");
  manager->AddComponent<ManagementApp>();
  manager->AddComponent<FrameStep>();
  manager->AddComponent<ParticleEffects>();
  manager->AddComponent<PointerHands>();

  // The main screen's interface (counters, progress bar, buttons), then the panels above it.
  BuildHud();
  BuildCounters();  // the counters' receivers for reward effects, and the effect templates
  engine::GameObject* canvas = engine::CreateUiObject("Canvas", nullptr);
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 10;

  // Panels the scene start opens.
  BuildBonificationPanel(canvas);
  AddHiddenPanel(canvas, "Panel_Connection");
  BuildAnimatedPanel();  // the introduction of a first run, on a canvas of its own
  // The shop and the wheels exchange, with the main screen's buttons that open them.
  BuildShopScene(canvas);
  // The celebrations of a discovery and of a level-up.
  BuildProgressionPanels(canvas);
  // The money box and the video offer.
  BuildOfferPanels(canvas);
  // The turbo panel, with the turbo button's script.
  BuildTurboPanel(canvas);
  // The prize wheel, the missions and the daily rewards, with their buttons on the main screen.
  BuildRewardPanels(canvas);
  // The settings menu, the player's copy of their progress, the rating invitation, the reminders.
  BuildMenuScene(canvas);
  // The invitation to connect to the games service.
  BuildConnectServicesPanel(canvas);

  BuildBoardScene();  // the track, the start line, the bin and the board script on "pista2"
  BuildEventScene();  // the insects' path, the weather places on the road, the events' banner

  // The guide's dialogues and panels, over what they teach.
  BuildGuidePanels();
  // The short notice of a failed save, over everything of the main screen.
  BuildNotice();
}

}  // namespace game
