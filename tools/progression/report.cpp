// progression_report: turns the bot's per-minute CSV files into the progression curve of a fresh
// install: a Markdown page with the time each policy needs for each milestone (every seed, the
// median and the spread), money and income at fixed moments, and a plot of models discovered and
// income over simulated time, drawn with SDL's software renderer and SDL_ttf.
//   progression_report OUT.md OUT.png POLICY:SEED:FILE.csv ...
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// One line of a bot's CSV: a simulated minute of play.
struct Row {
  // Simulated minutes since the install. Rows must stay in ascending time order: the sliding
  // window, the searches and the use of the last row as the end of the run depend on it.
  double minute = 0;
  int models = 0, level = 0;
  std::string money, income;  // as the counters showed them
  double money_log10 = 0, income_log10 = 0;
  double income_plotted = 0;  // the most of the five minutes up to this one (a restart counts its
                              // income again from nothing, and a run stopped for a merge dips it)
};

// Read hands out a run only when it has at least one row, so the code below calls `rows.back()`
// without checking.
struct Run {
  std::string policy;
  int seed = 0;
  std::vector<Row> rows;
};

// Cuts at every comma and knows no quoting. An empty cell in the middle is kept, but one after a
// final comma is not: "1,,2" gives three cells and "1,2," gives two.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

// Takes the argument apart, finds the columns by their names in the header, reads the rows and
// then works out the smoothed income. On failure it fills `error` and returns nothing.
std::optional<Run> Read(const std::string& argument, std::string& error) {
  // Only the first two colons separate, so the file name may contain more. In "casual:3:out/a.csv"
  // they are at 6 and 8, which gives policy "casual", seed 3 and file "out/a.csv". Without a first
  // colon the second search starts at npos and finds nothing.
  const std::size_t a = argument.find(':'), b = argument.find(':', a == std::string::npos ? a : a + 1);
  if (a == std::string::npos || b == std::string::npos) {
    error = argument + ": not POLICY:SEED:FILE";
    return std::nullopt;
  }
  Run run;
  run.policy = argument.substr(0, a);
  run.seed = std::atoi(argument.substr(a + 1, b - a - 1).c_str());
  const std::string file = argument.substr(b + 1);
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot be read";
    return std::nullopt;
  }
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> head = Split(line);
  // Looking columns up by name lets the CSV hold them in another order or beside extra ones.
  auto column = [&](const char* name) -> int {
    for (std::size_t i = 0; i < head.size(); ++i)
      if (head[i] == name) return static_cast<int>(i);
    return -1;
  };
  const int minute = column("minute"), models = column("models"), level = column("level"), money = column("money"),
            money_log = column("money_log10"), income = column("income_per_s"), income_log = column("income_log10");
  // A missing column is -1, so the smallest index tells whether all are there. Past this point
  // each index is valid in a row with at least as many cells as the header.
  if (std::min({minute, models, level, money, money_log, income, income_log}) < 0) {
    error = file + ": not a bot CSV (columns missing)";
    return std::nullopt;
  }
  while (std::getline(in, line)) {
    const std::vector<std::string> c = Split(line);
    if (static_cast<int>(c.size()) < static_cast<int>(head.size())) continue;  // a line cut by a stopped run
    Row r;
    r.minute = std::atof(c[minute].c_str());
    r.models = std::atoi(c[models].c_str());
    r.level = std::atoi(c[level].c_str());
    r.money = c[money];
    r.income = c[income];
    r.money_log10 = std::atof(c[money_log].c_str());
    r.income_log10 = std::atof(c[income_log].c_str());
    run.rows.push_back(r);
  }
  if (run.rows.empty()) {
    error = file + ": no minute of play";
    return std::nullopt;
  }
  // `first` only moves forward, to the oldest row less than five minutes old: with a row each
  // minute, the window at minute 10 holds minutes 6 to 10. It cannot pass `i`, because a row is
  // never five minutes older than itself. After a long absence the window starts afresh with the
  // rows that follow it.
  for (std::size_t i = 0, first = 0; i < run.rows.size(); ++i) {
    while (run.rows[first].minute <= run.rows[i].minute - 5) ++first;
    // The maximum starts from 0, so an income below one per second, whose logarithm is negative,
    // is plotted on the base line.
    for (std::size_t k = first; k <= i; ++k)
      run.rows[i].income_plotted = std::max(run.rows[i].income_plotted, run.rows[k].income_log10);
  }
  return run;
}

