// Scenes: named sets of root objects, built by registered builder functions, loaded (also
// asynchronously with progress) in place of the current scene. Persistent objects survive.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
 public:
  enum class Kind { Regular, Persistent, Templates };
  Scene(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}
  ~Scene();
  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

 private:
  friend class GameObject;
  friend class Runtime;
  friend class SceneManager;
  friend void DontDestroyOnLoad(GameObject* object);
  std::string name_;
  Kind kind_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

/// The progress of LoadSceneAsync. `progress` climbs to 0.9 while the scene loads and becomes 1
/// when the new scene is in place (`isDone`). With `allowSceneActivation` false the load holds at 0.9.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;

  /// Makes a scene loadable by name; the builder creates its objects with GameObject::Create.
  void Register(std::string name, Builder builder);
  bool IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }

  /// Replaces the current scene at the end of this frame.
  void LoadScene(const std::string& name);
  /// Starts loading; the new scene replaces the current one a few frames later.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  /// The current regular scene (nullptr before the first load).
  Scene* activeScene() const { return active_.get(); }
  const std::string& activeSceneName() const;

  /// Called after a scene has been built and its objects awoken.
  void AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
    loaded_listeners_.push_back(std::move(listener));
  }

 private:
  friend class Runtime;
  struct Pending {
    std::string name;
    std::shared_ptr<AsyncOperation> operation;
    int frames_loading = 0;
  };
  std::map<std::string, Builder> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", Scene::Kind::Persistent);
  std::unique_ptr<Scene> templates_ = std::make_unique<Scene>("Templates", Scene::Kind::Templates);
  std::vector<Pending> pending_;
  std::vector<std::function<void(const std::string&)>> loaded_listeners_;
  Scene* building_ = nullptr;  // scene whose builder is running
};

}  // namespace engine
