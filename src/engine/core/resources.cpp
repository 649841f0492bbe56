/*
 * Keeps template builders by path and builds a prototype in the template scene on its first
 * request; later requests return that same object.
 */
#include "engine/core/resources.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
  builders_[std::move(path)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view path) const { return builders_.find(path) != builders_.end(); }

std::vector<std::string> Resources::TemplatePaths() const {
  std::vector<std::string> out;
  out.reserve(builders_.size());
  for (const auto& [path, builder] : builders_) out.push_back(path);
  return out;
}

GameObject* Resources::LoadTemplate(std::string_view path) {
  if (auto it = prototypes_.find(path); it != prototypes_.end()) return it->second;
  auto b = builders_.find(path);
  if (b == builders_.end()) {
    Log("resource not found: " + std::string(path));
    return nullptr;
  }
  // Takes what follows the last slash: "Motos/Moto7" gives "Moto7", and a path without a slash is
  // used whole.
  std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  Runtime& rt = Runtime::Current();
  GameObject* root = GameObject::CreateIn(name, rt.templateScene(), nullptr);
  // Stored before the builder runs, so a builder that loads its own path gets this root instead of
  // recursing.
  prototypes_.emplace(std::string(path), root);
  b->second(*root);
  return root;
}

std::string Resources::PathOf(const GameObject* prototype) const {
  for (auto& [path, proto] : prototypes_)
    if (proto == prototype) return path;
  return {};
}

}  // namespace engine