/// The first simulated minute at which `reached` holds, if any.
template <typename Reached>
std::optional<double> FirstMinute(const Run& run, Reached reached) {
  // Rows are in time order, so the first match is the earliest. The condition need not still hold
  // later in the run.
  for (const Row& r : run.rows)
    if (reached(r)) return r.minute;
  return std::nullopt;
}

// Hours run up to two days before days take over: 59 gives "59 min", 90 gives "1.5 h", 1440 gives
// "24.0 h" and 2880 gives "2.0 d".
std::string Duration(double minutes) {
  char text[32];
  if (minutes < 60)
    std::snprintf(text, sizeof text, "%.0f min", minutes);
  else if (minutes < 48 * 60)
    std::snprintf(text, sizeof text, "%.1f h", minutes / 60);
  else
    std::snprintf(text, sizeof text, "%.1f d", minutes / 1440);
  return text;
}

// Sorts its own copy, so the caller's order is untouched. The list must not be empty. For 30, 10,
// 20 the result is 20; for 30, 10, 20, 40 it is 25, halfway between the middle two.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Milestone {
  std::string name;
  bool level;  // a level, not a number of models
  int value;
};
const Milestone kMilestones[] = {{"Moto5", false, 5},  {"Moto10", false, 10},  {"Moto20", false, 20},
                                 {"Moto30", false, 30}, {"Moto42", false, 42}, {"level 10", true, 10},
                                 {"level 25", true, 25}};

/// The moments at which money and income are shown, in minutes.
const std::pair<const char*, double> kMoments[] = {{"10 min", 10},  {"1 h", 60},       {"6 h", 360},
                                                   {"24 h", 1440}, {"3 d", 3 * 1440}, {"7 d", 7 * 1440}};

/// What the counters showed at `minute`, or at the end of the last visit before it (the CSV has no
/// lines while the player is away); none when the run stopped well before it.
const Row* RowAt(const Run& run, double minute) {
  // Six hours, in minutes. A run whose last row is at minute 1000 still answers for minute 1300,
  // where the limit is 940, but not for 1440, where it is 1080.
  constexpr double kLongestAway = 6 * 60;
  if (run.rows.back().minute < minute - kLongestAway) return nullptr;
  const Row* at = nullptr;
  for (const Row& r : run.rows)
    if (r.minute <= minute) at = &r;
  return at;
}

