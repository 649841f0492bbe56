// A frame step's kept walk over a list of components must step exactly those a fresh copy of the
// list would: whatever is enabled, disabled or destroyed between walks or during one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/kept_refs.h"
#include "engine/core/test_support.h"

namespace engine::test {
namespace {

class KeptWalk : public EngineTest {
 protected:
  std::vector<Ref<Recorder>> list;
  KeptRefs<Recorder> walk;
  std::vector<std::string> stepped;

  Recorder* Add(const char* label) {
    auto* r = GameObject::Create(label)->AddComponent<Recorder>();
    r->label = label;
    list.push_back(Ref<Recorder>(r));
    return r;
  }
  /// The labels stepped by one walk; `during` runs at each step.
  template <class During>
  std::vector<std::string> Walk(During during) {
    stepped.clear();
    walk.ForEachRunning(list, [&](Recorder& r) {
      stepped.push_back(r.label);
      during(r);
    });
    return stepped;
  }
  std::vector<std::string> Walk() {
    return Walk([](Recorder&) {});
  }
};

using Labels = std::vector<std::string>;

TEST_F(KeptWalk, BetweenWalksItFollowsEnablingHidingAndDestroying) {
  Recorder* a = Add("a");
  Recorder* b = Add("b");
  Recorder* c = Add("c");
  EXPECT_EQ(Walk(), (Labels{"a", "b", "c"}));
  EXPECT_EQ(Walk(), (Labels{"a", "b", "c"})) << "kept, nothing changed";
  b->set_enabled(false);
  EXPECT_EQ(Walk(), (Labels{"a", "c"}));
  b->set_enabled(true);
  c->gameObject()->SetActive(false);
  EXPECT_EQ(Walk(), (Labels{"a", "b"}));
  c->gameObject()->SetActive(true);
  EXPECT_EQ(Walk(), (Labels{"a", "b", "c"}));
  Destroy(a->gameObject());
  EXPECT_EQ(Walk(), (Labels{"b", "c"})) << "marked for destruction no longer runs";
  Frames(1);  // the object is freed at the end of the frame
  EXPECT_EQ(Walk(), (Labels{"b", "c"}));
}

TEST_F(KeptWalk, AChangeDuringAWalkReachesTheEntriesStillToCome) {
  Recorder* a = Add("a");
  Recorder* b = Add("b");
  Recorder* c = Add("c");
  Recorder* d = Add("d");
  b->set_enabled(false);
  EXPECT_EQ(Walk(), (Labels{"a", "c", "d"}));
  // The first step enables one that was off when the walk was kept and hides one further on.
  EXPECT_EQ(Walk([&](Recorder& r) {
              if (&r == a) {
                b->set_enabled(true);
                d->gameObject()->SetActive(false);
              }
            }),
            (Labels{"a", "b", "c"}));
  // A step destroys one still to come.
  d->gameObject()->SetActive(true);
  EXPECT_EQ(Walk([&](Recorder& r) {
              if (&r == a) Destroy(c->gameObject());
            }),
            (Labels{"a", "b", "d"}));
  Frames(1);
  EXPECT_EQ(Walk(), (Labels{"a", "b", "d"}));
}

}  // namespace
}  // namespace engine::test
