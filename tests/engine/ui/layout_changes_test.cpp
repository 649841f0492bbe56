// The interface lays a canvas out again only when something its layout depends on changed. These
// tests play the same changes on two processes with the same interface, one laid out whole at
// every layout (as the interface once did every frame) and one as it does now, and ask for the
// very same rectangles after every frame; and they check that a frame in which nothing changed
// does no layout.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace engine::test {
namespace {

/// A screen of the kinds the game builds: a stretched panel with a list (a layout group and a
/// fitter, entries with layout elements, one of them opted out), a badge placed by position, an
/// element nested in it with stretched anchors, and a text.
void BuildScreen(GameObject* canvas) {
  auto element = [](const std::string& name, GameObject* parent, Vec2 min, Vec2 max, Vec2 pivot, Vec2 size,
                    Vec2 position) {
    GameObject* g = CreateUiObject(name, parent);
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors(min, max);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return g;
  };
  GameObject* panel = element("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -200}, {0, -40});
  GameObject* list = element("List", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, -20});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 20};
  group->spacing = 6;
  group->childControlHeight = true;
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 1; i <= 6; ++i) {
    GameObject* entry = element("Entry" + std::to_string(i), list, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                {400, 90.5f + static_cast<float>(i)}, {0, 0});
    entry->AddComponent<LayoutElement>()->preferredHeight = i % 2 ? 120.25f : -1;
    element("Icon", entry, {0, 0}, {0, 1}, {0, 0.5f}, {80, -10}, {12.5f, 0});
  }
  list->FindChild("Entry4")->GetComponent<LayoutElement>()->ignoreLayout = true;
  GameObject* badge = element("Badge", canvas, {1, 1}, {1, 1}, {1, 1}, {180.3f, 95.7f}, {-33.3f, -47.1f});
  element("Dot", badge, {0.25f, 0.25f}, {0.75f, 0.75f}, {0.3f, 0.7f}, {7, 3}, {1.1f, -2.2f});
  GameObject* label = element("Label", canvas, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {600, 80}, {0, 150});
  label->AddComponent<Text>()->SetText("one");
}

struct Change {
  const char* what;
  std::function<void(GameObject* canvas)> apply;
};

/// The object of that name anywhere in the tree (the changes move and remove some).
GameObject* Named(GameObject* g, const std::string& name) {
  if (g->name() == name) return g;
  for (std::size_t i = 0; i < g->childCount(); ++i)
    if (GameObject* found = Named(g->GetChild(i), name)) return found;
  return nullptr;
}

