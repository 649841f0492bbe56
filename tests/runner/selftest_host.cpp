// A small scene of its own for testing the scenario runner: a canvas with a counter button, a
// disabled button, a quit button, a number field, a toggle, a list of rows of one name and
// three scroll views of ten row buttons (one free, one under a cover, one whose content will not
// move); a world box that can be tapped, held and dragged and counts the frames it is dragged;
// a settings store with one record; an analytics event and a pending notification. The runner
// drives it exactly as it drives the game.
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/secure_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "engine/platform/wall_clock.h"
#include "scenario/scenario_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr const char* kPassword = "runner-test-pass!";
constexpr const char* kSalt = "runner-test-salt!!";

std::unique_ptr<SecurePrefs> OpenStore(const fs::path& dir) {
  return std::make_unique<SecurePrefs>(dir, "settings.dat", kPassword, kSalt, KeyDerivationLimits::TestOnlyMinimal());
}

struct TestProcess {
  std::unique_ptr<SecurePrefs> prefs;
  int pauses = 0;
  bool loaded = false;
  std::uint64_t loaded_frame = 0;
};
TestProcess& Process() { return Runtime::Current().Statics<TestProcess>(); }

/// Counts taps on its button into the "Counter" text and keeps the count in the "others" record;
/// shows in "Frames" how many frames ran since the app last went to the background.
class CounterScript : public Component {
  TW_COMPONENT(CounterScript)
 public:
  int count = 0;
  void Start() override {
    auto* button = gameObject()->GetComponent<Button>();
    Ref<CounterScript> self(this);
    button->onClick.AddListener([self] {
      if (!self) return;
      ++self->count;
      FindUi<Text>("Counter")->SetText(std::to_string(self->count));
      Log("counter now " + std::to_string(self->count));
    });
  }
  int frames_since_pause = 0;
  void Update() override {
    if (GameInput().GetKeyDown(Key::Back)) Log("back pressed");
    FindUi<Text>("Frames")->SetText(std::to_string(++frames_since_pause));
  }
  void OnApplicationPause(bool paused) override {
    if (!paused) {
      Log("back at " + FormatIso8601(Runtime::Current().Now()));
      return;
    }
    frames_since_pause = 0;
    FindUi<Text>("Frames")->SetText("0");
    TestProcess& p = Process();
    ++p.pauses;
    p.prefs->SetString("others", "Counter:" + std::to_string(count) + "|Pauses:" + std::to_string(p.pauses));
    p.prefs->Save();
  }
};

/// Ends the process the way the game's own quit does; the quit handling leaves a log line.
class QuitScript : public Component {
  TW_COMPONENT(QuitScript)
 public:
  void Start() override {
    gameObject()->GetComponent<Button>()->onClick.AddListener([] { Runtime::Current().device().quit_requested = true; });
  }
  void OnApplicationQuit() override { Log("quit handled"); }
};

/// A world box: a press and a tap log, a drag carries it; "Drags" shows how many frames the
/// current press has dragged it.
class BoxScript : public Component {
  TW_COMPONENT(BoxScript)
 public:
  int drags = 0;
  void OnPointerDown() override {
    Log("box pressed");
    drags = 0;
    FindUi<Text>("Drags")->SetText("0");
  }
  void OnPointerClick() override { Log(GameInput().IsPointerOverUI() ? "box tapped under the interface" : "box tapped"); }
  void OnPointerDrag() override {
    Vec3 p = GameInput().pointerWorldPosition();
    gameObject()->SetPosition({p.x, p.y, 0});
    FindUi<Text>("Drags")->SetText(std::to_string(++drags));
  }
  void OnPointerUp() override { Log("box released"); }
};

/// Holds its object where it stands, whatever moves it during the frame (a list that will not
/// scroll).
class PinScript : public Component {
  TW_COMPONENT(PinScript)
 public:
  void LateUpdate() override { gameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0}); }
};

GameObject* Label(const std::string& name, GameObject* parent, Vec2 at, const std::string& text) {
  GameObject* g = CreateUiObject(name, parent);
  auto* rt = g->GetComponent<RectTransform>();
  rt->SetSizeDelta({600, 100});
  rt->SetAnchoredPosition(at);
  auto* t = g->AddComponent<Text>();
  t->text = text;
  return g;
}

