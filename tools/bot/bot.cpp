// trundlewick_bot: a player that plays the real game headless at full speed, through taps and
// drags at points of the screen only, the way the scenario files do. It opens boxes, merges, sends
// motos to run, sprints, buys in the shop and with the last-bought button, upgrades equipment,
// exchanges wheels, uses turbo, taps what the screen offers for a reward, follows the guide's
// panels, watches the simulated videos it is offered, and leaves and comes back. It reads the
// screen (which objects are up, where, what their texts say) but never calls the game.
//
// What it writes: one CSV line per simulated minute (time, models, level, money, income), the
// simulated time at which each milestone came, and with --check the invariants of invariants.h
// every simulated minute; it exits 1 when one of them broke.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "game_host.h"
#include "invariants.h"
#include "scenario/scenario_runner.h"
#include "world_view.h"

namespace fs = std::filesystem;

namespace bot {
namespace {

/// How a kind of player plays: how long it thinks between two actions, how long it stays and
/// how long it is away, and how often it goes shopping.
struct Policy {
  std::string name;
  double think_min, think_max;  // seconds between two actions
  double session_minutes;       // a visit
  double away_minutes;          // between two visits
  double shop_every;            // seconds between two visits to the shop
  double turbo_chance;          // chance, when turbo can be bought, that it is
  double video_chance;          // chance of watching an offered video
  double sprint_chance;         // chance, at each step, of tapping a running copy
};

const Policy kActive{"active", 0.35, 0.9, 50, 10, 40, 0.6, 1.0, 0.25};
const Policy kCasual{"casual", 1.5, 4.0, 6, 180, 120, 0.2, 0.5, 0.05};

struct Options {
  Policy policy = kActive;
  unsigned long long seed = 1;
  double hours = 1;              // simulated hours in all (played and away)
  bool check = false;            // invariants every simulated minute
  fs::path csv;                  // one line a simulated minute
  fs::path data_dir;             // default: a fresh temporary folder
  int until_model = 0;           // stop once this model is discovered
  int expect_model = 0;          // fail unless this model is discovered
  bool verbose = false;
};

const char* const kUsage = R"(Usage: trundlewick_bot [options]
  --player casual|active   how often the bot acts and how long it stays (default active)
  --seed N                 the game's and the bot's random seed (default 1)
  --hours H                simulated hours to play, away time included (default 1)
  --until-model N          stop once model N has been discovered
  --expect-model N         exit 1 unless model N has been discovered by the end
  --check                  check the game's invariants every simulated minute (exit 1 on a break)
  --csv FILE               one line a simulated minute: time, models, level, money, income
  --data-dir DIR           where the game keeps its saved game (default: a fresh temporary folder)
  --verbose                print every action
)";

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (a == "--player") {
      auto v = next();
      if (!v || (*v != "casual" && *v != "active")) return std::nullopt;
      o.policy = *v == "casual" ? kCasual : kActive;
    } else if (a == "--seed") {
      auto v = next();
      if (!v) return std::nullopt;
      o.seed = std::stoull(*v);
    } else if (a == "--hours") {
      auto v = next();
      if (!v) return std::nullopt;
      o.hours = std::stod(*v);
      if (!(o.hours > 0 && o.hours <= 24 * 400)) return std::nullopt;
    } else if (a == "--until-model") {
      auto v = next();
      if (!v) return std::nullopt;
      o.until_model = std::stoi(*v);
    } else if (a == "--expect-model") {
      auto v = next();
      if (!v) return std::nullopt;
      o.expect_model = std::stoi(*v);
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--csv") {
      auto v = next();
      if (!v) return std::nullopt;
      o.csv = *v;
    } else if (a == "--data-dir") {
      auto v = next();
      if (!v) return std::nullopt;
      o.data_dir = *v;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

std::string Point(engine::Vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f,%.3f", p.x, p.y);
  return text;
}

/// The base-10 logarithm of a money table's value, from its two highest digits (a late game's
/// money is far past what a double holds); 0 for no money.
double Log10(const game::LetterMoney& t) {
  for (std::size_t i = t.used(); i-- > 0;) {
    const double top = t.digits()[i] + (i > 0 ? t.digits()[i - 1] / 1000.0 : 0.0);
    if (top > 0) return 3.0 * static_cast<double>(i) + std::log10(top);
  }
  return 0;
}

/// A counter's text as the CSV keeps it: "1.341 K /sec" → "1.341 K".
std::string Shown(std::string text) {
  if (const std::size_t unit = text.find(" /"); unit != std::string::npos) text.erase(unit);
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

class Player {
 public:
  explicit Player(const Options& options) : o_(options), rng_(options.seed * 7919 + 17) {}

  /// The next action for what is on the screen now, as a scenario line; "" to just wait. An
  /// action that twice leaves the screen as it was (the guide does not allow it yet) is put aside
  /// for a while, as a player gives up on a button that does nothing.
  /// `now`: simulated seconds since the install (each start of the game begins its own clock).
  std::string Next(engine::Runtime& process, double now) {
    engine::Runtime::MakeCurrent(&process);
    WorldView v(process);
    // The introduction plays by itself: a new player watches it.
    if (v.Active("Panel_Animated")) return "";
    const std::string seen = Signature(v);
    // The last action left the screen as it was: one more strike against it.
    if (!last_.empty() && seen == seen_before_ && ++strikes_[last_] >= 2) {
      put_aside_[last_] = now + 30;
      strikes_.erase(last_);
    }
    for (const std::string& a : Candidates(v, now)) {
      auto aside = put_aside_.find(a);
      if (aside != put_aside_.end() && aside->second > now) continue;
      last_ = a;
      seen_before_ = seen;
      return a;
    }
    last_.clear();
    return "";
  }

 private:
  /// What an action can change on the screen (not the money, which the running motos change).
  static std::string Signature(WorldView& v) {
    std::ostringstream out;
    for (const BoardMoto& m : v.BoardMotos()) out << m.model << '@' << Point(m.at) << (m.running ? 'r' : 's') << ';';
    out << '|' << v.Boxes().size() << '|';
    for (const std::string& p : v.ActiveNamesStartingWith("Panel_")) out << p << ';';
    if (auto lines = v.Lines()) out << '|' << lines->first << '/' << lines->second;
    return out.str();
  }

  /// What a player would do now, most pressing first.
  std::vector<std::string> Candidates(WorldView& v, double now) {
    std::vector<std::string> c;
    // A panel up in front of the board takes every tap: its answer, or its close button when the
    // answer has changed nothing (a panel with nothing to do yet, a video playing, is waited for).
    if (const std::string panel = OpenPanel(v); !panel.empty()) {
      std::string a = Panels(v);
      if (a.empty()) return c;
      c.push_back(std::move(a));
      for (const std::string& b : v.UsableButtonsBelow(panel))
        if (b.find("Cerrar") != std::string::npos || b.find("Close") != std::string::npos) c.push_back("tap " + b);
      return c;
    }
    for (const Spot& box : v.Boxes()) c.push_back("tap " + Point(box.at));
    for (const Spot& spot : v.Tappables()) c.push_back("tap " + Point(spot.at));
    const std::vector<BoardMoto> motos = v.BoardMotos();
    for (std::string& a : Merges(motos)) c.push_back(std::move(a));
    // Two equal motos, one of them running: the run stops, so that a next step merges them.
    for (std::string& a : StopsForMerges(motos)) c.push_back(std::move(a));
    if (std::string a = Run(v, motos); !a.empty()) c.push_back(a);
    if (std::string a = Swap(v, motos); !a.empty()) c.push_back(a);
    // A tap on a copy makes it sprint.
    if (auto copies = v.RunningCopies(); !copies.empty() && Chance(o_.policy.sprint_chance))
      c.push_back("tap " + Point(copies[std::uniform_int_distribution<std::size_t>(0, copies.size() - 1)(rng_)].at));
    if (v.Usable("Button_LastBuyed") && Chance(0.5)) c.push_back("tap Button_LastBuyed");
    if (v.Usable("Button_Shop") && now - last_shop_ > o_.policy.shop_every) {
      last_shop_ = now;
      shop_buys_ = 0;
      c.push_back("tap Button_Shop");
    }
    if (v.Usable("Button_Turbo") && Screws() >= 3 && Chance(o_.policy.turbo_chance * 0.05)) c.push_back("tap Button_Turbo");
    if (v.Active("Box_wheels") && Wheels() < 5 && Chance(0.01)) c.push_back("tap Box_wheels");
    // A badge or a glow on a reward button: something waits there.
    if (v.Usable("Button_Fidelity") && v.Active("Image_Fidelity_Badge")) c.push_back("tap Button_Fidelity");
    if (v.Usable("Button_Roulette") && (v.Active("Image_Roulette_Badge") || v.Active("Bright_Roulette")))
      c.push_back("tap Button_Roulette");
    if (v.Usable("Button_Flag") && v.Active("Bright_Flag") && now - last_flag_ > 60) {
      last_flag_ = now;
      c.push_back("tap Button_Flag");
    }
    if (std::string a = Tidy(v, motos); !a.empty()) c.push_back(a);
    return c;
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  static double Screws() {
    const game::GameState* g = game::RunningGame();
    return g ? g->economy.screws_save : 0;
  }
  static double Wheels() {
    const game::GameState* g = game::RunningGame();
    return g ? g->economy.wheels_save : 0;
  }

  /// The panel in front of the board, if one is up ("" for none).
  static std::string OpenPanel(WorldView& v) {
    static const std::vector<std::string> kPanels = {
        "Panel_Ad",     "Panel_Consent", "Panel_NewMoto",  "Panel_NewLevel", "Panel_Rate",     "Panel_MoneyBox",
        "Panel_Video",  "Panel_Bonification", "Panel_Turbo", "Panel_Wheels",  "Panel_Shop",     "Panel_Fidelity",
        "Panel_Missions", "Panel_Roulette", "Panel_Menu", "Panel_ConnectServices", "Panel_SaveCopy", "Panel_Import"};
    if (const std::vector<std::string> guide = v.ActiveNamesStartingWith("Panel_Guide_"); !guide.empty()) return guide.front();
    return v.FirstActive(kPanels);
  }

  /// Whatever panel is up gets its answer first.
  std::string Panels(WorldView& v) {
    // The guide's panels: the one button that goes on.
    for (const std::string& panel : v.ActiveNamesStartingWith("Panel_Guide_"))
      for (const std::string& b : v.UsableButtonsBelow(panel)) return "tap " + b;
    if (v.Active("Panel_Ad")) return v.Usable("Button_Ad_Close") && v.Active("Text_Ad_RewardReady") ? "tap Button_Ad_Close" : "";
    if (v.Active("Panel_Consent")) return "tap Button_Consent_Personalised";
    if (v.Active("Panel_NewMoto")) return v.Usable("Button_NewMoto_Cerrar") ? "tap Button_NewMoto_Cerrar" : "";
    if (v.Active("Panel_NewLevel")) return v.Usable("Button_NewLevel_Cerrar") ? "tap Button_NewLevel_Cerrar" : "";
    if (v.Active("Panel_Rate")) {
      for (const std::string& b : v.UsableButtonsBelow("Panel_Rate"))
        if (b.find("Cerrar") != std::string::npos || b.find("Close") != std::string::npos) return "tap " + b;
    }
    if (v.Active("Panel_MoneyBox")) {
      if (v.Usable("Button_MoneyBox_Video") && Chance(o_.policy.video_chance)) return "tap Button_MoneyBox_Video";
      return v.Usable("Button_MoneyBox_Cerrar") ? "tap Button_MoneyBox_Cerrar" : "";
    }
    if (v.Active("Panel_Video")) {
      if (v.Usable("Button_Video_Confirm")) return "tap Button_Video_Confirm";
      return v.Usable("Button_Video_Cerrar") ? "tap Button_Video_Cerrar" : "";
    }
    if (v.Active("Panel_Bonification")) {
      if (v.Usable("Button_Bonification_Screws") && Screws() >= 5 && Chance(0.5)) return "tap Button_Bonification_Screws";
      if (v.Usable("Button_Bonification_Video") && Chance(o_.policy.video_chance)) return "tap Button_Bonification_Video";
      return v.Usable("Button_Bonification_Collect") ? "tap Button_Bonification_Collect" : "";
    }
    if (v.Active("Panel_Turbo")) {
      if (turbo_steps_ < 4 && v.Usable("Button_Turbo_Add") && Screws() >= 3.0 * (turbo_steps_ + 1)) {
        ++turbo_steps_;
        return "tap Button_Turbo_Add";
      }
      turbo_steps_ = 0;
      if (v.Usable("Button_Turbo_Confirm")) return "tap Button_Turbo_Confirm";
      return v.Usable("Button_Turbo_Cerrar") ? "tap Button_Turbo_Cerrar" : "";
    }
    if (v.Active("Panel_Wheels")) {
      if (!wheels_tried_ && v.Usable("Button_Wheels_Max")) {
        wheels_tried_ = true;
        return "tap Button_Wheels_Max";
      }
      if (wheels_tried_ && v.Usable("Button_Wheels_Confirm") && !wheels_confirmed_) {
        wheels_confirmed_ = true;
        return "tap Button_Wheels_Confirm";
      }
      wheels_tried_ = wheels_confirmed_ = false;
      return v.Usable("Button_Wheels_Cerrar") ? "tap Button_Wheels_Cerrar" : "";
    }
    if (v.Active("Panel_Shop")) return Shop(v);
    // The daily calendar: each day that can be claimed, then out.
    if (v.Active("Panel_Fidelity")) {
      for (int day = 1; day <= 7; ++day)
        if (const std::string box = "Box_Day" + std::to_string(day) + "_RewardClaim"; v.Usable(box)) return "tap " + box;
      return v.Usable("Button_Fidelity_Cerrar") ? "tap Button_Fidelity_Cerrar" : "";
    }
    // The missions: every reward that is ready, an extra line or slot the screws can pay, then out.
    if (v.Active("Panel_Missions")) {
      for (const std::string& b : v.UsableButtonsBelow("Panel_Missions"))
        if (b.rfind("Button_Mission_", 0) == 0 || (b.rfind("Button_Exchange_", 0) == 0 && b != "Button_Exchange_ads"))
          return "tap " + b;
      return v.Usable("Button_Missions_Cerrar") ? "tap Button_Missions_Cerrar" : "";
    }
    // The prize wheel: a free spin, a video spin when the player watches videos, then out (a
    // turning wheel holds its close button until it stops).
    if (v.Active("Panel_Roulette")) {
      if (v.Usable("Button_Roulette_Free")) return "tap Button_Roulette_Free";
      if (v.Usable("Button_Roulette_Video") && Chance(o_.policy.video_chance)) return "tap Button_Roulette_Video";
      return v.Usable("Button_Roulette_Cerrar") ? "tap Button_Roulette_Cerrar" : "";
    }
    // What the bot has no use for is closed.
    for (const char* panel : {"Panel_Menu", "Panel_ConnectServices", "Panel_SaveCopy", "Panel_Import"})
      if (v.Active(panel))
        for (const std::string& b : v.UsableButtonsBelow(panel))
          if (b.find("Cerrar") != std::string::npos) return "tap " + b;
    return "";
  }

  /// In the shop: the dearest moto that can be bought and is in sight, then equipment, then out.
  std::string Shop(WorldView& v) {
    if (shop_buys_ < 3) {
      const std::string list = v.Active("Content_Shop_Equipment") ? "Content_Shop_Equipment" : "Content_Shop_Moto";
      // Entries list cheap to dear: the last one in sight that can be bought.
      std::vector<std::string> entries = v.ActiveNamesStartingWith("buy_");
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const std::string button = *it + "/Button_Buy";
        if (InSight(*it) && UsableAt(button)) {
          ++shop_buys_;
          return "tap " + button;
        }
      }
      if (list == "Content_Shop_Moto" && v.Usable("Button_Shop_Tab_Equipment")) {
        shop_buys_ = std::max(shop_buys_, 1);
        return "tap Button_Shop_Tab_Equipment";
      }
    }
    shop_buys_ = 3;
    if (v.Usable("Button_Shop_Cerrar")) return "tap Button_Shop_Cerrar";
    return "";
  }

  /// An entry of a list lies where a tap reaches it (not scrolled out of the list's window).
  static bool InSight(const std::string& name) {
    engine::GameObject* g = engine::GameObject::Find(name);
    auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return false;
    const engine::Vec2 c = rt->ScreenCenter();
    const int h = engine::Runtime::Current().device().screen_height;
    return c.y > 0.18f * static_cast<float>(h) && c.y < 0.78f * static_cast<float>(h);
  }
  static bool UsableAt(const std::string& path) {
    // "buy_Moto7/Button_Buy": the button below its entry.
    const std::size_t slash = path.find('/');
    engine::GameObject* entry = engine::GameObject::Find(path.substr(0, slash));
    if (!entry) return false;
    const std::string child = path.substr(slash + 1);
    std::function<engine::GameObject*(engine::GameObject&)> find = [&](engine::GameObject& g) -> engine::GameObject* {
      for (std::size_t i = 0; i < g.childCount(); ++i) {
        engine::GameObject* c = g.GetChild(i);
        if (!c->activeInHierarchy()) continue;
        if (c->name() == child) return c;
        if (engine::GameObject* deeper = find(*c)) return deeper;
      }
      return nullptr;
    };
    engine::GameObject* b = find(*entry);
    auto* s = b ? b->GetComponent<engine::Selectable>() : nullptr;
    return s && s->interactable && s->enabled();
  }

  /// Pairs of equal motos that stand still, smallest first: the first onto the second.
  static std::vector<std::string> Merges(std::vector<BoardMoto> motos) {
    std::sort(motos.begin(), motos.end(), [](const BoardMoto& a, const BoardMoto& b) { return a.model < b.model; });
    std::vector<std::string> merges;
    for (std::size_t i = 0; i + 1 < motos.size(); ++i) {
      if (motos[i].running || motos[i].model >= 42) continue;
      for (std::size_t j = i + 1; j < motos.size() && motos[j].model == motos[i].model; ++j)
        if (!motos[j].running) {
          merges.push_back("drag " + Point(motos[i].at) + " " + Point(motos[j].at));
          break;
        }
    }
    return merges;
  }

  /// A running moto with an equal one on the board: released where it stands, its run stops.
  static std::vector<std::string> StopsForMerges(const std::vector<BoardMoto>& motos) {
    std::vector<std::string> stops;
    for (const BoardMoto& a : motos) {
      if (!a.running || a.model >= 42) continue;
      for (const BoardMoto& b : motos)
        if (&a != &b && b.model == a.model) {
          stops.push_back("drag " + Point(a.at) + " " + Point({a.at.x + 0.05f, a.at.y}));
          break;
        }
    }
    return stops;
  }

  /// A free line: the best moto standing still goes to run.
  std::string Run(WorldView& v, const std::vector<BoardMoto>& motos) {
    auto lines = v.Lines();
    auto start = v.StartLine();
    if (!lines || !start || lines->first >= lines->second) return "";
    // The best moto standing still that has no equal to merge with.
    auto has_equal = [&](const BoardMoto& m) {
      for (const BoardMoto& o : motos)
        if (&o != &m && o.model == m.model) return true;
      return false;
    };
    const BoardMoto* best = nullptr;
    for (const BoardMoto& m : motos)
      if (!m.running && !has_equal(m) && (!best || m.model > best->model)) best = &m;
    if (!best) return "";
    return "drag " + Point(best->at) + " " + Point(*start);
  }

  /// Every line taken while a better moto stands on the board: the weakest run stops, so that a
  /// next step sends the better one.
  static std::string Swap(WorldView& v, const std::vector<BoardMoto>& motos) {
    auto lines = v.Lines();
    if (!lines || lines->first < lines->second) return "";
    const BoardMoto* weakest = nullptr;
    const BoardMoto* best = nullptr;
    for (const BoardMoto& m : motos) {
      if (m.running && (!weakest || m.model < weakest->model)) weakest = &m;
      if (!m.running && (!best || m.model > best->model)) best = &m;
    }
    if (!weakest || !best || best->model <= weakest->model) return "";
    return "drag " + Point(weakest->at) + " " + Point({weakest->at.x + 0.05f, weakest->at.y});
  }

  /// A full board with nothing to merge: the smallest moto goes in the bin.
  std::string Tidy(WorldView& v, const std::vector<BoardMoto>& motos) {
    const game::GameState* g = game::RunningGame();
    if (!g || motos.size() < 3) return "";
    int unlocked = 0;
    for (int k = 1; k <= game::BoardTables::max_slots; ++k) unlocked += game::SlotStatus(g->board, k) == 1;
    if (static_cast<int>(motos.size()) < unlocked) return "";
    const BoardMoto* smallest = nullptr;
    for (const BoardMoto& m : motos)
      if (!m.running && (!smallest || m.model < smallest->model)) smallest = &m;
    auto bin = v.Bin();
    if (!smallest || !bin || !Chance(0.2)) return "";
    return "drag " + Point(smallest->at) + " " + Point(*bin);
  }

  const Options& o_;
  std::mt19937_64 rng_;
  std::map<std::string, double> put_aside_;  // action → simulated second until which it is left alone
  std::map<std::string, int> strikes_;        // actions that changed nothing on the screen
  std::string last_, seen_before_;
  double last_shop_ = -1e9;
  double last_flag_ = -1e9;
  int shop_buys_ = 0;
  int turbo_steps_ = 0;
  bool wheels_tried_ = false, wheels_confirmed_ = false;
};

/// The milestones of the progression curve.
struct Milestones {
  std::map<std::string, double> reached;  // name → simulated minutes
  void Note(const std::string& name, double minutes) { reached.emplace(name, minutes); }
};

int Main(int argc, char** argv) {
  std::optional<Options> parsed = Parse(argc, argv);
  if (!parsed) {
    std::cerr << kUsage;
    return 2;
  }
  const Options& o = *parsed;
  fs::path dir = o.data_dir;
  bool own_dir = false;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "trundlewick-bot-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::cerr << "trundlewick_bot: cannot make a temporary data folder\n";
      return 2;
    }
    dir = pattern;
    own_dir = true;
  }
  const fs::path data = dir / "data", cloud = dir / "cloud";
  fs::create_directories(data);
  fs::create_directories(cloud);

  std::ofstream quiet("/dev/null");
  std::ostream& runner_out = o.verbose ? std::cout : quiet;
  const scenario::Host host = app::GameHost();  // the driver keeps a reference to it
  scenario::Driver d(host, data, cloud, runner_out);
  std::ofstream csv;
  if (!o.csv.empty()) {
    csv.open(o.csv);
    csv << "minute,models,level,money,money_log10,income_per_s,income_log10,screws,objects,rss_kib\n";
  }
  std::mt19937_64 rng(o.seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };

  d.Do("clock 2026-12-23T10:00:00Z");
  d.Do("seed " + std::to_string(o.seed));
  d.Do("screen 540x960");
  d.Do("wipe");
  if (!d.Do("boot")) {
    std::cerr << "trundlewick_bot: the game did not start\n";
    return 2;
  }
  Player player(o);
  Milestones milestones;
  const double total = o.hours * 3600;
  double clock = 0;        // simulated seconds since the install, away time included
  double session_end = o.policy.session_minutes * 60;
  double next_minute = 0;
  long checks = 0, actions = 0, violations = 0;
  int most_models = 0;
  // The live objects rise and fall with what is on the screen (a fresh start has built less);
  // a leak shows as the most of an hour growing from hour to hour.
  std::size_t most_objects_second_hour = 0, most_objects_last_hour = 0;
  Memory at_hour;
  const auto started = std::chrono::steady_clock::now();

  while (clock < total) {
    engine::Runtime* process = d.process();
    if (!process) {
      if (!d.Do("boot")) {
        std::cerr << "trundlewick_bot: the game did not start again at " << clock / 60 << " min\n";
        return 2;
      }
      continue;
    }
    // Each simulated minute: the curve, and the rules.
    if (clock >= next_minute) {
      next_minute += 60;
      engine::Runtime::MakeCurrent(process);
      const game::GameState* g = game::RunningGame();
      // The introduction's show lends the game level 50: the curve starts once it is over.
      if (g && !WorldView(*process).Active("Panel_Animated")) {
        const auto& s = game::AppStatics();
        const int models = g->progress.unlock_motos;
        most_models = std::max(most_models, models);
        for (int m : {5, 10, 20, 30, 42})
          if (models >= m) milestones.Note("Moto" + std::to_string(m), clock / 60);
        for (int l : {10, 25})
          if (g->progress.level >= l) milestones.Note("level " + std::to_string(l), clock / 60);
        const Memory mem = ProcessMemory();
        const std::size_t live = LiveObjects(*process);
        if (csv.is_open()) {
          const WorldView view(*process);
          char logs[64];
          std::snprintf(logs, sizeof logs, "%.4f", Log10(s.money_letters));
          std::string money_log = logs;
          std::snprintf(logs, sizeof logs, "%.4f", Log10(s.money_persec_letters));
          csv << static_cast<long>(clock / 60) << ',' << models << ',' << g->progress.level << ','
              << Shown(view.Text("display_money")) << ',' << money_log << ',' << Shown(view.Text("display_money_persec"))
              << ',' << logs << ',' << g->economy.screws_save << ',' << live << ',' << mem.rss_kib << '\n';
        }
        if (clock >= 3600 && clock < 7200) most_objects_second_hour = std::max(most_objects_second_hour, live);
        if (clock >= total - 3600) most_objects_last_hour = std::max(most_objects_last_hour, live);
        if (clock >= 3600 && at_hour.rss_kib == 0) {
          at_hour = mem;
        }
        if (o.verbose) {
          WorldView view(*process);
          std::cout << "board:";
          for (const BoardMoto& m : view.BoardMotos()) std::cout << ' ' << m.model << (m.running ? "r" : "");
          std::cout << " boxes " << view.Boxes().size() << " panels";
          for (const std::string& p : view.ActiveNamesStartingWith("Panel_")) std::cout << ' ' << p;
          std::cout << "\n";
        }
        if (o.check) {
          ++checks;
          // A merge or a box in the middle of its animation is half done: what is still broken
          // after a moment with the finger off the screen is a break.
          if (!CheckInvariants(*process).empty()) {
            d.Do("advance 1.5");
            clock += 1.5;
            if (d.process())
              for (const std::string& broken : CheckInvariants(*d.process())) {
                ++violations;
                std::cout << "at " << static_cast<long>(clock / 60) << " min: " << broken << "\n";
              }
          }
        }
        if (o.until_model > 0 && models >= o.until_model) break;
      }
    }
    if (clock >= session_end) {
      // The player puts the phone down and comes back later.
      const double away = o.policy.away_minutes * 60 * uniform(0.7, 1.3);
      d.Do("quit");
      d.Do("advance " + std::to_string(away));
      clock += away;
      session_end = clock + o.policy.session_minutes * 60 * uniform(0.7, 1.3);
      continue;
    }
    const std::string action = player.Next(*process, clock);
    if (!action.empty()) {
      ++actions;
      if (o.verbose) std::cout << static_cast<long>(clock) << " s: " << action << "\n";
      const double before = process->time().unscaledTime;
      d.Do(action);  // a target gone since it was seen is a missed tap, as for a player
      if (d.process()) clock += d.process()->time().unscaledTime - before;
    }
    const double think = uniform(o.policy.think_min, o.policy.think_max);
    d.Do("advance " + std::to_string(think));
    clock += think;
  }

  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "player " << o.policy.name << ", seed " << o.seed << ": " << clock / 3600 << " simulated hours in "
            << wall << " s, " << actions << " actions\n";
  for (const char* name : {"Moto5", "Moto10", "Moto20", "Moto30", "Moto42", "level 10", "level 25"}) {
    auto it = milestones.reached.find(name);
    std::cout << "  " << name << ": " << (it == milestones.reached.end() ? std::string("not reached") : std::to_string(static_cast<long>(it->second)) + " min") << "\n";
  }
  {
    const Memory mem = ProcessMemory();
    if (most_objects_second_hour > 0 && o.hours >= 3)
      std::cout << "  live objects: at most " << most_objects_second_hour << " in the second hour, at most "
                << most_objects_last_hour << " in the last\n";
    std::cout << "  memory: " << mem.rss_kib / 1024 << " MiB resident at the end, peak " << mem.peak_kib / 1024 << " MiB"
              << (at_hour.rss_kib ? " (at 1 h: " + std::to_string(at_hour.rss_kib / 1024) + " MiB resident, peak " +
                                        std::to_string(at_hour.peak_kib / 1024) + " MiB)"
                                  : "")
              << "\n";
  }
  if (o.verbose && d.process()) {
    // What the live objects are, most numerous first (a leak shows at the top).
    std::map<std::string, int> names;
    std::function<void(engine::GameObject&)> count = [&](engine::GameObject& g) {
      ++names[g.name()];
      for (std::size_t i = 0; i < g.childCount(); ++i) count(*g.GetChild(i));
    };
    for (engine::Scene* scene : {d.process()->scenes().activeScene(), d.process()->persistentScene()})
      if (scene)
        for (const auto& root : scene->roots()) count(*root);
    std::vector<std::pair<int, std::string>> top;
    for (auto& [n, c] : names) top.push_back({c, n});
    std::sort(top.rbegin(), top.rend());
    for (std::size_t i = 0; i < top.size() && i < 8; ++i) std::cout << "  " << top[i].first << " x " << top[i].second << "\n";
  }
  if (o.check) std::cout << "  invariants: " << checks << " checks, " << violations << " violations\n";
  bool expected = true;
  if (most_models < o.expect_model) {
    expected = false;
    std::cout << "  expected model " << o.expect_model << " by the end; " << most_models << " discovered\n";
  }
  d.Do("quit");
  if (own_dir) fs::remove_all(dir);
  return violations == 0 && expected ? 0 : 1;
}

}  // namespace
}  // namespace bot

int main(int argc, char** argv) { return bot::Main(argc, argv); }
