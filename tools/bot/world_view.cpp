/*
 * Answers questions about the screen either by walking the object trees of the running scenes or
 * by finding one object by name. Nothing is cached: each call looks again, so its answer holds
 * only until the game moves on. The list queries share one walk over active objects and differ in
 * the test they apply to names and components. Only a reference to the runtime is kept, so the
 * runtime must outlive the view.
 */
#include "world_view.h"

#include <cstdio>
#include <functional>

#include "board/management_box.h"
#include "board/management_moto.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/selectable.h"
#include "engine/ui/graphic.h"

namespace bot {

using engine::GameObject;

namespace {

/// Every active object of the running scenes, parents before children.
void EachActive(engine::Runtime& process, const std::function<void(GameObject&)>& visit) {
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    // An inactive object ends its branch, because nothing below it can be active in the hierarchy
    // either.
    if (!g.activeInHierarchy()) return;
    visit(g);
    for (std::size_t i = 0; i < g.childCount(); ++i) walk(*g.GetChild(i));
  };
  for (engine::Scene* scene : {process.scenes().activeScene(), process.persistentScene()})
    if (scene)
      for (const auto& root : scene->roots()) walk(*root);
}

engine::Vec2 Flat(engine::Vec3 p) { return {p.x, p.y}; }

/// 7 for "Moto7(Clone)", 0 for anything else (a running copy is "Moto7(Clone)(Clone)").
int BoardModel(const std::string& name) {
  int model = 0, used = 0;
  // `%n` stores how many characters were read and is not counted in sscanf's result, so 1 means
  // the number was found. "Moto7(Clone)" reads 12 of 12 characters and gives 7; with a second
  // "(Clone)" the name has 19 and is refused. For plain "Moto7" the scan stops before `%n`, and
  // `used` stays 0.
  if (std::sscanf(name.c_str(), "Moto%d(Clone)%n", &model, &used) == 1 && used == static_cast<int>(name.size()))
    return model;
  return 0;
}

}  // namespace

WorldView::WorldView(engine::Runtime& process) : process_(process) {}

std::vector<BoardMoto> WorldView::BoardMotos() const {
  std::vector<BoardMoto> motos;
  EachActive(process_, [&](GameObject& g) {
    const int model = BoardModel(g.name());
    if (model == 0) return;
    auto* moto = g.GetComponent<game::ManagementMoto>();
    // A moto that reports no slot above 0 is left out even when its name fits.
    if (!moto || moto->slot_occupied <= 0) return;
    motos.push_back({model, Flat(g.position()), moto->running});
  });
  return motos;
}

std::vector<Spot> WorldView::RunningCopies() const {
  std::vector<Spot> copies;
  EachActive(process_, [&](GameObject& g) {
    const std::string& n = g.name();
    const std::string tail = "(Clone)(Clone)";
    // `rfind` from position 0 is a plain prefix test. The length test must come before `compare`,
    // since the unsigned subtraction would wrap round for a name shorter than the tail.
    if (n.rfind("Moto", 0) == 0 && n.size() > tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
      copies.push_back({n, Flat(g.position())});
  });
  return copies;
}

std::vector<Spot> WorldView::Boxes() const {
  std::vector<Spot> boxes;
  // The comparison is exact, so a box even slightly off its resting point still counts as falling.
  EachActive(process_, [&](GameObject& g) {
    // A box has landed once it rests where it falls to.
    if (auto* box = g.GetComponent<game::ManagementBox>(); box && g.position() == box->position)
      boxes.push_back({g.name(), Flat(g.position())});
  });
  return boxes;
}

std::vector<Spot> WorldView::Tappables() const {
  std::vector<Spot> spots;
  EachActive(process_, [&](GameObject& g) {
    const std::string& n = g.name();
    // The turbo pickup, the insects and the weather items: what the screen offers to tap.
    const bool insect = n == "Mosquito(Clone)" || n == "Abeja(Clone)" || n == "Avispa(Clone)";
    // The prefix alone is not enough: the object must also sit directly under "meteorology".
    const bool item = n.rfind("meteorology_", 0) == 0 && g.parent() && g.parent()->name() == "meteorology";
    if (n.rfind("Turbo2Up", 0) == 0 || insect || item) spots.push_back({n, Flat(g.position())});
  });
  return spots;
}

std::optional<engine::Vec2> WorldView::StartLine() const {
  GameObject* line = GameObject::Find("start_line");
  if (!line) return std::nullopt;
  // The zone below the line's top edge, where a player lets a moto go.
  return engine::Vec2{line->position().x, line->position().y - 1.0f};
}

std::optional<engine::Vec2> WorldView::Bin() const {
  GameObject* bin = GameObject::Find("garbage");
  if (!bin) return std::nullopt;
  return Flat(bin->position());
}

std::optional<std::pair<int, int>> WorldView::Lines() const {
  GameObject* counter = GameObject::Find("Text_StartLine");
  auto* text = counter ? counter->GetComponent<engine::Text>() : nullptr;
  if (!text) return std::nullopt;
  int running = 0, lines = 0;
  // Both numbers must be read, so a label showing other text gives no result rather than zeros.
  // "--- 2/3 ---" gives the pair 2 and 3.
  if (std::sscanf(text->text.c_str(), "--- %d/%d ---", &running, &lines) != 2) return std::nullopt;
  return std::pair{running, lines};
}

std::string WorldView::Text(const std::string& label) const {
  GameObject* g = GameObject::Find(label);
  auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
  // A missing label and a label with no text both give "", so callers cannot tell them apart by
  // this result.
  return text ? text->text : "";
}

bool WorldView::Active(const std::string& name) const { return GameObject::Find(name) != nullptr; }

bool WorldView::Usable(const std::string& button) const {
  GameObject* g = GameObject::Find(button);
  if (!g) return false;
  auto* selectable = g->GetComponent<engine::Selectable>();
  return selectable && selectable->interactable && selectable->enabled();
}

std::string WorldView::FirstActive(const std::vector<std::string>& names) const {
  for (const std::string& n : names)
    if (Active(n)) return n;
  return "";
}

std::vector<std::string> WorldView::UsableButtonsBelow(const std::string& parent) const {
  std::vector<std::string> buttons;
  GameObject* top = GameObject::Find(parent);
  if (!top) return buttons;
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    // The walk begins at `parent` itself, so a usable `parent` is listed first. A button that
    // cannot be used is skipped, but the objects below it are still visited.
    if (auto* s = g.GetComponent<engine::Selectable>(); s && s->interactable && s->enabled()) buttons.push_back(g.name());
    for (std::size_t i = 0; i < g.childCount(); ++i) walk(*g.GetChild(i));
  };
  walk(*top);
  return buttons;
}

std::vector<std::string> WorldView::ActiveNamesStartingWith(const std::string& prefix) const {
  std::vector<std::string> names;
  EachActive(process_, [&](GameObject& g) {
    if (g.name().rfind(prefix, 0) == 0) names.push_back(g.name());
  });
  return names;
}

}  // namespace bot