GameObject* MakeButton(const std::string& name, GameObject* parent, Vec2 at, bool interactable) {
  GameObject* g = CreateUiObject(name, parent);
  auto* rt = g->GetComponent<RectTransform>();
  rt->SetSizeDelta({400, 140});
  rt->SetAnchoredPosition(at);
  g->AddComponent<Image>()->sprite = "UI/button_primary";
  g->AddComponent<Button>()->interactable = interactable;
  Label(name + "_Label", g, {0, 0}, name);
  return g;
}

/// A scroll view `name` of 300 × 300 canvas units centred at `at`: a clipping viewport and a
/// content of ten buttons `row`_1 .. `row`_10 of 100 units each from the top, each logging its
/// clicks.
ScrollRect* MakeScrollView(const std::string& name, GameObject* parent, Vec2 at, const std::string& row_name) {
  constexpr int rows = 10;
  GameObject* view = CreateUiObject(name, parent);
  view->GetComponent<RectTransform>()->SetSizeDelta({300, 300});
  view->GetComponent<RectTransform>()->SetAnchoredPosition(at);
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* viewport = CreateUiObject("Viewport_" + name, view);
  auto* viewport_rt = viewport->GetComponent<RectTransform>();
  viewport_rt->SetAnchors({0, 0}, {1, 1});
  viewport_rt->SetSizeDelta({0, 0});
  viewport_rt->SetPivot({0.5f, 1});
  viewport_rt->SetAnchoredPosition({0, 0});
  viewport->AddComponent<RectMask2D>();
  viewport->AddComponent<Image>()->color = Color::Clear();  // presses between rows scroll too
  GameObject* content = CreateUiObject("Content_" + name, viewport);
  auto* content_rt = content->GetComponent<RectTransform>();
  content_rt->SetAnchors({0, 1}, {1, 1});
  content_rt->SetPivot({0.5f, 1});
  content_rt->SetSizeDelta({0, 100.f * static_cast<float>(rows)});
  content_rt->SetAnchoredPosition({0, 0});
  for (int n = 1; n <= rows; ++n) {
    const std::string row_label = row_name + "_" + std::to_string(n);
    GameObject* row = CreateUiObject(row_label, content);
    auto* row_rt = row->GetComponent<RectTransform>();
    row_rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    row_rt->SetPivot({0.5f, 1});
    row_rt->SetSizeDelta({300, 100});
    row_rt->SetAnchoredPosition({0, -100.f * static_cast<float>(n - 1)});
    row->AddComponent<Image>()->sprite = "UI/button_primary";
    row->AddComponent<Button>()->onClick.AddListener([row_label] { Log(row_label + " clicked"); });
  }
  scroll->viewport = viewport_rt;
  scroll->content = content_rt;
  return scroll;
}

