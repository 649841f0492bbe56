#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "test_support.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

using Lifecycle = EngineTest;

TEST_F(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdateDestroyAtEndOfFrame) {
  std::vector<std::string> j;
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  r->journal = &j;  // set after Awake: the first two calls are not journaled
  EXPECT_TRUE(j.empty());
  Frames(2);
  EXPECT_THAT(j, ElementsAre("r.Start", "r.Update", "r.Update"));
  j.clear();
  Destroy(go);
  EXPECT_TRUE(j.empty()) << "destroy waits for the end of the frame";
  EXPECT_NE(GameObject::Find("A"), nullptr);
  Frames(1);
  EXPECT_THAT(j, ElementsAre("r.OnDisable", "r.OnDestroy"));
  EXPECT_EQ(GameObject::Find("A"), nullptr);
}

// Scripts built inside a scene or template builder see every field and sibling in Awake.
class NeedsSibling : public Component {
  TW_COMPONENT(NeedsSibling)
 public:
  int configured = 0;
  int seen_in_awake = -1;
  bool sibling_found = false;
  void Awake() override {
    seen_in_awake = configured;
    sibling_found = GameObject::Find("Sibling") != nullptr;
  }
};

TEST_F(Lifecycle, ConstructionScopeDefersAwakeUntilTheTreeIsBuilt) {
  NeedsSibling* script = nullptr;
  runtime.scenes().Register("S", [&] {
    script = GameObject::Create("First")->AddComponent<NeedsSibling>();
    script->configured = 7;
    GameObject::Create("Sibling");
  });
  runtime.scenes().LoadScene("S");
  Frames(1);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->seen_in_awake, 7);
  EXPECT_TRUE(script->sibling_found);
}

TEST_F(Lifecycle, InactiveObjectsAwakeOnFirstActivationAndDisablingStopsUpdates) {
  std::vector<std::string> j;
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent);
  auto* r = child->AddComponent<Recorder>();
  r->journal = &j;
  Frames(1);
  EXPECT_TRUE(j.empty()) << "a component under an inactive parent gets no calls";
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_THAT(j, ElementsAre("r.Awake", "r.OnEnable"));
  Frames(1);
  r->set_enabled(false);
  Frames(2);
  EXPECT_THAT(j, ElementsAre("r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnDisable"));
  j.clear();
  r->set_enabled(true);
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_THAT(j, ElementsAre("r.OnEnable", "r.OnDisable", "r.OnEnable")) << "Awake and Start happen once";
}

// A panel's script that looks at its own children when it is shown.
class PanelScript : public Component {
  TW_COMPONENT(PanelScript)
 public:
  std::vector<std::string>* journal = nullptr;
  bool child_active = false, child_found = false, child_script_running = true;
  Recorder* child_script = nullptr;
  RoutineId routine = 0;
  void OnEnable() override {
    journal->push_back("panel.OnEnable");
    GameObject* kid = gameObject()->FindChild("Kid");
    child_active = kid && kid->activeInHierarchy();
    child_found = GameObject::Find("Panel/Kid") == kid && GameObject::Find("Kid") == kid;
    child_script = gameObject()->GetComponentInChildren<Recorder>();
    child_script_running = child_script && child_script->isActiveAndEnabled();
    if (child_script) routine = child_script->StartCoroutine(Tick());
  }
  void OnDisable() override {
    journal->push_back("panel.OnDisable");
    child_active = gameObject()->FindChild("Kid")->activeInHierarchy();
  }
  Routine Tick() {
    for (;;) co_await NextFrame();
  }
};

TEST_F(Lifecycle, AShownPanelSeesItsWholeTreeActiveAndItsChildrenHearOfItAfterIt) {
  std::vector<std::string> j;
  GameObject* panel = GameObject::Create("Panel");
  panel->SetActive(false);
  auto* script = panel->AddComponent<PanelScript>();
  script->journal = &j;
  GameObject* kid = GameObject::Create("Kid", panel);
  kid->AddComponent<Recorder>()->journal = &j;

  panel->SetActive(true);
  EXPECT_THAT(j, ElementsAre("panel.OnEnable", "r.Awake", "r.OnEnable"));
  EXPECT_TRUE(script->child_active);
  EXPECT_TRUE(script->child_found) << "Find among active objects sees the panel's children";
  ASSERT_NE(script->child_script, nullptr);
  EXPECT_FALSE(script->child_script_running) << "not running before its own OnEnable";
  EXPECT_NE(script->routine, 0u) << "a routine can start on a child's script";
  EXPECT_TRUE(runtime.scheduler().IsRunning(script->routine));

  j.clear();
  panel->SetActive(false);
  EXPECT_THAT(j, ElementsAre("panel.OnDisable", "r.OnDisable"));
  EXPECT_FALSE(script->child_active) << "the tree is already hidden when the panel hears of it";
  EXPECT_FALSE(runtime.scheduler().IsRunning(script->routine));
}

class Thrower : public Component {
  TW_COMPONENT(Thrower)
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, AThrowingUpdateIsLoggedAndTheOthersStillRun) {
  GameObject::Create("Bad")->AddComponent<Thrower>();
  auto* good = GameObject::Create("Good")->AddComponent<Recorder>();
  Frames(3);
  EXPECT_EQ(good->updates, 3);
  EXPECT_TRUE(runtime.log().Contains("Update of Thrower on Bad failed: boom"));
}

