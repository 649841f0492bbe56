/*
 * Plays a self-running demonstration on the real board, then puts a new game's state back in its
 * place. Start() looks up the board and the start line and launches Main(), which lends the game a
 * level and screws and starts the stage routines together. After its own delay, each stage but the
 * first also waits for the bool set by the stage before it, so a flag that stays false holds up
 * everything behind it. Merging() and RunningMotos() pick motos through the shared list
 * block_motoId and leave the movement to separate glide routines. The turbo stage fills
 * animated_init, which the snow and the ending then use, and StopAnimatedInit() undoes the show
 * and destroys the component.
 */
#include "board/animated_init.h"

#include <algorithm>
#include <cmath>

#include "board/drag_drop.h"
#include "board/inventory.h"
#include "board/management_box.h"
#include "board/management_moto.h"
#include "board/start_line.h"
#include "core/currencies.h"
#include "core/level.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/sound_switch.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "ui/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"

namespace game {

namespace {

// When each stage may start, in real seconds after the introduction began.
constexpr double kLinesSlotsAt = 0.1, kBoxesAt = 0.4, kOpeningAt = 3, kMergingAt = 8, kRunningAt = 10,
                 kInsectsAt = 16, kTurboAt = 23, kSnowAt = 24, kEndingAt = 27;
/// The level and screws the show plays with (taken back at the end).
constexpr int kShowLevel = 50, kShowScrews = 5000;
/// Glide speeds, world units a second of real time.
constexpr float kMergeGlideSpeed = 2, kRunGlideSpeed = 3;
// Used twice: as the name passed to StartInsects() and, with "(Clone)" added, as the object name
// CreateInsects() searches for. Both uses must keep matching.
constexpr const char* kInsect = "Avispa";

/// Moves `object` one frame's step (`speed` × the frame's real seconds) toward `target`; true
/// once it is there.
bool StepToward(engine::GameObject& object, engine::Vec3 target, float speed) {
  const engine::Vec3 at = object.position();
  const engine::Vec3 d = target - at;
  const float left = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The unscaled frame time keeps the glide at real speed whatever the game's time scale is. At
  // speed 2 and a frame of 0.02 s the step is 0.04 units.
  const float step = speed * static_cast<float>(engine::GameTime().unscaledDeltaTime);
  // A remainder that fits into one step snaps to the target, so the object cannot overshoot and
  // swing around it. It also keeps a zero distance out of the division below.
  if (left <= step || left == 0) {
    object.SetPosition(target);
    return true;
  }
  object.SetPosition(at + d * (step / left));
  return false;
}

engine::AudioSource* SoundOf(engine::GameObject* g) { return g ? g->GetComponent<engine::AudioSource>() : nullptr; }

// A null parent or an index past the last child gives null, and SoundOf() accepts null too, so
// calls can be nested, as in SoundOf(ChildOf(overlay, 1)), with a single check at the end.
engine::GameObject* ChildOf(engine::GameObject* g, std::size_t index) {
  return g && index < g->childCount() ? g->GetChild(index) : nullptr;
}

// Returns the position in the catalogue, from 0. A name that is not listed gives the list's size,
// one past the last valid index, not -1.
int IndexOfModel(const GameState& game, const std::string& name) {
  const auto& models = game.catalogue.list_motos;
  return static_cast<int>(std::find(models.begin(), models.end(), name) - models.begin());
}

}  // namespace

void AttachAnimatedInit(engine::GameObject& manager_object) {
  // The check makes a repeated call harmless: a second copy of the script would run the whole show
  // twice on the same board.
  if (!manager_object.GetComponent<AnimatedInit>()) manager_object.AddComponent<AnimatedInit>();
}

void AnimatedInit::Start() {
  inventory = Inventory::Find();
  // Without a "start_line" object the reference stays empty. The stages test it at each use, and
  // RunningMotos() then ends its loop at once.
  if (engine::GameObject* line = engine::GameObject::Find("start_line")) startLine = line->GetComponent<StartLine>();
  StartCoroutine(Main());
}

void AnimatedInit::SendEvent(const std::string& name) const {
  engine::Runtime& runtime = engine::Runtime::Current();
  // The level is read at the moment of sending. The first event goes out before Main() writes the
  // show's level and the last one after the ending has written 0, while those in between carry the
  // show's level. With no running game it is 0.
  const GameState* game = RunningGame();
  runtime.analytics().Send(name, {{"language", runtime.device().system_language},
                                  {"level", static_cast<double>(game ? game->progress.level : 0)}});
}

// Ids are added by Merging() and RunningMotos() and not taken out again, so a moto stays taken for
// the rest of the show. This matters after a run: the board moto returns to its slot, still
// active, and would otherwise be picked again.
bool AnimatedInit::Blocked(int moto_id) const {
  return std::find(block_motoId.begin(), block_motoId.end(), moto_id) != block_motoId.end();
}

engine::Routine AnimatedInit::After(double seconds, const bool* stage_before) {
  co_await engine::WaitRealtime(seconds);
  // The delay runs from the start of the stage routine, not from the end of the stage before, so
  // the later of the two decides. Boxes start at 0.4 s and take 12 × 0.3 s, so opening begins near
  // 4.0 s although kOpeningAt is 3. The pointer must stay valid during the wait; the callers pass
  // members of this component.
  if (stage_before) co_await engine::WaitUntil([stage_before] { return *stage_before; });
}

// ---- the main routine ---------------------------------------------------------------------------

engine::Routine AnimatedInit::Main() {
  SendEvent("AnimatedInit");  // with the player's own level, 0
  if (GameState* game = RunningGame()) {
    game->progress.level = kShowLevel;
    DisplayLevel(game->progress);
    game->economy.screws_save = kShowScrews;
    DisplayScrews(game->economy, 0);
  }
  // Starting all the stages in one go gives their delays a common zero. Waiting for one here
  // before starting the next would add the delays up.
  StartCoroutine(InitLinesSlots());
  StartCoroutine(CreateBoxes());
  StartCoroutine(OpenBoxes());
  StartCoroutine(Merging());
  StartCoroutine(RunningMotos());
  StartCoroutine(CreateInsects());
  StartCoroutine(ApplyingTurbo());
  StartCoroutine(CreateMeteorology());
  StartCoroutine(StopAnimatedInit());
  co_return;
}

// ---- the board grows, boxes fall and open ---------------------------------------------------------

engine::Routine AnimatedInit::InitLinesSlots() {
  co_await After(kLinesSlotsAt, nullptr);
  if (Inventory* board = inventory.get()) board->NewSlot(slots_amount);
  if (StartLine* line = startLine.get()) line->NewLine(lines_amount);
  // Set even when the board or the start line was not found, so that the following stages are not
  // left waiting.
  init_linesslots = true;
  engine::Log("InitLinesSlots() end");
}

engine::Routine AnimatedInit::CreateBoxes() {
  co_await After(kBoxesAt, &init_linesslots);
  // The 9 slots unlocked plus the 3 of a new game make 12 boxes, exactly the length of
  // kDemonstrationMotos. A larger slots_amount would index past that array, and OpenBoxes()
  // repeats the same count.
  for (int i = 0; i < slots_amount + 3; ++i) {
    if (Inventory* board = inventory.get())
      board->Allocate(kDemonstrationMotos[static_cast<std::size_t>(i)], "Box5", "", 0, false, false);
    co_await engine::WaitRealtime(0.3);
  }
  created_boxes = true;
  engine::Log("CreateBoxes() end");
  SendEvent("AnimatedInitCreateBoxes");
}

engine::Routine AnimatedInit::OpenBoxes() {
  co_await After(kOpeningAt, &created_boxes);
  for (int i = 0; i < slots_amount + 3; ++i) {
    // Opened as a tap would open it, landed or not.
    if (engine::GameObject* box = engine::GameObject::Find("Box5(Clone)")) {
      if (auto* managed = box->GetComponent<ManagementBox>()) managed->OpenBoxMoto();
      engine::Destroy(box);
    }
    co_await engine::WaitRealtime(0.5);
  }
  opened_boxes = true;
  engine::Log("OpenBoxes() end");
  SendEvent("AnimatedInitOpenBoxes");
}

// ---- merges and runs ------------------------------------------------------------------------------

engine::Routine AnimatedInit::Merging() {
  co_await After(kMergingAt, &opened_boxes);
  GameState* game = RunningGame();
  std::vector<SlotPosition>& slots = Inventory::slots_pos();
  // One pass: each moto meets the first later twin nobody has taken yet.
  for (std::size_t i = 0; game && i + 1 < slots.size(); ++i) {
    // Slot entries count from 0 and slot numbers from 1, so entry j is slot j + 1 in the call
    // below. An id of 0 marks an empty slot and is dropped by the check that follows.
    const int id = SlotMotoId(slots[i]);
    ManagementMoto* moto = MotoOf(Inventory::motos().Get(id));
    if (slots[i].at("active") != 1 || id == 0 || Blocked(id) || !moto) continue;
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      const int other_id = SlotMotoId(slots[j]);
      ManagementMoto* other = MotoOf(Inventory::motos().Get(other_id));
      if (slots[j].at("active") != 1 || other_id == 0 || Blocked(other_id) || !other) continue;
      // Twins share a model name. With the boxes in slots 1 to 12 in order, slots 2 and 5
      // (Moto28), 4 and 9 (Moto35), 6 and 7 (Moto37), and 11 and 12 (Moto34) pair up, leaving four
      // single motos for the runs.
      if (other->real_name != moto->real_name) continue;
      // Both ids are blocked before the glide starts, since the glide lasts many frames and
      // neither this pass nor RunningMotos() may pick these motos meanwhile.
      block_motoId.push_back(id);
      block_motoId.push_back(other_id);
      StartCoroutine(GlideToMerge(moto->gameObject(), static_cast<int>(j) + 1, other->gameObject(),
                                  IndexOfModel(*game, moto->real_name)));
      break;
    }
  }
  // The glides and merges go on by themselves.
  merging_motos = true;
  engine::Log("Merging() end");
  SendEvent("AnimatedInitMergingMotos");
}

