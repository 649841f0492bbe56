/*
 * Checks the life of game objects: deferred destruction, lookup by name and tag, copying from
 * templates and from live objects, identifiers, transforms and scene changes. Each test builds a
 * small tree through the static GameObject calls, steps the fixture's runtime where something
 * happens only at a frame's end, and reads the result back through the objects or their Refs. A
 * raw pointer must not be used once its object has been freed, so the tests that outlive an object
 * hold a Ref, which then reads null.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>

#include "engine/core/scene.h"
#include "test_support.h"

namespace engine::test {
namespace {

using Objects = EngineTest;

// Carries one field of each kind that copying has to treat differently: a plain value, references
// into and out of the copied tree, and references held in a container.
class Holder : public Component {
  TW_COMPONENT(Holder)
 public:
  int value = 0;
  Ref<GameObject> inside;   // a part of the same tree
  Ref<GameObject> outside;  // something elsewhere in the scene
  std::vector<Ref<Holder>> list;
};

TEST_F(Objects, DestroyIsDeferredAndRefsReadNullAfterwards) {
  GameObject* a = GameObject::Create("A");
  Ref<GameObject> ref = a;
  Ref<Holder> comp = a->AddComponent<Holder>();
  Destroy(a);
  EXPECT_TRUE(ref);
  // Destroy only marks the object: the Ref stays true until the frame ends, and the raw pointer
  // may be read until then.
  EXPECT_TRUE(a->destroyPending());
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(Objects, DestroyWithDelayUsesGameSecondsEvenForSinglePrecisionDelays) {
  Ref<GameObject> ref = GameObject::Create("Later");
  Destroy(ref.get(), 0.4f);  // 0.4f is a hair above 0.4: still exactly 24 frames
  // 24 frames are 24/60 = 0.4 s, a touch less than 0.4f, so a plain comparison of the two would
  // hold the object for a 25th frame.
  Frames(23);
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(Objects, FindSeesActiveObjectsOnlyTheInclusiveSearchSeesAll) {
  GameObject* panel = GameObject::Create("Panel");
  GameObject* button = GameObject::Create("Button", panel);
  button->set_tag("StickOut");
  panel->SetActive(false);
  // Button itself was not switched off; its inactive parent is enough to hide it from Find and
  // FindWithTag.
  EXPECT_EQ(GameObject::Find("Button"), nullptr);
  EXPECT_EQ(GameObject::Find("Panel"), nullptr);
  EXPECT_EQ(GameObject::FindIncludingInactive("Button"), button);
  EXPECT_EQ(GameObject::FindIncludingInactive("Panel/Button"), button);
  EXPECT_EQ(GameObject::FindWithTag("StickOut"), nullptr);
  panel->SetActive(true);
  EXPECT_EQ(GameObject::Find("Panel/Button"), button);
  EXPECT_EQ(GameObject::FindWithTag("StickOut"), button);
  EXPECT_EQ(panel->FindChild("Button"), button);
  EXPECT_EQ(panel->FindChild("Nope"), nullptr);
}

TEST_F(Objects, InstantiateNamesTheCopyAfterTheOriginalAndCopiesFieldsAndTree) {
  runtime.resources().RegisterTemplate("Boxes/Box5", [](GameObject& root) {
    auto* h = root.AddComponent<Holder>();
    h->value = 5;
    GameObject* lid = GameObject::Create("Lid", &root);
    lid->SetLocalPosition({0, 0.5f, 0});
    h->inside = lid;
  });
  GameObject* elsewhere = GameObject::Create("Elsewhere");
  GameObject* box = Instantiate("Boxes/Box5", Vec3{1, 6, 0});
  ASSERT_NE(box, nullptr);
  // The name comes from the last part of the template's path, with "(Clone)" added.
  EXPECT_EQ(box->name(), "Box5(Clone)");
  EXPECT_EQ(box->position(), (Vec3{1, 6, 0}));
  // The lid keeps its local offset under the placed root: 6 + 0.5 = 6.5.
  EXPECT_EQ(GameObject::Find("Box5(Clone)/Lid")->position(), (Vec3{1, 6.5f, 0}));

  auto* h = box->GetComponent<Holder>();
  h->outside = elsewhere;
  // The list refers to its own holder, so the copy's entry must be redirected to the copy, even
  // inside a vector.
  h->list.push_back(Ref<Holder>(h));
  GameObject* copy = Instantiate(box);
  EXPECT_EQ(copy->name(), "Box5(Clone)(Clone)");
  auto* hc = copy->GetComponent<Holder>();
  EXPECT_EQ(hc->value, 5);
  EXPECT_EQ(hc->inside.get(), copy->FindChild("Lid")) << "a reference inside the tree follows the copy";
  EXPECT_EQ(hc->outside.get(), elsewhere) << "a reference outside the tree stays";
  ASSERT_EQ(hc->list.size(), 1u);
  EXPECT_EQ(hc->list[0].get(), hc);
  EXPECT_EQ(h->inside.get(), box->FindChild("Lid")) << "the original is untouched";

  EXPECT_EQ(Instantiate("Boxes/Missing"), nullptr);
  EXPECT_TRUE(runtime.log().Contains("resource not found: Boxes/Missing"));
}

TEST_F(Objects, TemplatesAreReadableButNeverActiveOrFound) {
  std::vector<std::string> j;
  runtime.resources().RegisterTemplate("Motos/Moto1", [&](GameObject& root) {
    // The copy takes over the journal pointer before its Awake, which is why all four of its calls
    // are recorded, unlike those of a component whose journal is set after AddComponent.
    root.AddComponent<Recorder>()->journal = &j;
  });
  GameObject* proto = runtime.resources().LoadTemplate("Motos/Moto1");
  ASSERT_NE(proto, nullptr);
  EXPECT_TRUE(proto->isTemplate());
  EXPECT_FALSE(proto->activeInHierarchy());
  EXPECT_NE(proto->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(GameObject::FindIncludingInactive("Moto1"), nullptr);
  Frames(1);
  EXPECT_TRUE(j.empty());
  Instantiate(proto);
  Frames(1);
  EXPECT_EQ(j.size(), 4u) << "the copy lives (Awake, OnEnable, Start, Update)";
}

TEST_F(Objects, InstanceIdsStayUniqueAndSmallOverAMillionCycles) {
  std::set<int> living;
  std::vector<GameObject*> alive;
  int max_id = 0;
  for (int i = 0; i < 1000000; ++i) {
    GameObject* g = GameObject::Create("g");
    max_id = std::max(max_id, g->GetInstanceID());
    EXPECT_NE(g->GetInstanceID(), 0);
    alive.push_back(g);
    // A million objects pass through in 20,000 batches of 50, so at most 50 are alive at once and
    // identifiers need to differ only within a batch.
    if (alive.size() == 50) {
      living.clear();
      for (auto* a : alive) living.insert(a->GetInstanceID());
      ASSERT_EQ(living.size(), alive.size()) << "identifiers repeat among living objects";
      for (auto* a : alive) Destroy(a);
      // Frees the marked batch at once, without the cost of a frame.
      runtime.FlushDestroys();
      alive.clear();
    }
  }
  EXPECT_LT(max_id, 16777216);
  // Far fewer slots than objects created: the slots of freed objects must be used again.
  EXPECT_LT(runtime.objects().SlotCount(), 5000u);
}

TEST_F(Objects, WorldTransformFollowsParentsRotationAndScale) {
  GameObject* parent = GameObject::Create("P");
  parent->SetPosition({1, 2, 0});
  parent->SetLocalRotation(90);
  parent->SetLocalScale({2, 2, 1});
  GameObject* child = GameObject::Create("C", parent);
  child->SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then translation: (1, 0) doubles to (2, 0), turns by 90 degrees to (0,
  // 2) and moves by (1, 2) to (1, 4).
  Vec3 p = child->position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  // Setting a world position has to undo the parent's transform; here the local position becomes
  // (-1, 0.5).
  child->SetPosition({0, 0, 0});
  EXPECT_NEAR(child->position().x, 0, 1e-5);
  EXPECT_NEAR(child->position().y, 0, 1e-5);
  // By default the world values are kept, so the local scale must grow from 1 to 2 to make up for
  // the lost parent.
  child->SetParent(nullptr);
  EXPECT_NEAR(child->position().x, 0, 1e-5);
  EXPECT_NEAR(child->lossyScale().x, 2, 1e-5) << "keeps its world scale";
}

TEST_F(Objects, KeptWorldValuesFollowEveryChangeAboveThem) {
  // The world values are read (and kept) before each change, so a change that forgot to forget
  // them shows as a stale position.
  GameObject* top = GameObject::Create("Top");
  GameObject* middle = GameObject::Create("Middle", top);
  GameObject* leaf = GameObject::Create("Leaf", middle);
  middle->SetLocalPosition({1, 0, 0});
  leaf->SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(leaf->position().x, 2, 1e-5);

  top->SetLocalPosition({10, 0, 0});
  EXPECT_NEAR(leaf->position().x, 12, 1e-5) << "a grandparent moved";
  top->SetLocalRotation(90);
  // The leaf's offset (2, 0) from top turns to (0, 2), which added to (10, 0) gives (10, 2).
  EXPECT_NEAR(leaf->position().x, 10, 1e-5);
  EXPECT_NEAR(leaf->position().y, 2, 1e-5) << "a grandparent turned";
  EXPECT_NEAR(leaf->rotation(), 90, 1e-5);
  top->SetLocalScale({3, 3, 1});
  EXPECT_NEAR(leaf->position().y, 6, 1e-5) << "a grandparent grew";
  EXPECT_NEAR(leaf->lossyScale().x, 3, 1e-5);

  GameObject* elsewhere = GameObject::Create("Elsewhere");
  elsewhere->SetPosition({-5, 0, 0});
  // With false the local values stay and the world values change: -5 + 1 + 1 = -3, and top's
  // rotation and scale no longer apply.
  middle->SetParent(elsewhere, false);
  EXPECT_NEAR(leaf->position().x, -3, 1e-5) << "the middle moved under another parent, keeping its local values";
  EXPECT_NEAR(leaf->rotation(), 0, 1e-5);
  elsewhere->SetPosition({-6, 0, 0});
  EXPECT_NEAR(leaf->position().x, -4, 1e-5) << "the new parent moved";

  // The position given replaces the one middle had; the leaf keeps its local (1, 0) and lands at
  // (1, 7).
  GameObject* copy = Instantiate(middle, {0, 7, 0});
  GameObject* copied_leaf = copy->GetChild(0);
  EXPECT_NEAR(copied_leaf->position().x, 1, 1e-5);
  EXPECT_NEAR(copied_leaf->position().y, 7, 1e-5) << "a copy stands where it was put";
  EXPECT_NEAR(leaf->position().x, -4, 1e-5) << "the original did not move";
}

TEST_F(Objects, ScenesLoadAsynchronouslyAndPersistentObjectsSurvive) {
  runtime.scenes().Register("Loading", [] { GameObject::Create("Spinner"); });
  runtime.scenes().Register("Game", [] { GameObject::Create("pista2"); });
  runtime.scenes().LoadScene("Loading");
  Frames(1);
  GameObject* keeper = GameObject::Create("LocalizationManager");
  DontDestroyOnLoad(keeper);
  auto op = runtime.scenes().LoadSceneAsync("Game");
  // While this is false the load waits at 0.9 and the old scene stays in place, however many
  // frames pass.
  op->allowSceneActivation = false;
  Frames(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(GameObject::Find("Spinner"), nullptr);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(GameObject::Find("Spinner"), nullptr);
  EXPECT_NE(GameObject::Find("pista2"), nullptr);
  EXPECT_EQ(GameObject::Find("LocalizationManager"), keeper);
  EXPECT_EQ(runtime.scenes().activeSceneName(), "Game");
  EXPECT_NEAR(runtime.time().timeSinceLevelLoad(), 0, 1e-9);
  // Six frames of 1/60 s make 0.1 s, counted from the scene change and not from the start of the
  // runtime.
  Frames(6);
  EXPECT_NEAR(runtime.time().timeSinceLevelLoad(), 0.1, 1e-9);
}

TEST_F(Objects, EveryChangeOfAnObjectsLocalValuesIsCountedButNotARewriteOrAParentsMove) {
  GameObject* parent = GameObject::Create("Line");
  GameObject* g = GameObject::Create("Counter", parent);
  struct Case {
    const char* what;
    std::function<void()> write;
    bool counts;
  };
  // The cases run in order on the same object, and each builds on the values left by those before
  // it: "the same position" is a rewrite only because the first case wrote it. Reordering them
  // would change what counts.
  const Case cases[] = {
      {"a new position", [&] { g->SetLocalPosition({1, 2, 0}); }, true},
      {"the same position", [&] { g->SetLocalPosition({1, 2, 0}); }, false},
      {"the position's zero turned negative", [&] { g->SetLocalPosition({1, 2, -0.f}); }, true},
      {"a new world position", [&] { g->SetPosition({4, 4, 0}); }, true},
      {"a new scale", [&] { g->SetLocalScale({2, 2, 1}); }, true},
      {"the same scale", [&] { g->SetLocalScale({2, 2, 1}); }, false},
      {"a new rotation", [&] { g->SetLocalRotation(30); }, true},
      {"the same rotation", [&] { g->SetLocalRotation(30); }, false},
      {"a move of the parent only", [&] { parent->SetLocalPosition({9, 0, 0}); }, false},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = g->localChanges();
    const Vec3 p = g->localPosition(), s = g->localScale();
    const float r = g->localRotation();
    c.write();
    EXPECT_EQ(g->localChanges() != before, c.counts) << c.what;
    // An unchanged count promises unchanged values, down to the bits. memcmp is used because ==
    // would take 0 and -0 as equal, a difference that the cases above count as a change.
    if (g->localChanges() == before) {
      const Vec3 p2 = g->localPosition(), s2 = g->localScale();
      const float r2 = g->localRotation();
      EXPECT_EQ(std::memcmp(&p, &p2, sizeof p), 0) << c.what;
      EXPECT_EQ(std::memcmp(&s, &s2, sizeof s), 0) << c.what;
      EXPECT_EQ(std::memcmp(&r, &r2, sizeof r), 0) << c.what;
    }
  }
}

}  // namespace
}  // namespace engine::test
