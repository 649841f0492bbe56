#include <gtest/gtest.h>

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
  Animation* Animated(const char* name, AnimationClip clip) {
    GameObject* g = GameObject::Create(name);
    auto* a = g->AddComponent<Animation>();
    a->playAutomatically = false;
    a->AddClip(Share(std::move(clip)));
    return a;
  }
};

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
  Frames(1);
  EXPECT_EQ(body->sprite, "Insects/Avispa_1");
  Frames(6);  // 0.1 s on
  EXPECT_EQ(body->sprite, "Insects/Avispa_2");
  Frames(6);
  EXPECT_EQ(body->sprite, "Insects/Avispa_1") << "the flip-book loops";
  EXPECT_EQ(ui_sprites.back(), "Avispa:Insects/Avispa_1");
}

// ---- animator ------------------------------------------------------------------------------

/// Notes every state it hears of, and destroys the object after the state's length as the
/// game's destroy-when-done behaviour does.
struct Journal {
  std::vector<std::string> lines;
};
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

  Ref<GameObject> first(Instantiate("Icons/Fireworks"));
  Ref<GameObject> second(Instantiate("Icons/Fireworks"));
  Frames(1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"enter Fireworks 0.400000 #1", "enter Fireworks 0.400000 #1"}))
      << "entered at once, each animator with its own behaviour";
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
  Frames(1);
  EXPECT_EQ(journal.lines.size(), 3u) << "entered Idle again, then left it";
  EXPECT_TRUE(animator->IsInState("Slow")) << "the parameter set while disabled holds";
}

}  // namespace
}  // namespace engine::test