engine::Routine AnimatedInit::GlideToMerge(engine::Ref<engine::GameObject> moto, int slot,
                                           engine::Ref<engine::GameObject> target, int moto_index) {
  // The destination is read once, before the first step. The references are tested again after the
  // glide because either moto may have gone in the meantime; then no merge takes place.
  const engine::Vec3 centre = SlotCentre(Inventory::SlotPos(slot));
  while (moto && !StepToward(*moto, centre, kMergeGlideSpeed)) co_await engine::NextFrame();
  if (!moto || !target) co_return;
  // The merge runs as a routine of the moto's own DragDrop, not of this component.
  if (auto* drag = moto->GetComponent<DragDrop>()) drag->StartCoroutine(drag->MergeMotos(slot, moto, target, moto_index));
}

engine::Routine AnimatedInit::RunningMotos() {
  co_await After(kRunningAt, &merging_motos);
  co_await engine::WaitRealtime(2);
  // Each round sends at most one moto. A round that finds none free waits half a second and looks
  // again, so motos that reach the board later can still run; the stage ends only when Check()
  // returns false or the start line is gone.
  while (true) {
    StartLine* line = startLine.get();
    if (!line || !line->Check()) break;
    // The first moto nobody has taken yet (the last slot is never looked at).
    std::vector<SlotPosition>& slots = Inventory::slots_pos();
    for (std::size_t k = 0; k + 1 < slots.size(); ++k) {
      const int id = SlotMotoId(slots[k]);
      engine::GameObject* moto = Inventory::motos().Get(id);
      if (slots[k].at("active") != 1 || id == 0 || Blocked(id) || !moto) continue;
      block_motoId.push_back(id);
      StartCoroutine(GlideToRun(moto));
      break;
    }
    co_await engine::WaitRealtime(0.5);
  }
  running_motos = true;
  engine::Log("RunningMotos() end");
  SendEvent("AnimatedInitRunningMotos");
}

