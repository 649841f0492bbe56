#include "ui/effects.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/level.h"
#include "core/number_text.h"
#include "core/sound_switch.h"
#include "core/state/game_state.h"
#include "engine/core/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui.h"
#include "ui/management_particle.h"

namespace game {

namespace {

engine::Vec3 WorldPointOfScreen(engine::Vec2 screen) {
  engine::Camera* camera = engine::Camera::main();
  engine::Vec3 w = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0})
                          : engine::Camera::ScreenToWorld({screen.x, screen.y, 0}, {0, 0}, 3.2f);
  return {w.x, w.y, 0};
}

engine::Vec2 ScreenPointOfWorld(engine::Vec3 world) {
  engine::Camera* camera = engine::Camera::main();
  return (camera ? camera->WorldToScreenPoint(world) : engine::Camera::WorldToScreen(world, {0, 0}, 3.2f)).xy();
}

/// The canvas an interface effect goes to when nothing in the interface tells where: the
/// panels' canvas, else the main screen's.
engine::GameObject* DefaultCanvas() {
  for (const char* name : {"Canvas", "Canvas_UI_PINNED"})
    if (engine::GameObject* g = engine::GameObject::Find(name)) return g;
  return nullptr;
}

/// Puts an object at a world position (a screen point in pixels for an interface object).
void MoveTo(engine::GameObject& object, engine::Vec3 position) {
  if (auto* rect = object.GetComponent<engine::RectTransform>(); rect && engine::IsUiElement(&object))
    rect->SetScreenPosition(position.xy());
  else
    object.SetPosition(position);
}

/// An instance of `prototype` at the reference: with the reference's parent and position. An
/// interface effect for a world object goes under a canvas at the object's screen point, a
/// world effect for an interface element to the world point under it. Without a reference the
/// instance keeps its template's place (an interface effect: the middle of the screen).
engine::GameObject* SpawnAt(engine::GameObject* prototype, engine::GameObject* reference) {
  if (!prototype) return nullptr;
  const bool ui_effect = IsInterfaceEffect(*prototype);
  if (!reference) {
    if (!ui_effect) return engine::Instantiate(prototype);
    engine::GameObject* canvas = DefaultCanvas();
    engine::GameObject* effect = engine::Instantiate(prototype, canvas);
    if (canvas)
      if (auto* rect = canvas->GetComponent<engine::RectTransform>()) MoveTo(*effect, {rect->ScreenCenter().x, rect->ScreenCenter().y, 0});
    return effect;
  }
  const bool ui_reference = engine::IsUiElement(reference);
  if (ui_effect == ui_reference) {
    engine::GameObject* effect = engine::Instantiate(prototype, reference->parent());
    MoveTo(*effect, reference->position());
    return effect;
  }
  if (ui_effect) {
    engine::GameObject* effect = engine::Instantiate(prototype, DefaultCanvas());
    engine::Vec2 screen = ScreenPointOfWorld(reference->position());
    MoveTo(*effect, {screen.x, screen.y, 0});
    return effect;
  }
  engine::GameObject* effect = engine::Instantiate(prototype);
  effect->SetPosition(WorldPointOfScreen(reference->position().xy()));
  return effect;
}

engine::AudioSource* SoundOf(engine::GameObject* effect) {
  return effect ? effect->GetComponentInChildren<engine::AudioSource>() : nullptr;
}

/// Effect sounds are heard only while sound effects are switched on.
void PlaySound(engine::GameObject* effect) {
  if (!SoundsOn()) return;
  if (engine::AudioSource* sound = SoundOf(effect)) sound->Play();
}

/// An object of that name is open (active) in the scene.
bool IsOpen(std::string_view name) { return engine::GameObject::Find(name) != nullptr; }

/// The effect templates of the current process's game scene.
struct ParticleEffectsStatics {
  engine::Ref<ParticleEffects> running;
};

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

}  // namespace

// ---- the dispatcher -----------------------------------------------------------------------------

ParticleEffects* ParticleEffects::Running() {
  ParticleEffects* effects = engine::Runtime::Current().Statics<ParticleEffectsStatics>().running.get();
  return effects && effects->gameObject()->activeInHierarchy() ? effects : nullptr;
}

void ParticleEffects::Awake() { engine::Runtime::Current().Statics<ParticleEffectsStatics>().running = this; }