// Builds the page as one string with three tables: milestones, moments and runs. The order of
// `policies` sets the order of the columns, so headers and cells must loop over the same list.
std::string Markdown(const std::vector<Run>& runs, const std::vector<std::string>& policies) {
  std::ostringstream md;
  md << "# Progression of a fresh install\n\n"
     << "The bot (`tools/bot`) plays a new install of the game headless, through taps and drags at points of the\n"
     << "screen only, and writes what the counters show every simulated minute. The *active* player acts every\n"
     << "0.35 to 0.9 s, plays visits of about 50 minutes and is away about 10 minutes between them; the *casual*\n"
     << "player acts every 1.5 to 4 s, plays visits of about 6 minutes and is away about 3 hours (offline earnings\n"
     << "pay for the time away). Times are simulated time since the install, the introduction and the time away\n"
     << "included. Regenerate this page and its plot with `tools/progression.sh`.\n\n"
     << "![Models discovered and income over simulated time](progression.png)\n\n"
     << "## Time to each milestone\n\n"
     << "| Milestone |";
  for (const std::string& p : policies) md << ' ' << p << " (median) | " << p << " (spread) | " << p << " (each seed) |";
  md << "\n|---|";
  // Three columns for each policy, matching the header above and the three cells written in each
  // row. A change to one has to be made in all of them.
  for (std::size_t i = 0; i < policies.size(); ++i) md << "---|---|---|";
  md << '\n';
  for (const Milestone& m : kMilestones) {
    md << "| " << m.name << " |";
    for (const std::string& p : policies) {
      std::vector<double> reached;
      std::ostringstream each;
      int runs_of_policy = 0;
      double played = 0;
      for (const Run& run : runs) {
        if (run.policy != p) continue;
        ++runs_of_policy;
        // The longest run of the policy, used to say how much time went by without the milestone
        // being reached.
        played = std::max(played, run.rows.back().minute);
        // At least, not exactly, the value: a run that goes from 9 models to 11 between two rows
        // has reached Moto10 at the second.
        const std::optional<double> at =
            FirstMinute(run, [&](const Row& r) { return (m.level ? r.level : r.models) >= m.value; });
        if (!each.str().empty()) each << ", ";
        each << run.seed << ": " << (at ? Duration(*at) : "—");
        if (at) reached.push_back(*at);
      }
      if (reached.empty()) {
        md << " not within " << Duration(played) << " | — | " << each.str() << " |";
        continue;
      }
      // These iterators point into `reached`, which stays as it is because Median sorts a copy.
      // The spread, like the median, covers only the seeds that got there, so the cell adds a note
      // such as "(3 of 5 seeds)" when some did not.
      const auto [low, high] = std::minmax_element(reached.begin(), reached.end());
      md << ' ' << Duration(Median(reached))
         << (static_cast<int>(reached.size()) < runs_of_policy
                 ? " (" + std::to_string(reached.size()) + " of " + std::to_string(runs_of_policy) + " seeds)"
                 : std::string())
         << " | " << Duration(*low) << " – " << Duration(*high) << " | " << each.str() << " |";
    }
    md << '\n';
  }
  md << "\n## Money and income\n\n"
     << "The balance and the income per second the counters showed at each moment (for the casual player, at\n"
     << "the end of the last visit before it), for the seed in the middle (by income) of each policy.\n\n| Moment |";
  for (const std::string& p : policies) md << ' ' << p << " money | " << p << " income / s | " << p << " models |";
  md << "\n|---|";
  for (std::size_t i = 0; i < policies.size(); ++i) md << "---|---|---|";
  md << '\n';
  for (const auto& [label, minute] : kMoments) {
    // The row is built aside and added only if some policy has data for this moment, so short runs
    // do not leave rows of dashes.
    std::ostringstream line;
    bool any = false;
    line << "| " << label << " |";
    for (const std::string& p : policies) {
      // Pointers into the rows of `runs`, valid here because the runs do not change while the page
      // is built.
      std::vector<const Row*> at;
      for (const Run& run : runs)
        if (run.policy == p)
          if (const Row* r = RowAt(run, minute)) at.push_back(r);
      if (at.empty()) {
        line << " — | — | — |";
        continue;
      }
      any = true;
      std::sort(at.begin(), at.end(), [](const Row* a, const Row* b) { return a->income_log10 < b->income_log10; });
      // One real row is taken instead of averages, so money, income and models belong to the same
      // run. With an even number it is the upper of the middle two: index 2 of four.
      const Row* mid = at[at.size() / 2];
      line << ' ' << mid->money << " | " << mid->income << " | " << mid->models << " |";
    }
    if (any) md << line.str() << '\n';
  }
  md << "\n## Runs\n\n| Policy | Seed | Simulated time | Models at the end | Level at the end |\n|---|---|---|---|---|\n";
  for (const Run& run : runs)
    md << "| " << run.policy << " | " << run.seed << " | " << Duration(run.rows.back().minute) << " | "
       << run.rows.back().models << " | " << run.rows.back().level << " |\n";
  return md.str();
}

// ---- the plot ---------------------------------------------------------------------------------------

constexpr int kWidth = 1400, kHeight = 1000;
// Margins in pixels, with `kGap` between the two charts. They leave 1400 - 110 - 40 = 1250 across
// and (1000 - 70 - 90 - 80) / 2 = 380 for the height of each chart.
constexpr int kLeft = 110, kRight = 40, kTop = 70, kGap = 90, kBottom = 80;

