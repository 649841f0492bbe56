// The monkey: the real game of a trained player, played headless with random input for some
// thousands of steps per seed. Taps on world points, slots and whatever buttons are on screen,
// drags between slots, the start line and the bin, pauses and resumes, and idle time. Between
// steps it checks what must always hold: the board registry and the slot tables agree, the saved
// slot record agrees with them after every pause, the start line counts the running copies, no
// currency goes negative, and the frame loop keeps running. A failure names the seed, the step and
// the last actions; the same seed replays the same game, and MONKEY_TRACE=1 prints every action
// with the board before it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/drag_drop.h"
#include "board/inventory.h"
#include "board/management_moto.h"
#include "board/movement.h"
#include "core/state/board_tables.h"
#include "board/start_line.h"
#include "board/board_game.h"
#include "core/game_process.h"
#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

/// A trained player: every guide step done, level 14, plenty of screws and wheels, 22 models
/// discovered, all fifteen slots unlocked and twelve taken, all ten lines unlocked, money in the
/// millions.
testing::Records TrainedPlayer() {
  std::string guide;
  for (const char* step : {"Welcome", "Run", "Run5", "Sprint", "Sprint2", "Sprint5", "Merge", "Merge5", "Store",
                           "Store2", "Store5", "LastBuyed", "LastBuyed2", "LastBuyed5", "Wheels", "Wheels5",
                           "Screws", "Screws5", "Insects", "Insects2", "Insects5", "Turbo", "Turbo2", "Turbo5",
                           "Menu", "Menu5", "Garbage", "Mission", "Mission5", "Roulette", "Roulette5",
                           "Meteorology", "Meteorology2", "Meteorology5"})
    guide += std::string("Guide") + step + ":1|";
  // Twins to merge, models next to the last bought one, and three free slots for purchases.
  const char* board[15] = {"Moto18", "Moto18", "Moto19", "Moto19", "Moto20", "Moto20", "Moto21", "Moto12",
                           "Moto12", "Moto10", "Moto10", "Moto17", "", "", ""};
  std::string slot;
  for (int k = 1; k <= 15; ++k)
    slot += "Slot" + FormatInt(k) + "Status:1|Slot" + FormatInt(k) + "Moto:" + board[k - 1] + "|";
  for (int n = 1; n <= 10; ++n) slot += "Line" + FormatInt(n) + "Status:1" + (n < 10 ? "|" : "");
  std::string moto;
  for (int n = 1; n <= 42; ++n) moto += "Moto" + FormatInt(n) + "Status:" + (n <= 22 ? "1" : "0") + (n < 42 ? "|" : "");
  return {{"others", guide + "ScrewsSave:1250|WheelsSave:86|Level:14|LevelProgress:0.65|VelocityFactor:1.25|"
                             "EarningFactor:1.5|DiscountFactor:0.9|UnlockMotos:22|LastBuyed:Moto20"},
          {"slot", slot},
          {"moto", moto},
          {"money", "MoneySave:0|MoneySaveK:500|MoneySaveM:40|"}};
}

/// Kills the process with the seed and step when one step of the game stops returning (a hang
/// inside a frame never gives the test a chance to report).
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  /// A new step starts; `where` is printed if it does not end within the limit.
  void Begin(std::string where) {
    std::lock_guard lock(mutex_);
    where_ = std::move(where);
    deadline_ = std::chrono::steady_clock::now() + limit_;
    armed_ = true;
    wake_.notify_all();
  }
  void End() {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (!armed_) {
        wake_.wait(lock);
        continue;
      }
      if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
          std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(stderr, "monkey: the game hung at %s\n", where_.c_str());
        std::fflush(stderr);
        std::abort();
      }
    }
  }

  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false, armed_ = false;
  std::string where_;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

class Monkey {
 public:
  explicit Monkey(std::uint64_t seed) : seed_(seed), rng_(seed) {
    testing::WriteRecords(dir_.path(), TrainedPlayer());
    process_ = std::make_unique<testing::GameProcess>(dir_.path());
    process_->runtime().rng().Seed(seed);
    booted_ = process_->Boot();
  }