engine::Routine ParticleEffects::ShowParticleLevel(int amount, float x, float y) {
  while (IsOpen("Panel_NewLevel") || IsOpen("Panel_NewMoto")) co_await engine::WaitRealtime(1);
  if (engine::GameObject* prototype = particle_level.get()) {
    engine::GameObject* effect = engine::Instantiate(prototype);
    if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) {
      ps->maxParticles = amount;
      ps->shape.position = {x, y, 0};
      // The stars lean towards the level counter from wherever on the board the merge was.
      const engine::Vec3 r = ps->shape.rotation;
      ps->shape.rotation = {r.x + 10 * x, r.y - 10 * y, 0};
      ps->collision.SetPlane(0, particle_level_collision.get());
    }
    if (auto* particle = effect->GetComponent<ManagementParticle>()) particle->amount = amount;
  }
  co_await engine::WaitRealtime(0.5);
  if (GameState* game = RunningGame()) AddLevel(game->progress, static_cast<float>(amount) / 10.f);
  co_await engine::NextFrame();
}

engine::GameObject* ShowParticle(std::string_view name, engine::GameObject* reference, int amount, int /*less_amount*/,
                                 float revenue_amount, std::string_view revenue_letter, float position_x,
                                 float position_y) {
  ParticleEffects* templates = ParticleEffects::Running();
  if (!templates) return nullptr;
  ParticleEffects& t = *templates;
  if (name == "Particle_Money_EndLine") {
    return t.particle_money_endline ? engine::Instantiate(t.particle_money_endline.get()) : nullptr;
  }
  if (name == "Popup_Text_Money") {
    if (!t.popup_text_money) return nullptr;
    engine::GameObject* popup = engine::Instantiate(t.popup_text_money.get());
    if (auto* text = popup->GetComponentInChildren<engine::TextMesh>(true))
      text->text = "+" + FormatFloat(revenue_amount) + " " + std::string(revenue_letter);
    if (auto* follower = popup->GetComponent<ManagementParticle>()) follower->DisplayPopupText("playable", reference);
    return nullptr;
  }
  if (name == "Particle_Insects_Death_Big" || name == "Particle_Insects_Death_Small") {
    engine::GameObject* prototype =
        (name == "Particle_Insects_Death_Big" ? t.particle_insects_death_big : t.particle_insects_death_small).get();
    if (!prototype) return nullptr;
    engine::GameObject* effect = reference ? engine::Instantiate(prototype, reference->position()) : engine::Instantiate(prototype);
    PlaySound(effect);
    return nullptr;
  }
  if (IsOneOf(name, {"Particle_Screws_Circle", "Particle_Turbo_Circle", "Particle_Money_Circle", "Particle_Star_Circle",
                     "Particle_Moto_Merge", "Particle_Moto_Open_Box"})) {
    const engine::Ref<engine::GameObject>& prototype = name == "Particle_Screws_Circle"  ? t.particle_screws_circle
                                                       : name == "Particle_Turbo_Circle" ? t.particle_turbo_circle
                                                       : name == "Particle_Money_Circle" ? t.particle_money_circle
                                                       : name == "Particle_Star_Circle"  ? t.particle_star_circle
                                                       : name == "Particle_Moto_Merge"   ? t.particle_moto_merge
                                                                                         : t.particle_moto_open_box;
    PlaySound(SpawnAt(prototype.get(), reference));
    return nullptr;
  }
  if (name == "Particle_Level") {
    t.StartCoroutine(t.ShowParticleLevel(amount, position_x, position_y));
    return nullptr;
  }
  if (name == "Particle_Meteorology_Rain" || name == "Particle_Meteorology_Snow") {
    engine::GameObject* prototype =
        (name == "Particle_Meteorology_Rain" ? t.particle_meteorology_rain : t.particle_meteorology_snow).get();
    if (!prototype) return nullptr;
    engine::GameObject* effect = engine::Instantiate(prototype);
    // The weather's sound always runs, silently while sound effects are off, so that switching
    // them on during the event makes it heard at once.
    if (engine::AudioSource* sound = SoundOf(effect)) {
      sound->set_mute(!SoundsOn());
      sound->Play();
    }
    return effect;
  }
  if (name == "Particle_Money_Display") {
    if (!t.particle_money_display) return nullptr;
    engine::GameObject* effect = engine::Instantiate(t.particle_money_display.get());
    if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) ps->collision.SetPlane(0, t.particle_money_collision.get());
    return nullptr;
  }
  return nullptr;
}

// ---- interface effects --------------------------------------------------------------------------

bool IsInterfaceEffect(const engine::GameObject& effect) { return effect.GetComponent<UiParticles>() != nullptr; }