engine::Routine AnimatedInit::GlideToRun(engine::Ref<engine::GameObject> moto) {
  engine::GameObject* line_object = startLine ? startLine->gameObject() : nullptr;
  if (!line_object) co_return;
  const engine::Vec3 to = line_object->position();
  while (moto && !StepToward(*moto, to, kRunGlideSpeed)) co_await engine::NextFrame();
  ManagementMoto* managed = MotoOf(moto.get());
  auto* drag = moto ? moto->GetComponent<DragDrop>() : nullptr;
  if (!managed || !drag) co_return;
  // A run exactly as a drop on the start line starts it.
  drag->RunMotos(engine::Instantiate(moto.get()), startLine.get());
  const int k = managed->slot_occupied;
  // The range check keeps a moto without a valid slot number from indexing the slot table; it then
  // stays where the glide ended.
  if (k >= 1 && k <= BoardTables::max_slots) moto->SetPosition(SlotCentre(Inventory::SlotPos(k)));
}

// ---- insects, turbo, snow -------------------------------------------------------------------------

engine::Routine AnimatedInit::CreateInsects() {
  co_await After(kInsectsAt, &running_motos);
  co_await engine::WaitRealtime(2);
  if (GameState* game = RunningGame()) {
    game->timers.insect_reward = true;
    Hooks().events().StartInsects(*game, kInsect);
  }
  co_await engine::WaitRealtime(5);
  const std::string clone = std::string(kInsect) + "(Clone)";
  // The wave is smashed one insect after another.
  while (GameState* game = RunningGame()) {
    // Fetched again each round, so no reference into the game state is held across the wait at the
    // end of the loop.
    std::vector<int>& insects = game->timers.insects;
    if (insects.empty()) break;
    engine::GameObject* minion = nullptr;
    for (engine::GameObject* insect : engine::GameObject::FindAll(clone))
      if (!insect->destroyPending() && std::find(insects.begin(), insects.end(), insect->GetInstanceID()) != insects.end()) {
        minion = insect;
        break;
      }
    if (!minion) {
      insects.clear();  // none of the wave is left to smash
      break;
    }
    game->timers.insect_killed = true;
    ShowParticle("Particle_Insects_Death_Small", minion, 0, 0, 0, "", 0, 0);
    std::erase(insects, minion->GetInstanceID());
    engine::Destroy(minion);
    co_await engine::WaitRealtime(0.2);
  }
  // Then the big one, which leaves a turbo pickup for a moment.
  co_await engine::WaitRealtime(1.6);
  engine::Ref<engine::GameObject> boss = engine::GameObject::Find(clone);
  engine::Ref<engine::GameObject> pickup;
  if (boss) {
    if (GameState* game = RunningGame()) game->timers.insect_killed = true;
    ShowParticle("Particle_Insects_Death_Big", boss.get(), 0, 0, 0, "", 0, 0);
    // The pickup takes its position from the insect, so it has to be created before the insect is
    // destroyed. Both references are tested again after the waits, since either object may be gone
    // by then.
    pickup = engine::Instantiate("Icons/Turbo2Up", boss->position());
  }
  co_await engine::NextFrame();
  if (boss) engine::Destroy(boss.get());
  co_await engine::WaitRealtime(1.5);
  if (pickup) engine::Destroy(pickup.get());
  create_insects = true;
  engine::Log("CreateInsects() end");
  SendEvent("AnimatedInitCreateInsects");
}

