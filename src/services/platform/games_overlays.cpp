/*
 * Draws the achievements and leaderboards screens of the simulated games service and keeps them in
 * step with it. Awake builds both panels hidden on a canvas that outlives scene changes;
 * LateUpdate then polls the service for the screen it presents, refills that list when the screen
 * changes and shows or hides the panels. The buttons never touch the panels: they call the
 * service, and the next LateUpdate shows the outcome. Objects are found again by name, so the
 * names given while building and the paths used while filling must change together.
 */
#include "services/platform/games_overlays.h"

#include <algorithm>
#include <string>

#include "core/number_text.h"
#include "engine/core/runtime.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "localisation/localization_manager.h"
#include "localisation/localized_text.h"
#include "localisation/right_to_left_fixer.h"
#include "services/platform/simulated_games_service.h"
#include "services/services_script.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::TextAlign;
using engine::Vec2;
using games::SimulatedGamesService;
using ui::Place;

namespace {

using Screen = SimulatedGamesService::Presentation::Screen;

const Vec2 kCentre{0.5f, 0.5f};
const Color kInk = Color::Hex(0x1f2d4a);
const Color kSoftInk = Color::Hex(0x5b6784);
const Color kGold = Color::Hex(0xffc93c);
const Color kLocked = Color{0.62f, 0.66f, 0.76f, 1};  // a badge not earned yet, greyed
// Texts in a row are placed from its middle, which leaves 84 above and below. The title, 60 high
// at 28, spans -2 to 58, and the second line, 48 high at -34, spans -58 to -10, so the two do not
// overlap.
constexpr float kRowHeight = 168;

// Without a localization manager the key itself is shown, so a label is never left without text
// for that reason.
std::string Localized(const std::string& key) {
  const LocalizationManager* texts = LocalizationManager::instance();
  return texts ? texts->GetLocalizedValue(key) : key;
}

/// Writes `text` on `label`, right to left on an Arabic or Hebrew device.
void Write(Text* label, std::string text) {
  // Accepts the null that Child gives for a missing label, so callers can pass its result straight
  // in.
  if (!label) return;
  label->SetText(std::move(text));
  // Has to follow SetText, since it is handed only the label and works on what the label holds.
  if (DeviceReadsRightToLeft()) FixRightToLeft(label);
}

// Null covers a missing row, a missing child and a child without a Text, so callers need a single
// check.
Text* Child(GameObject* row, const char* name) {
  GameObject* g = row ? row->FindChild(name) : nullptr;
  return g ? g->GetComponent<Text>() : nullptr;
}

Image* ChildImage(GameObject* row, const char* name) {
  GameObject* g = row ? row->FindChild(name) : nullptr;
  return g ? g->GetComponent<Image>() : nullptr;
}

/// The area of `g` inside its parent with these margins.
void Inset(GameObject* g, float left, float top, float right, float bottom) {
  auto* rt = g->GetComponent<engine::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0.5f, 0.5f});
  // With the anchors on the parent's corners, the size is relative to the parent's. Margins of 40,
  // 340, 40 and 44 give a size of -80 by -384 and a position of (0, -148): the area shrinks by
  // both margins and moves down by half their difference.
  rt->SetSizeDelta({-(left + right), -(top + bottom)});
  rt->SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