RectTransform* Rect(GameObject* canvas, const std::string& name) { return Named(canvas, name)->GetComponent<RectTransform>(); }

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"nothing", [](GameObject*) {}},
      {"a panel's size", [](GameObject* c) { Rect(c, "Panel")->SetSizeDelta({-120, -260}); }},
      {"a panel's anchors", [](GameObject* c) { Rect(c, "Panel")->SetAnchors({0.05f, 0}, {0.95f, 0.9f}); }},
      {"a panel's pivot", [](GameObject* c) { Rect(c, "Panel")->SetPivot({0.5f, 0.25f}); }},
      {"one anchor alone", [](GameObject* c) { Rect(c, "Badge")->SetAnchorMin({0.75f, 0.5f}); }},
      {"the other anchor alone", [](GameObject* c) { Rect(c, "Dot")->SetAnchorMax({0.9f, 0.6f}); }},
      {"a list's pivot", [](GameObject* c) { Rect(c, "List")->SetPivot({0.5f, 0.9f}); }},
      {"a position set through the transform", [](GameObject* c) { Named(c, "Badge")->SetLocalPosition({123.4567f, 701.3f, 0}); }},
      {"an anchored position", [](GameObject* c) { Rect(c, "Badge")->SetAnchoredPosition({-61.7f, -12.9f}); }},
      {"a screen position", [](GameObject* c) { Rect(c, "Dot")->SetScreenPosition({333.3f, 777.7f}); }},
      {"a position set and read back on the screen before the layout", [](GameObject* c) {
         Named(c, "Badge")->SetLocalPosition({50.5f, 60.25f, 0});
         Rect(c, "Badge")->ScreenRect();
       }},
      {"a position moved and put back before the layout", [](GameObject* c) {
         GameObject* dot = Named(c, "Dot");
         const Vec3 at = dot->localPosition();
         dot->SetLocalPosition(at + Vec3{3, 0, 0});
         dot->SetLocalPosition(at);
       }},
      {"a list entry moved by hand (its group puts it back)",
       [](GameObject* c) { Named(c, "Entry2")->SetLocalPosition({5, 5, 0}); }},
      {"a list entry hidden", [](GameObject* c) { Named(c, "Entry3")->SetActive(false); }},
      {"a list entry's preferred height",
       [](GameObject* c) { Named(c, "Entry5")->GetComponent<LayoutElement>()->preferredHeight = 200; }},
      {"a list laid out at once by hand after a change", [](GameObject* c) {
         Named(c, "Entry5")->GetComponent<LayoutElement>()->preferredHeight = 150;
         LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(c, "List"));
       }},
      {"a list entry opted out",
       [](GameObject* c) { Named(c, "Entry1")->GetComponent<LayoutElement>()->ignoreLayout = true; }},
      {"a list entry's layout element disabled",
       [](GameObject* c) { Named(c, "Entry6")->GetComponent<LayoutElement>()->set_enabled(false); }},
      {"the list's spacing", [](GameObject* c) { Named(c, "List")->GetComponent<VerticalLayoutGroup>()->spacing = 17; }},
      {"the list's padding",
       [](GameObject* c) { Named(c, "List")->GetComponent<VerticalLayoutGroup>()->padding = {30, 5, 0, 44}; }},
      {"the list's alignment and width control", [](GameObject* c) {
         auto* g = Named(c, "List")->GetComponent<VerticalLayoutGroup>();
         g->childControlWidth = false;
         g->childAlignment = TextAlign::TopRight;
       }},
      {"the list's height control",
       [](GameObject* c) { Named(c, "List")->GetComponent<VerticalLayoutGroup>()->childControlHeight = false; }},
      {"the fitter fitting the width too", [](GameObject* c) {
         Named(c, "List")->GetComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
       }},
      {"the fitter disabled",
       [](GameObject* c) { Named(c, "List")->GetComponent<ContentSizeFitter>()->set_enabled(false); }},
      {"a new list entry", [](GameObject* c) {
         GameObject* e = CreateUiObject("Entry7", Named(c, "List"));
         e->GetComponent<RectTransform>()->SetSizeDelta({300, 70});
       }},
      {"a list entry destroyed", [](GameObject* c) { Destroy(Named(c, "Entry2")); }},
      {"an element moved to another parent",
       [](GameObject* c) { Named(c, "Badge")->SetParent(Named(c, "Panel"), false); }},
      {"a layout group added", [](GameObject* c) { Named(c, "Badge")->AddComponent<VerticalLayoutGroup>(); }},
      {"the canvas's reference resolution", [](GameObject* c) { c->GetComponent<Canvas>()->referenceResolution = {720, 1280}; }},
      {"the screen's size", [](GameObject*) {
         Runtime::Current().device().screen_width = 768;
         Runtime::Current().device().screen_height = 1024;
       }},
      {"a text", [](GameObject* c) { Named(c, "Label")->GetComponent<Text>()->SetText("a much longer text"); }},
  };
  return changes;
}

/// Every rectangle of the tree as it stands: path, local position, size and anchors.
void Collect(GameObject* g, const std::string& path, std::vector<std::string>& out) {
  std::string here = path + "/" + g->name() + (g->activeSelf() ? "" : " (hidden)");
  if (auto* rt = g->GetComponent<RectTransform>()) {
    const Vec3 p = g->localPosition();
    char line[256];
    std::snprintf(line, sizeof line, " at %a %a size %a %a anchors %a %a %a %a pivot %a %a", p.x, p.y, rt->sizeDelta().x,
                  rt->sizeDelta().y, rt->anchorMin().x, rt->anchorMin().y, rt->anchorMax().x, rt->anchorMax().y, rt->pivot().x,
                  rt->pivot().y);
    out.push_back(here + line);
  }
  for (std::size_t i = 0; i < g->childCount(); ++i) Collect(g->GetChild(i), here, out);
}

/// One process with the screen, laid out on change or whole every time.
struct Process {
  explicit Process(bool whole_every_time) {
    Runtime::MakeCurrent(runtime.get());
    runtime->device().screen_width = 540;
    runtime->device().screen_height = 960;
    runtime->Statics<EventSystem>().layoutEveryTime = whole_every_time;
    canvas = CreateUiObject("Canvas", nullptr);
    canvas->AddComponent<Canvas>();
    BuildScreen(canvas);
    Frames(2);
  }
  void Frames(int n) {
    Runtime::MakeCurrent(runtime.get());
    HeadlessLoop(*runtime).RunFrames(static_cast<std::uint64_t>(n));
  }
  void Apply(const Change& change) {
    Runtime::MakeCurrent(runtime.get());
    change.apply(canvas);
  }
  std::vector<std::string> Rects() {
    Runtime::MakeCurrent(runtime.get());
    std::vector<std::string> out;
    Collect(canvas, "", out);
    return out;
  }
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
  GameObject* canvas = nullptr;
};