engine::Routine AnimatedInit::ApplyingTurbo() {
  co_await After(kTurboAt, &create_insects);
  if (GameState* game = RunningGame()) {
    // Turbo as the turbo button applies it: double speed and the flames on every running copy.
    game->economy.turbo_factor = 2;
    for (const auto& [id, board_moto] : Inventory::motos().entries()) {
      ManagementMoto* moto = MotoOf(board_moto.get());
      if (!moto || !moto->running) continue;
      if (engine::GameObject* flames = ChildOf(moto->moto_running.get(), 0)) {
        flames->SetActive(true);
        if (auto* effect = flames->GetComponent<engine::ParticleSystem>()) effect->Play();
      }
      if (auto* animator = board_moto->GetComponent<engine::Animator>()) animator->speed = 4;
    }
  }
  // The overlay's show and its music, instead of the game music (or muted with the music off).
  animated_init = engine::GameObject::FindIncludingInactive("Animated_Init");
  if (engine::GameObject* overlay = animated_init.get()) {
    overlay->SetActive(true);
    const bool music_on = AppStatics().settings_music == 1;
    if (engine::AudioSource* game_music = SoundOf(engine::GameObject::Find("music")); game_music && music_on)
      game_music->set_mute(true);
    if (engine::AudioSource* intro_music = SoundOf(ChildOf(overlay, 1))) {
      // The introduction's music is started even with the music setting off, only muted. The game
      // music is muted just when the setting is on, and CreateMeteorology() reads the setting
      // again before unmuting it.
      intro_music->set_mute(!music_on);
      intro_music->Play();
    }
  }
  co_await engine::WaitRealtime(5);
  applying_turbo = true;
  engine::Log("ApplyingTurbo() end");
  SendEvent("AnimatedInitApplyingTurbo");
}