/// One of the service's screens: the dimmed game behind a card as tall as the screen allows,
/// its title ribbon with an icon, a line under it and a scrolling list. Returns the screen; the
/// list's content is its child "Content_" + name.
GameObject* BuildScreen(GameObject* canvas, const std::string& name, const std::string& title_key,
                        const std::string& icon) {
  GameObject* screen = ui::Stretch("Panel_" + name, canvas);
  ui::Veil(screen, "Image_" + name + "_Veil");
  Image* frame = ui::Picture("Image_" + name + "_Frame", screen, {kCentre, {0, -36}, {1010, 0}}, "UI/panel", true);
  // Lets the card fill whatever height the screen gives it instead of keeping the proportions of
  // its sprite.
  frame->preserveAspect = false;
  auto* frame_rt = frame->gameObject()->GetComponent<engine::RectTransform>();
  // Fixed in width but stretched in height, which replaces the height of 0 given above: the card
  // is always 260 shorter than its parent. The shift of -36 moves it down, leaving more room at
  // the top for the ribbon.
  frame_rt->SetAnchors({0.5f, 0}, {0.5f, 1});
  frame_rt->SetSizeDelta({1010, -260});
  frame_rt->SetAnchoredPosition({0, -36});
  GameObject* f = frame->gameObject();

  Image* ribbon = ui::Picture("Image_" + name + "_Ribbon", f, {{0.5f, 1}, {0, 6}, {760, 150}}, "UI/panel_title", true);
  ribbon->raycastTarget = false;
  ribbon->preserveAspect = false;
  ui::Picture("Image_" + name + "_TitleIcon", ribbon->gameObject(), {{0, 0.5f}, {120, 14}, {84, 84}}, icon)->raycastTarget =
      false;
  Localize(ui::Label("Text_" + name + "_Title", ribbon->gameObject(), {kCentre, {40, 14}, {500, 84}}, "", 60), title_key);

  engine::Button* close = ui::ImageButton("Button_" + name + "_Cerrar", f, {{1, 1}, {-18, -18}, {130, 130}}, "UI/button_close");
  // Only reports the press; the panel is hidden by LateUpdate once the service presents another
  // screen. The service is looked up at the moment of the press, so the button keeps no pointer to
  // it.
  close->onClick.AddListener([] {
    if (SimulatedGamesService* service = GoogleServicesScript::platform()) service->PlayerClosesScreen();
  });

  // The service's two screens lead to each other, as tabs.
  for (bool achievements : {true, false}) {
    // Compared with the name given to BuildScreen, so Awake must pass exactly these two words for
    // the right tab to be drawn as chosen.
    const std::string target = achievements ? "Achievements" : "Leaderboards";
    const bool chosen = target == name;
    // Offsets of -232 and 232 set the tabs 464 apart, so a width of 440 leaves a gap of 24 between
    // them.
    engine::Button* tab = ui::ImageButton("Button_" + name + "_Tab_" + target, f,
                                          {{0.5f, 1}, {achievements ? -232.f : 232.f, -200}, {440, 112}},
                                          chosen ? "UI/tab_on" : "UI/tab_off", true);
    tab->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1};
    ui::Picture("Image_" + name + "_Tab_" + target + "_Icon", tab->gameObject(), {{0, 0.5f}, {70, 0}, {70, 70}},
                achievements ? "Icons/trophy" : "Icons/podium")
        ->raycastTarget = false;
    Text* caption = ui::Label("Text_" + name + "_Tab_" + target, tab->gameObject(), {{0, 0.5f}, {120, -2}, {300, 64}, {0, 0.5f}},
                              "", 40, TextAlign::Left, kInk, false);
    // The text may shrink from 40 down to 24, so longer translations still fit the 300 wide box.
    caption->bestFit = true;
    caption->minSize = 24;
    caption->maxSize = 40;
    Localize(caption, achievements ? "menu_achievements" : "menu_leaderboards");
    // The tab of the screen already open gets no listener and does nothing when pressed. The other
    // one captures its flag by value, because the loop variable is gone by the time of a press.
    if (!chosen)
      tab->onClick.AddListener([achievements] {
        SimulatedGamesService* service = GoogleServicesScript::platform();
        if (!service) return;
        if (achievements) service->ShowAchievementsUI();
        else service->ShowLeaderboardUI();
      });
  }

  // Left empty here; the fill methods find it by this name and write it at each showing.
  ui::Label("Text_" + name + "_Summary", f, {{0.5f, 1}, {0, -300}, {860, 56}}, "", 38, TextAlign::Center, kSoftInk, false);

  GameObject* view = ui::Element("Scroll_" + name, f, {});
  // The top margin of 340 keeps the list below the tabs at 200 and the summary line at 300.
  Inset(view, 40, 340, 40, 44);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* viewport = ui::Stretch("Viewport", view);
  viewport->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1});
  // Clips the rows that are scrolled out of the viewport, which would otherwise be drawn over the
  // rest of the card.
  viewport->AddComponent<engine::RectMask2D>();
  Image* catcher = viewport->AddComponent<Image>();  // drags between the rows still scroll
  catcher->color = Color::Clear();
  GameObject* content = engine::CreateUiObject("Content_" + name, viewport);
  auto* content_rt = content->GetComponent<engine::RectTransform>();
  // Hung from the top edge with its pivot there, so the content grows downwards as rows are added
  // and the first row stays in place.
  content_rt->SetAnchors({0, 1}, {1, 1});
  content_rt->SetPivot({0.5f, 1});
  content_rt->SetSizeDelta({0, 0});
  content_rt->SetAnchoredPosition({0, 0});
  auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
  layout->childAlignment = TextAlign::Top;
  layout->spacing = 14;
  layout->padding.top = 6;
  layout->padding.bottom = 10;
  // Takes the height from the rows, which is why the size above is 0. Seven rows of 168 with six
  // gaps of 14 and padding of 6 and 10 make 1276.
  content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll->viewport = viewport->GetComponent<engine::RectTransform>();
  scroll->content = content_rt;

  // Starts hidden; LateUpdate alone decides when a panel shows.
  screen->SetActive(false);
  return screen;
}

