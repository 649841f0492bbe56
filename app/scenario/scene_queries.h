// What the scenario runner reads off the scene: the text an object shows, whether a control is
// enabled, the screen point a tap on an object lands on, and where a scroll view and its content
// stand on the screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Runtime;
class ScrollRect;
}  // namespace engine

namespace scenario {

/// The active objects a scenario names, in hierarchy order: `NAME` is any active object of that
/// name, `NAME/CHILD/...` the active children of that name below each active match of the path
/// before it (so rows that share a name are told apart by being shown, not by coming first).
std::vector<engine::GameObject*> ActiveObjects(const std::string& path);
/// The text shown by `object`: its UI text, world text or input field content, else the first
/// text among its children. nullopt when it shows none.
std::optional<std::string> ShownText(engine::GameObject* object);
/// The picture `object` shows: its UI image's sprite, else its sprite renderer's. nullopt when
/// it has neither.
std::optional<std::string> ShownPicture(engine::GameObject* object);
/// How full the UI image on `object` is drawn (0..1); nullopt when it has no image.
std::optional<float> FillAmount(engine::GameObject* object);
/// Whether the button, toggle or input field on `object` is enabled; nullopt when it has none.
std::optional<bool> Interactable(engine::GameObject* object);
/// Where a tap on `object` lands: a UI element's rect centre, a world object's collider centre
/// (its position when it has no collider), in screen pixels.
engine::Vec2 TapPoint(engine::GameObject* object);
/// Screen point of a world point through the main camera.
engine::Vec2 WorldToScreen(engine::Vec2 world);
/// Types `text` into the input field on `object` as the `type` command does; false when
/// `object` has no input field.
bool TypeInto(engine::GameObject* object, const std::string& text);
/// The vertical edges of a scroll view's viewport and of its content on the screen (pixels,
/// bottom-left origin).
struct ScrollEdges {
  float view_bottom = 0, view_top = 0;
  float content_bottom = 0, content_top = 0;
};
ScrollEdges ScrollEdgesOf(engine::ScrollRect& view);
/// Where a finger scrolling `view` presses: the centre of its viewport on the screen. nullopt
/// when a press there would not reach the view (another element covers it).
std::optional<engine::Vec2> ScrollPressPoint(engine::ScrollRect& view);
/// Screen pixels per canvas unit for the UI element `object` (its root canvas's scale; 1 outside
/// a canvas).
float PixelsPerCanvasUnit(engine::GameObject* object);
/// The active objects as an indented tree with positions and texts.
std::string SceneTree(engine::Runtime& runtime);

}  // namespace scenario