void UiParticles::LateUpdate() {
  auto* ps = gameObject()->GetComponent<engine::ParticleSystem>();
  std::vector<engine::Particle> particles;
  if (ps && engine::IsUiElement(gameObject())) particles = ps->GetParticles();
  float aspect = 1;
  if (ps && !ps->sprite.empty()) {
    engine::Vec2 s = engine::LookupSprite(ps->sprite).size;
    if (s.y > 0) aspect = s.x / s.y;
  }
  std::size_t used = 0;
  for (const engine::Particle& p : particles) {
    if (used == pictures_.size()) pictures_.emplace_back();
    engine::GameObject* picture = pictures_[used].get();
    if (!picture) {
      picture = engine::CreateUiObject("Particle", gameObject());
      auto* image = picture->AddComponent<engine::Image>();
      image->raycastTarget = false;
      pictures_[used] = picture;
    }
    ++used;
    picture->SetActive(true);
    auto* rect = picture->GetComponent<engine::RectTransform>();
    rect->SetSizeDelta({p.size * aspect, p.size});
    rect->SetScreenPosition(p.position.xy());
    picture->SetLocalRotation(p.rotation);
    auto* image = picture->GetComponent<engine::Image>();
    image->sprite = ps->sprite;
    image->color = p.color * ps->material.color;
  }
  for (std::size_t i = used; i < pictures_.size(); ++i)
    if (engine::GameObject* picture = pictures_[i].get(); picture && picture->activeSelf()) picture->SetActive(false);
}

void UiParticles::OnDisable() {
  for (auto& ref : pictures_)
    if (engine::GameObject* picture = ref.get()) picture->SetActive(false);
}

namespace {

template <class T>
void AppendBits(std::vector<std::uint32_t>& out, const T& value) {
  static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
  std::uint32_t words[sizeof(T) / sizeof(std::uint32_t)];
  std::memcpy(words, &value, sizeof(T));
  out.insert(out.end(), std::begin(words), std::end(words));
}

/// What AppendPlacement found of an object: its rectangle, and whether it is an interface
/// element (a rectangle under a canvas, engine::IsUiElement).
struct Placed {
  engine::RectTransform* rect = nullptr;
  bool on_interface = false;
};

/// Appends what places `g` on the screen: it and every object above it (which object, its local
/// transform, its rectangle and canvas settings), and the shape count of its tree. Each object
/// goes into `watched` too, with its rectangle, its canvas and where its local values start.
template <class Watched>
Placed AppendPlacement(std::vector<std::uint32_t>& out, engine::GameObject* g, std::vector<Watched>& watched) {
  Placed placed;
  if (g) placed.rect = g->GetComponent<engine::RectTransform>();
  bool under_canvas = false;
  const engine::GameObject* top = g;
  for (const engine::GameObject* at = g; at; at = at->parent()) {
    top = at;
    const auto* rt = at == g ? placed.rect : at->GetComponent<engine::RectTransform>();
    const auto* canvas = at->GetComponent<engine::Canvas>();
    AppendBits(out, reinterpret_cast<std::uintptr_t>(at));
    watched.push_back({at, rt, canvas, out.size(), at->localChanges()});
    AppendBits(out, at->localPosition());
    AppendBits(out, at->localScale());
    AppendBits(out, at->localRotation());
    out.push_back((rt ? 1u : 0u) | (canvas ? 2u : 0u));
    if (rt) AppendBits(out, rt->placement());
    if (canvas) {
      AppendBits(out, canvas->referenceResolution);
      under_canvas = true;
    }
  }
  if (top) AppendBits(out, top->treeChanges());
  placed.on_interface = placed.rect && under_canvas;
  return placed;
}

/// What a receiver's move depends on: the counter's line, its own line, the screen and, for a
/// world receiver, the main camera. Gives the counter's and the receiver's placing; `watched`
/// gets the objects of the lines, `camera` the camera and `camera_at` where its size starts.
template <class Watched>
std::pair<Placed, Placed> AppendFollowed(std::vector<std::uint32_t>& out, engine::GameObject* counter,
                                         engine::GameObject* self, std::vector<Watched>& watched,
                                         const engine::Camera*& camera, std::size_t& camera_at) {
  out.clear();
  watched.clear();
  camera = nullptr;
  const engine::Device& device = engine::Runtime::Current().device();
  AppendBits(out, device.screen_width);
  AppendBits(out, device.screen_height);
  AppendBits(out, engine::GameView());
  const Placed followed = AppendPlacement(out, counter, watched);
  const Placed own = AppendPlacement(out, self, watched);
  out.push_back(own.on_interface ? 1u : 0u);
  if (!own.on_interface) {
    camera = engine::Camera::main();
    AppendBits(out, reinterpret_cast<std::uintptr_t>(camera));
    if (camera) {
      camera_at = out.size();
      AppendBits(out, camera->orthographicSize);
      AppendPlacement(out, camera->gameObject(), watched);
    }
  }
  return {followed, own};
}

/// How many words an object's local position, scale and rotation take in a key.
constexpr std::size_t kLocalWords = (2 * sizeof(engine::Vec3) + sizeof(float)) / sizeof(std::uint32_t);

/// Whether `value` has the bits kept in `key` from word `at` on; `at` moves past them.
template <class T>
bool SameBits(const std::vector<std::uint32_t>& key, std::size_t& at, const T& value) {
  static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
  const bool same = std::memcmp(key.data() + at, &value, sizeof(T)) == 0;
  at += sizeof(T) / sizeof(std::uint32_t);
  return same;
}

}  // namespace

