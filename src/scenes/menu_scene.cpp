/*
 * Builds the menu, the rating invitation, the import confirmation and the copy message as object
 * trees, each left hidden until something opens it. Helpers make the rows, buttons and switches;
 * the menu's builders also take the Menu component and fill in its references to texts, toggles
 * and rows. After that, control runs through listeners, which find a panel by name or go through a
 * Ref and do nothing when either yields null. BuildMenuScene is the entry point and needs the
 * level box to exist already, because its button is looked up just once, while the menu is built.
 */
#include "scenes/menu_scene.h"

#include <string>
#include <vector>

#include "core/subsystem_hooks.h"
#include "engine/core/game_object.h"
#include "engine/fx/animation.h"
#include "engine/ui/ui.h"
#include "localisation/localized_text.h"
#include "menu/keep_progress.h"
#include "menu/menu.h"
#include "menu/music_sound.h"
#include "menu/rate_panel.h"
#include "services/notification_manager.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using namespace engine;
using ui::Place;

namespace {

// ---- look ------------------------------------------------------------------------------------------

const Color kInk = Color::Hex(0x1f2d4a);      // text on the cream card
const Color kSoftInk = Color::Hex(0x5a6782);  // captions and help texts
const Color kDim{0.03f, 0.05f, 0.12f, 0.72f};  // behind the menu
const Vec2 kCentre{0.5f, 0.5f};
const Vec2 kLeft{0, 0.5f};
const Vec2 kRight{1, 0.5f};
constexpr float kWidth = 930;  // the list's width inside the card

Text* DarkLabel(const std::string& name, GameObject* parent, const Place& place, const std::string& text, int size,
                TextAlign align = TextAlign::Center, Color color = kInk) {
  return ui::Label(name, parent, place, text, size, align, color, false);
}

/// A stretched element inset from its parent's edges (left, top, right, bottom).
RectTransform* Inset(GameObject* g, float left, float top, float right, float bottom) {
  // The anchors span the parent, so the size delta is added to the parent's size and has to be
  // negative to shrink. Insets of 40, 118, 40, 40 give a delta of {-80, -158} and a centre moved
  // to {0, -39}: half the difference between opposite insets. Negative insets make the element
  // larger than its parent.
  auto* rt = g->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({-(left + right), -(top + bottom)});
  rt->SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
  return rt;
}

/// One row of the menu's list, `height` tall (the list sets its width).
GameObject* Row(const std::string& name, GameObject* list, float height) {
  // The position of zero is only a start value, since the list's vertical layout places its rows.
  // The height does count: the layout adds it up with the others to size the scrolled content.
  return ui::Element(name, list, {kCentre, {0, 0}, {kWidth, height}});
}

/// A row on a card of its own.
GameObject* CardRow(const std::string& name, GameObject* list, float height) {
  GameObject* row = Row(name, list, height);
  // Made before the row's other children so that it lies behind them. The 6 units taken off at top
  // and bottom add to the list's spacing of 10, which leaves 22 between the cards of neighbouring
  // rows.
  Image* card = ui::Picture("Image_" + name + "_Card", row, {}, "UI/list_card", true);
  Inset(card->gameObject(), 0, 6, 0, 6);
  card->preserveAspect = false;
  // The card is only a background: without this it would be a target for taps meant for the list
  // behind it.
  card->raycastTarget = false;
  return row;
}

/// The heading of a part of the list.
void Heading(const std::string& name, GameObject* list, const std::string& key) {
  // The label starts as an empty string because Localize supplies its text from the key. Its width
  // of kWidth - 28 keeps 14 units free at either side.
  GameObject* row = Row("Box_" + name, list, 84);
  Localize(DarkLabel("Text_" + name, row, {kLeft, {14, -4}, {kWidth - 28, 64}, {0, 0.5f}}, "", 46, TextAlign::Left), key);
}

/// A round button with an icon.
Button* IconButton(const std::string& name, GameObject* parent, const Place& place, const std::string& icon) {
  Button* button = ui::ImageButton(name, parent, place, "UI/button_round");
  // The icon takes 64% of the button's height, so a 112 unit button gets one of about 72. It must
  // not be a raycast target, or it would catch the taps aimed at the middle of the button.
  const float s = place.size.y * 0.64f;
  Image* picture = ui::Picture("Image_" + name + "_Icon", button->gameObject(), {kCentre, {0, 3}, {s, s}}, icon);
  picture->raycastTarget = false;
  return button;
}

/// A pill button with a caption (and an icon at its left when given).
Button* PillButton(const std::string& name, GameObject* parent, const Place& place, const std::string& sprite,
                   const std::string& key, const std::string& icon = "") {
  Button* button = ui::ImageButton(name, parent, place, sprite, true);
  GameObject* b = button->gameObject();
  // Without an icon the caption is centred between margins of 24. With one it starts 12 units
  // after the icon: a 330 by 104 button has an icon of 62.4, its text begins at 98.4 and is 207.6
  // wide, which still leaves 24 at the right.
  float text_left = 24;
  if (!icon.empty()) {
    const float s = place.size.y * 0.6f;
    ui::Picture("Image_" + name + "_Icon", b, {kLeft, {24 + s / 2, 4}, {s, s}}, icon)->raycastTarget = false;
    text_left = 36 + s;
  }
  Localize(ui::Label("Text_" + name, b, {kLeft, {text_left, 5}, {place.size.x - text_left - 24, place.size.y - 40}, {0, 0.5f}},
                     "", 40, icon.empty() ? TextAlign::Center : TextAlign::Left),
           key);
  return button;
}

/// An on/off switch: its off picture, and its on picture shown while it is on.
Toggle* Switch(const std::string& name, GameObject* parent, const Place& place) {
  // The off picture is the switch itself and stays in place; the on picture is its child and
  // covers it fully. Only the off picture takes taps, so the switch reacts the same way in both
  // states.
  Image* off = ui::Picture(name, parent, place, "UI/toggle_off", true);
  off->preserveAspect = false;
  Image* on = ui::Picture("Image_" + name + "_On", off->gameObject(), {}, "UI/toggle_on", true);
  Inset(on->gameObject(), 0, 0, 0, 0);
  on->preserveAspect = false;
  on->raycastTarget = false;
  auto* toggle = off->gameObject()->AddComponent<Toggle>();
  toggle->targetGraphic = off;
  // The toggle shows and hides this graphic with its value, so no other code has to swap the two
  // pictures.
  toggle->graphic = on;
  return toggle;
}

// ---- the menu --------------------------------------------------------------------------------------

/// One switch of the first row: its button (which shows the switch), its caption and the toggle.
void SwitchHalf(GameObject* row, Menu& menu, bool sounds, float x) {
  // `x` is the left edge of the half, 0 or 465. From there the button covers 6 to 118, the caption
  // 132 to 282 and the switch 295 to 445, so the second half ends at 910 of the row's 930 units.
  const std::string button_name = sounds ? "Button_Sound" : "Button_Music";
  Button* button = IconButton(button_name, row, {kLeft, {x + 62, 0}, {112, 112}}, sounds ? "Icons/sound_on" : "Icons/music_on");
  Localize(DarkLabel(sounds ? "Text_Menu_Sounds" : "Text_Menu_Music", row, {kLeft, {x + 132, 0}, {150, 70}, {0, 0.5f}}, "",
                     40, TextAlign::Left),
           sounds ? "menu_sounds" : "menu_music");
  Toggle* toggle = Switch(sounds ? "Toggle_Sounds" : "Toggle_Music", row, {kLeft, {x + 370, 0}, {150, 80}});

  // The button and the switch take different paths: a tap on the button calls MusicSound::Toggle
  // with the channel's name, while a change of the switch calls the Menu. The script also holds
  // the switch and both icon names, so that it can show the state.
  auto* script = button->gameObject()->AddComponent<MusicSound>();
  script->toggleSettings = toggle;
  // The path depends on the name IconButton gives its picture, "Image_" + name + "_Icon". The
  // result is used without a null check, so the two names have to change together.
  script->image = button->gameObject()->FindChild("Image_" + button_name + "_Icon")->GetComponent<Image>();
  script->imageOn = sounds ? "Icons/sound_on" : "Icons/music_on";
  script->imageOff = sounds ? "Icons/sound_off" : "Icons/music_off";
  script->set_enabled(false);  // the game manager enables it once the saved game is read
  // The listener keeps a Ref and asks it at each tap instead of holding a raw pointer, so a tap
  // does nothing once the script can't be reached.
  Ref<MusicSound> music_sound = script;
  button->onClick.AddListener([music_sound, sounds] {
    if (MusicSound* s = music_sound.get()) s->Toggle(sounds ? "sounds" : "music");
  });
  Ref<Menu> owner = &menu;
  toggle->onValueChanged.AddListener([owner, sounds](bool on) {
    if (Menu* m = owner.get()) {
      if (sounds) m->ToggleSounds(on);
      else m->ToggleMusic(on);
    }
  });
  (sounds ? menu.toggleSettingsSounds : menu.toggleSettingsMusic) = toggle;
}

// The card holds two bands. The upper one is measured from its top edge and covers 20 to 124 of
// the 270 units; the lower one is measured from the bottom edge and covers 137 to 247. A change of
// the row's height moves them apart or together, so at 13 units less they would touch.
void ServicesRow(GameObject* list, Menu& menu) {
  GameObject* row = CardRow("Box_Menu_Services", list, 270);
  // The service's name and the connect button, then its two screens.
  menu.textServices = DarkLabel("Text_Menu_Services", row, {{0, 1}, {36, -72}, {520, 60}, {0, 0.5f}}, "", 36,
                                TextAlign::Left, kSoftInk);
  Button* connect = PillButton("Button_Services", row, {{1, 1}, {-26, -72}, {330, 104}, {1, 0.5f}}, "UI/button_secondary",
                               "conectar", "Icons/cloud");
  // The three listeners capture nothing and ask Hooks() for the games service at each tap, so they
  // use whichever service is set at that moment and not the one present while the scene was built.
  connect->onClick.AddListener([] { Hooks().games().SwitchConnection(); });
  Button* achievements = PillButton("Button_Achievements", row, {{0, 0}, {26, 78}, {430, 110}, {0, 0.5f}}, "UI/button_gold",
                                    "menu_achievements", "Icons/trophy");
  achievements->onClick.AddListener([] { Hooks().games().ShowAchievements(); });
  Button* leaderboards = PillButton("Button_Leaderboards", row, {{1, 0}, {-26, 78}, {430, 110}, {1, 0.5f}},
                                    "UI/button_gold", "menu_leaderboards", "Icons/podium");
  leaderboards->onClick.AddListener([] { Hooks().games().ShowLeaderboards(); });
}

/// The statistics: per counter its icon, its caption and its value.
void StatisticsCard(GameObject* list, Menu& menu) {
  // Each table line names, through a member pointer, the Menu field that receives its value label.
  // A new counter therefore needs one line here and one Ref<Text> in Menu; the loop and the card's
  // height follow from the table.
  struct Stat {
    const char* name;
    const char* icon;
    const char* key;
    Ref<Text> Menu::*label;
  };
  const std::vector<Stat> stats = {
      {"Text_Stat_UnlockMotos", "Icons/moto", "stat_unlock_motos", &Menu::unlockMotos},
      {"Text_Stat_Coins", "Icons/money", "stat_coins", &Menu::totalCoinsEarned},
      {"Text_Stat_Wheels", "Icons/wheel", "stat_wheels", &Menu::totalWheelsEarned},
      {"Text_Stat_Screws", "Icons/screw", "stat_screws", &Menu::totalScrewsEarned},
      {"Text_Stat_Merges", "Icons/merge", "stat_merges", &Menu::mergesDone},
      {"Text_Stat_Videos", "Icons/video", "stat_videos", &Menu::videosSeen},
      {"Text_Stat_Insects", "Icons/smash", "stat_insects", &Menu::smashedInsects},
      {"Text_Stat_Sprints", "Icons/speed", "stat_sprints", &Menu::sprintsDone},
  };
  constexpr float kLine = 66;
  // Eight lines of 66 plus 44 for the margins give 572. The first line's centre lies at -55 and
  // the last at -517, whose lower edge is at -550 and leaves the same 22 units as at the top.
  GameObject* card = CardRow("Box_Menu_Statistics", list, kLine * static_cast<float>(stats.size()) + 44);
  float y = -22 - kLine / 2;
  for (const Stat& stat : stats) {
    // Cuts off the five characters of "Text_", so every name in the table must begin with that
    // prefix. The rest is reused for the icon and the caption, while the value label keeps the
    // full name.
    const std::string base = std::string(stat.name).substr(5);  // "Stat_Coins"
    ui::Picture("Image_" + base, card, {{0, 1}, {62, y}, {52, 52}}, stat.icon)->raycastTarget = false;
    Localize(DarkLabel("Text_" + base + "_Caption", card, {{0, 1}, {106, y}, {470, 54}, {0, 0.5f}}, "", 36, TextAlign::Left,
                       kSoftInk),
             stat.key);
    // The value gets no localisation key: it shows "0" until Menu writes the counter through this
    // reference.
    menu.*stat.label = DarkLabel(stat.name, card, {{1, 1}, {-36, y}, {320, 56}, {1, 0.5f}}, "0", 40, TextAlign::Right);
    y -= kLine;
  }
}

// Two buttons 420 wide with their centres at -222 and 222 leave a gap of 24 in the middle.
void ProgressRow(GameObject* list) {
  GameObject* row = CardRow("Box_Menu_Progress", list, 170);
  Button* save = PillButton("Button_Export", row, {kCentre, {-222, 0}, {420, 120}}, "UI/button_secondary", "menu_export");
  // The export happens inside the tap, and its result goes straight to the message, so success and
  // failure are reported in the same way.
  save->onClick.AddListener([] { ShowCopyMessage(ExportProgress()); });
  Button* load = PillButton("Button_Import", row, {kCentre, {222, 0}, {420, 120}}, "UI/button_accent", "menu_import");
  load->onClick.AddListener([] {
    // A copy with a problem ends here with a message that names the reason, and the import panel
    // isn't touched. A good one is only handed to Offer; Confirm is called by the panel's own
    // button, so the player is asked first.
    BroughtCopy brought = FindProgressCopy();
    if (brought.opened.problem != CopyProblem::kNone) {
      ShowCopyMessage({RefusalKey(brought.opened.problem), {}});
      return;
    }
    // The panel is inactive until a copy is offered, so the lookup must include inactive objects.
    // A missing panel or script leaves `import` null and the tap without effect. Offer takes the
    // copy by move, so `brought` must not be read afterwards.
    GameObject* panel = GameObject::FindIncludingInactive("Panel_Import");
    if (ProgressImport* import = panel ? panel->GetComponent<ProgressImport>() : nullptr)
      import->Offer(std::move(brought.opened.copy), false);
  });
}

/// A help entry: its tick box, the feature's name and what it does. Reading it (a tap) ticks it
/// for good.
GameObject* HelpEntry(GameObject* list, Menu& menu, const std::string& step, const std::string& key,
                      const std::string& flag_name) {
  const std::string name = "Toggle_Guide" + step;
  GameObject* row = Row(name, list, 180);
  // Laid out like CardRow's card, but it keeps taking taps because it is the toggle's target
  // graphic. That makes the whole row the tap area, and not just the small box.
  Image* card = ui::Picture("Image_" + name + "_Card", row, {}, "UI/list_card", true);
  Inset(card->gameObject(), 0, 6, 0, 6);
  card->preserveAspect = false;
  Image* box = ui::Picture("Image_" + name + "_Box", row, {kLeft, {70, 0}, {84, 84}}, "UI/input_field", true);
  box->preserveAspect = false;
  box->raycastTarget = false;
  Image* tick = ui::Picture("Image_" + name + "_Tick", box->gameObject(), {kCentre, {0, 2}, {70, 70}}, "Icons/check");
  tick->raycastTarget = false;
  // The name is localised with LocalizedText::kGuide, the description without that argument and
  // with "_text" added to the key. The entry "help_run" thus needs "help_run_text" as well.
  Localize(DarkLabel("Text_" + name, row, {{0, 1}, {134, -24}, {kWidth - 170, 50}, {0, 1}}, "", 38, TextAlign::Left), key,
           std::string(LocalizedText::kGuide));
  Text* text = DarkLabel("Text_" + name + "_Text", row, {{0, 1}, {134, -78}, {kWidth - 170, 80}, {0, 1}}, "", 30,
                         TextAlign::TopLeft, kSoftInk);
  text->wrap = true;
  Localize(text, key + "_text");

  auto* toggle = row->AddComponent<Toggle>();
  toggle->targetGraphic = card;
  toggle->graphic = tick;
  // Starts the entry unticked without raising a change, so building the list doesn't report
  // anything as read.
  toggle->SetIsOnWithoutNotify(false);
  Ref<Menu> owner = &menu;
  Ref<Toggle> self = toggle;
  // A tap on a ticked entry arrives here with `on` false. The tick is put back without
  // notification, since an ordinary set would call this listener again from within itself.
  // GuideViewed runs in both cases, so it is also called for an entry that was read before.
  toggle->onValueChanged.AddListener([owner, self, flag_name](bool on) {
    // An entry read stays read: a second tap does not untick it.
    if (!on)
      if (Toggle* t = self.get()) t->SetIsOnWithoutNotify(true);
    if (Menu* m = owner.get()) m->GuideViewed(flag_name);
  });
  // The two names differ: for the first entry GuideViewed receives "Run5", while the list stores
  // "GuideRun5" beside the toggle. Both come from `flag_name`, which keeps them in step.
  menu.toggleGuides.emplace_back(toggle, "Guide" + flag_name);
  return row;
}

// The table's order is the order on screen, because the layout stacks the rows as they are added.
void HelpList(GameObject* list, Menu& menu) {
  Heading("Menu_Help", list, "menu_help");
  struct Entry {
    const char* step;
    const char* key;
  };
  const std::vector<Entry> entries = {
      {"Run", "help_run"},         {"Sprint", "help_sprint"},   {"Merge", "help_merge"},
      {"Store", "help_store"},     {"LastBuyed", "help_last_bought"}, {"Wheels", "help_wheels"},
      {"Screws", "help_screws"},   {"Insects", "help_insects"}, {"Turbo", "help_turbo"},
      {"Menu", "help_menu"},       {"Garbage", "help_garbage"}, {"Meteorology", "help_meteorology"},
      {"Mission", "help_mission"}, {"Roulette", "help_roulette"},
  };
  for (const Entry& e : entries) {
    // Turned into a std::string first: with plain character pointers the comparisons below would
    // test addresses instead of text, and adding "5" wouldn't compile.
    const std::string step = e.step;
    // The bin's entry reads the bin's own step; every other entry its "…5" step.
    GameObject* row = HelpEntry(list, menu, step, e.key, step == "Garbage" ? step : step + "5");
    // Menu gets these two rows as whole objects, so it can act on the entire entry and not only on
    // its toggle.
    if (step == "Mission") menu.box_guide_missions = row;
    if (step == "Roulette") menu.box_guide_roulette = row;
  }
}

void BuildMenuPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_Menu", canvas);
  Image* dim = ui::Picture("Image_Menu_Dim", panel, {}, "");
  Inset(dim->gameObject(), -400, -600, -400, -600);  // beyond any screen shape
  dim->color = kDim;
  dim->preserveAspect = false;
  // As tall as the screen allows, like the shop: 166 units above it for the counters, 94 below.
  Image* frame_image = ui::Picture("Image_Menu_Frame", panel, {kCentre, {0, -36}, {1010, -260}}, "UI/panel", true);
  auto* frame_rt = frame_image->gameObject()->GetComponent<RectTransform>();
  // Stretching only the vertical anchors turns the height of -260 into "the parent's height less
  // 260", 130 at each end. The offset of -36 then makes it 166 above and 94 below. It is set after
  // the anchors because it is measured from them.
  frame_rt->SetAnchors({0.5f, 0}, {0.5f, 1});
  frame_rt->SetAnchoredPosition({0, -36});
  GameObject* frame = frame_image->gameObject();
  Image* ribbon = ui::Picture("Image_Menu_Ribbon", frame, {{0.5f, 1}, {0, 6}, {760, 150}}, "UI/panel_title", true);
  ribbon->raycastTarget = false;
  ribbon->preserveAspect = false;
  Localize(ui::Label("Text_Menu_Title", ribbon->gameObject(), {kCentre, {0, 14}, {520, 84}}, "", 60), "menu_title");
  Button* close = ui::ImageButton("Button_Menu_Cerrar", frame, {{1, 1}, {-18, -18}, {130, 130}}, "UI/button_close");
  // A plain Find is enough here: this button can only be tapped while its panel is active.
  close->onClick.AddListener([] {
    if (GameObject* p = GameObject::Find("Panel_Menu")) p->SetActive(false);
  });