struct Colour {
  Uint8 r, g, b;
};
/// Each policy its hue, each seed a shade of it.
Colour ColourOf(std::size_t policy, std::size_t shade) {
  static const Colour kBase[][3] = {{{31, 119, 180}, {84, 160, 214}, {20, 80, 130}},
                                    {{230, 120, 20}, {245, 165, 80}, {170, 80, 10}},
                                    {{44, 160, 44}, {110, 200, 110}, {20, 110, 20}}};
  // Both indices wrap, so a fourth policy has the hue of the first and a fourth seed the shade of
  // the first.
  return kBase[policy % 3][shade % 3];
}

// A picture in memory with the renderer and fonts to draw on it. It owns them through raw
// pointers, so it must not be copied. SDL_ttf has to be started before it is made and stopped only
// after it is gone, and `ready()` must be true before anything is drawn.
class Plot {
 public:
  Plot() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    // The first path that opens wins; the others are then skipped. If none opens the font stays
    // null and `ready()` is false.
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"})
      if (!font_) font_ = TTF_OpenFont(path, 20);
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"})
      if (!bold_) bold_ = TTF_OpenFont(path, 26);
  }
  ~Plot() {
    if (font_) TTF_CloseFont(font_);
    if (bold_) TTF_CloseFont(bold_);
    // The renderer draws into the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // The surface needs no test of its own: without it no renderer is made.
  bool ready() const { return renderer_ && font_ && bold_; }

  void Clear() {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
  }
  // The method hides the type of the same name inside the class, hence `::Colour` here and in
  // Text.
  void Colour(::Colour c, Uint8 a = 255) { SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, a); }
  void Line(float x0, float y0, float x1, float y1, int thickness = 1) {
    for (int t = 0; t < thickness; ++t) {
      // A thick line is several thin ones side by side, centred on the true position: thickness 3
      // gives offsets -1, 0 and 1, and thickness 2 gives -0.5 and 0.5.
      const float o = static_cast<float>(t) - static_cast<float>(thickness - 1) / 2;
      // Steep lines are shifted sideways and flat ones up or down. Shifting along the line's own
      // direction would lengthen it instead of widening it.
      const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
      SDL_RenderDrawLineF(renderer_, x0 + (steep ? o : 0), y0 + (steep ? 0 : o), x1 + (steep ? o : 0), y1 + (steep ? 0 : o));
    }
  }
  /// `text` with its anchor at (x, y): `align` 0 left, 1 centre, 2 right; `rotated` reads upwards.
  void Text(const std::string& text, int x, int y, int align, ::Colour c, bool heading = false, bool rotated = false) {
    // A label that cannot be rendered is left out and the rest of the plot goes on.
    SDL_Surface* s = TTF_RenderUTF8_Blended(heading ? bold_ : font_, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (t) {
      SDL_Rect to{x, y - s->h / 2, s->w, s->h};
      if (align == 1) to.x -= s->w / 2;
      if (align == 2) to.x -= s->w;
      if (rotated) {
        const SDL_Point centre{s->w / 2, s->h / 2};
        // Turned text is centred on (x, y) whatever `align` says, and turning by -90 degrees about
        // the middle makes it read upwards.
        to = {x - s->w / 2, y - s->h / 2, s->w, s->h};
        SDL_RenderCopyEx(renderer_, t, nullptr, &to, -90, &centre, SDL_FLIP_NONE);
      } else {
        SDL_RenderCopy(renderer_, t, nullptr, &to);
      }
      SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
  }
  bool Save(const std::string& path) {
    // SDL may hold drawing commands back in a queue; presenting carries them out, so the surface
    // is complete when it is saved.
    SDL_RenderPresent(renderer_);
    return IMG_SavePNG(surface_, path.c_str()) == 0;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* font_ = nullptr;
  TTF_Font* bold_ = nullptr;
};

/// Two charts one above the other on one time axis (log scale, from one minute): models discovered,
/// and the income per second (log scale).
bool DrawPlot(const std::vector<Run>& runs, const std::vector<std::string>& policies, const std::string& path,
              std::string& error) {
  // Local on purpose: its destructor closes the fonts on every return, before main calls TTF_Quit.
  Plot plot;
  if (!plot.ready()) {
    error = std::string("cannot draw: ") + SDL_GetError();
    return false;
  }
  plot.Clear();
  // The time axis covers at least an hour. This also keeps `lx1` above `lx0`, so the division in
  // `x_of` is never by zero.
  double last = 60;
  double income_top = 1;
  for (const Run& run : runs) {
    last = std::max(last, run.rows.back().minute);
    for (const Row& r : run.rows) income_top = std::max(income_top, r.income_log10);
  }
  // Rounded up to a whole power of a thousand so that the top falls on a multiple of 3: 13.2
  // becomes 15, and the starting value 1 becomes 3.
  income_top = std::ceil(income_top / 3) * 3;
  const double lx0 = 0, lx1 = std::log10(last);
  const float width = kWidth - kLeft - kRight;
  const float chart = (kHeight - kTop - kGap - kBottom) / 2.0f;
  // Anything before minute 1 is drawn at the left edge, as its logarithm would be negative. If the
  // last minute is 10000, minute 100 lies at 2/4 of the width: 110 + 625 = 735.
  auto x_of = [&](double minute) { return kLeft + static_cast<float>((std::log10(std::max(minute, 1.0)) - lx0) / (lx1 - lx0)) * width; };
  const ::Colour ink{40, 40, 40}, grid{225, 225, 225};

  // What sets one chart apart from the other. `value` is a plain function pointer, so the lambdas
  // given for it must not capture anything.
  struct Chart {
    const char* title;
    float top;
    double low, high;
    std::vector<std::pair<double, std::string>> ticks;
    double (*value)(const Row&);
  };
  std::vector<std::pair<double, std::string>> model_ticks;
  for (int m = 0; m <= 42; m += 6) model_ticks.push_back({m, std::to_string(m)});
  std::vector<std::pair<double, std::string>> income_ticks;
  static const char* const kLetters[] = {"1", "1 K", "1 M", "1 B", "1 T", "1 Q", "1 AA", "1 AB", "1 AC", "1 AD", "1 AE", "1 AF"};
  // A tall axis gets a label every six powers of ten instead of every three, which keeps the
  // labels apart.
  const int step = income_top > 30 ? 6 : 3;
  // Each label stands for three powers of ten, so exponent 6 takes entry 2, "1 M". The list ends
  // at exponent 33; beyond it the label is written out, as in "1e36".
  for (int e = 0; e <= income_top; e += step)
    income_ticks.push_back({e, e / 3 < static_cast<int>(std::size(kLetters)) ? kLetters[e / 3] : "1e" + std::to_string(e)});
  const Chart charts[] = {
      {"Models discovered", static_cast<float>(kTop), 0, 42, model_ticks, [](const Row& r) { return static_cast<double>(r.models); }},
      {"Income per second (the most of each five minutes)", kTop + chart + kGap, 0, income_top, income_ticks,
       [](const Row& r) { return r.income_plotted; }},
  };
  // Must stay in ascending order, because the drawing loop stops at the first tick past the end of
  // the data.
  const std::pair<double, const char*> time_ticks[] = {{1, "1 min"},  {10, "10 min"}, {60, "1 h"},  {360, "6 h"},
                                                       {1440, "1 d"}, {4320, "3 d"},  {10080, "7 d"}, {43200, "30 d"}};
  for (const Chart& c : charts) {
    // Screen y grows downwards, so the value is taken off the bottom edge. In the upper chart 21
    // of 42 models gives 70 + 380 - 190 = 260, the middle.
    auto y_of = [&](double v) { return c.top + chart - static_cast<float>((v - c.low) / (c.high - c.low)) * chart; };
    // Grid and axes are drawn before the curves so that the curves lie on top.
    for (const auto& [v, label] : c.ticks) {
      plot.Colour(grid);
      plot.Line(kLeft, y_of(v), kLeft + width, y_of(v));
      plot.Text(label, kLeft - 12, static_cast<int>(y_of(v)), 2, ink);
    }
    for (const auto& [minute, label] : time_ticks) {
      if (minute > last) break;
      plot.Colour(grid);
      plot.Line(x_of(minute), c.top, x_of(minute), c.top + chart);
      plot.Text(label, static_cast<int>(x_of(minute)), static_cast<int>(c.top + chart + 18), 1, ink);
    }
    plot.Colour(ink);
    plot.Line(kLeft, c.top, kLeft, c.top + chart, 2);
    plot.Line(kLeft, c.top + chart, kLeft + width, c.top + chart, 2);
    plot.Text(c.title, kLeft, static_cast<int>(c.top - 24), 0, ink, true);
    for (std::size_t p = 0; p < policies.size(); ++p) {
      // Starts again for each policy, so its runs take their shades in seed order, the same in
      // both charts.
      std::size_t shade = 0;
      for (const Run& run : runs) {
        if (run.policy != policies[p]) continue;
        plot.Colour(ColourOf(p, shade++));
        // Each segment joins a row to the one before it, so time away appears as a straight line
        // across the gap. A run with a single row draws nothing.
        for (std::size_t i = 1; i < run.rows.size(); ++i)
          plot.Line(x_of(run.rows[i - 1].minute), y_of(c.value(run.rows[i - 1])), x_of(run.rows[i].minute),
                    y_of(c.value(run.rows[i])), 3);
      }
    }
  }
  plot.Text("simulated time since the install (log scale)", kLeft + static_cast<int>(width / 2), kHeight - 24, 1, ink);
  // The legend: one entry a policy, with its seeds.
  int x = kLeft + 380;
  for (std::size_t p = 0; p < policies.size(); ++p) {
    int seeds = 0;
    for (const Run& run : runs) seeds += run.policy == policies[p];
    plot.Colour(ColourOf(p, 0));
    plot.Line(static_cast<float>(x), kTop - 24, static_cast<float>(x + 40), kTop - 24, 4);
    const std::string label = policies[p] + " player (" + std::to_string(seeds) + (seeds == 1 ? " seed)" : " seeds)");
    plot.Text(label, x + 50, kTop - 24, 0, ink);
    // A fixed step, whatever the length of the label: the entries start at x = 490, 820 and 1150.
    x += 330;
  }
  if (!plot.Save(path)) {
    error = path + ": " + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for wrong usage and 1 for any other failure. All inputs are read before anything is
// written, so a bad CSV leaves existing output alone. The page is written before the plot and
// remains if drawing fails.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: progression_report OUT.md OUT.png POLICY:SEED:FILE.csv ...\n";
    return 2;
  }
  std::vector<Run> runs;
  std::vector<std::string> policies;
  for (int i = 3; i < argc; ++i) {
    std::string error;
    std::optional<Run> run = Read(argv[i], error);
    if (!run) {
      std::cerr << "progression_report: " << error << "\n";
      return 1;
    }
    if (std::find(policies.begin(), policies.end(), run->policy) == policies.end()) policies.push_back(run->policy);
    runs.push_back(std::move(*run));
  }
  // Policies in the order first named, each one's seeds in order.
  auto rank = [&](const Run& r) { return std::find(policies.begin(), policies.end(), r.policy) - policies.begin(); };
  // Grouping by policy and then seed sets the order of the page's lists and of the plot's shades.
  // Runs equal in both keep their order on the command line.
  std::stable_sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.seed < b.seed;
  });
  std::ofstream md(argv[1]);
  md << Markdown(runs, policies);
  // One test covers a file that could not be opened and a write that failed, since the stream
  // remembers either error.
  if (!md.flush()) {
    std::cerr << "progression_report: cannot write " << argv[1] << "\n";
    return 1;
  }
  // No SDL subsystem is asked for: all drawing goes to a surface in memory, so the tool runs
  // without a display.
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::cerr << "progression_report: " << SDL_GetError() << "\n";
    return 1;
  }
  std::string error;
  const bool drawn = DrawPlot(runs, policies, argv[2], error);
  TTF_Quit();
  SDL_Quit();
  if (!drawn) {
    std::cerr << "progression_report: " << error << "\n";
    return 1;
  }
  return 0;
}