engine::Routine AnimatedInit::CreateMeteorology() {
  co_await After(kSnowAt, &applying_turbo);
  if (GameState* game = RunningGame()) {
    game->timers.meteorology_name = "Snow";
    Hooks().events().StartMeteorology(*game);
  }
  engine::GameObject* show = ChildOf(animated_init.get(), 1);
  if (show) {
    // Only the animator and the sound are switched off. The object itself must stay active because
    // the caption shown below is its child and would remain hidden under an inactive parent.
    if (auto* animator = show->GetComponent<engine::Animator>()) animator->set_enabled(false);
    if (engine::AudioSource* intro_music = SoundOf(show)) intro_music->set_enabled(false);
  }
  if (AppStatics().settings_music == 1)
    if (engine::AudioSource* game_music = SoundOf(engine::GameObject::Find("music"))) game_music->set_mute(false);
  co_await engine::WaitRealtime(1.5);
  if (engine::GameObject* caption = ChildOf(ChildOf(animated_init.get(), 1), 0)) {
    caption->SetActive(true);
    PlayEffectSound(SoundOf(caption));
  }
  co_await engine::WaitRealtime(3);
  if (GameState* game = RunningGame()) Hooks().events().StopMeteorology(*game);
  create_meteorology = true;
  engine::Log("CreateMeteorology() end");
  SendEvent("AnimatedInitCreateMeteorology");
}

// ---- the ending -----------------------------------------------------------------------------------

void AnimatedInit::ClearDemonstrationBoard(GameState& game) {
  BoardTables& t = game.board;
  // Every moto and its copy.
  for (const auto& [id, board_moto] : Inventory::motos().entries()) {
    ManagementMoto* moto = MotoOf(board_moto.get());
    if (!moto) continue;
    if (engine::GameObject* copy = moto->moto_running.get()) engine::Destroy(copy);
    const int k = moto->slot_occupied;
    if (k >= 1 && k <= BoardTables::max_slots) {
      ClearSlotRun(t, k);
      SetSlotMoto(t, k, "");
      // Zero is what the slot loops above read as empty; a leftover id would point to a moto that
      // no longer exists.
      Inventory::SlotPos(k)["moto_id"] = 0;
    }
    engine::Destroy(board_moto.get());
    if (StartLine* line = startLine.get()) line->Take();
  }
  // Cleared only after the loop, which is still walking through these entries while it destroys
  // the motos.
  Inventory::motos().clear();

  // The slots it unlocked, from slot 15 down.
  int slots_left = slots_amount;
  for (int k = BoardTables::max_slots; k >= 1 && slots_left > 0; --k) {
    SlotPosition& sp = Inventory::SlotPos(k);
    // Locked slots are passed over without being counted. With slots 1 to 12 open, 15 to 13 are
    // skipped, 12 down to 4 are locked, and slots_left reaches 0 with 1 to 3 still open.
    if (sp.at("active") != 1) continue;
    sp["active"] = 0;
    SetSlotStatus(t, k, 0);
    if (engine::GameObject* slot = engine::GameObject::Find(Inventory::slot_name() + "_" + FormatInt(k)))
      engine::Destroy(slot);
    --slots_left;
  }
  // The lines it unlocked, from line 10 down.
  int lines_left = lines_amount;
  for (int n = BoardTables::max_lines; n >= 1 && lines_left > 0; --n) {
    engine::GameObject* arrow = engine::GameObject::Find("start_line_" + FormatInt(n));
    // An arrow that is not found does not use up the count either. With eight lines open, 10 and 9
    // are skipped, 8 down to 4 are locked, and total_arrows falls by 5.
    if (!arrow) continue;
    arrow->SetActive(false);
    if (StartLine* line = startLine.get()) line->total_arrows -= 1;
    SetLineStatus(t, n, 0);
    --lines_left;
  }
  // Called after the loop so that the text is built from the final arrow count.
  if (StartLine* line = startLine.get()) line->UpdateText();

  // The snow: its items and its falling effect.
  if (engine::GameObject* places = engine::GameObject::Find("meteorology"))
    for (std::size_t i = 0; i < places->childCount(); ++i) places->GetChild(i)->SetActive(false);
  for (engine::GameObject* snow : engine::GameObject::FindAll("Particle_Meteorology_Snow(Clone)")) engine::Destroy(snow);
  game.timers.meteorology_name.clear();
}