TEST(LayoutOnChange, EveryChangeLaysTheScreenOutAsAWholePassEveryFrameWould) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.what);
    Process on_change(false), every_time(true);
    ASSERT_EQ(on_change.Rects(), every_time.Rects());
    on_change.Apply(change);
    every_time.Apply(change);
    // The frame of the change, then the frames after it (a position taken over is written
    // again by the next layout).
    for (int frame = 1; frame <= 3; ++frame) {
      SCOPED_TRACE(frame);
      on_change.Frames(1);
      every_time.Frames(1);
      EXPECT_EQ(on_change.Rects(), every_time.Rects());
    }
  }
}

TEST(LayoutOnChange, ChangesOneAfterAnotherKeepBothProcessesAlike) {
  Process on_change(false), every_time(true);
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.what);
    on_change.Apply(change);
    every_time.Apply(change);
    on_change.Frames(1);
    every_time.Frames(1);
    EXPECT_EQ(on_change.Rects(), every_time.Rects());
  }
  on_change.Frames(2);
  every_time.Frames(2);
  EXPECT_EQ(on_change.Rects(), every_time.Rects());
}

/// Changes spread over several frames, each frame's after the layout of the one before: a
/// rectangle's change after the canvas noted it, a copy of a noted rectangle, a rectangle that
/// went over to another canvas or sits under a canvas inside the canvas.
struct Story {
  const char* what;
  std::vector<std::function<void(GameObject* canvas)>> frames;
};

void Move(GameObject* g, Vec3 by) { g->SetLocalPosition(g->localPosition() + by); }

const std::vector<Story>& Stories() {
  static const std::vector<Story> stories = {
      {"a copy of an element, then the copy and the original moved and changed",
       {[](GameObject* c) { Instantiate(Named(c, "Badge"), c)->set_name("Copy"); },
        [](GameObject* c) { Move(Named(c, "Copy"), {-40.5f, 12.25f, 0}); },
        [](GameObject* c) { Move(Named(c, "Badge"), {7, -3, 0}); },
        [](GameObject* c) { Rect(c, "Copy")->SetSizeDelta({55, 66}); },
        [](GameObject* c) { Rect(c, "Copy")->SetAnchoredPosition({-10, -20}); },
        [](GameObject* c) { Move(Named(c, "Copy"), {1, 1, 0}); }}},
      {"an element gone over to a second canvas, then moved and changed there",
       {[](GameObject*) { CreateUiObject("Second", nullptr)->AddComponent<Canvas>(); },
        [](GameObject* c) { Named(c, "Dot")->SetParent(GameObject::Find("Second"), false); },
        [](GameObject*) { Move(GameObject::Find("Second")->FindChild("Dot"), {20, 30, 0}); },
        [](GameObject*) { GameObject::Find("Second")->FindChild("Dot")->GetComponent<RectTransform>()->SetPivot({1, 1}); },
        [](GameObject* c) {
          Move(GameObject::Find("Second")->FindChild("Dot"), {-5, 0, 0});
          Move(Named(c, "Badge"), {0, 9, 0});
        },
        [](GameObject* c) { Named(c, "Badge")->SetParent(GameObject::Find("Second"), false); },
        [](GameObject*) { GameObject::Find("Second")->FindChild("Badge")->GetComponent<RectTransform>()->SetAnchoredPosition({4, 4}); }}},
      {"elements under a canvas inside the canvas",
       {[](GameObject* c) { Named(c, "Panel")->AddComponent<Canvas>(); },
        [](GameObject* c) { Move(Named(c, "List"), {0, -25, 0}); },
        [](GameObject* c) { Rect(c, "List")->SetPivot({0.5f, 0.5f}); },
        [](GameObject* c) { Move(Named(c, "Entry1")->FindChild("Icon"), {3, 3, 0}); },
        [](GameObject* c) { Move(Named(c, "Entry2"), {0, 8, 0}); }}},
      {"screen queries between the frames",
       {[](GameObject* c) {
          Move(Named(c, "Badge"), {10, 10, 0});
          Rect(c, "Badge")->ScreenCenter();
        },
        [](GameObject* c) {
          Rect(c, "Panel")->SetSizeDelta({-100, -100});
          Rect(c, "Dot")->ContainsScreenPoint({10, 10});
        },
        [](GameObject* c) { Rect(c, "Dot")->LocalToScreen({1, 2}); },
        [](GameObject* c) {
          Move(Named(c, "Dot"), {-2, 2, 0});
          Rect(c, "Dot")->anchoredPosition();
        }}},
      {"an element moved every frame while others change",
       {[](GameObject* c) { Move(Named(c, "Badge"), {1.5f, 0, 0}); },
        [](GameObject* c) {
          Move(Named(c, "Badge"), {1.5f, 0, 0});
          Rect(c, "Label")->SetSizeDelta({640, 90});
        },
        [](GameObject* c) {
          Move(Named(c, "Badge"), {1.5f, 0, 0});
          Move(Named(c, "Dot"), {0, 1.5f, 0});
        },
        [](GameObject* c) { Move(Named(c, "Badge"), {1.5f, 0, 0}); },
        [](GameObject*) {}}},
  };
  return stories;
}