/// A row of a list: its card, a round badge with an icon, and a title.
GameObject* Row(GameObject* content, const std::string& name, const std::string& icon) {
  Image* card = ui::Picture(name, content, {kCentre, {0, 0}, {920, kRowHeight}}, "UI/list_card", true);
  card->preserveAspect = false;
  // Leaves drags that begin on a card to the viewport's catcher behind it.
  card->raycastTarget = false;
  GameObject* row = card->gameObject();
  // The fill methods look up the badge, its icon and the title by these names. They skip a child
  // they cannot find, so a renamed one would stop being updated without any error.
  Image* badge = ui::Picture("Image_Badge", row, {{0, 0.5f}, {94, 0}, {124, 124}}, "UI/button_round");
  badge->raycastTarget = false;
  ui::Picture("Image_Icon", badge->gameObject(), {kCentre, {0, 4}, {80, 80}}, icon)->raycastTarget = false;
  Text* title = ui::Label("Text_Title", row, {{0, 0.5f}, {186, 28}, {560, 60}, {0, 0.5f}}, "", 40, TextAlign::Left, kInk, false);
  title->bold = true;
  title->bestFit = true;
  title->minSize = 26;
  title->maxSize = 40;
  return row;
}

// The path repeats the nesting made by BuildScreen: frame, scroll view, viewport, content. Null
// when the screen is gone or a step of the path is missing, and the fill methods then do nothing.
GameObject* Content(const engine::Ref<GameObject>& screen, const std::string& name) {
  GameObject* s = screen.get();
  return s ? s->FindChild("Image_" + name + "_Frame/Scroll_" + name + "/Viewport/Content_" + name) : nullptr;
}

void ScrollToTop(const engine::Ref<GameObject>& screen, const std::string& name) {
  GameObject* s = screen.get();
  // A vertical position of 1 is the top of the list, 0 the bottom.
  if (GameObject* view = s ? s->FindChild("Image_" + name + "_Frame/Scroll_" + name) : nullptr)
    if (auto* scroll = view->GetComponent<engine::ScrollRect>()) scroll->SetVerticalNormalizedPosition(1);
}

}  // namespace

void GamesOverlays::Awake() {
  // A restart's second copy removes itself with its object; its overlays have nothing to show.
  if (engine::GameObject::FindIncludingInactive("Canvas_GamesService")) return;
  GameObject* canvas = engine::CreateUiObject("Canvas_GamesService", nullptr);
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 90;  // over the game, under adverts
  // Keeps the canvas through scene loads, which is what lets the check above find it after a
  // restart.
  engine::DontDestroyOnLoad(canvas);
  // The second argument becomes part of nearly every object name inside the screen, and the fill
  // methods pass the same word to Content and ScrollToTop.
  achievements_ = BuildScreen(canvas, "Achievements", "menu_achievements", "Icons/trophy");
  leaderboards_ = BuildScreen(canvas, "Leaderboards", "menu_leaderboards", "Icons/podium");
}

