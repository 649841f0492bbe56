// ManagementApp: the game manager on "pista2". It owns the whole game state: the catalogue and
// fixed tables, the slot and line tables, the currencies, counters, factors and guide flags as
// fields of the component, and the money tables, the saved-game string and the settings as
// per-process statics. It prepares the process before the first scene, loads the saved game and
// builds the board when the game scene starts, saves on pause and quit, and restarts the game.
//
// Every field lives in this header. The operations are defined by topic:
//   management_app_start.cpp  the step before the first scene, awake, scene start, pause/quit,
//                             RestartGame
//   money.cpp                 money entry points, ExecuteJob, the two money counters
//   catalogue.cpp             the 42 models, equipment, guide and daily-reward lists
//   saved_game.cpp            the five records, the device/cloud choice, the load repairs
//   currencies.cpp, level.cpp screws, wheels, the player level and its level-up panel
//   screen_fit.cpp            the factor labels and the two tall-screen helpers
//   ../ui/effects.cpp         ShowParticle, the effect dispatcher
//   store_links.cpp           the installing store and the rating link
//   ../board/pointers.cpp     CheckTouchOnUI and the pointer hands
//   ../shop/increment_moto_money.cpp  the price rise after a purchase with money
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/letter_money.h"
#include "core/subsystem_links.h"
#include "core/threaded_job.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"
#include "engine/platform/wall_clock.h"

namespace engine {
class Runtime;
}

namespace game {

/// String-keyed tables of the game manager ("Moto3Price", "Slot4MotoRunning", "GuideMerge").
using IntTable = std::map<std::string, int, std::less<>>;
using FloatTable = std::map<std::string, float, std::less<>>;
using StringTable = std::map<std::string, std::string, std::less<>>;

/// The game manager's statics: one copy per process, they survive scene loads. The money tables
/// (`final_letters`, `money_letters`, `money_letters_total`, `money_persec_letters`) come from
/// MoneyTables, so the money jobs take this object as it is.
struct ManagementAppStatics : MoneyTables {
  std::string installer_name;   // short store name ("google", "amazon", ...)
  int settings_sounds = 1;      // 1 = sound effects on
  int settings_music = 1;       // 1 = music on
  std::string playerpref_data;  // the five records joined by '#'; also the cloud copy
  double play_time = 0;         // freshness counter of the saved game (game seconds, summed)
  bool ads = true;              // banners and interstitials shown

  // ---- the process around the statics (not saved) ----
  std::unique_ptr<engine::SecurePrefs> prefs;         // the secure settings store, open from the step before the first scene
  std::optional<engine::BuildConfig> build_config;    // assets/config/build.json
  bool before_first_scene_done = false;
  bool first_scene_loaded = false;
  ManagementLinks links;  // what the manager asks of subsystems around it
};

class ManagementApp final : public engine::Component {
  TW_COMPONENT(ManagementApp)
 public:
  // ---- fixed limits (read-only) ---------------------------------------------------------------
  static constexpr int max_slots = 15;  // board slots in all
  static constexpr int min_slots = 3;   // slots active on a new game
  static constexpr int max_lines = 10;  // start-line lines in all
  static constexpr int min_lines = 3;   // lines unlocked on a new game

  /// The statics of the current process.
  static ManagementAppStatics& statics();
  /// The subsystem links of the current process (see subsystem_links.h).
  static ManagementLinks& links() { return statics().links; }
  /// The game manager of the running game scene (on "pista2"), or nullptr.
  static ManagementApp* Find();

  // ---- instance fields, with their construction values ----------------------------------------
  bool airplane_started = false;  // the app started without a network

  std::vector<std::string> list_motos;         // "Moto1".."Moto42", filled when the scene starts
  std::vector<std::string> list_equipment;     // "Speed1", "Earning1", "Discount1", ... "Discount9"
  std::vector<std::string> list_guide;         // the 34 guide steps, "Welcome" ... "Meteorology5"
  std::vector<std::string> list_fidelitydays;  // "Day1".."Day7"