void BuildTestScene() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->set_tag("MainCamera");
  cam->AddComponent<Camera>();

  GameObject* box = GameObject::Create("Box");
  box->SetPosition({0, -2, 0});
  box->AddComponent<BoxCollider2D>()->size = {1, 1};
  box->AddComponent<SpriteRenderer>()->sprite = "Boxes/Box2";
  box->AddComponent<BoxScript>();

  GameObject* canvas = CreateUiObject("Canvas", nullptr);
  canvas->AddComponent<Canvas>();
  Label("Title", canvas, {0, 800}, "Runner test");
  Label("Drags", canvas, {0, 900}, "0");
  Label("Counter", canvas, {0, 600}, "0");
  Label("Frames", canvas, {0, 700}, "0");
  MakeButton("Button_Add", canvas, {0, 400}, true)->AddComponent<CounterScript>();
  MakeButton("Button_Disabled", canvas, {0, 200}, false);
  MakeButton("Button_Quit", canvas, {-320, -400}, true)->AddComponent<QuitScript>();
  // A list whose rows share one name; the first row is hidden.
  GameObject* list = CreateUiObject("List", canvas);
  list->GetComponent<RectTransform>()->SetAnchoredPosition({0, -800});
  Label("Item", list, {-300, 0}, "one")->SetActive(false);
  Label("Item", list, {0, 0}, "two");
  Label("Item", list, {300, 0}, "three");
  GameObject* field = CreateUiObject("InputField_Number", canvas);
  field->GetComponent<RectTransform>()->SetSizeDelta({400, 120});
  field->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
  field->AddComponent<Image>()->sprite = "UI/input_field";
  GameObject* field_text = Label("InputField_Text", field, {0, 0}, "");
  auto* input = field->AddComponent<InputField>();
  input->textComponent = field_text->GetComponent<Text>();
  input->contentType = InputContentType::IntegerNumber;
  input->characterLimit = 4;
  GameObject* toggle = CreateUiObject("Toggle_Sound", canvas);
  toggle->GetComponent<RectTransform>()->SetSizeDelta({140, 140});
  toggle->GetComponent<RectTransform>()->SetAnchoredPosition({0, -200});
  toggle->AddComponent<Image>()->sprite = "UI/toggle_off";
  toggle->AddComponent<Toggle>();
  // A strip of interface over the lower board: taps through it still reach the box.
  GameObject* strip = CreateUiObject("Strip", canvas);
  strip->GetComponent<RectTransform>()->SetSizeDelta({1080, 60});
  strip->GetComponent<RectTransform>()->SetAnchoredPosition({0, -600});
  strip->AddComponent<Image>()->color = Color{0, 0, 0, 0.3f};
  // The list's centre lies over the world point (1, -1).
  MakeScrollView("Scroll_List", canvas, {300, -300}, "Row");
  // A view under a cover: no press reaches it.
  MakeScrollView("Scroll_Covered", canvas, {-400, -150}, "Covered_Row");
  GameObject* cover = CreateUiObject("Cover", canvas);
  cover->GetComponent<RectTransform>()->SetSizeDelta({300, 300});
  cover->GetComponent<RectTransform>()->SetAnchoredPosition({-400, -150});
  cover->AddComponent<Image>()->color = Color{0, 0, 0, 0.5f};
  // A view whose content is held in place.
  MakeScrollView("Scroll_Pinned", canvas, {-400, 200}, "Pinned_Row")->content->gameObject()->AddComponent<PinScript>();

  UtcParts today = Split(Runtime::Current().Now());
  Log("today " + std::to_string(today.year) + "-" + std::to_string(today.month) + "-" + std::to_string(today.day));
  Runtime::Current().analytics().Send("gameStart", {{"language", Runtime::Current().device().system_language}});
}

scenario::Host TestHost() {
  scenario::Host host;
  host.start = [](Runtime& runtime, const scenario::World&, const fs::path& data_dir) {
    runtime.device().assets_dir = fs::path(TW_SOURCE_DIR) / "assets";
    Process().prefs = OpenStore(data_dir);
    runtime.scenes().Register("Test", BuildTestScene);
    runtime.scenes().AddSceneLoadedListener([&runtime](const std::string&) {
      Process().loaded = true;
      Process().loaded_frame = runtime.time().frameCount;
    });
    runtime.scenes().LoadSceneAsync("Test");
  };
  host.ready = [](Runtime& runtime) { return Process().loaded && runtime.time().frameCount > Process().loaded_frame; };
  host.read_record = [](Runtime* process, const fs::path& dir, const std::string& key) -> std::optional<std::string> {
    if (process) return process->Statics<TestProcess>().prefs->GetString(key);
    return OpenStore(dir)->GetString(key);
  };
  host.write_record = [](const fs::path& dir, const std::string& key, const std::string& value) {
    auto prefs = OpenStore(dir);
    prefs->SetString(key, value);
    return prefs->Save();
  };
  host.notification_title = [](Runtime& runtime, const fs::path&, const std::string& id) -> std::optional<std::string> {
    // One reminder is pending while the counter text shows 0.
    auto* counter = FindUi<Text>("Counter");
    if (id == "870101" && counter && counter->text == "0" && runtime.scenes().activeSceneName() == "Test")
      return std::string("Your motos miss you");
    return std::nullopt;
  };
  return host;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--scenario") {
    std::cerr << "usage: runner_selftest --scenario FILE|DIR\n";
    return 2;
  }
  return scenario::RunScenarios(TestHost(), argv[2], std::nullopt, std::cout);
}