TEST_F(Lifecycle, ComponentsMadeDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    TW_COMPONENT(Spawner)
   public:
    Recorder* made = nullptr;
    void Update() override {
      if (!made) made = gameObject()->AddComponent<Recorder>();
    }
  };
  auto* s = GameObject::Create("S")->AddComponent<Spawner>();
  Frames(1);
  ASSERT_NE(s->made, nullptr);
  EXPECT_EQ(s->made->updates, 0);
  Frames(1);
  EXPECT_EQ(s->made->updates, 1);
}

// Scripts with only one of the two frame calls, and one with neither.
class OnlyUpdate : public Component {
  TW_COMPONENT(OnlyUpdate)
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label;
  void Update() override { journal->push_back(label + ".Update"); }
};
class OnlyLateUpdate : public Component {
  TW_COMPONENT(OnlyLateUpdate)
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label;
  void LateUpdate() override { journal->push_back(label + ".LateUpdate"); }
};
class NoFrameCalls : public Component {
  TW_COMPONENT(NoFrameCalls)
 public:
  int starts = 0;
  void Start() override { ++starts; }
};

TEST_F(Lifecycle, UpdateAndLateUpdateReachEveryScriptThatHasThemInCreationOrder) {
  // Once one script of a class shows it has no Update (or LateUpdate), the frame skips every
  // script of that class; those that have one are still called, in the order they were made,
  // whether they were made before, on an object shown later, or after the frame learnt that.
  std::vector<std::string> j;
  auto make = [&](GameObject* go, const std::string& label) {
    auto* u = go->AddComponent<OnlyUpdate>();
    u->journal = &j;
    u->label = label;
    go->AddComponent<NoFrameCalls>();
    auto* l = go->AddComponent<OnlyLateUpdate>();
    l->journal = &j;
    l->label = label;
  };
  GameObject* a = GameObject::Create("A");
  make(a, "a");
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  make(hidden, "h");
  Frames(2);
  EXPECT_THAT(j, ElementsAre("a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"));

  j.clear();
  make(GameObject::Create("B"), "b");
  hidden->SetActive(true);
  Frames(1);  // the new scripts start this frame
  EXPECT_THAT(j, ElementsAre("a.Update", "h.Update", "b.Update", "a.LateUpdate", "h.LateUpdate", "b.LateUpdate"));
  for (GameObject* go : {a, hidden}) EXPECT_EQ(go->GetComponent<NoFrameCalls>()->starts, 1);

  j.clear();
  Destroy(a);
  Frames(2);
  EXPECT_THAT(j, ElementsAre("h.Update", "b.Update", "h.LateUpdate", "b.LateUpdate", "h.Update", "b.Update",
                             "h.LateUpdate", "b.LateUpdate"));
}

TEST_F(Lifecycle, DestroyingMostScriptsKeepsTheOthersUpdatingInCreationOrder) {
  // Whole objects and single scripts go, a few at a time and then most at once (the runtime then
  // closes up its list of live scripts); the survivors and the scripts made afterwards are
  // still called once a frame, in the order they were made.
  std::vector<std::string> j;
  std::vector<GameObject*> objects;
  std::vector<OnlyUpdate*> scripts;
  auto make = [&](const std::string& label) {
    GameObject* go = GameObject::Create(label);
    auto* u = go->AddComponent<OnlyUpdate>();
    u->journal = &j;
    u->label = label;
    objects.push_back(go);
    scripts.push_back(u);
  };
  for (int i = 0; i < 12; ++i) make("s" + std::to_string(i));
  Frames(1);
  Destroy(objects[1]);
  Destroy(scripts[4]);  // the script alone: its object stays
  Frames(1);
  j.clear();
  Frames(1);
  EXPECT_THAT(j, ElementsAre("s0.Update", "s2.Update", "s3.Update", "s5.Update", "s6.Update", "s7.Update",
                             "s8.Update", "s9.Update", "s10.Update", "s11.Update"));

  for (int i : {0, 2, 3, 5, 6, 7, 9}) Destroy(i % 2 ? static_cast<Object*>(objects[i]) : scripts[i]);
  make("late");
  Frames(1);  // the new script starts this frame, the others go at its end
  j.clear();
  Frames(1);
  EXPECT_THAT(j, ElementsAre("s8.Update", "s10.Update", "s11.Update", "late.Update"));
  EXPECT_EQ(objects[4]->GetComponent<OnlyUpdate>(), nullptr) << "the object of a script destroyed alone stays";
  make("later");
  Frames(1);
  j.clear();
  Frames(1);
  EXPECT_THAT(j, ElementsAre("s8.Update", "s10.Update", "s11.Update", "late.Update", "later.Update"));
}

TEST_F(Lifecycle, TimeAdvancesBySixtiethsAndScaleOnlyTouchesGameTime) {
  Frames(60);
  EXPECT_NEAR(runtime.time().time, 1.0, 1e-9);
  EXPECT_EQ(runtime.time().frameCount, 60u);
  runtime.time().timeScale = 0;
  Frames(30);
  EXPECT_NEAR(runtime.time().time, 1.0, 1e-9);
  EXPECT_NEAR(runtime.time().unscaledTime, 1.5, 1e-9);
  EXPECT_EQ(runtime.time().deltaTime, 0);
}

}  // namespace
}  // namespace engine::test