  /// Plays `steps` random steps; the first broken rule ends the run with a message naming the
  /// seed, the step and the last actions. Empty when everything held.
  std::string Play(int steps) {
    if (!booted_ || !process_->manager()) return Where() + ": the game did not start";
    Watchdog watchdog(std::chrono::seconds(60));
    for (step_ = 1; step_ <= steps; ++step_) {
      const std::uint64_t frame_before = runtime().time().frameCount;
      relaunched_ = false;
      watchdog.Begin(Where());
      try {
        Act();
      } catch (const std::exception& e) {
        return Where() + ": exception: " + e.what();
      } catch (...) {
        return Where() + ": unknown exception";
      }
      watchdog.End();
      if (!relaunched_ && runtime().time().frameCount <= frame_before) return Where() + ": the frame loop did not advance";
      if (std::string broken = Broken(); !broken.empty()) return Where() + ": " + broken;
    }
    return "";
  }


 private:
  engine::Runtime& runtime() { return process_->runtime(); }
  ManagementApp* manager() { return process_->manager(); }
  GameState* game() { return process_->game(); }

  std::string Where() const {
    std::ostringstream out;
    out << "seed " << seed_ << " step " << step_ << " (last actions:";
    for (const std::string& a : history_) out << " [" << a << "]";
    out << ")";
    return out.str();
  }
  void Note(std::string action) {
    if (std::getenv("MONKEY_TRACE")) {
      // Every action with the board before it: slot, table entry, R running, B box, moto position.
      std::printf("%d %s |", step_, action.c_str());
      for (int k = 1; k <= BoardTables::max_slots; ++k) {
        const SlotPosition& sp = Inventory::SlotPos(k);
        GameObject* moto = Inventory::motos().Get(static_cast<int>(sp.at("moto_id")));
        ManagementMoto* managed = MotoOf(moto);
        std::printf(" %d:%s%s%s@%.2f,%.2f", k, SlotMoto(game()->board, k).c_str(), managed && managed->running ? "R" : "",
                    sp.at("box") == 1 ? "B" : "", moto ? moto->position().x : 0.f, moto ? moto->position().y : 0.f);
      }
      std::printf("\n");
    }
    history_.push_back(std::move(action));
    if (history_.size() > 8) history_.pop_front();
  }

  // ---- input, as the window delivers it ----
  void Frames(int n) { process_->RunFrames(n); }
  Vec2 Screen(Vec3 world) {
    engine::Runtime::MakeCurrent(&runtime());
    return engine::Camera::main()->WorldToScreenPoint(world).xy();
  }
  void Pointer(engine::PointerPhase phase, Vec2 at) {
    runtime().input().QueuePointer({phase, 0, at});
    Frames(1);
  }
  void TapScreen(Vec2 at) {
    Pointer(engine::PointerPhase::Down, at);
    Pointer(engine::PointerPhase::Up, at);
  }
  void DragWorld(Vec3 from, Vec3 to, int steps) {
    const Vec2 a = Screen(from), b = Screen(to);
    Pointer(engine::PointerPhase::Down, a);
    for (int i = 1; i <= steps; ++i) Pointer(engine::PointerPhase::Move, a + (b - a) * (static_cast<float>(i) / steps));
    Pointer(engine::PointerPhase::Up, b);
  }

  // ---- random choices ----
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  Vec3 SlotCentre(int k) {
    const SlotPosition& sp = Inventory::SlotPos(k);
    return {sp.at("slot_x"), sp.at("slot_y"), 0};
  }
  Vec3 AnySlot() { return SlotCentre(Int(1, BoardTables::max_slots)); }
  Vec3 AnyWorldPoint() { return {Real(-1.8f, 1.8f), Real(-3.2f, 3.2f), 0}; }
  /// A drop target: a slot, the start line, the bin or anywhere.
  Vec3 AnyTarget() {
    switch (Int(0, 9)) {
      case 0: case 1: case 2: return testing::kStartLine;
      case 3: return testing::kBin;
      case 4: return AnyWorldPoint();
      default: return AnySlot();
    }
  }

