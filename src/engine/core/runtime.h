// One game process: everything that the game's "statics" and the engine's singletons would be.
// A test, or a simulated relaunch of the app, makes a fresh Runtime and so gets fresh statics.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The process the main thread is running now. Made on first use when none was installed.
  static Runtime& Current();
  /// Makes `runtime` current (nullptr: none) and returns the one it replaces.
  static Runtime* MakeCurrent(Runtime* runtime);

  Logger& log() { return log_; }

  /// Per-process state of the game's own statics, one object of each type, made on first use.
  template <class T>
  T& Statics() {
    auto& slot = statics_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

 private:
  Logger log_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;
};

}  // namespace engine
