// A fresh process with one screen canvas, and helpers to build elements and to press the screen.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/core/test_support.h"
#include "engine/render/frame_builder.h"
#include "engine/ui/ui.h"

namespace engine::test {

class UiTest : public EngineTest {
 protected:
  GameObject* canvas_object = nullptr;
  Canvas* canvas = nullptr;

  void SetUp() override {
    canvas_object = CreateUiObject("Canvas", nullptr);
    canvas = canvas_object->AddComponent<Canvas>();
  }

  void SetScreen(int w, int h) {
    runtime.device().screen_width = w;
    runtime.device().screen_height = h;
  }

  /// An element with anchors, pivot, size and anchored position; `with_image` gives it an Image.
  GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot,
                      Vec2 size, Vec2 position, bool with_image = true) {
    GameObject* g = CreateUiObject(name, parent);
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors(anchor_min, anchor_max);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    if (with_image) g->AddComponent<Image>()->sprite = "Icons/" + name;
    return g;
  }
  /// A centred element of `size` at `position` from its parent's centre.
  GameObject* Box(const std::string& name, GameObject* parent, Vec2 size, Vec2 position = {}, bool with_image = true) {
    return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position, with_image);
  }
  Button* MakeButton(const std::string& name, GameObject* parent, Vec2 size, Vec2 position, int* clicks) {
    GameObject* g = Box(name, parent, size, position);
    auto* b = g->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Press(Vec2 screen, int id = 0) { runtime.input().QueuePointer({PointerPhase::Down, id, screen}); }
  void Move(Vec2 screen, int id = 0) { runtime.input().QueuePointer({PointerPhase::Move, id, screen}); }
  void Release(Vec2 screen, int id = 0) { runtime.input().QueuePointer({PointerPhase::Up, id, screen}); }
  /// Press, then release a frame later, at the same point (the scenario runner's tap).
  void Tap(Vec2 screen) {
    Press(screen);
    Frames(1);
    Release(screen);
    Frames(1);
  }
  /// Press at `from`, move to `to` in `steps` frames, release there.
  void DragPointer(Vec2 from, Vec2 to, int steps) {
    Press(from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      Frames(1);
    }
    Release(to);
    Frames(1);
  }

  /// The interface part of the frame alone.
  DrawList Paint() {
    DrawList list;
    list.screen_width = runtime.device().screen_width;
    list.screen_height = runtime.device().screen_height;
    AppendCanvases(runtime, list);
    return list;
  }
  static std::vector<std::string> SpriteNames(const DrawList& list) {
    std::vector<std::string> out;
    for (auto& c : list.commands)
      if (auto* s = std::get_if<DrawSprite>(&c)) out.push_back(s->sprite);
    return out;
  }
  static const DrawSprite* FindSprite(const DrawList& list, const std::string& sprite) {
    for (auto& c : list.commands)
      if (auto* s = std::get_if<DrawSprite>(&c); s && s->sprite == sprite) return s;
    return nullptr;
  }
  static const DrawText* FindText(const DrawList& list, const std::string& text) {
    for (auto& c : list.commands)
      if (auto* t = std::get_if<DrawText>(&c); t && t->text == text) return t;
    return nullptr;
  }
};

inline ::testing::AssertionResult RectNear(const PixelRect& r, PixelRect want, float tolerance = 0.01f) {
  auto near = [&](float a, float b) { return a >= b - tolerance && a <= b + tolerance; };
  if (near(r.x, want.x) && near(r.y, want.y) && near(r.w, want.w) && near(r.h, want.h))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rect {" << r.x << ", " << r.y << ", " << r.w << ", " << r.h
                                       << "} is not {" << want.x << ", " << want.y << ", " << want.w << ", " << want.h
                                       << "}";
}

}  // namespace engine::test
