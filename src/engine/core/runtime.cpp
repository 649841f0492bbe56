/*
 * Drives one game process: RunFrame advances the clocks, then runs input, scripts, routines,
 * systems, destroys and scene loads in a fixed order. Components enter through RegisterComponent,
 * and Activate wakes them and queues their Start. Queues hold handles, which are looked up again
 * when used, while the component and update lists hold raw pointers. Those pointers stay valid
 * because RequestDestroy only marks and queues; the freeing happens in FlushDestroys or a scene
 * change, after the update loops are done.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics2d.h"
#include "engine/render/frame_builder.h"

namespace engine {

namespace {
std::unique_ptr<Runtime> g_fallback;

/// Runs one lifecycle call; an exception ends only that call, with a log line naming the script.
template <class F>
void Guarded(Component* c, const char* what, F&& call) {
  // The handlers read `c` after the call has failed, so the call must not free its own component;
  // queued destruction keeps to that.
  try {
    call();
  } catch (const std::exception& e) {
    Log(std::string(what) + " of " + c->TypeName() + " on " + c->objectName() + " failed: " + e.what());
  } catch (...) {
    Log(std::string(what) + " of " + c->TypeName() + " on " + c->objectName() + " failed");
  }
}
}  // namespace

// A new process becomes the current one.
Runtime::Runtime() {
  static std::atomic<std::uint64_t> serials{0};
  // The first serial is 1, so the 0 in an unused Statics cache matches no process.
  serial_ = ++serials;
  // Comes before the modules install: a call to Current() from there finds this process. While the
  // fallback is being built, g_fallback is still empty, and such a call would otherwise start
  // building another.
  MakeCurrent(this);
  InstallRenderModule(*this);  // particles and animation first, then gravity
  AddSystem(FramePhase::Systems, [](Runtime& rt) { Physics2D::Step(rt, static_cast<float>(rt.time().deltaTime)); });
  InstallUiModule(*this);
}

Runtime::~Runtime() {
  MakeCurrent(this);  // the objects' own teardown may look at their process
  scheduler_.Clear();
  // The scenes are emptied here, while the other members still exist, because teardown may use
  // them.
  scenes_.active_.reset();
  scenes_.persistent_.reset();
  scenes_.templates_.reset();
  MakeCurrent(nullptr);
}

Runtime& Runtime::CurrentOrFallback() {
  if (current_) return *current_;
  if (!g_fallback) g_fallback = std::make_unique<Runtime>();
  MakeCurrent(g_fallback.get());
  return *g_fallback;
}

Runtime* Runtime::MakeCurrent(Runtime* runtime) {
  Runtime* old = current_;
  current_ = runtime;
  // Changes together with current_, since LookupObject reads this pointer without going through
  // Runtime.
  detail::current_registry = runtime ? &runtime->objects_ : nullptr;
  return old;
}

// ---- lifecycle -------------------------------------------------------------------------------

Runtime::ConstructionScope::~ConstructionScope() {
  // Scopes nest and only the outermost one wakes components: a template built during a copy takes
  // the depth to 2, and its end returns here at 1.
  if (--runtime.construction_depth_ > 0) return;
  // Everything built inside the scope now wakes up, in creation order.
  while (!runtime.pending_activation_.empty()) {
    std::vector<Handle> batch;
    // Awake may build more objects, and the end of their scope drains this same list from inside
    // the loop. Swapping the batch out keeps the vector being walked unchanged.
    batch.swap(runtime.pending_activation_);
    for (Handle h : batch)
      if (auto* c = static_cast<Component*>(runtime.objects_.Get(h))) runtime.Activate(c);
  }
}

void Runtime::RegisterComponent(Component* component) {
  component->registry_slot_ = static_cast<std::uint32_t>(components_.size());
  components_.push_back(component);
  // Must precede the two tests below, so that a component of a class already known to lack a call
  // never enters that list.
  ApplyClassLacks(component);
  if (!component->no_update_) updatables_.push_back(component);
  if (!component->no_late_update_) late_updatables_.push_back(component);
}

void Runtime::NoteClassLacks(const Component* c) {
  const std::uint32_t i = c->type_index_;
  // Grows to fit the class number: index 5 with a table of 3 makes it 6 long, the new entries
  // lacking nothing.
  if (i >= class_lacks_.size()) class_lacks_.resize(i + 1, 0);
  if (c->no_update_) class_lacks_[i] |= kLacksUpdate;
  if (c->no_late_update_) class_lacks_[i] |= kLacksLateUpdate;
}

void Runtime::ApplyClassLacks(Component* c) const {
  const std::uint32_t i = c->type_index_;
  if (i >= class_lacks_.size()) return;
  if (class_lacks_[i] & kLacksUpdate) c->no_update_ = true;
  if (class_lacks_[i] & kLacksLateUpdate) c->no_late_update_ = true;
}

void Runtime::Unregister(Component* c) {
  const std::uint32_t slot = c->registry_slot_;
  // A component that has no slot, or whose slot holds another one, is left alone, so a repeated
  // call does not count a hole twice.
  if (slot == Component::kNoSlot || slot >= components_.size() || components_[slot] != c) return;
  // The place is emptied rather than erased, because the other components' slots are indices into
  // this vector.
  components_[slot] = nullptr;
  c->registry_slot_ = Component::kNoSlot;
  ++component_holes_;
}

void Runtime::DropUnregisteredFromUpdateLists() {
  // Reads each listed component, so this has to run after Unregister and before the memory is
  // freed.
  auto gone = [](const Component* c) { return c->registry_slot_ == Component::kNoSlot; };
  std::erase_if(updatables_, gone);
  std::erase_if(late_updatables_, gone);
}

void Runtime::CompactComponents(bool always) {
  // With 10 places, 4 holes are left (8 < 10) and 5 are closed up, so single destroys don't each
  // pay for a full pass.
  if (component_holes_ == 0 || (!always && component_holes_ * 2 < components_.size())) return;
  std::size_t kept = 0;
  for (Component* c : components_) {
    if (!c) continue;
    // Slots must follow the move, or Unregister would no longer find the component at its place.
    c->registry_slot_ = static_cast<std::uint32_t>(kept);
    components_[kept++] = c;
  }
  components_.resize(kept);
  component_holes_ = 0;
}

void Runtime::RefreshUpdateLists() {
  updatables_.clear();
  late_updatables_.clear();
  for (Component* c : components_) {
    if (!c) continue;
    ApplyClassLacks(c);
    if (!c->no_update_) updatables_.push_back(c);
    if (!c->no_late_update_) late_updatables_.push_back(c);
  }
}

void Runtime::Activate(Component* c) {
  // Queued by handle until the outermost scope ends; Activate then runs again at depth 0.
  if (construction_depth_ > 0) {
    pending_activation_.push_back(c->handle());
    return;
  }
  GameObject* go = c->game_object_;
  if (!go || !go->activeInHierarchy() || c->destroy_pending_) return;
  if (!c->awoken_) {
    // Set before the call, so an Awake that leads back to Activate is not run twice.
    c->awoken_ = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
  }
  // Tested afresh because Awake may have disabled the component, hidden its object or asked for
  // its destruction.
  if (c->enabled_ && !c->enable_called_ && go->activeInHierarchy() && !c->destroy_pending_) {
    // Pairs the calls: Deactivate sends OnDisable only while this is set, and clears it.
    c->enable_called_ = true;
    go->NoteTreeChange();
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    // Switching a component off and on before its Start queues it twice; RunStarts skips the
    // second entry by started_.
    if (!c->started_) pending_start_.push_back(c->handle());
  }
}

void Runtime::Deactivate(Component* c) {
  if (!c->enable_called_) return;
  c->enable_called_ = false;
  if (c->game_object_) c->game_object_->NoteTreeChange();
  else SceneChanges::Note();
  Guarded(c, "OnDisable", [&] { c->OnDisable(); });
}

void Runtime::RunStarts() {
  // A Start may enable further components; they start in this same phase.
  for (std::size_t i = 0; i < pending_start_.size(); ++i) {
    auto* c = static_cast<Component*>(objects_.Get(pending_start_[i]));
    // A component disabled by now loses its entry, but since it has not started, enabling it again
    // queues it anew.
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guarded(c, "Start", [&] { c->Start(); });
  }
  pending_start_.clear();
}

// ---- destroy ---------------------------------------------------------------------------------

void Runtime::RequestDestroy(Object* object, double delay) {
  if (delay > 0) {
    // Kept as a handle because the object may be gone by then. The due time is on the scaled
    // clock, so it stretches with timeScale.
    delayed_destroys_.push_back({object->handle(), time_.time + delay});
    return;
  }
  SceneChanges::Note();  // what is marked for destruction stops counting as active
  if (auto* go = dynamic_cast<GameObject*>(object)) go->NoteTreeChange();
  else if (auto* c = dynamic_cast<Component*>(object); c && c->game_object_) c->game_object_->NoteTreeChange();
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->isTemplate()) {
      Log("Destroy: a resource template cannot be destroyed (" + go->name() + ")");
      return;
    }
    if (go->destroy_pending_) return;
    // The whole tree is marked now: its scripts get no further calls this frame.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->destroy_pending_ = true;
      for (auto& c : g->components_) c->destroy_pending_ = true;
      for (auto& child : g->children_) stack.push_back(child.get());
    }
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->destroy_pending_) return;
    c->destroy_pending_ = true;
  }
  // Only the object asked for is queued, not its tree; DestroyNow collects the descendants itself.
  destroy_queue_.push_back(object->handle());
}

void Runtime::DestroyComponentNow(Component* c) {
  // Calls run in the order OnDisable, routines stopped, OnDestroy, all before the component leaves
  // the lists.
  Deactivate(c);
  scheduler_.StopAllOf(c->handle());
  if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  Unregister(c);
  DropUnregisteredFromUpdateLists();
  GameObject* go = c->game_object_;
  auto& list = go->components_;
  auto own = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  // Erasing the owning pointer frees the component, so `c` must not be used after this.
  if (own != list.end()) list.erase(own);
  go->NoteTreeChange();
}

void Runtime::DestroyNow(GameObject* go) {
  // Depth first: every component of the tree is disabled, loses its routines and hears OnDestroy
  // while the whole tree still exists; then the tree is freed.
  std::vector<GameObject*> order;
  // For a root with children A and B the order is root, B, A: parents precede their children, and
  // the last child comes first.
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    for (auto& child : g->children_) stack.push_back(child.get());
  }
  for (GameObject* g : order) {
    // Read before the flag is cleared, so OnDisable already sees its own object as inactive.
    bool was_active = g->active_in_hierarchy_;
    g->active_in_hierarchy_ = false;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      c->destroy_pending_ = true;
      if (was_active) Deactivate(c);
      scheduler_.StopAllOf(c->handle());
    }
  }
  for (GameObject* g : order)
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
  // A separate pass after the last OnDestroy, while the component pointers can still be read.
  for (GameObject* g : order)
    for (auto& c : g->components_) Unregister(c.get());
  DropUnregisteredFromUpdateLists();
  // Takes ownership away from whatever held the object; the reset then frees it with its
  // components and children.
  std::unique_ptr<GameObject> owned = go->Detach();
  owned.reset();
}

void Runtime::FlushDestroys() {
  if (!delayed_destroys_.empty()) {
    std::vector<DelayedDestroy> keep;
    std::vector<DelayedDestroy> due;
    // A float 0.1 widens to about 0.1000000015, so without the tolerance it would miss the frame
    // at 0.1 and wait for the next.
    for (auto& d : delayed_destroys_) (d.due <= time_.time + 1e-5 ? due : keep).push_back(d);  // float delays
    delayed_destroys_.swap(keep);
    for (auto& d : due)
      if (Object* o = objects_.Get(d.handle)) RequestDestroy(o, 0);
  }
  bool removed = false;
  // Repeats because OnDisable and OnDestroy may request more destroys, which are then handled in
  // this same flush.
  while (!destroy_queue_.empty()) {
    std::vector<Handle> batch;
    batch.swap(destroy_queue_);
    for (Handle h : batch) {
      Object* o = objects_.Get(h);
      // An earlier entry may have freed this object along with its tree.
      if (!o) continue;
      removed = true;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else
        DestroyComponentNow(static_cast<Component*>(o));
    }
  }
  if (removed) CompactComponents();
}

// ---- scenes ----------------------------------------------------------------------------------

Scene* Runtime::SceneForNewObjects() {
  // Objects made by a scene's builder go to that scene; otherwise the active one takes them,
  // created here if there is none.
  if (scenes_.building_) return scenes_.building_;
  if (!scenes_.active_) scenes_.active_ = std::make_unique<Scene>("Untitled", Scene::Kind::Regular);
  return scenes_.active_.get();
}

std::vector<Scene*> Runtime::SearchScenes() {
  std::vector<Scene*> out;
  if (scenes_.active_) out.push_back(scenes_.active_.get());
  // During a load the scene being built is also the active one and must not be listed twice.
  if (scenes_.building_ && scenes_.building_ != scenes_.active_.get()) out.push_back(scenes_.building_);
  out.push_back(scenes_.persistent_.get());
  return out;
}

void Runtime::LoadNow(const std::string& name) {
  auto builder = scenes_.builders_.find(name);
  if (builder == scenes_.builders_.end()) {
    Log("scene not found: " + name);
    return;
  }
  if (scenes_.active_) {
    auto& roots = scenes_.active_->roots_;
    while (!roots.empty()) DestroyNow(roots.back().get());
    // Forced whatever the share of holes, so the new scene's components follow directly after the
    // survivors.
    CompactComponents(true);
  }
  scenes_.active_ = std::make_unique<Scene>(name, Scene::Kind::Regular);
  scenes_.building_ = scenes_.active_.get();
  SceneChanges::Note();
  {
    ConstructionScope scope(*this);
    builder->second();
    // Cleared inside the scope, so the Awake calls made as the scope ends no longer run in the
    // building state.
    scenes_.building_ = nullptr;
    SceneChanges::Note();
  }
  time_.levelLoadTime = time_.time;
  // Listeners hear of the scene after its components woke up but before their Start, which waits
  // for the next frame.
  for (auto& listener : scenes_.loaded_listeners_) listener(name);
}

void Runtime::ProcessSceneLoads() {
  // A load takes a few frames to reach 0.9, then replaces the scene when activation is allowed.
  constexpr int kLoadingFrames = 3;
  for (std::size_t i = 0; i < scenes_.pending_.size();) {
    auto& p = scenes_.pending_[i];
    if (p.frames_loading < kLoadingFrames) {
      ++p.frames_loading;
      // Three calls give 0.3, 0.6 and 0.9, and the fourth may load. LoadScene's large starting
      // count skips these steps.
      p.operation->progress = std::min(0.9f, 0.9f * static_cast<float>(p.frames_loading) / kLoadingFrames);
      ++i;
      continue;
    }
    p.operation->progress = 0.9f;
    if (!p.operation->allowSceneActivation) {
      // A load held back here does not block the ones queued behind it.
      ++i;
      continue;
    }
    // Moved out and erased before loading, because scripts woken by LoadNow may queue another load
    // and invalidate `p`.
    auto done = std::move(p);
    scenes_.pending_.erase(scenes_.pending_.begin() + static_cast<std::ptrdiff_t>(i));
    LoadNow(done.name);
    done.operation->progress = 1;
    done.operation->isDone = true;
    break;  // one scene change per frame
  }
}

// ---- frame -----------------------------------------------------------------------------------

int Runtime::AddSystem(FramePhase phase, std::function<void(Runtime&)> system) {
  systems_.push_back({next_system_id_, phase, std::move(system)});
  // Ids only count up, so the id of a removed system never matches a later one.
  return next_system_id_++;
}

void Runtime::RemoveSystem(int id) {
  systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [&](auto& s) { return s.id == id; }),
                 systems_.end());
}

void Runtime::RunFrame(double real_seconds) {
  MakeCurrent(this);
  in_frame_ = true;
  time_.frameCount += 1;
  time_.unscaledDeltaTime = real_seconds;
  // At a timeScale of 0.5 a frame of 1/60 second advances game time by 1/120, while the unscaled
  // clock gets the full amount.
  time_.deltaTime = real_seconds * time_.timeScale;
  time_.unscaledTime += real_seconds;
  time_.time += time_.deltaTime;
  scheduler_.SetClocks(time_.frameCount, time_.time, time_.unscaledTime);

  input_.Dispatch(*this);
  dispatcher_.Drain();
  // Follows input and the dispatcher, so components enabled by them can start and update in this
  // same frame.
  RunStarts();

  // Components made during Update start next frame. A component is destroyed only at the end
  // of the frame, so the lists hold no dangling entry here.
  // Component::isActiveAndEnabled, read in place (the lists hold hundreds of components).
  // Most listed components sit on hidden objects: the flag they fail on is tested first.
  auto running = [](const Component* c) {
    return c->enable_called_ && c->started_ && c->enabled_ && !c->destroy_pending_ && c->game_object_ &&
           c->game_object_->active_in_hierarchy_;
  };
  bool marked = false;
  // Fixed before the loop, since Update may create components that append to the list.
  std::size_t count = updatables_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updatables_[i];
    if (running(c) && !c->no_update_) {
      Guarded(c, "Update", [&] { c->Update(); });
      if (c->no_update_) {
        marked = true;
        NoteClassLacks(c);
      }
    }
  }
  scheduler_.RunWaiting(time_.frameCount, time_.time, time_.unscaledTime);
  // May include components made during Update; running() skips them because they have not started.
  count = late_updatables_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = late_updatables_[i];
    if (running(c) && !c->no_late_update_) {
      Guarded(c, "LateUpdate", [&] { c->LateUpdate(); });
      if (c->no_late_update_) {
        marked = true;
        NoteClassLacks(c);
      }
    }
  }
  // Waits until both loops are over, because it clears the lists they index.
  if (marked) RefreshUpdateLists();
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].phase == FramePhase::Systems) systems_[i].run(*this);
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].phase == FramePhase::Draw) systems_[i].run(*this);
  scheduler_.RunEndOfFrame(time_.frameCount);
  FlushDestroys();
  // Follows the flush, so destroys requested while the new scene wakes up are carried out at the
  // end of the next frame.
  ProcessSceneLoads();
  in_frame_ = false;
}

void Runtime::SendApplicationPause(bool paused) {
  MakeCurrent(this);
  paused_ = paused;
  // Components created by a handler land past this count and are not called. Destroys stay queued,
  // so no index shifts during the loop.
  std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled())
      Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Runtime::SendApplicationQuit() {
  MakeCurrent(this);
  std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled())
      Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

}  // namespace engine
