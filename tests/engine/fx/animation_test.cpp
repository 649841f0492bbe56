/*
 * Plays clips through Animation and state machines through Animator, runs an exact number of
 * frames and checks the pose, the playing state or the behaviour calls that result. A frame is
 * 1/60 s, so 30 frames are 0.5 s. The fixture tests work on the fresh Runtime and loop of
 * EngineTest, and Witness behaviours write state entries and exits to a Journal in the order they
 * happen. The two plain tests need no frames: they compare, bit for bit, a lookup that starts from
 * a kept position with one that starts afresh.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/test_support.h"
#include "engine/fx/animation.h"
#include "engine/fx/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace engine::test {
namespace {

std::shared_ptr<const AnimationClip> Share(AnimationClip clip) {
  return std::make_shared<const AnimationClip>(std::move(clip));
}

class Animations : public EngineTest {
 protected:
  // Automatic play is turned off before the first frame, so the clip's time starts only when a
  // test calls Play and frame counts can be reckoned from there.
  Animation* Animated(const char* name, AnimationClip clip) {
    GameObject* g = GameObject::Create(name);
    auto* a = g->AddComponent<Animation>();
    a->playAutomatically = false;
    a->AddClip(Share(std::move(clip)));
    return a;
  }
};

// The clip lasts 0.5 s, which is 30 frames: still playing after 29, over after 30. Its offset is
// added to where the object stands, so (2, 2) plus (1, 0.5) ends at (3, 2.5).
TEST_F(Animations, AOnceClipStopsPlayingWhenItsLengthHasPassedAndKeepsItsLastPose) {
  Animation* a = Animated("Collect", AnimationClip::Move({1, 0.5f, 0}, 0.5f));
  a->gameObject()->SetPosition({2, 2, 0});
  ASSERT_TRUE(a->Play());
  Frames(1);
  EXPECT_TRUE(a->isPlaying());
  Frames(28);
  EXPECT_TRUE(a->isPlaying()) << "29 frames in: 0.47 s of 0.5";
  Frames(1);
  EXPECT_FALSE(a->isPlaying()) << "0.5 s have passed";
  Vec3 p = a->gameObject()->position();
  EXPECT_NEAR(p.x, 3, 1e-4f);
  EXPECT_NEAR(p.y, 2.5f, 1e-4f);
  Frames(10);
  EXPECT_NEAR(a->gameObject()->position().x, 3, 1e-4f) << "a finished clip no longer moves its object";
}

// A change to Once must not compare the whole time played, 1.52 s, with the 1 s length, or the
// clip would stop at once in mid-pulse. It runs on to the next cycle edge: 119 frames are 1.98 s,
// 120 are 2 s, and there the scale is back to 1.
TEST_F(Animations, ALoopingClipToldToPlayOnceFinishesItsCurrentCycle) {
  Animation* a = Animated("start_line", AnimationClip::ScalePulse(1, 1.3f));
  a->Play();
  Frames(91);  // 1.52 s: 0.48 s left in the second cycle
  EXPECT_TRUE(a->isPlaying());
  EXPECT_GT(a->gameObject()->localScale().x, 1.2f) << "halfway through a pulse";
  a->set_wrapMode(WrapMode::Once);  // a moto started running
  Frames(28);
  EXPECT_TRUE(a->isPlaying()) << "the cycle has not ended yet";
  Frames(1);
  EXPECT_FALSE(a->isPlaying()) << "stopped at the end of its second cycle";
  EXPECT_NEAR(a->gameObject()->localScale().x, 1, 1e-4f);

  // No moto runs again: play it in a loop.
  a->set_wrapMode(WrapMode::Loop);
  a->Play();
  Frames(200);
  EXPECT_TRUE(a->isPlaying());
}

// 60 frames are 1 s of real time, twice the clip's length. With the time scale at 0 the Normal
// clip has not advanced and still plays at x = 0, while the UnscaledTime one has finished at x =
// 1.
TEST_F(Animations, GameTimeFreezesClipsUnlessTheyRunInRealTime) {
  for (AnimatorUpdateMode mode : {AnimatorUpdateMode::Normal, AnimatorUpdateMode::UnscaledTime}) {
    Animation* a = Animated("hand", AnimationClip::Move({1, 0, 0}, 0.5f));
    a->updateMode = mode;
    a->Play();
    runtime.time().timeScale = 0;
    Frames(60);
    runtime.time().timeScale = 1;
    bool real = mode == AnimatorUpdateMode::UnscaledTime;
    EXPECT_EQ(a->isPlaying(), !real);
    EXPECT_NEAR(a->gameObject()->position().x, real ? 1.f : 0.f, 1e-4f);
  }
}

TEST_F(Animations, FadesAndFlipBooksActOnSpritesTextsAndThroughTheInterfaceHook) {
  std::vector<std::pair<std::string, float>> ui_alpha;
  std::vector<std::string> ui_sprites;
  GetAnimationHooks().set_alpha = [&](GameObject& g, float a) { ui_alpha.emplace_back(g.name(), a); };
  GetAnimationHooks().set_sprite = [&](GameObject& g, const std::string& s) { ui_sprites.push_back(g.name() + ":" + s); };

  Animation* fade = Animated("PlusMoto", AnimationClip::Fade(0.5f, 1, 0));
  // The clip plays on the parent while the sprite sits on a child, so the fade has to reach down
  // the hierarchy; the text on the parent itself must fade with it.
  GameObject* child = GameObject::Create("Icon", fade->gameObject());
  auto* sprite = child->AddComponent<SpriteRenderer>();
  auto* text = fade->gameObject()->AddComponent<TextMesh>();
  fade->Play();
  Frames(15);  // 0.25 s
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-3f);
  EXPECT_NEAR(text->color.a, 0.5f, 1e-3f);
  Frames(20);
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
  ASSERT_FALSE(ui_alpha.empty());
  EXPECT_EQ(ui_alpha.back(), (std::pair<std::string, float>{"Icon", 0.f}));

  Animation* wings = Animated("Avispa", AnimationClip::FlipBook({"Insects/Avispa_1", "Insects/Avispa_2"}, 10));
  auto* body = wings->gameObject()->AddComponent<SpriteRenderer>();
  wings->Play();
  // At 10 pictures a second each one lasts 6 frames. Frame 1 is inside the first picture, frame 7
  // (0.117 s) inside the second, and frame 13 (0.217 s) is past the 0.2 s cycle and back at the
  // first.
  Frames(1);
  EXPECT_EQ(body->sprite, "Insects/Avispa_1");
  Frames(6);  // 0.1 s on
  EXPECT_EQ(body->sprite, "Insects/Avispa_2");
  Frames(6);
  EXPECT_EQ(body->sprite, "Insects/Avispa_1") << "the flip-book loops";
  EXPECT_EQ(ui_sprites.back(), "Avispa:Insects/Avispa_1");
}

/// The same bits (a float compared as a float would take -0 for 0).
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// One form of WrapTime is handed a cycle count, the other works from the time alone. The count
// must not alter the result even in the last bit, or a pose would depend on how its time was
// reached.
TEST(AnimationClipTimes, ACycleCountKeptByThePlayerGivesTheClipTimeOfADivisionToTheBit) {
  struct Case {
    const char* what;
    float length;
    WrapMode mode;
  };
  // The loop of one frame puts each step almost exactly on a cycle edge, where rounding alone
  // decides which cycle it falls in.
  const Case cases[] = {
      {"a moto's bob", 0.9f, WrapMode::Loop},        {"a wobble", 0.6f, WrapMode::Loop},
      {"a spinner", 1.2f, WrapMode::Loop},           {"a light's glow", 0.6f, WrapMode::PingPong},
      {"a one-frame loop", 1 / 60.f, WrapMode::Loop}, {"a long ping-pong", 7.3f, WrapMode::PingPong},
      {"a clip played once", 0.5f, WrapMode::Once},
  };
  for (const Case& c : cases) {
    AnimationClip clip;
    clip.length = c.length;
    std::int64_t cycles = 0;
    auto same = [&](double t) {
      float kept = clip.WrapTime(t, c.mode, cycles), divided = clip.WrapTime(t, c.mode);
      EXPECT_TRUE(SameBits(kept, divided)) << c.what << " at " << t << " s: " << kept << " against " << divided;
    };
    double t = 0;
    for (int frame = 0; frame < 5000; ++frame) same(t += 1.0 / 60);  // frame after frame
    for (double at : {3.0, 0.0, -1.0, 3600.0, 3600.0 + 1.0 / 60, 2.0 * c.length, 9.0 * c.length, 1e9, 0.25})
      same(at);  // rewound, restarted and jumps far ahead
    cycles = 123456;  // whatever was kept, the time comes out right
    same(0.3);
    cycles = -5;
    same(0.3);
  }
}

TEST(AnimationClipKeys, ATrackEvaluatedFromTheKeyFoundLastGivesTheValueOfASearch) {
  AnimationTrack track;
  // Two keys share the time 0.2, where the value jumps from (1, 2, 3) to (5, 5, 5); both forms of
  // Evaluate must settle on the same side of that jump.
  track.keys = {{0, {0, 0, 0}, Ease::InOutSine}, {0.2f, {1, 2, 3}, Ease::OutQuad}, {0.2f, {5, 5, 5}, Ease::Linear},
                {0.5f, {-1, 0, 2}, Ease::Step},  {0.9f, {4, 4, 4}}};
  // Forward at frame steps, on the keys themselves, backwards, before the first and after the last.
  std::vector<float> times;
  for (int i = 0; i <= 70; ++i) times.push_back(static_cast<float>(i) / 60.f);
  for (float t : {0.2f, 0.5f, 0.9f, 0.0f, 0.1f, -0.5f, 2.0f, 0.45f, 0.2f, 0.19f, 0.95f, 0.6f}) times.push_back(t);
  // The five keys have indices 0 to 4, so 5 is one past the last and 99 far outside. The start
  // index is only a hint: a stale one must neither read past the keys nor change the value.
  for (std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{99}}) {
    std::size_t key = start;
    for (float t : times) {
      Vec3 kept = track.Evaluate(t, key), searched = track.Evaluate(t);
      EXPECT_TRUE(SameBits(kept, searched)) << "at " << t << " s from key " << start;
    }
  }
  AnimationTrack none;
  std::size_t key = 0;
  EXPECT_TRUE(SameBits(none.Evaluate(0.3f, key), Vec3{}));
}

// The clip names its target by the path Rider. A player that held on to the child it found first
// would leave the second at height 0, so the path has to be looked up again once that child is
// gone.
TEST_F(Animations, AClipPosesTheChildThatNowHasItsPathAfterTheOldOneWasDestroyed) {
  Animation* a = Animated("Moto", AnimationClip::Bob(1, {0, 1}, "Rider"));
  GameObject* first = GameObject::Create("Rider", a->gameObject());
  a->Play();
  Frames(10);
  EXPECT_GT(first->localPosition().y, 0);
  Destroy(first);
  Frames(1);
  GameObject* second = GameObject::Create("Rider", a->gameObject());
  Frames(10);
  EXPECT_GT(second->localPosition().y, 0) << "the new rider bobs";
}

// ---- animator ------------------------------------------------------------------------------

/// Notes every state it hears of, and destroys the object after the state's length as the
/// game's destroy-when-done behaviour does.
struct Journal {
  std::vector<std::string> lines;
};
// Witnesses can share the journal they point to, but each counts its own entries. The number after
// # therefore tells whether two animators run the same behaviour object or one each.
class Witness : public StateMachineBehaviour {
  TW_STATE_BEHAVIOUR(Witness)
 public:
  explicit Witness(Journal* j, bool destroy = false) : journal(j), destroy_when_done(destroy) {}
  Journal* journal;
  bool destroy_when_done;
  int entered = 0;
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) override {
    ++entered;
    journal->lines.push_back("enter " + state.name + " " + std::to_string(state.length) + " #" + std::to_string(entered));
    if (destroy_when_done) Destroy(animator.gameObject(), state.length);
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& state) override { journal->lines.push_back("exit " + state.name); }
};

TEST_F(Animations, EnteringAStateTellsItsBehavioursItsLengthAndEachCopyHasItsOwn) {
  Journal journal;
  auto controller = std::make_shared<AnimatorController>();
  AnimatorState& fireworks = controller->AddState("Fireworks", Share(AnimationClip::ScalePulse(0.8f, 1.2f)));
  fireworks.speed = 2;  // one pass takes 0.4 s
  fireworks.AddBehaviour<Witness>(&journal, true);
  runtime.resources().RegisterTemplate("Icons/Fireworks", [controller](GameObject& root) {
    root.AddComponent<Animator>()->controller = controller;
  });

  // Both clones use one controller. Were its Witness shared as well, the second entry would read
  // #2 instead of #1.
  Ref<GameObject> first(Instantiate("Icons/Fireworks"));
  Ref<GameObject> second(Instantiate("Icons/Fireworks"));
  Frames(1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"enter Fireworks 0.400000 #1", "enter Fireworks 0.400000 #1"}))
      << "entered at once, each animator with its own behaviour";
  // The state is entered in frame 1. After 22 more frames 0.37 s have passed, less than the 0.4 s
  // delay; after another 3 it is 0.42 s.
  Frames(22);
  EXPECT_TRUE(first && second);
  Frames(3);
  EXPECT_FALSE(first || second) << "destroyed 0.4 s after entering (the delay is a float: within a frame)";
}

TEST_F(Animations, BooleanParametersSwitchStatesAndRootMotionDecidesWhetherTheRootMoves) {
  Journal journal;
  auto controller = std::make_shared<AnimatorController>();
  controller->AddBool("meteorology");
  AnimatorState& run = controller->AddState("Run", Share(AnimationClip::Bob(0.5f, {0, 0.2f})));
  AnimationClip shiver = AnimationClip::Bob(0.2f, {0.1f, 0}, "Rider");
  AnimatorState& slow = controller->AddState("Slow", Share(shiver));
  run.AddTransition("Slow").When("meteorology", true);
  slow.AddTransition("Run").When("meteorology", false);
  run.AddBehaviour<Witness>(&journal);
  slow.AddBehaviour<Witness>(&journal);

  GameObject* moto = GameObject::Create("Moto3(Clone)");
  GameObject* rider = GameObject::Create("Rider", moto);
  auto* animator = moto->AddComponent<Animator>();
  animator->controller = controller;
  animator->applyRootMotion = false;
  Frames(10);
  EXPECT_TRUE(animator->IsInState("Run"));
  EXPECT_FLOAT_EQ(moto->position().y, 0) << "without root motion the clip leaves the root where it is";

  animator->applyRootMotion = true;
  Frames(5);
  EXPECT_NE(moto->position().y, 0) << "with root motion it bobs";

  animator->SetBool("meteorology", true);
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Slow"));
  Frames(3);
  EXPECT_NE(rider->localPosition().x, 0) << "children are posed whatever the root motion";
  animator->SetBool("meteorology", false);
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Run"));
  // A change runs the exit of the old state before the entry of the new one. Run shows #2 on its
  // return because the animator keeps its behaviour between visits; Slow has a Witness of its own
  // and starts at #1.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"enter Run 0.500000 #1", "exit Run", "enter Slow 0.200000 #1",
                                                     "exit Slow", "enter Run 0.500000 #2"}));

  animator->SetBool("weather", true);
  EXPECT_TRUE(runtime.log().Contains("parameter 'weather' does not exist"));
  EXPECT_FALSE(animator->GetBool("weather"));
}

TEST_F(Animations, AnAnimatorAtTimeScaleZeroHoldsItsPoseUnlessItRunsInRealTime) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Point", Share(AnimationClip::Move({0, 1, 0}, 1)));
  for (AnimatorUpdateMode mode : {AnimatorUpdateMode::Normal, AnimatorUpdateMode::UnscaledTime}) {
    GameObject* hand = GameObject::Create("UIPointerHand_Shop");
    GameObject* picture = GameObject::Create("Hand", hand);
    (void)picture;
    auto* animator = hand->AddComponent<Animator>();
    animator->controller = controller;
    animator->applyRootMotion = true;
    animator->updateMode = mode;
    animator->speed = 2;
    runtime.time().timeScale = 0;
    // The first of the 16 frames enters the state at time 0 and the other 15 make up the 0.25 s.
    // Counting all 16 would give 0.53, outside the tolerance.
    Frames(16);
    runtime.time().timeScale = 1;
    float expected = mode == AnimatorUpdateMode::UnscaledTime ? 0.5f : 0.f;  // 0.25 s × speed 2
    EXPECT_NEAR(hand->position().y, expected, 1e-3f);
    EXPECT_TRUE(animator->IsInState("Point")) << "the state is entered even while the game is frozen";
  }
}

TEST_F(Animations, ReEnablingAnAnimatorStartsFromItsDefaultStateAndKeepsItsParameters) {
  Journal journal;
  auto controller = std::make_shared<AnimatorController>();
  controller->AddBool("meteorology");
  AnimatorState& idle = controller->AddState("Idle", Share(AnimationClip::ScalePulse(1, 1.1f)));
  controller->AddState("Slow", Share(AnimationClip::ScalePulse(1, 1.1f)));
  idle.AddBehaviour<Witness>(&journal);
  controller->AddAnyStateTransition("Slow").When("meteorology");
  GameObject* g = GameObject::Create("hand");
  auto* animator = g->AddComponent<Animator>();
  animator->controller = controller;
  Frames(3);
  animator->set_enabled(false);
  animator->SetBool("meteorology", true);
  Frames(3);
  EXPECT_EQ(journal.lines.size(), 1u) << "a disabled animator does not step";
  animator->set_enabled(true);
  // One frame enters Idle anew and then takes the any-state transition. That adds an enter and an
  // exit to the first line, making 3. Slow has no Witness, so its entry is not written.
  Frames(1);
  EXPECT_EQ(journal.lines.size(), 3u) << "entered Idle again, then left it";
  EXPECT_TRUE(animator->IsInState("Slow")) << "the parameter set while disabled holds";
}

// The controller is changed while an animator is running on it, so the animator cannot rely on
// what it looked up at the start.
TEST_F(Animations, AStateAndTransitionAddedToAControllerInUseAreFollowed) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddBool("meteorology");
  controller->AddState("Run", Share(AnimationClip::Bob(0.5f, {0, 0.2f})));
  GameObject* moto = GameObject::Create("Moto");
  auto* animator = moto->AddComponent<Animator>();
  animator->controller = controller;
  Frames(3);
  ASSERT_TRUE(animator->IsInState("Run"));
  controller->AddState("Slow", Share(AnimationClip::Bob(0.2f, {0.1f, 0})));
  controller->states.front().AddTransition("Slow").When("meteorology");
  animator->SetBool("meteorology", true);
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Slow")) << "the new transition leads to the new state";
  controller->states.back().AddTransition("Run");
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Slow")) << "a transition without conditions never fires";
  // Conditions are appended to the transition already there. Both ask for false while the
  // parameter is true, so Slow holds until it is switched.
  controller->states.back().transitions.back().When("meteorology", false).When("meteorology", false);
  Frames(2);
  EXPECT_TRUE(animator->IsInState("Slow"));
  animator->SetBool("meteorology", false);
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Run")) << "and back when both of its conditions hold";
}

}  // namespace
}  // namespace engine::test