/// Every rectangle of every root canvas, in hierarchy order.
std::vector<std::string> AllRects(Process& p) {
  std::vector<std::string> out = p.Rects();
  if (GameObject* second = GameObject::Find("Second")) Collect(second, "", out);
  return out;
}

TEST(LayoutOnChange, ChangesOverSeveralFramesKeepBothProcessesAlike) {
  for (const Story& story : Stories()) {
    SCOPED_TRACE(story.what);
    Process on_change(false), every_time(true);
    for (std::size_t frame = 0; frame < story.frames.size() + 2; ++frame) {
      SCOPED_TRACE(frame);
      for (Process* p : {&on_change, &every_time}) {
        if (frame < story.frames.size()) p->Apply({"", story.frames[frame]});
        p->Frames(1);
      }
      Runtime::MakeCurrent(on_change.runtime.get());
      const std::vector<std::string> a = AllRects(on_change);
      Runtime::MakeCurrent(every_time.runtime.get());
      const std::vector<std::string> b = AllRects(every_time);
      EXPECT_EQ(a, b);
    }
  }
}

class LayoutWork : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetScreen(540, 960);
    BuildScreen(canvas_object);
    Frames(3);  // laid out, and settled
  }
};

TEST_F(LayoutWork, AFrameWithNothingChangedDoesNoLayout) {
  EXPECT_FALSE(UiLayout::RebuildIfChanged(canvas));
  Frames(10);
  EXPECT_FALSE(UiLayout::RebuildIfChanged(canvas));
  // A text is no part of the layout: changing it leaves the layout alone, and the frame still
  // paints the new text.
  Named(canvas_object, "Label")->GetComponent<Text>()->SetText("two");
  EXPECT_FALSE(UiLayout::RebuildIfChanged(canvas));
  EXPECT_NE(FindText(Paint(), "two"), nullptr);
  // Nor does a rectangle moved and put back, or given the size it has.
  GameObject* dot = Named(canvas_object, "Dot");
  const Vec3 at = dot->localPosition();
  dot->SetLocalPosition(at + Vec3{0, 4, 0});
  dot->SetLocalPosition(at);
  Rect(canvas_object, "Badge")->SetSizeDelta(Rect(canvas_object, "Badge")->sizeDelta());
  EXPECT_FALSE(UiLayout::RebuildIfChanged(canvas));
  Frames(1);
  EXPECT_FALSE(UiLayout::RebuildIfChanged(canvas));
}

TEST_F(LayoutWork, EveryChangeThatMovesSomethingIsLaidOutAtTheNextLayout) {
  for (const Change& change : Changes()) {
    const std::string what = change.what;
    if (what == "nothing" || what == "a text" || what == "a position moved and put back before the layout") continue;
    SCOPED_TRACE(what);
    change.apply(canvas_object);
    EXPECT_TRUE(UiLayout::RebuildIfChanged(canvas));
    Frames(3);
    EXPECT_FALSE(UiLayout::RebuildIfChanged(canvas)) << "still laying out three frames later";
  }
}

TEST_F(LayoutWork, AnElementMovedEveryFrameIsSyncedEveryFrame) {
  // The game's counters follow world points: a position set every frame, taken over every frame.
  RectTransform* badge = Rect(canvas_object, "Badge");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Vec2 screen{100.0f + 13.7f * static_cast<float>(i), 500.0f - 7.3f * static_cast<float>(i)};
    badge->SetScreenPosition(screen);
    Frames(1);
    const Vec2 shown = badge->LocalToScreen({0, 0});
    EXPECT_NEAR(shown.x, screen.x, 1e-3);
    EXPECT_NEAR(shown.y, screen.y, 1e-3);
  }
}

TEST_F(LayoutWork, AnElementAnimatedEveryFrameLetsItsCanvasSettle) {
  // A pointing hand comes up and an animation writes its local position every frame: the pass
  // takes that position over and is done; the next frames sync the hand alone instead of laying
  // the whole canvas out again.
  RectTransform* badge = Rect(canvas_object, "Badge");
  const Vec3 start = badge->gameObject()->localPosition();
  badge->gameObject()->SetActive(false);
  Frames(1);
  badge->gameObject()->SetActive(true);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    badge->gameObject()->SetLocalPosition(start + Vec3{2.5f * static_cast<float>(i), -1.5f * static_cast<float>(i), 0});
    Frames(1);
    if (i >= 2) {
      EXPECT_TRUE(UiLayout::Settled(canvas));
    }
  }
}

}  // namespace
}  // namespace engine::test