  // Has to exist before the rows, whose builders store their labels, toggles and boxes in it.
  auto* menu = panel->AddComponent<Menu>();

  // The list scrolls under the ribbon.
  GameObject* view = ui::Element("Scroll_Menu", frame, {});
  auto* view_rt = Inset(view, 40, 118, 40, 40);
  // Inset left the offset measured from the centre, here -39. With the pivot on the top edge the
  // same place is 118 below the frame's top, so pivot and position must be changed together.
  view_rt->SetPivot({0.5f, 1});
  view_rt->SetAnchoredPosition({0, -118});
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* viewport = ui::Stretch("Viewport_Menu", view);
  viewport->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
  // Clips the rows to the viewport; otherwise the list, which is taller, would be drawn over the
  // ribbon and below the frame.
  viewport->AddComponent<RectMask2D>();
  Image* catcher = viewport->AddComponent<Image>();  // taps between the rows still scroll the list
  // Fully transparent, yet still an image that taps and drags can hit.
  catcher->color = Color::Clear();
  GameObject* list = CreateUiObject("Content_Menu", viewport);
  auto* list_rt = list->GetComponent<RectTransform>();
  // Anchored along the viewport's top edge with a width delta of 0, the list is as wide as the
  // viewport: 1010 less 80, which is the 930 of kWidth. The pivot at the top makes it grow
  // downwards, so the first row stays in view when the height changes.
  list_rt->SetAnchors({0, 1}, {1, 1});
  list_rt->SetPivot({0.5f, 1});
  list_rt->SetSizeDelta({0, 0});
  list_rt->SetAnchoredPosition({0, 0});
  auto* layout = list->AddComponent<VerticalLayoutGroup>();
  layout->childAlignment = TextAlign::Top;
  layout->spacing = 10;
  layout->padding.top = 12;
  layout->padding.bottom = 24;
  // Gives the list the summed height of its rows, spacing and padding. Its height was set to 0
  // above, so without the fitter there would be nothing to scroll.
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->viewport = viewport->GetComponent<RectTransform>();
  scroll->content = list_rt;