  const int max_minutes_bonification = 120;  // offline earnings count at most this many minutes
  const int min_minutes_bonification = 5;    // ... and are offered only above this many

  std::vector<std::string> letters = DefaultLetters();  // "A".."Z"
  std::string decimal_separator = ".";

  int next_insect = 25, next_insect_secs = 45;  // whole game seconds
  std::vector<int> insects;
  int insects_amount = 10;
  bool insect_reward = false, creating_insects = false, insect_killed = false;
  std::string meteorology_name;  // "", "Rain" or "Snow"
  std::string video_moto = "Moto1";
  int alert_flag = 0;
  int max_mission_unlock = 1, max_mission_merge = 100, max_mission_smash = 50, max_mission_watch = 5;
  bool show_interstitial = false;
  int next_interstitial = 120, next_interstitial_secs = 120;
  int next_pointer = 5, next_pointer_secs = 10;
  int next_pointer_store = 30, next_pointer_store_secs = 60;
  int next_pointer_turbo = 60, next_pointer_turbo_secs = 60;

  // Moto tables, keyed by moto name + "Status" / "Letter" / "Price" / "Screws".
  IntTable moto_status;
  StringTable moto_letter;
  FloatTable moto_price;
  IntTable moto_screws;
  /// The new-game catalogue as strings, keyed like the moto tables (filled when the scene starts).
  StringTable moto_defaults;

  // Slot tables keyed "Slot" + k + field (k = 1..15), lines "Line" + n + "Status" (n = 1..10).
  IntTable slot_status;
  StringTable slot_moto;
  IntTable slot_moto_running;
  FloatTable slot_moto_position_x, slot_moto_position_y;
  FloatTable slot_moto_target_position_x, slot_moto_target_position_y;
  FloatTable slot_moto_percentage;
  IntTable line_status;

  float velocity_factor = 1, earning_factor = 1, discount_factor = 1;
  IntTable equipment;  // "Equipment" + entry → 0/1
  int total_minutes = 0;  // minutes since the last save, worked out when the scene starts
  float turbo_time = 0;
  float turbo_factor = 1;
  int screws_save = 0;
  double screws_save_total = 0;
  int wheels_save = 0;
  double wheels_save_total = 0;
  std::string last_buyed = "Moto1";
  int level = 0;
  float level_progress = 0;
  int unlock_motos = 1;
  double merges_done = 0, videos_seen = 0, smashed_insects = 0, sprints_done = 0;
  std::string free_box = "Moto1", rewarded_box = "Moto1", money_box = "Moto1";
  bool exchange_line1 = true, exchange_line2 = true;
  bool exchange_slot1 = true, exchange_slot2 = true, exchange_slot3 = true;
  int mission_unlock = 0, mission_merge = 0, mission_smash = 0, mission_watch = 0;
  IntTable guide;  // "Guide" + step → 0/1/...
  int roulette_pending_videos = 3;
  std::optional<std::string> last_connection_date;  // "MM/dd/yyyy"; absent until the first online start
  IntTable fidelity_reward_status;  // "Fidelity" + day → state

  // Scene references supplied by the scene.
  engine::Ref<engine::GameObject> panel_dialogue_insects, panel_dialogue_meteorology;
  engine::Ref<engine::GameObject> ButtonFidelity, BrightFidelity;
  engine::Ref<engine::GameObject> ButtonRoulette, BrightRoulette;
  engine::Ref<engine::GameObject> ButtonFlag, BrightFlag;
  std::string SpriteFlagAlert;  // resource path of the flag-with-alert picture
  engine::Ref<engine::GameObject> popup_text_money;
  engine::Ref<engine::GameObject> particle_money_endline, particle_money_display, particle_money_collision;
  engine::Ref<engine::GameObject> particle_level, particle_level_collision, particle_moto_container;
  engine::Ref<engine::GameObject> particle_insects_death_big, particle_insects_death_small;
  engine::Ref<engine::GameObject> particle_screws_circle, particle_turbo_circle, particle_money_circle;
  engine::Ref<engine::GameObject> particle_star_circle, particle_moto_merge, particle_moto_open_box;
  engine::Ref<engine::GameObject> particle_meteorology_rain, particle_meteorology_snow;