engine::Routine AnimatedInit::StopAnimatedInit() {
  co_await After(kEndingAt, &create_meteorology);
  ManagementAppStatics& statics = AppStatics();

  // 1. The closing screen over everything (its sounds muted first when sounds are off).
  canvas_ui_pinned_ = engine::GameObject::Find("Canvas_UI_PINNED");
  if (engine::GameObject* pinned = canvas_ui_pinned_.get()) pinned->SetActive(false);
  engine::Ref<engine::GameObject> closing = ChildOf(animated_init.get(), 0);
  if (statics.settings_sounds == 0)
    for (std::size_t i = 0; i < 2; ++i)
      if (engine::AudioSource* sound = SoundOf(ChildOf(closing.get(), i))) sound->set_mute(true);
  if (closing) closing->SetActive(true);

  // 2.-5. Behind it the board becomes a new game's again.
  if (GameState* game = RunningGame()) {
    game->economy.turbo_factor = 1;
    ClearDemonstrationBoard(*game);
  }

  // 6. The closing screen's second moment.
  co_await engine::WaitRealtime(4);
  if (engine::GameObject* first = ChildOf(closing.get(), 0)) first->SetActive(false);
  if (engine::GameObject* second = ChildOf(closing.get(), 1)) second->SetActive(true);
  if (engine::GameObject* show = ChildOf(animated_init.get(), 1)) show->SetActive(false);

  // 7. A new game's money, level and screws.
  statics.StartNewGame();
  if (Inventory* board = inventory.get()) board->money_letters = AddTable();  // no lap of the show is paid later
  DisplayMoney();
  DisplayMoneyPerSec();
  if (GameState* game = RunningGame()) {
    game->progress.level = 0;
    game->progress.level_progress = 0;  // the show's merges leave no progress behind either
    DisplayLevel(game->progress);
    // The loan is subtracted rather than the balance set to 0, so the result depends on what is
    // there: 5000 becomes 0, and 5020 becomes 20.
    game->economy.screws_save -= kShowScrews;
    DisplayScrews(game->economy, 0);
  }

  // 8. The overlay goes and the pinned interface comes back.
  co_await engine::WaitRealtime(2);
  if (engine::GameObject* overlay = animated_init.get()) {
    // Two levels above the overlay are switched off as well, which also hides anything else placed
    // under them.
    engine::GameObject* parent = overlay->parent();
    engine::GameObject* grandparent = parent ? parent->parent() : nullptr;
    overlay->SetActive(false);
    if (parent) parent->SetActive(false);
    if (grandparent) grandparent->SetActive(false);
  }
  if (engine::GameObject* pinned = canvas_ui_pinned_.get()) pinned->SetActive(true);
  // The counters were hidden when the money, level and screws went back: they show them now.
  DisplayMoney();
  DisplayMoneyPerSec();
  if (GameState* game = RunningGame()) {
    DisplayLevel(game->progress);
    DisplayScrews(game->economy, 0);
  }

  // 9. The guide begins with the merge lesson's two boxes.
  if (GameState* game = RunningGame()) {
    // Saving is held back while this flag is 0, so the board, money, level and screws must all be
    // reset before this line. Setting it earlier could let the show's values into a save.
    game->guide_flags.Set("GuideWelcome", 1);
    for (int i = 0; i < 2; ++i) Hooks().board().Allocate("Moto1", "Box5", "", 0, false, false);
  }
  // 10.
  if (!engine::Runtime::Current().device().network_reachable)
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Connection")) panel->SetActive(true);

  // 11.
  engine::Destroy(this);
  engine::Log("StopAnimatedInit() end");
  SendEvent("AnimatedInitStopAnimatedInit");
}

}  // namespace game
