// A small scene of its own for testing the scenario runner: a canvas with a counter button, a
// disabled button, a quit button, a number field, a toggle and a list of rows of one name; a
// world box that can be tapped and dragged; a settings store with one record; an analytics event
// and a pending notification. The runner drives it exactly as it drives the game.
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

/// A world box: a tap logs, a drag carries it.
class BoxScript : public Component {
  TW_COMPONENT(BoxScript)
 public:
  void OnPointerClick() override { Log(GameInput().IsPointerOverUI() ? "box tapped under the interface" : "box tapped"); }
  void OnPointerDrag() override {
    Vec3 p = GameInput().pointerWorldPosition();
    gameObject()->SetPosition({p.x, p.y, 0});
  }
  void OnPointerUp() override { Log("box released"); }
};

GameObject* Label(const std::string& name, GameObject* parent, Vec2 at, const std::string& text) {
  GameObject* g = CreateUiObject(name, parent);
  auto* rt = g->GetComponent<RectTransform>();
  rt->sizeDelta = {600, 100};
  rt->SetAnchoredPosition(at);
  auto* t = g->AddComponent<Text>();
  t->text = text;
  return g;
}

GameObject* MakeButton(const std::string& name, GameObject* parent, Vec2 at, bool interactable) {
  GameObject* g = CreateUiObject(name, parent);
  auto* rt = g->GetComponent<RectTransform>();
  rt->sizeDelta = {400, 140};
  rt->SetAnchoredPosition(at);
  g->AddComponent<Image>()->sprite = "UI/button_primary";
  g->AddComponent<Button>()->interactable = interactable;
  Label(name + "_Label", g, {0, 0}, name);
  return g;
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
  field->GetComponent<RectTransform>()->sizeDelta = {400, 120};
  field->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
  field->AddComponent<Image>()->sprite = "UI/input_field";
  GameObject* field_text = Label("InputField_Text", field, {0, 0}, "");
  auto* input = field->AddComponent<InputField>();
  input->textComponent = field_text->GetComponent<Text>();
  input->contentType = InputContentType::IntegerNumber;
  input->characterLimit = 4;
  GameObject* toggle = CreateUiObject("Toggle_Sound", canvas);
  toggle->GetComponent<RectTransform>()->sizeDelta = {140, 140};
  toggle->GetComponent<RectTransform>()->SetAnchoredPosition({0, -200});
  toggle->AddComponent<Image>()->sprite = "UI/toggle_off";
  toggle->AddComponent<Toggle>();
  // A strip of interface over the lower board: taps through it still reach the box.
  GameObject* strip = CreateUiObject("Strip", canvas);
  strip->GetComponent<RectTransform>()->sizeDelta = {1080, 60};
  strip->GetComponent<RectTransform>()->SetAnchoredPosition({0, -600});
  strip->AddComponent<Image>()->color = Color{0, 0, 0, 0.3f};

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