  // From here on the order of the calls is the order of the sections on screen.
  GameObject* switches = CardRow("Box_Menu_Switches", list, 150);
  SwitchHalf(switches, *menu, true, 0);
  SwitchHalf(switches, *menu, false, kWidth / 2);
  ServicesRow(list, *menu);
  Heading("Menu_Statistics", list, "menu_statistics");
  StatisticsCard(list, *menu);
  Heading("Menu_Progress", list, "menu_progress");
  ProgressRow(list);
  HelpList(list, *menu);
  // Hidden only after the whole tree stands and the references in Menu are filled.
  panel->SetActive(false);

  // The level box of the main screen opens the menu (its button works once the guide has taught
  // the menu).
  if (GameObject* box = GameObject::FindIncludingInactive("Box_level"))
    if (auto* button = box->GetComponent<Button>())
      button->onClick.AddListener([] {
        // Looks among inactive objects because the closed menu is one of them, and leaves a menu
        // that is already open alone. If the level box or its Button wasn't found while building,
        // this listener is never added.
        if (GameObject* p = GameObject::FindIncludingInactive("Panel_Menu"); p && !p->activeSelf()) p->SetActive(true);
      });
}

// ---- the copy of the progress -------------------------------------------------------------------------

void BuildImportPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_Import", canvas);
  ui::Veil(panel, "Image_Import_Veil");
  GameObject* card = ui::Card(panel, "Import", {0, 0}, {880, 940}, "menu_import");
  Image* glow = ui::Picture("Image_Import_Glow", panel, {kCentre, {0, 230}, {300, 300}}, "UI/bright");
  glow->raycastTarget = false;
  ui::Picture("Image_Import_Icon", panel, {kCentre, {0, 230}, {190, 190}}, "Icons/cloud")->raycastTarget = false;
  // The question gets no localisation key here; its text is left to the script, which receives the
  // label.
  auto* script = panel->AddComponent<ProgressImport>();
  script->text = ui::FaceText("Text_Import_Question", panel, {kCentre, {0, -10}, {740, 230}}, 40);
  Button* confirm = ui::ImageButton("Button_Import_Confirm", panel, {kCentre, {0, -300}, {460, 150}}, "UI/button_primary", true);
  Localize(ui::Label("Text_Import_Confirm", confirm->gameObject(), {kCentre, {0, 6}, {400, 90}}, "", 52), "import_restore");
  Ref<ProgressImport> owner = script;
  // Only passes the tap on: this listener doesn't hide the panel, so what happens after the
  // confirmation is up to the script.
  confirm->onClick.AddListener([owner] {
    if (ProgressImport* s = owner.get()) s->Confirm();
  });
  // A child of the card, centred 18 units inside its upper right corner, so at 130 units it stands
  // out 47 beyond both edges. Closing just hides the panel and never reaches Confirm.
  Button* close = ui::ImageButton("Button_Import_Cerrar", card, {{1, 1}, {-18, -18}, {130, 130}}, "UI/button_close");
  close->onClick.AddListener([] {
    if (GameObject* p = GameObject::Find("Panel_Import")) p->SetActive(false);
  });
  panel->SetActive(false);
}