void GamesOverlays::LateUpdate() {
  // Empty in a copy whose Awake returned early, so that copy leaves the existing panels alone.
  if (!achievements_) return;
  SimulatedGamesService* service = GoogleServicesScript::platform();
  // No service counts as no screen, which hides both panels.
  const Screen screen = service ? service->screen() : Screen::kNone;
  // Lists are filled only when the presented screen changes, not in every frame. Switching tabs,
  // or closing and opening again, therefore reads the account afresh, while a list that stays open
  // keeps what it was filled with.
  if (static_cast<int>(screen) != shown_) {
    shown_ = static_cast<int>(screen);
    if (screen == Screen::kAchievements) FillAchievements();
    if (screen == Screen::kLeaderboards) FillLeaderboards();
  }
  // Runs after the fill, so a panel already has its current rows when it appears. The activeSelf
  // test limits SetActive to real changes.
  for (auto [g, s] : {std::pair{achievements_.get(), Screen::kAchievements}, std::pair{leaderboards_.get(), Screen::kLeaderboards}})
    if (g && g->activeSelf() != (screen == s)) g->SetActive(screen == s);
}

void GamesOverlays::FillAchievements() {
  SimulatedGamesService* service = GoogleServicesScript::platform();
  GameObject* content = Content(achievements_, "Achievements");
  if (!service || !content) return;
  // A local copy, so all rows and the summary count describe the same moment.
  const games::AccountRecord account = service->presentation().account;
  const auto& list = service->console().achievements;
  int unlocked_count = 0;
  for (const games::AchievementDefinition& a : list) {
    const std::string name = "Entry_" + a.role;
    // Rows are created at the first showing and reused afterwards; everything below the creation
    // block is written again each time. The role must be unique, or two achievements would share
    // one row.
    GameObject* row = content->FindChild(name);
    if (!row) {
      row = Row(content, name, "Icons/padlock");
      Text* progress =
          ui::Label("Text_Progress", row, {{0, 0.5f}, {186, -34}, {560, 48}, {0, 0.5f}}, "", 34, TextAlign::Left, kSoftInk, false);
      progress->bestFit = true;
      progress->minSize = 22;
      progress->maxSize = 34;
      if (a.incremental()) {
        Image* bar = ui::Picture("Image_Bar", row, {{0, 0.5f}, {186, -34}, {360, 40}, {0, 0.5f}}, "UI/progress_frame", true);
        bar->preserveAspect = false;
        bar->raycastTarget = false;
        Image* fill = ui::Picture("Image_Bar_Fill", bar->gameObject(), {kCentre, {0, 0}, {360, 40}}, "UI/progress_fill_gold", true);
        fill->preserveAspect = false;
        fill->raycastTarget = false;
        // The fill amount set below applies to this image type: it draws only that share of the
        // bar, from one side.
        fill->type = engine::ImageType::Filled;
        fill->fillMethod = engine::FillMethod::Horizontal;
        // The steps beside the bar.
        auto* rt = progress->gameObject()->GetComponent<engine::RectTransform>();
        // The bar runs from 186 to 546, so text starting at 566 leaves a gap of 20. Its width of
        // 200 ends at 766, short of the check mark placed 72 in from the right edge of the 920
        // wide card.
        rt->SetAnchoredPosition({566, -34});
        rt->SetSizeDelta({200, 48});
      }
      Image* check = ui::Picture("Image_Check", row, {{1, 0.5f}, {-72, 0}, {84, 84}}, "Icons/check");
      check->raycastTarget = false;
    }
    // The account is keyed by the service's identifier, while the rows are named by role. An
    // achievement without a record gets a default state.
    auto found = account.achievements.find(a.id);
    const games::AchievementState state = found != account.achievements.end() ? found->second : games::AchievementState{};
    if (state.unlocked) ++unlocked_count;
    Write(Child(row, "Text_Title"), FillPlaceholders(Localized(a.title_key), {FormatInt(a.number)}));
    if (a.incremental()) {
      // Keeps a count beyond the total from showing: 520 steps of 500 read as 500 / 500 with a
      // full bar.
      const int steps = std::min(state.steps, a.total_steps);
      // Numbers only: they read left to right in every language.
      if (Text* progress = Child(row, "Text_Progress")) progress->SetText(FormatInt(steps) + " / " + FormatInt(a.total_steps));
      // The casts keep the fraction, so 125 of 500 fills 0.25 of the bar where whole-number
      // division would give 0. The divisor cannot be 0, because incremental() requires a total
      // above it.
      if (GameObject* bar = row->FindChild("Image_Bar"))
        if (Image* fill = ChildImage(bar, "Image_Bar_Fill"))
          fill->SetFillAmount(static_cast<float>(steps) / static_cast<float>(a.total_steps));
    } else {
      Write(Child(row, "Text_Progress"), Localized(state.unlocked ? "games_unlocked" : "games_locked"));
    }
    if (GameObject* badge = row->FindChild("Image_Badge")) {
      if (auto* picture = badge->GetComponent<Image>()) picture->color = state.unlocked ? Color::White() : kLocked;
      if (Image* icon = ChildImage(badge, "Image_Icon")) icon->sprite = state.unlocked ? "Icons/trophy" : "Icons/padlock";
    }
    if (Image* check = ChildImage(row, "Image_Check")) check->gameObject()->SetActive(state.unlocked);
    if (auto* card = row->GetComponent<Image>()) card->color = state.unlocked ? Color::Hex(0xfff6d6) : Color::White();
  }
  // Written after the loop, when the count is complete: the first number is the unlocked
  // achievements, the second the size of the whole list.
  if (GameObject* s = achievements_.get())
    if (GameObject* summary = s->FindChild("Image_Achievements_Frame/Text_Achievements_Summary"))
      Write(summary->GetComponent<Text>(), FillPlaceholders(Localized("games_unlocked_count"),
                                                            {FormatInt(unlocked_count), FormatInt(static_cast<int>(list.size()))}));
  ScrollToTop(achievements_, "Achievements");
}

