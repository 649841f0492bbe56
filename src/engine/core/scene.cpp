#include "engine/core/scene.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

Scene::~Scene() {
  // Last created first, so that children of late objects go before what they may refer to.
  while (!roots_.empty()) roots_.pop_back();
}

void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

const std::string& SceneManager::activeSceneName() const {
  static const std::string none;
  return active_ ? active_->name() : none;
}

void SceneManager::LoadScene(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({name, op, 1 << 20});  // no loading frames: replaced at the end of this frame
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({name, op, 0});
  return op;
}

}  // namespace engine
