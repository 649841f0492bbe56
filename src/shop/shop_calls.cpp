/*
 * Gives the shop's scripts one place for looking up scene objects, switching parts on and off, and
 * reaching the board and the ads. Lookups walk the scene trees and yield null when nothing fits,
 * and the display helpers accept null, so callers can chain them without tests. Board and ad calls
 * are passed on through the subsystem hooks, except that a known board is called directly.
 */
#include "shop/shop_calls.h"

#include "board/inventory.h"
#include "core/state/app_statics.h"
#include "core/subsystem_hooks.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/fx/animator.h"
#include "engine/ui/ui.h"

namespace game::shop {

namespace {

engine::GameObject* FindIn(engine::GameObject* g, std::string_view name) {
  // Drops the whole subtree, so children of an object on its way out are not found either.
  if (g->destroyPending()) return nullptr;
  if (g->name() == name) return g;
  // Depth first and in child order: with equal names, a parent wins over its children and an
  // earlier branch over a later one.
  for (std::size_t i = 0; i < g->childCount(); ++i)
    if (engine::GameObject* found = FindIn(g->GetChild(i), name)) return found;
  return nullptr;
}

}  // namespace

engine::GameObject* FindSceneObject(std::string_view name) {
  for (engine::Scene* scene : engine::Runtime::Current().SearchScenes())
    for (const auto& root : scene->roots())
      if (engine::GameObject* found = FindIn(root.get(), name)) return found;
  return nullptr;
}

void Show(engine::Component* part, bool shown) {
  if (part && part->gameObject()) part->gameObject()->SetActive(shown);
}

void ShowHand(engine::GameObject* hand, bool shown) {
  if (!hand) return;
  // Only the components are switched. The object's active flag is not touched, and HandShown reads
  // the image's state back.
  if (auto* image = hand->GetComponent<engine::Image>()) image->set_enabled(shown);
  if (auto* animator = hand->GetComponent<engine::Animator>()) animator->set_enabled(shown);
}

bool HandShown(engine::GameObject* hand) {
  auto* image = hand ? hand->GetComponent<engine::Image>() : nullptr;
  return image && image->enabled();
}

void SetButtonInteractable(std::string_view name, bool interactable) {
  if (auto* button = engine::FindUi<engine::Button>(name)) button->interactable = interactable;
}

void FitToCanvasWidth(engine::GameObject& element) {
  auto* rect = element.GetComponent<engine::RectTransform>();
  engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return;
  const float width = canvas->ReferenceSize().x, reference = canvas->referenceResolution.x;
  const engine::Vec3 scale = element.localScale();
  // A width of 810 against a reference of 1080 gives 0.75; 1080 or more gives 1. The x scale is
  // replaced, not multiplied, so repeated calls do not shrink the element further.
  element.SetLocalScale({width < reference ? width / reference : 1.f, scale.y, scale.z});
}

const LetterSequence& Letters() { return AppStatics().final_letters; }

bool Allocate(Inventory* board, const std::string& moto_name, const std::string& box_name, const std::string& letter,
              float price, bool queue, bool priority) {
  if (board) return board->Allocate(moto_name, box_name, letter, price, queue, priority);
  return Hooks().board().Allocate(moto_name, box_name, letter, price, queue, priority);
}

void ShowBanner() { Hooks().ads().ShowBanner(); }
void ShowInterstitial() { Hooks().ads().ShowInterstitial(); }
void ShowRewardedVideo() { Hooks().ads().ShowRewardedVideo(); }
bool IsLoadedRewardedVideo() { return Hooks().ads().IsLoadedRewardedVideo(); }
int CheckShowRewardedVideo() { return Hooks().ads().CheckShowRewardedVideo(); }

}  // namespace game::shop