bool ScreenPointAnchor::Unchanged() const {
  if (seen_scene_changes_ != engine::SceneChanges::count() || seen_target_ != target) return false;
  const engine::Device& device = engine::Runtime::Current().device();
  std::size_t at = 0;
  if (!SameBits(seen_, at, device.screen_width) || !SameBits(seen_, at, device.screen_height) ||
      !SameBits(seen_, at, engine::GameView()))
    return false;
  for (const Watched& w : watched_) {
    // The same count of local changes: the same local values as were read.
    if (w.object->localChanges() != w.local_changes) return false;
    at = w.at + kLocalWords + 1;  // past the local values and which of a rectangle and a canvas it has
    if (w.rect && !SameBits(seen_, at, w.rect->placement())) return false;
    if (w.canvas && !SameBits(seen_, at, w.canvas->referenceResolution)) return false;
  }
  std::size_t camera_at = camera_at_;
  return !seen_camera_ || SameBits(seen_, camera_at, seen_camera_->orthographicSize);
}

bool ScreenPointAnchor::Follow() {
  // Nearly every frame nothing it follows has changed since a move that changed nothing.
  if (still_ && Unchanged()) return true;
  engine::GameObject* counter = engine::GameObject::Find(target);
  if (!counter) return false;
  engine::GameObject* self = gameObject();
  // The receivers stay where they are nearly every frame: the move is a function of what it
  // reads alone, so when the last one changed nothing and none of that has changed since, this
  // one would change nothing either.
  thread_local std::vector<std::uint32_t> now;
  thread_local std::vector<Watched> now_watched;
  const engine::Camera* now_camera = nullptr;
  std::size_t now_camera_at = 0;
  const auto [followed, own] = AppendFollowed(now, counter, self, now_watched, now_camera, now_camera_at);
  if (!followed.on_interface) return false;
  if (still_ && now == seen_) {
    // The same objects and values by other components: keep the ones found now.
    watched_.swap(now_watched);
    seen_camera_ = now_camera;
    camera_at_ = now_camera_at;
    RememberScene();
    return true;
  }
  const engine::Vec2 screen = followed.rect->ScreenCenter();
  if (own.on_interface)
    own.rect->SetScreenPosition(screen);
  else
    self->SetPosition(WorldPointOfScreen(screen));
  AppendFollowed(seen_, counter, self, watched_, seen_camera_, camera_at_);
  RememberScene();
  still_ = now == seen_;
  return true;
}

void ScreenPointAnchor::RememberScene() {
  seen_scene_changes_ = engine::SceneChanges::count();
  seen_target_ = target;
}

void DestroySceneObjectAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
  engine::Destroy(animator.gameObject(), state.length);
}

void PlayRewardFlight(engine::GameObject& flight, int amount) {
  auto* ps = flight.GetComponent<engine::ParticleSystem>();
  if (!ps) return;
  if (!ps->collision.GetPlane(0)) {
    const char* receiver = flight.name() == "Particle_Money" ? kPanelMoneyReceiver : kScrewsReceiver;
    if (engine::GameObject* plane = engine::GameObject::FindIncludingInactive(receiver)) ps->collision.SetPlane(0, plane);
  }
  ps->maxParticles = amount;
  if (auto* particle = flight.GetComponent<ManagementParticle>()) {
    particle->amount = amount;
    particle->less_amount = 1;
  }
  ps->Play();
}

}  // namespace game