// No script is added and the message gets neither text nor key, so the object names are what other
// code has to reach them by. Rename them only together with their users.
void BuildCopyMessagePanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_SaveCopy", canvas);
  ui::Veil(panel, "Image_SaveCopy_Veil");
  ui::Card(panel, "SaveCopy", {0, 0}, {860, 760}, "menu_progress");
  ui::FaceText("Text_SaveCopy_Message", panel, {kCentre, {0, 60}, {720, 330}}, 40);
  ui::CloseButton(panel, panel, "Button_SaveCopy_Cerrar", {0, -240});
  panel->SetActive(false);
}

// ---- the rating invitation -----------------------------------------------------------------------------

void BuildRatePanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_Rate", canvas);
  ui::Veil(panel, "Image_Rate_Veil");
  GameObject* card = ui::Card(panel, "Rate", {0, 0}, {880, 1000}, "rate_title");
  Image* rays = ui::Picture("Image_Rate_Rays", panel, {kCentre, {0, 240}, {520, 520}}, "UI/rays");
  rays->raycastTarget = false;
  rays->color = Color{1, 0.93f, 0.6f, 0.55f};
  ui::Animate(rays->gameObject(), ui::Shared(AnimationClip::Rotate(360, 24), WrapMode::Loop));
  Image* heart = ui::Picture("Image_Rate_Heart", panel, {kCentre, {0, 250}, {220, 220}}, "Icons/heart");
  heart->raycastTarget = false;
  ui::Animate(heart->gameObject(), ui::Shared(AnimationClip::ScalePulse(1.2f, 1.08f), WrapMode::Loop));
  // Five stars, the one a player gives a game they like.
  for (int i = 0; i < 5; ++i) {
    // The factor runs from -2 to 2, which puts the centres at -236, -118, 0, 118 and 236 and
    // leaves 14 units between stars of 104. The names count from 1.
    Image* star = ui::Picture("Image_Rate_Star" + std::to_string(i + 1), panel,
                              {kCentre, {static_cast<float>(i - 2) * 118, 50}, {104, 104}}, "Icons/star");
    star->raycastTarget = false;
  }
  Localize(ui::FaceText("Text_Rate_Text", panel, {kCentre, {0, -110}, {720, 140}}, 42), "rate_text");
  auto* script = panel->AddComponent<RatePanel>();
  Button* rate = ui::ImageButton("Button_Rate", panel, {kCentre, {0, -330}, {480, 150}}, "UI/button_primary", true);
  Localize(ui::Label("Text_Rate_Button", rate->gameObject(), {kCentre, {0, 6}, {420, 90}}, "", 52), "rate_button");
  Ref<RatePanel> owner = script;
  // Rate is called only from this button; the corner button below hides the panel without telling
  // the script.
  rate->onClick.AddListener([owner] {
    if (RatePanel* s = owner.get()) s->Rate();
  });
  Button* close = ui::ImageButton("Button_Rate_Cerrar", card, {{1, 1}, {-18, -18}, {130, 130}}, "UI/button_close");
  close->onClick.AddListener([] {
    if (GameObject* p = GameObject::Find("Panel_Rate")) p->SetActive(false);
  });
  panel->SetActive(false);
}

}  // namespace

// The panels are siblings on `canvas`, so one built later is drawn above the earlier ones: the
// copy message appears over the menu whose buttons lead to it.
void BuildMenuScene(GameObject* canvas) {
  BuildMenuPanel(canvas);
  BuildRatePanel(canvas);
  // A copy found at a new install's first start is offered while the introduction plays, so the
  // confirmation has a canvas of its own above the introduction's.
  GameObject* import_canvas = engine::CreateUiObject("Canvas_Import", nullptr);
  // Made without a parent, so its sorting order of 25 places it as a canvas of its own. The menu's
  // import button still reaches the panel on it, as it searches by name and not below `canvas`.
  import_canvas->AddComponent<Canvas>()->sortingOrder = 25;
  BuildImportPanel(import_canvas);
  BuildCopyMessagePanel(canvas);
  // A good copy of the player's progress on the clipboard is offered at a new game's first start.
  canvas->AddComponent<ProgressCopyOffer>();
  // The reminders are scheduled again at every start of the game scene.
  GameObject::Create("NotificationManager")->AddComponent<NotificationManager>();
}

}  // namespace game
