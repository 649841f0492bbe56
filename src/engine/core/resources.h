// Resources loaded by path ("Motos/Moto7", "Materials/Transparency", "Icons/PointerHand").
// Object templates are built once by their registered builder into an inactive prototype that
// Instantiate copies; other resources (sprites, materials, clips) are typed values found by
// path, made by a per-type loader on first use.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

class Resources {
 public:
  /// Builder of a template: fills `root` (already named after the last path segment).
  using TemplateBuilder = std::function<void(GameObject& root)>;

  void RegisterTemplate(std::string path, TemplateBuilder builder);
  bool HasTemplate(std::string_view path) const;
  /// Paths of every registered template, sorted.
  std::vector<std::string> TemplatePaths() const;
  /// The prototype at `path`, built on first use; nullptr when no template has that path.
  GameObject* LoadTemplate(std::string_view path);
  /// Resource path of a prototype returned by LoadTemplate ("" for other objects).
  std::string PathOf(const GameObject* prototype) const;

  template <class T>
  void SetLoader(std::function<std::shared_ptr<T>(const std::string& path)> loader) {
    loaders_[std::type_index(typeid(T))] = [loader](const std::string& p) -> std::shared_ptr<void> {
      return loader(p);
    };
  }
  template <class T>
  void Add(const std::string& path, std::shared_ptr<T> value) {
    assets_[std::type_index(typeid(T))][path] = std::move(value);
  }
  /// The resource of type T at `path`, or nullptr when there is none.
  template <class T>
  std::shared_ptr<T> Load(const std::string& path) {
    auto& table = assets_[std::type_index(typeid(T))];
    auto it = table.find(path);
    if (it != table.end()) return std::static_pointer_cast<T>(it->second);
    auto loader = loaders_.find(std::type_index(typeid(T)));
    if (loader == loaders_.end()) return nullptr;
    auto value = loader->second(path);
    if (value) table[path] = value;
    return std::static_pointer_cast<T>(value);
  }

 private:
  std::map<std::string, TemplateBuilder, std::less<>> builders_;
  std::map<std::string, GameObject*, std::less<>> prototypes_;
  std::unordered_map<std::type_index, std::map<std::string, std::shared_ptr<void>>> assets_;
  std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders_;
};

}  // namespace engine
