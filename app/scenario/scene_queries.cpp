/*
 * Answers questions about the live scene by looking up components afresh on each call, so an
 * answer holds only for the moment it was asked. ActiveObjects turns a path into objects, and the
 * other functions take such an object and read its text, picture, state or screen position. Most
 * of them accept null and answer with an empty or default value, but TapPoint needs a real object.
 * TypeInto is the one that drives a component instead of reading it.
 */
#include "scenario/scene_queries.h"

#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui.h"

namespace scenario {

using engine::GameObject;

// Narrows the matches one path part at a time: "A/B/C" finds every A, then their B children, then
// the C children of those. A path without a slash returns the first search as it is.
std::vector<GameObject*> ActiveObjects(const std::string& path) {
  std::size_t slash = path.find('/');
  std::vector<GameObject*> found = GameObject::FindAll(path.substr(0, slash));
  while (slash != std::string::npos) {
    std::size_t next = path.find('/', slash + 1);
    // In "A/B/C" the slashes at 1 and 3 give a length of 1, so "B"; the last part has no next
    // slash and takes the rest.
    std::string part = path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    std::vector<GameObject*> children;
    for (GameObject* g : found)
      for (std::size_t i = 0; i < g->childCount(); ++i) {
        GameObject* child = g->GetChild(i);
        if (child->name() == part && child->activeInHierarchy()) children.push_back(child);
      }
    // Replaces the matches even when no child fitted, so one missing part makes the final result
    // empty.
    found = std::move(children);
    slash = next;
  }
  return found;
}

std::optional<std::string> ShownText(GameObject* object) {
  if (!object) return std::nullopt;
  // A world text on the object itself comes first; otherwise the interface's rule (an input
  // field's content, the object's text, then the first text below it).
  if (auto* mesh = object->GetComponent<engine::TextMesh>()) return mesh->text;
  if (auto shown = engine::ShownUiText(object)) return shown;
  // Disabled meshes are skipped here, while a mesh on the object itself was returned above without
  // that test.
  for (auto* mesh : object->GetComponentsInChildren<engine::TextMesh>())
    if (mesh->isActiveAndEnabled()) return mesh->text;
  return std::nullopt;
}

std::optional<std::string> ShownPicture(GameObject* object) {
  if (!object) return std::nullopt;
  // An Image settles the answer even if its sprite is empty; the renderer is not asked then.
  if (auto* image = object->GetComponent<engine::Image>()) return image->sprite;
  if (auto* renderer = object->GetComponent<engine::SpriteRenderer>()) return renderer->sprite;
  return std::nullopt;
}

std::optional<float> FillAmount(GameObject* object) {
  auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
  if (!image) return std::nullopt;
  return image->fillAmount();
}

std::optional<bool> Interactable(GameObject* object) {
  if (!object) return std::nullopt;
  auto* selectable = object->GetComponent<engine::Selectable>();
  if (!selectable) return std::nullopt;
  // False covers both a disabled or inactive control and one that refuses interaction.
  return selectable->isActiveAndEnabled() && selectable->IsInteractable();
}

engine::Vec2 WorldToScreen(engine::Vec2 world) {
  engine::Vec3 p{world.x, world.y, 0};
  if (engine::Camera* cam = engine::Camera::main()) return cam->WorldToScreenPoint(p).xy();
  return engine::Camera::WorldToScreen(p, {0, 0}, 3.2f).xy();
}

engine::Vec2 TapPoint(GameObject* object) {
  // A rect's centre is already a screen point, so only the other two cases go through
  // WorldToScreen.
  if (auto* rect = object->GetComponent<engine::RectTransform>()) return rect->ScreenCenter();
  if (auto* collider = object->GetComponent<engine::Collider2D>()) return WorldToScreen(collider->WorldCenter());
  return WorldToScreen(object->position().xy());
}

bool TypeInto(GameObject* object, const std::string& text) {
  auto* field = object ? object->GetComponent<engine::InputField>() : nullptr;
  if (!field) return false;
  field->ActivateInputField();
  // Selecting everything first makes the inserted text replace the old content instead of joining
  // it.
  field->SelectAll();
  field->InsertText(text);
  field->DeactivateInputField();
  return true;
}

// A missing viewport or content leaves its two edges at 0. A rect with y 100 and h 400 gives
// bottom 100 and top 500.
ScrollEdges ScrollEdgesOf(engine::ScrollRect& view) {
  ScrollEdges edges;
  if (engine::RectTransform* v = view.viewRect()) {
    engine::PixelRect r = v->ScreenRect();
    edges.view_bottom = r.y;
    edges.view_top = r.y + r.h;
  }
  if (engine::RectTransform* c = view.content.get()) {
    engine::PixelRect r = c->ScreenRect();
    edges.content_bottom = r.y;
    edges.content_top = r.y + r.h;
  }
  return edges;
}

std::optional<engine::Vec2> ScrollPressPoint(engine::ScrollRect& view) {
  engine::RectTransform* v = view.viewRect();
  if (!v) return std::nullopt;
  engine::Vec2 centre = v->ScreenCenter();
  // A press scrolls the nearest scroll view above the element it lands on.
  engine::Graphic* hit = engine::EventSystem::current().RaycastTop(centre);
  // The walk starts at the hit object itself and stops at the first enabled scroll view, so one
  // nested inside this view gives nullopt.
  for (GameObject* g = hit ? hit->gameObject() : nullptr; g; g = g->parent())
    if (auto* s = g->GetComponent<engine::ScrollRect>(); s && s->isActiveAndEnabled())
      return s == &view ? std::optional<engine::Vec2>(centre) : std::nullopt;
  return std::nullopt;
}

float PixelsPerCanvasUnit(GameObject* object) {
  auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
  engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
  return canvas ? canvas->ScaleFactor() : 1.f;
}

namespace {
void Describe(GameObject* g, int depth, std::ostringstream& out) {
  // Returning here drops the whole subtree, since the children are visited only from this call.
  if (!g->activeInHierarchy()) return;
  engine::Vec3 p = g->position();
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << g->name();
  if (!engine::IsUiElement(g)) out << " (" << p.x << ", " << p.y << ")";
  if (auto* mesh = g->GetComponent<engine::TextMesh>())
    out << " \"" << mesh->text << "\"";
  else if (auto* text = g->GetComponent<engine::Text>())
    out << " \"" << text->text << "\"";
  out << "\n";
  for (std::size_t i = 0; i < g->childCount(); ++i) Describe(g->GetChild(i), depth + 1, out);
}
}  // namespace

std::string SceneTree(engine::Runtime& runtime) {
  std::ostringstream out;
  for (engine::Scene* scene : runtime.SearchScenes()) {
    out << "[" << scene->name() << "]\n";
    // Roots start at depth 1, two spaces in from the scene's bracketed name; their children get
    // four.
    for (auto& root : scene->roots()) Describe(root.get(), 1, out);
  }
  return out.str();
}

}  // namespace scenario