  // ---- process start (management_app_start.cpp) -----------------------------------------------
  /// Once per process, before the first scene loads: frame rate, number culture, installing
  /// store, the secure store opened with the build's password and salt, the "services" record.
  /// Throws engine::BuildConfigError when the build configuration is missing or incomplete.
  static void BeforeFirstSceneLoad(engine::Runtime& runtime);

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  /// Restarts the game scene through "Loading"; with `save` it first writes the saved game.
  void RestartGame(bool save);

  // ---- money (money.cpp) ----------------------------------------------------------------------
  // Each runs a money job and returns once it is done; false when the job refused (an unknown
  // letter, an invalid amount, a removal larger than what is held): the tables stay as they were.

  /// Adds `add` to the balance and the total; refreshes the balance counter when `display`.
  bool AddMoney(const AddTable& add, bool display);
  /// Takes `amount` in `letter` from the balance, then refreshes the balance counter.
  bool RemoveMoney(std::string_view letter, float amount);
  /// Adds a running moto's rate to the income, then refreshes the income counter.
  bool AddMoneyPerSec(std::string_view letter, float amount);
  /// Takes a stopped moto's rate off the income, then refreshes the income counter.
  bool RemoveMoneyPerSec(std::string_view letter, float amount);
  /// Rebuilds the income from every running moto of the board, then refreshes its counter.
  void SetMoneyPerSec();
  /// "display_money" shows the balance ("20.000 K").
  void DisplayMoney();
  /// "display_money_persec" shows the income ("1.250 K /sec").
  void DisplayMoneyPerSec();

  /// Outcome of one money job.
  struct JobOutcome {
    bool result = false;  // the price check's answer
    bool failed = false;  // the job refused its operation (logged)
  };
  /// Runs one money job on its worker thread and waits for it.
  JobOutcome ExecuteJob(std::string_view action, JobParameters parameters);

  // ---- screws, wheels, level (currencies.cpp, level.cpp, screen_fit.cpp) ----------------------
  // Removals do not check the balance: callers check first.

  /// Adds earned screws (owned and total), reports them to the games service; shows the owned
  /// count on "display_screws" when `display`.
  void AddScrews(int amount, bool display);
  void RemoveScrews(int amount);
  /// 0: "display_screws" shows `screws_save`; otherwise the number it shows now plus `amount`
  /// (the count-up while reward particles arrive).
  void DisplayScrews(int amount);
  void AddWheels(int amount);
  void RemoveWheels(int amount);
  /// Level progress from merges: divided by the level from level 1 on; at most one level per call.
  void AddLevel(float amount);
  /// "display_level" shows `level`, "progress_level" is filled to `level_progress`.
  void DisplayLevel();
  /// Routine: 0.5 s (real time) after a level-up, once neither the new-moto panel nor the guide
  /// is open, opens "Panel_NewLevel".
  engine::Routine ShowPanelNewLevel();
  /// Routine: the level stars of `amount` particles rise from world point (x, y) to the level
  /// counter; 0.5 s (real time) later `AddLevel`(amount / 10).
  engine::Routine ShowParticleLevel(int amount, float x, float y);
  /// The factor labels: "+25%" for 1.25 on every "display_earning" / "display_speed", "-10%"
  /// for 0.9 on every "display_discount" (inactive ones too); a factor of 1 leaves them alone.
  void DisplayEarning();
  void DisplaySpeed();
  void DisplayDiscount();
  /// Widens a UI element on screens taller than 16:9 (local scale x), z scale 0.
  void TransformScale(engine::GameObject& target);
  /// Shifts an object left on screens taller than 16:9 (world x), z 0.
  void TransformPosition(engine::GameObject& target);

