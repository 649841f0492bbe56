// One game process: the scenes and objects, the clocks, the routines, input, the device and
// every other piece of per-process state (the game's own "statics" included). A test, or a
// simulated relaunch of the app, makes a fresh Runtime and so gets fresh statics.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/analytics.h"
#include "engine/platform/device.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/platform/rng.h"
#include "engine/platform/wall_clock.h"

namespace engine {

class Component;
class GameObject;

/// Engine systems that run once a frame after LateUpdate (particles, animation, physics) or
/// draw; each module registers its own.
enum class FramePhase { Systems, Draw };

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The process the main thread is running now. Made on first use when none was installed.
  static Runtime& Current() { return current_ ? *current_ : CurrentOrFallback(); }
  /// Makes `runtime` current (nullptr: none) and returns the one it replaces.
  static Runtime* MakeCurrent(Runtime* runtime);

  Logger& log() { return log_; }
  ObjectRegistry& objects() { return objects_; }
  Time& time() { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& scenes() { return scenes_; }
  Resources& resources() { return resources_; }
  Input& input() { return input_; }
  Device& device() { return device_; }
  WallClock& clock() { return clock_; }
  /// UTC now on this process's wall clock.
  UtcTime Now() const { return clock_.Now(time_.unscaledTime); }
  Rng& rng() { return rng_; }
  Analytics& analytics() { return analytics_; }
  MainThreadDispatcher& dispatcher() { return dispatcher_; }

  /// Per-process state of the game's own statics, one object of each type, made on first use.
  template <class T>
  T& Statics() {
    // The last answer per thread, kept with the serial number of its process (a new process at
    // the same address has another), saves hashing the type on every call.
    struct Last {
      std::uint64_t serial = 0;
      T* object = nullptr;
    };
    thread_local Last last;
    if (last.serial == serial_) return *last.object;
    auto& slot = statics_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    last = {serial_, static_cast<T*>(slot.get())};
    return *last.object;
  }

  /// Runs one frame of `real_seconds` (headless: exactly 1/60):
  /// input → Start → Update → routines (frames, seconds, conditions) → LateUpdate → systems
  /// (particles, animation, physics) → draw → end-of-frame routines → destroys and scene loads.
  void RunFrame(double real_seconds);

  /// Registers a per-frame engine system; returns an id for RemoveSystem.
  int AddSystem(FramePhase phase, std::function<void(Runtime&)> system);
  void RemoveSystem(int id);

  /// Delivers the application's pause/resume or quit to every active script.
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();
  bool paused() const { return paused_; }

  // ---- used by GameObject / Component / Instantiate --------------------------------------------
  /// While building (a scene, a template, a copy) Awake and OnEnable wait for the whole tree.
  struct ConstructionScope {
    explicit ConstructionScope(Runtime& r) : runtime(r) { ++runtime.construction_depth_; }
    ~ConstructionScope();
    Runtime& runtime;
  };
  void RegisterComponent(Component* component);
  void Activate(Component* component);   // Awake (once) and OnEnable when due
  void Deactivate(Component* component);  // OnDisable when due
  void RequestDestroy(Object* object, double delay);
  void FlushDestroys();
  Scene* SceneForNewObjects();
  Scene* templateScene() { return scenes_.templates_.get(); }
  Scene* persistentScene() { return scenes_.persistent_.get(); }
  /// The loaded scenes in search order: the active scene, then the persistent objects.
  std::vector<Scene*> SearchScenes();

 private:
  static Runtime& CurrentOrFallback();
  /// Drops what the update lists hold of destroyed components and of those whose class has
  /// no Update (LateUpdate) of its own, keeping the creation order.
  void RefreshUpdateLists();
  void RunStarts();
  void ProcessSceneLoads();
  void LoadNow(const std::string& name);
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  /// Takes `c` out of the list of live components (its place is left empty until the list is
  /// next closed up).
  void Unregister(Component* c);
  /// Drops the update lists' entries of components no longer registered, keeping their order.
  void DropUnregisteredFromUpdateLists();
  /// Closes up the list of live components when at least half of it is empty places.
  void CompactComponents(bool always = false);

  Logger log_;
  ObjectRegistry objects_;  // declared before everything that holds objects
  Time time_;
  Scheduler scheduler_;
  Resources resources_;
  Input input_;
  Device device_;
  WallClock clock_ = WallClock::Simulated(FromParts(2026, 1, 1));
  Rng rng_;
  Analytics analytics_;
  MainThreadDispatcher dispatcher_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;
  std::uint64_t serial_;  // unique among the processes of this program run, never 0

  static inline Runtime* current_ = nullptr;
  // Every live component of the scenes, in creation order, with empty places (nullptr) where
  // components were destroyed since the list was last closed up.
  std::vector<Component*> components_;
  std::size_t component_holes_ = 0;
  // The components the Update (LateUpdate) phase calls, in creation order: every live one but
  // those known to have no Update (LateUpdate) of their own.
  std::vector<Component*> updatables_;
  std::vector<Component*> late_updatables_;
  // By class number: kLacksUpdate, kLacksLateUpdate once one component of the class showed it
  // (the default Update marks its component); every component of that class then leaves the
  // lists, also those on objects that have never been active.
  static constexpr std::uint8_t kLacksUpdate = 1, kLacksLateUpdate = 2;
  std::vector<std::uint8_t> class_lacks_;
  /// Remembers what `c`'s class lacks, from the marks the frame left on `c`.
  void NoteClassLacks(const Component* c);
  /// Puts the marks of `c`'s class on `c`.
  void ApplyClassLacks(Component* c) const;
  std::vector<Handle> pending_start_;      // enabled since the last Start phase
  std::vector<Handle> pending_activation_; // built inside a construction scope
  int construction_depth_ = 0;
  struct DelayedDestroy {
    Handle handle;
    double due;
  };
  std::vector<Handle> destroy_queue_;
  std::vector<DelayedDestroy> delayed_destroys_;
  struct System {
    int id;
    FramePhase phase;
    std::function<void(Runtime&)> run;
  };
  std::vector<System> systems_;
  int next_system_id_ = 1;
  bool paused_ = false;
  bool in_frame_ = false;

  SceneManager scenes_;  // last: its objects are destroyed first
};

/// Shorthands for the current process.
inline Time& GameTime() { return Runtime::Current().time(); }
inline Input& GameInput() { return Runtime::Current().input(); }

}  // namespace engine
