/*
 * Builds the invitation hidden under the canvas, from the veil up to the buttons, so that showing
 * it takes only SetActive(true), and its connect button hides it before handing over to
 * ServicesScript.
 */
#include "scenes/services_panels.h"

#include <tuple>

#include "engine/ui/ui.h"
#include "localisation/localized_text.h"
#include "services/services_script.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using namespace engine;

namespace {
const Vec2 kCentre{0.5f, 0.5f};
}  // namespace

void BuildConnectServicesPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_ConnectServices", canvas);
  panel->SetActive(false);
  ui::Veil(panel, "Image_ConnectServices_Veil");
  ui::Card(panel, "ConnectServices", {0, 0}, {880, 1040}, "connect_services_title");

  Image* glow = ui::Picture("Image_ConnectServices_Bright", panel, {kCentre, {0, 250}, {400, 400}}, "UI/bright");
  glow->raycastTarget = false;
  Image* cloud = ui::Picture("Image_ConnectServices_Cloud", panel, {kCentre, {0, 260}, {280, 280}}, "Icons/cloud");
  cloud->raycastTarget = false;
  ui::Animate(cloud->gameObject(), ui::Shared(AnimationClip::ScalePulse(1.6f, 1.05f), WrapMode::Loop));
  // Placed 250 units to each side, the 130-wide pictures begin 185 units from the middle, clear of
  // the cloud, whose 280 units reach only 140.
  for (auto [name, icon, x] : {std::tuple{"Image_ConnectServices_Trophy", "Icons/trophy", -250.f},
                               std::tuple{"Image_ConnectServices_Podium", "Icons/podium", 250.f}})
    ui::Picture(name, panel, {kCentre, {x, 170}, {130, 130}}, icon)->raycastTarget = false;

  Localize(ui::FaceText("Text_ConnectServices_Text", panel, {kCentre, {0, -20}, {740, 190}}, 42), "connect_services_text");

  Button* connect =
      ui::ImageButton("Button_ConnectServices_Connect", panel, {kCentre, {0, -220}, {560, 150}}, "UI/button_accent", true);
  ui::Picture("Image_ConnectServices_Connect_Icon", connect->gameObject(), {{0, 0.5f}, {80, 4}, {86, 86}}, "Icons/cloud")
      ->raycastTarget = false;
  Localize(ui::Label("Text_ConnectServices_Connect", connect->gameObject(), {{0, 0.5f}, {140, 6}, {380, 90}, {0, 0.5f}}, "",
                     52, TextAlign::Left),
           "conectar");
  Ref<GameObject> target = panel;
  // The listener outlives this function, so it holds a Ref and tests it on each tap in place of a
  // raw pointer. The panel goes off first, before SwitchConnection can begin the change of
  // connection.
  connect->onClick.AddListener([target] {
    if (GameObject* p = target.get()) p->SetActive(false);
    ServicesScript::SwitchConnection();
  });

  ui::CloseButton(panel, panel, "Button_ConnectServices_Cerrar", {0, -400});
}

}  // namespace game