  // ---- effects (ui/effects.cpp) ---------------------------------------------------------------
  /// Plays the effect `name` ("Particle_Money_Display", "Popup_Text_Money", ...). Returns the
  /// instance for the end-line and weather effects, nullptr otherwise (and for unknown names).
  engine::GameObject* ShowParticle(std::string_view name, engine::GameObject* reference, int amount, int less_amount,
                                   float revenue_amount, std::string_view revenue_letter, float position_x,
                                   float position_y);

  // ---- shop (../shop/increment_moto_money.cpp) ------------------------------------------------
  /// The price rise of `moto_name` after a purchase with money in `letter` (its letter at the
  /// time): the stored price grows by the band of the discounted price, moves to the next letter
  /// from 1000 on, and the shop entry "buy_" + moto shows the new discounted price.
  void IncrementMotoMoney(const std::string& moto_name, const std::string& letter);

  // ---- catalogue (catalogue.cpp) --------------------------------------------------------------
  /// `list_motos` and the catalogue defaults `moto_defaults`.
  void FillMotoCatalogue();
  /// Completes the moto tables from the defaults after the moto record was read, chooses
  /// `video_moto` and returns the highest model whose saved status was not 0 ("" when none).
  std::string CompleteMotoTables();
  /// `list_equipment`; missing entries of `equipment` become 0, after the equipment repair.
  void CompleteEquipment();
  /// `list_guide`; missing guide keys become 0.
  void CompleteGuide();
  /// `list_fidelitydays`; missing "Fidelity" + day entries become 0.
  void CompleteFidelityDays();
  /// The guide flag "Guide" + step as a full key ("GuideMerge"); 0 when absent.
  int GuideFlag(std::string_view key) const;

  // ---- saved game (saved_game.cpp) ------------------------------------------------------------
  /// Saves the five records (when the introduction is over and no cloud transfer runs), hands
  /// the joined string to the cloud, and sends "gameQuit".
  void SetPlayerPrefData();
  /// Each builds its record, stores it under its key and returns it.
  std::string SetPrefsMoto();
  std::string SetPrefsSlot();
  std::string SetPrefsMoney();
  std::string SetPrefsOthers();
  std::string SetPrefsServices();

  /// The records as they would be written now (nothing stored).
  std::string BuildPrefsMoto() const;
  std::string BuildPrefsSlot() const;
  std::string BuildPrefsMoney() const;
  std::string BuildPrefsOthers() const;
  static std::string BuildPrefsServices();

  /// Reads one record into the tables and fields. A damaged item is skipped with a log line;
  /// the rest of the record still loads.
  void ReadPrefsMoto(std::string_view record);
  /// An empty record gives the new-game slot and line tables; entries a record lacks are
  /// completed with the new-game values.
  void ReadPrefsSlot(std::string_view record);
  /// An empty (or wholly unreadable) record gives the first-start sequence and amounts.
  void ReadPrefsMoney(std::string_view record);
  /// `now` is the moment of reading, for the minutes away.
  void ReadPrefsOthers(std::string_view record, engine::UtcTime now);
  /// The "services" record into the statics (before the first scene).
  static void ReadPrefsServices(std::string_view record);

  /// The status repair for the highest discovered model `highest` (no change for other models).
  void RepairMotoStatus(std::string_view highest);

  // ---- store (store_links.cpp) ----------------------------------------------------------------
  /// The short store name of this install, from the installing package the device reports.
  static std::string GetInstallerName();
  /// Opens the store's product page of this game.
  void RateUs();