  /// Every active object under the loaded scenes that `keep` accepts.
  std::vector<GameObject*> ActiveObjects(const std::function<bool(GameObject*)>& keep) {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
      if (!g->activeInHierarchy()) return;
      if (keep(g)) out.push_back(g);
      for (std::size_t i = 0; i < g->childCount(); ++i) walk(g->GetChild(i));
    };
    for (engine::Scene* scene : runtime().SearchScenes())
      for (auto& root : scene->roots()) walk(root.get());
    return out;
  }
  static bool IsControl(GameObject* g) {
    auto* s = g->GetComponent<engine::Selectable>();
    return s && s->isActiveAndEnabled() && g->GetComponent<engine::RectTransform>();
  }
  /// Taps the centre of a UI control; false when there is none.
  bool TapControl(GameObject* g) {
    if (!g) return false;
    auto* rect = g->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    Note("tap " + g->name());
    TapScreen(rect->ScreenCenter());
    return true;
  }

  /// The buttons a player reaches for most: the shop, its tabs and buy buttons, the last-bought
  /// button, the turbo, and whatever closes the panel on top.
  bool TapNamedButton() {
    static const std::vector<std::string> names = {"Button_Shop", "Button_LastBuyed", "Button_Shop_Tab_Motos",
                                                   "Button_Shop_Tab_Equipment", "Button_Turbo", "Button_Buy"};
    std::vector<GameObject*> candidates;
    for (const std::string& name : names)
      for (GameObject* g : GameObject::FindAll(name)) candidates.push_back(g);
    for (GameObject* g : ActiveObjects([](GameObject* g) {
           const std::string& n = g->name();
           return n.size() > 7 && n.compare(n.size() - 7, 7, "_Cerrar") == 0;
         }))
      candidates.push_back(g);
    if (candidates.empty()) return false;
    return TapControl(candidates[static_cast<std::size_t>(Int(0, static_cast<int>(candidates.size()) - 1))]);
  }
  bool TapAnyControl() {
    std::vector<GameObject*> controls = ActiveObjects(IsControl);
    if (controls.empty()) return false;
    GameObject* g = controls[static_cast<std::size_t>(Int(0, static_cast<int>(controls.size()) - 1))];
    if (auto* field = g->GetComponent<engine::InputField>(); field && Int(0, 1) == 0) {
      const std::string text = Int(0, 4) == 0 ? "" : FormatInt(Int(-5, 2000));
      Note("type " + g->name() + " \"" + text + "\"");
      field->ActivateInputField();
      field->SelectAll();
      field->InsertText(text);
      field->DeactivateInputField();
      Frames(1);
      return true;
    }
    return TapControl(g);
  }

  /// A slot whose moto has a twin elsewhere on the board, and that twin's slot; nullopt when none.
  std::optional<std::pair<int, int>> Twins() {
    std::vector<std::pair<int, int>> pairs;
    for (int a = 1; a <= BoardTables::max_slots; ++a)
      for (int b = 1; b <= BoardTables::max_slots; ++b) {
        ManagementMoto* ma = MotoOf(Inventory::motos().Get(static_cast<int>(Inventory::SlotPos(a).at("moto_id"))));
        ManagementMoto* mb = MotoOf(Inventory::motos().Get(static_cast<int>(Inventory::SlotPos(b).at("moto_id"))));
        if (a != b && ma && mb && ma->real_name == mb->real_name) pairs.emplace_back(a, b);
      }
    if (pairs.empty()) return std::nullopt;
    return pairs[static_cast<std::size_t>(Int(0, static_cast<int>(pairs.size()) - 1))];
  }

  /// How a relaunch ends the game: a pause that saves, a normal quit (the back key) that saves,
  /// or a kill with no warning at all.
  enum class End { kPause, kQuit, kKill };

  /// The game ends and starts again from what it stored: after a pause or a quit the board must
  /// come back as it was saved.
  std::string Relaunch(End end) {
    const bool paused_first = end != End::kKill;
    std::vector<std::string> saved;
    if (paused_first) {
      if (end == End::kPause) runtime().SendApplicationPause(true);
      else runtime().SendApplicationQuit();
      for (int k = 1; k <= BoardTables::max_slots; ++k) saved.push_back(SlotMoto(game()->board, k));
    }
    const std::string record = process_->Record("slot");
    process_.reset();
    relaunched_ = true;
    process_ = std::make_unique<testing::GameProcess>(dir_.path());
    process_->runtime().rng().Seed(seed_ + static_cast<std::uint64_t>(step_));
    if (!process_->Boot() || !manager()) return "the game did not start again";
    for (int k = 1; k <= BoardTables::max_slots && paused_first; ++k)
      if (SlotMoto(game()->board, k) != saved[static_cast<std::size_t>(k - 1)])
        return "after a relaunch slot " + FormatInt(k) + " holds \"" + SlotMoto(game()->board, k) + "\", saved was \"" +
               saved[static_cast<std::size_t>(k - 1)] + "\" (record " + record + ")";
    return "";
  }

  void Act() {
    const int roll = Int(0, 99);
    if (roll < 8) {
      if (auto twins = Twins()) {
        Note("drag slot " + FormatInt(twins->first) + " onto its twin on slot " + FormatInt(twins->second));
        DragWorld(SlotCentre(twins->first), SlotCentre(twins->second), Int(1, 12));
      } else {
        Frames(1);
      }
    } else if (roll < 30) {
      const int from = Int(1, BoardTables::max_slots);
      const Vec3 to = AnyTarget();
      const int steps = Int(1, 12);
      Note("drag slot " + FormatInt(from) + " to " + FormatFloat(to.x) + "," + FormatFloat(to.y) + " in " +
           FormatInt(steps));
      DragWorld(SlotCentre(from), to, steps);
    } else if (roll < 40) {
      const int k = Int(1, BoardTables::max_slots);
      Note("tap slot " + FormatInt(k));
      const Vec3 at = SlotCentre(k);
      TapScreen(Screen(at));
    } else if (roll < 48) {
      const Vec3 at = AnyWorldPoint();
      Note("tap " + FormatFloat(at.x) + "," + FormatFloat(at.y));
      TapScreen(Screen(at));
    } else if (roll < 66) {
      if (!TapNamedButton()) Frames(1);
    } else if (roll < 78) {
      if (!TapAnyControl()) Frames(1);
    } else if (roll < 81) {
      const int frames = Int(0, 30);
      Note("pause " + FormatInt(frames) + " frames");
      runtime().SendApplicationPause(true);
      if (std::string broken = SavedSlotsDisagree(); !broken.empty()) saved_broken_ = broken;
      Frames(frames);
      runtime().SendApplicationPause(false);
      Frames(1);
    } else if (roll < 83) {
      Note("back key");
      runtime().input().QueueKey(engine::Key::Back);
      Frames(1);
      // The back key leaves the game (unless that frame placed a hint); the player opens it again.
      if (runtime().device().quit_requested)
        if (std::string broken = Relaunch(End::kQuit); !broken.empty()) saved_broken_ = broken;
    } else if (roll < 84) {
      const bool paused_first = Int(0, 2) != 0;
      Note(paused_first ? "pause and relaunch" : "kill and relaunch");
      if (std::string broken = Relaunch(paused_first ? End::kPause : End::kKill); !broken.empty()) saved_broken_ = broken;
    } else {
      const int frames = Int(1, roll < 97 ? 60 : 300);
      Note("wait " + FormatInt(frames) + " frames");
      Frames(frames);
      if (frames >= 60) settled_ = true;
    }
  }

  // ---- what must always hold ----
  std::string SavedSlotsDisagree() {
    GameState* m = game();
    const std::string record = process_->Record("slot");
    for (int k = 1; k <= BoardTables::max_slots; ++k) {
      const std::string key = "Slot" + FormatInt(k) + "Moto:";
      std::string saved;
      for (std::size_t at = record.find(key); at != std::string::npos; at = std::string::npos) {
        if (at != 0 && record[at - 1] != '|') break;
        const std::size_t end = record.find('|', at);
        saved = record.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
      }
      if (m && saved != SlotMoto(m->board, k))
        return "the saved slot record has \"" + saved + "\" on slot " + FormatInt(k) + ", the game \"" +
               SlotMoto(m->board, k) + "\"";
    }
    return "";
  }

  /// A second after the last touch nothing glides any more: every board moto stands on its
  /// slot, no moto object lives outside the registry and every running copy belongs to a slot.
  std::string SettledBoardWrong() {
    for (int k = 1; k <= BoardTables::max_slots; ++k) {
      GameObject* moto = Inventory::motos().Get(static_cast<int>(Inventory::SlotPos(k).at("moto_id")));
      if (moto && engine::Distance(moto->position(), SlotCentre(k)) > 0.01f)
        return "the moto of slot " + FormatInt(k) + " stands at " + FormatFloat(moto->position().x) + "," +
               FormatFloat(moto->position().y) + ", away from its slot";
    }
    const std::size_t board_motos = ActiveObjects([](GameObject* g) {
      auto* drag = g->GetComponent<DragDrop>();
      return drag && drag->enabled();
    }).size();
    if (board_motos != Inventory::motos().size())
      return FormatInt(static_cast<int>(board_motos)) + " board motos in the scene, " +
             FormatInt(static_cast<int>(Inventory::motos().size())) + " registered";
    const std::size_t copies = ActiveObjects([](GameObject* g) {
      auto* movement = g->GetComponent<Movement>();
      return movement && movement->enabled();
    }).size();
    int running = 0;
    for (int k = 1; k <= BoardTables::max_slots; ++k) running += SlotMotoRunning(game()->board, k) == 1;
    if (copies != static_cast<std::size_t>(running))
      return FormatInt(static_cast<int>(copies)) + " running copies in the scene, " + FormatInt(running) +
             " slots running";
    return "";
  }

  std::string Broken() {
    if (!saved_broken_.empty()) return saved_broken_;
    // A restart (signing in from the menu reloads the game) is loading: nothing to hold yet.
    if (runtime().scenes().activeSceneName() != "GameScene") return "";
    GameState* m = game();
    if (!m) return "the game manager is gone";

    // Money and currencies.
    const LetterMoney& money = AppStatics().money_letters;
    for (std::size_t i = 0; i < money.size(); ++i)
      if (money.digit(i) < 0 || money.digit(i) > 999)
        return "money digit " + FormatInt(static_cast<int>(i)) + " is " + FormatInt(money.digit(i));
    if (m->economy.screws_save < 0) return "screws went negative: " + FormatInt(m->economy.screws_save);
    if (m->economy.wheels_save < 0) return "wheels went negative: " + FormatInt(m->economy.wheels_save);

    // The board registry and the slot positions.
    std::set<int> ids_on_slots;
    int running_slots = 0, running_copies = 0;
    for (int k = 1; k <= BoardTables::max_slots; ++k) {
      const SlotPosition& sp = Inventory::SlotPos(k);
      const int id = static_cast<int>(sp.at("moto_id"));
      const std::string table = SlotMoto(m->board, k);
      const std::string slot = "slot " + FormatInt(k);
      if (SlotMotoRunning(m->board, k) == 1) ++running_slots;
      if (id == 0) {
        // An empty slot holds nothing, except a box that has landed there with its moto.
        if (!table.empty() && sp.at("box") != 1)
          return slot + " is empty but its table names \"" + table + "\"";
        if (SlotMotoRunning(m->board, k) == 1) return slot + " is empty but marked running";
        continue;
      }
      if (!ids_on_slots.insert(id).second) return slot + " holds a moto already on another slot";
      GameObject* moto = Inventory::motos().Get(id);
      if (!moto) return slot + " holds moto id " + FormatInt(id) + " that the registry does not know";
      ManagementMoto* managed = MotoOf(moto);
      if (!managed) return slot + " holds an object that is no moto";
      if (managed->slot_occupied != k)
        return slot + " holds a moto that thinks it stands on slot " + FormatInt(managed->slot_occupied);
      if (table != managed->real_name)
        return slot + " holds a " + managed->real_name + " but its table names \"" + table + "\"";
      if (managed->running != (SlotMotoRunning(m->board, k) == 1))
        return slot + "'s moto and table disagree on running";
      if (managed->running) {
        if (!managed->moto_running) return slot + "'s moto runs without a running copy";
        ++running_copies;
      }
    }
    if (ids_on_slots.size() != Inventory::motos().size())
      return "the registry holds " + FormatInt(static_cast<int>(Inventory::motos().size())) +
             " motos, the slots " + FormatInt(static_cast<int>(ids_on_slots.size()));
    if (settled_) {
      settled_ = false;
      if (std::string broken = SettledBoardWrong(); !broken.empty()) return broken;
    }
    GameObject* line_object = GameObject::Find("start_line");
    StartLine* line = line_object ? line_object->GetComponent<StartLine>() : nullptr;
    if (!line) return "the start line is gone";
    if (line->running_motos != running_slots || running_copies != running_slots)
      return "the start line counts " + FormatInt(line->running_motos) + " running, the slots " +
             FormatInt(running_slots) + ", the copies " + FormatInt(running_copies);
    if (line->running_motos > line->total_arrows)
      return "more motos run (" + FormatInt(line->running_motos) + ") than there are lines";
    return "";
  }

  std::uint64_t seed_;
  std::mt19937_64 rng_;
  testing::TempDir dir_;
  std::unique_ptr<testing::GameProcess> process_;
  bool booted_ = false;
  int step_ = 0;
  bool settled_ = false;
  bool relaunched_ = false;
  std::string saved_broken_;
  std::deque<std::string> history_;
};

// Seed 2 once found a moto standing on another moto's slot: a tap on the shop over a moto that
// an exchange had moved sent it back to where it had last been pressed.
constexpr std::uint64_t kSeeds[] = {1, 2, 3, 4};
constexpr int kSteps = 500;

class MonkeyPlay : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(MonkeyPlay, KeepsTheBoardTheRecordsAndTheMoneyConsistent) {
  Monkey monkey(GetParam());
  const std::string broken = monkey.Play(kSteps);
  EXPECT_EQ(broken, "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyPlay, ::testing::ValuesIn(kSeeds));

}  // namespace
}  // namespace game
