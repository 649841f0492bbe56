#include "core/screen_fit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/state/economy.h"
#include "core/number_text.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

constexpr float kSixteenNinths = 16.f / 9.f;

/// Every object named `name` in the loaded scenes, active or not, in hierarchy order.
std::vector<engine::GameObject*> AllNamed(std::string_view name) {
  std::vector<engine::GameObject*> out;
  std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* g) {
    if (g->name() == name) out.push_back(g);
    for (std::size_t i = 0; i < g->childCount(); ++i) walk(g->GetChild(i));
  };
  for (engine::Scene* scene : engine::Runtime::Current().SearchScenes())
    for (const auto& root : scene->roots()) walk(root.get());
  return out;
}

/// Writes `value` into the label of `object`: its own text, else the first text below it.
void SetLabel(engine::GameObject& object, const std::string& value) {
  if (auto* text = object.GetComponent<engine::Text>()) {
    text->SetText(value);
  } else if (auto* mesh = object.GetComponent<engine::TextMesh>()) {
    mesh->text = value;
  } else if (auto* child = object.GetComponentInChildren<engine::Text>(true)) {
    child->SetText(value);
  }
}

/// "+25%" for 1.25, "-10%" for 0.9 (no sign added when `plus` is false).
std::string FactorText(float factor, bool plus) {
  const double percent = std::nearbyint(static_cast<double>((factor - 1.f) * 100.f));
  std::string digits = FormatInt(static_cast<int>(percent));
  return (plus ? "+" : "") + digits + "%";
}

/// Height over width of the area the game lays out in, the shape the helpers correct for. That
/// area is the game view, which keeps 9:16 on every screen (black bars fill the rest, see
/// engine/render/camera.h) and always shows the whole width of the board and the track. So on
/// every phone the helpers leave things where they are (z aside): measured on the whole 19.5:9
/// screen instead, the bin would move 0.39 units in, over the money counter, and on a 3:4 tablet
/// 0.44 units out, past the edge of the view.
float ScreenShape() {
  const engine::PixelRect view = engine::GameView();
  return view.h / std::max(1.f, view.w);
}

void ShowFactor(std::string_view label, float factor, bool plus) {
  if (factor == 1.f) return;  // no upgrade: the label keeps what the scene shows
  const std::string text = FactorText(factor, plus);
  for (engine::GameObject* g : AllNamed(label)) SetLabel(*g, text);
}

}  // namespace

void DisplayEarning(const Economy& economy) { ShowFactor("display_earning", economy.earning_factor, true); }
void DisplaySpeed(const Economy& economy) { ShowFactor("display_speed", economy.velocity_factor, true); }
void DisplayDiscount(const Economy& economy) { ShowFactor("display_discount", economy.discount_factor, false); }

void TransformScale(engine::GameObject& target) {
  target.SetLocalScale({(kSixteenNinths - ScreenShape()) * 0.5f + 1.f, 1, 0});
}

void TransformPosition(engine::GameObject& target) {
  const engine::Vec3 p = target.position();
  target.SetPosition({kSixteenNinths - ScreenShape() + p.x, p.y, 0});
}

}  // namespace game