  // ---- touches and pointer hands (../board/pointers.cpp) --------------------------------------
  /// A touch is down and the first touch is over an interface element (tap handlers on scene
  /// objects then ignore the tap).
  bool CheckTouchOnUI() const;
  /// Shows a pointer hand: a created hand ("PointerHand(Clone)") is placed at `start_point`, a
  /// fixed marker ("UIPointerHand_Shop") has its image and animator enabled. "static": shown
  /// for 2 s of real time; "dynamic": moves to `end_point` at 2 units a game second, then goes.
  void PointerTo(engine::GameObject* pointer, std::string_view type, engine::Vec3 start_point,
                 engine::Vec3 end_point);
  engine::Routine FlickerPointer(engine::Ref<engine::GameObject> pointer);
  engine::Routine MovePointerTo(engine::Ref<engine::GameObject> pointer, engine::Vec3 end_point);
  /// After a player action the next idle hint waits `next_pointer_secs` (2 s in the early guide).
  void DelayPointer();

 private:
  // Steps of the scene start (management_app_start.cpp).
  void PlaceScreenElements();
  /// A first run in a build without the animated introduction: the guide and its two boxes.
  void StartWithoutIntroduction();
  /// The four records moto, slot, money, others of the copy the start reads.
  std::array<std::string, 4> ChooseSavedGame();
  void AdvanceDailyRewards(engine::UtcTime now);
  void OfferOfflineEarnings();
  void ReportStartScores();
  void HideWhatTheGuideHasNotIntroduced();
  void EnableStartScripts();
  void StartMusic(bool mute);

  bool loaded_ = false;  // the saved game has been read into the tables (cleared by a restart)
};

// ---- saved-game helpers (pure; saved_game.cpp) -----------------------------------------------

/// One "name:value" item of a record.
struct RecordItem {
  std::string_view name;
  std::string_view value;
};
/// Splits a record at '|' and each item at its first ':'. Items without ':' are skipped with a
/// log line naming `record_name`; empty pieces (a doubled or trailing '|') are skipped quietly.
std::vector<RecordItem> SplitRecord(std::string_view record, std::string_view record_name);

/// The three groups of "^([a-zA-Z]+)([0-9]+)([a-zA-Z]+)" in an item name ("Slot12MotoRunning" →
/// "Slot", "12", "MotoRunning"); nullopt when the name does not start that way.
struct ItemNameParts {
  std::string_view word, number, field;
};
std::optional<ItemNameParts> MatchItemName(std::string_view name);

/// Which copy of the saved game the scene start reads.
struct SaveSourceChoice {
  bool cloud = false;               // take the four records of the cloud string
  std::vector<std::string> records; // moto, slot, money, others (only when cloud)
  double play_time = 0;             // the cloud copy's play time (only when cloud)
};
/// Chooses between the device records and the joined cloud string `playerpref_data` by the play
/// time. An empty, damaged or invalid string (not five '#' parts, no readable "PlayTime" in the
/// fifth) chooses the device; the log says which was taken and why.
SaveSourceChoice ChooseSaveSource(std::string_view playerpref_data, double device_play_time);

/// Whole minutes from 00:00 UTC on 1 January of the previous calendar year until `now` (the
/// "TotalMinutes" count of the saved game).
int MinutesSincePreviousNewYear(engine::UtcTime now);
/// Minutes away since a save whose count was `saved`, read at `now`. The count starts again a
/// year later at New Year, so a save from before New Year gives a difference below minus half a
/// year: the length of the year the saved count started in is added back. A smaller negative
/// difference (a clock set back) counts as 0.
int MinutesSinceSave(int saved, engine::UtcTime now);

// ---- store identification (pure; store_links.cpp) --------------------------------------------

/// Short store name for an installing package name ("com.amazon.venezia" → "amazon", "" →
/// "google").
std::string InstallerNameFor(std::string_view installer_package);
/// The rating link for a store: its link form from the build configuration
/// ("store_links." + store, "{id}" standing for the application identifier) with `app_id`
/// inserted (characters outside A-Z a-z 0-9 . _ - are percent-encoded). Unknown stores use
/// the "google" form. Throws engine::BuildConfigError when the form is missing.
std::string StoreRatingLink(const engine::BuildConfig& config, std::string_view installer_name,
                            std::string_view app_id);

}  // namespace game