void GamesOverlays::FillLeaderboards() {
  SimulatedGamesService* service = GoogleServicesScript::platform();
  GameObject* content = Content(leaderboards_, "Leaderboards");
  if (!service || !content) return;
  const games::AccountRecord account = service->presentation().account;
  for (const games::LeaderboardDefinition& l : service->console().leaderboards) {
    const std::string name = "Entry_" + l.role;
    // Created once and then reused by name, as in the achievements list.
    GameObject* row = content->FindChild(name);
    if (!row) {
      row = Row(content, name, "Icons/podium");
      if (Text* title = Child(row, "Text_Title")) {
        auto* rt = title->gameObject()->GetComponent<engine::RectTransform>();
        // Narrowed from 560 to 420 to make room for the score. At 560 the title would run to 746,
        // well into the score's box, which starts at 600.
        rt->SetAnchoredPosition({186, 22});
        rt->SetSizeDelta({420, 60});
      }
      Text* caption =
          ui::Label("Text_Caption", row, {{0, 0.5f}, {186, -34}, {420, 48}, {0, 0.5f}}, "", 32, TextAlign::Left, kSoftInk, false);
      caption->bestFit = true;
      caption->minSize = 22;
      caption->maxSize = 32;
      Text* score = ui::Label("Text_Score", row, {{1, 0.5f}, {-40, 0}, {280, 90}, {1, 0.5f}}, "", 60, TextAlign::Right, kGold);
      score->outline = kInk;
      score->bestFit = true;
      score->minSize = 30;
      score->maxSize = 60;
    }
    Write(Child(row, "Text_Title"), Localized(l.title_key));
    auto best = account.best_scores.find(l.id);
    // Tells a missing score from a score of zero: a recorded 0 is shown as "0" with the caption
    // for a best score, no record as "-" with the other caption.
    const bool scored = best != account.best_scores.end();
    Write(Child(row, "Text_Caption"), Localized(scored ? "games_your_best" : "games_no_score"));
    if (Text* score = Child(row, "Text_Score")) score->SetText(scored ? std::to_string(best->second) : "-");
  }
  // The text does not depend on the scores, but writing it at each showing picks up the language
  // in use by then.
  if (GameObject* s = leaderboards_.get())
    if (GameObject* summary = s->FindChild("Image_Leaderboards_Frame/Text_Leaderboards_Summary"))
      Write(summary->GetComponent<Text>(), Localized("games_leaderboards_text"));
  ScrollToTop(leaderboards_, "Leaderboards");
}

}  // namespace game
