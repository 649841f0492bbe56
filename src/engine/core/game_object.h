// GameObject: a named node of a scene with a transform, children and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  ~GameObject() override;
  const char* TypeName() const override { return "GameObject"; }

  /// A new active object at the root of the scene being built or the active scene, or under
  /// `parent` (keeping the local values, so the position given later is local to the parent).
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  // ---- lookup (the loaded scenes and the persistent objects, in hierarchy order) --------------
  /// First object named `name` among active objects; "Parent/Child" paths name a child.
  static GameObject* Find(std::string_view name);
  /// First object named `name`, active or not.
  static GameObject* FindIncludingInactive(std::string_view name);
  /// Every active object named `name`.
  static std::vector<GameObject*> FindAll(std::string_view name);
  /// Every object named `name`, active or not.
  static std::vector<GameObject*> FindAllIncludingInactive(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // ---- hierarchy ------------------------------------------------------------------------------
  GameObject* parent() const { return parent_; }
  /// Moves the object under `new_parent` (nullptr: a root of its scene). With `keep_world` the
  /// world position, rotation and scale stay as they are.
  void SetParent(GameObject* new_parent, bool keep_world = true);
  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t index) const;
  /// Direct child by name, active or not; "a/b" goes down several levels.
  GameObject* FindChild(std::string_view path) const;
  std::size_t GetSiblingIndex() const;
  Scene* scene() const { return scene_; }
  GameObject* root();
  /// Counts the changes of parents and tags in the process so far (a cache of a lookup by tag in
  /// hierarchy order stays good while it does not move).
  static std::uint64_t orderChanges() { return order_changes_; }
  /// Counts the changes of shape inside this root's tree (objects joining or leaving it, shown or
  /// hidden; components added, removed, enabled or disabled): a cache of something worked out
  /// from the tree's shape stays good while it does not move. Only a root object's count moves.
  std::uint64_t treeChanges() const { return tree_changes_; }
  /// Counts a change of shape in this object's tree (and in SceneChanges).
  void NoteTreeChange();

  // ---- activation, tag, layer -----------------------------------------------------------------
  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) {
    tag_ = std::move(tag);
    ++order_changes_;
    SceneChanges::Note();
  }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }
  /// Destroy has been called on it or on one of its parents; it goes at the end of the frame.
  bool destroyPending() const { return destroy_pending_; }
  /// A resource template (prototype for Instantiate): never active, never updated.
  bool isTemplate() const;

  // ---- transform: world units; rotation in degrees about the axis out of the screen ------------
  // The world values are kept from one call to the next and worked out again only after a local
  // value of the object or of one of its parents changed, or the object changed parent.
  Vec3 localPosition() const { return local_position_; }
  void SetLocalPosition(Vec3 p) {
    if (SameBits(p, local_position_)) return;
    local_position_ = p;
    LocalChanged();
    if (position_watched_ && localPositionHook) localPositionHook(*this);
  }
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(Vec3 s) {
    if (SameBits(s, local_scale_)) return;
    local_scale_ = s;
    LocalChanged();
  }
  float localRotation() const { return local_rotation_; }
  void SetLocalRotation(float degrees) {
    if (SameBits(degrees, local_rotation_)) return;
    local_rotation_ = degrees;
    LocalChanged();
  }
  /// Counts the changes of this object's local position, scale and rotation: while it stays the
  /// same, all three have the same bits as when it was read.
  std::uint64_t localChanges() const { return local_changes_; }
  /// From now on every change of this object's local position is told to `localPositionHook`
  /// (the interface's layout watches the positions of the rectangles it placed).
  void WatchLocalPosition() { position_watched_ = true; }
  /// Called with each watched object whose local position changed, right after the change.
  static inline void (*localPositionHook)(GameObject&) = nullptr;
  Vec3 position() const { return World().position; }
  void SetPosition(Vec3 world);
  float rotation() const { return World().rotation; }
  void SetRotation(float degrees);
  /// Product of the scales up the hierarchy.
  Vec3 lossyScale() const { return World().scale; }
  /// Local direction vectors in world space.
  Vec2 up() const { return Vec2{0, 1}.Rotated(rotation()); }
  Vec2 right() const { return Vec2{1, 0}.Rotated(rotation()); }
  /// World point of a point given in this object's local space.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // ---- components -----------------------------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  /// This object first, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_ && !isTemplate()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, include_inactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Runtime;
  friend class Scene;
  friend class Component;
  friend class Resources;
  friend struct CloneAccess;
  friend void DontDestroyOnLoad(GameObject* object);
  explicit GameObject(std::string name);
  static GameObject* CreateIn(std::string name, Scene* scene, GameObject* parent);
  /// Takes the object out of its parent's or scene's list (ownership passes to the caller).
  std::unique_ptr<GameObject> Detach();
  void SetSceneRecursive(Scene* scene);

  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy(bool parent_active);
  void MarkActiveInHierarchy(bool parent_active, std::vector<Handle>& changed);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_ && !isTemplate()) return;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (auto& child : children_) child->CollectInChildren<T>(out, include_inactive);
  }

  /// Where the object stands in the world: its parents' transforms applied to its local values.
  struct WorldPose {
    Vec3 position{};
    Vec3 scale{1, 1, 1};
    float rotation = 0;
  };
  const WorldPose& World() const {
    if (!world_valid_) ComputeWorld();
#ifndef NDEBUG
    CheckWorld();
#endif
    return world_;
  }
  void ComputeWorld() const;
#ifndef NDEBUG
  /// Debug builds work the world values out from scratch at every call and stop the program
  /// when the kept ones differ: a change that forgot to forget them.
  void CheckWorld() const;
#endif
  /// A local value or the parent changed: this object's world values and those of every child
  /// below it are worked out again when next asked for. A kept world value implies kept values
  /// all the way up, so the walk stops at a child that has none.
  void WorldMoved() {
    if (world_valid_) ForgetWorld();
  }
  void ForgetWorld();
  /// A local value changed: counted, and the world values below forgotten.
  void LocalChanged() {
    ++local_changes_;
    WorldMoved();
  }

  static inline std::uint64_t order_changes_ = 0;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  std::uint64_t tree_changes_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_pending_ = false;
  bool position_watched_ = false;
  Vec3 local_position_{};
  Vec3 local_scale_{1, 1, 1};
  float local_rotation_ = 0;
  std::uint64_t local_changes_ = 0;
  mutable WorldPose world_{};
  mutable bool world_valid_ = false;
};

/// A copy of `original` (a resource template or a living object) with its whole tree and every
/// component's field values; the root is named after the original + "(Clone)". References
/// between parts of the copied tree point into the copy.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vec3 position, float rotation = 0,
                        GameObject* parent = nullptr);
/// The same for the template at a resource path ("Motos/Moto7"); nullptr and a log line when
/// no template has that path.
GameObject* Instantiate(std::string_view template_path, GameObject* parent = nullptr);
GameObject* Instantiate(std::string_view template_path, Vec3 position, float rotation = 0,
                        GameObject* parent = nullptr);
/// Copy of the object of `component`, returning the copy's matching component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* component, GameObject* parent = nullptr) {
  const GameObject* src = component->gameObject();
  std::size_t index = 0;
  for (auto& c : src->components()) {
    if (c.get() == component) break;
    ++index;
  }
  GameObject* copy = Instantiate(src, parent);
  return copy ? static_cast<T*>(copy->components()[index].get()) : nullptr;
}

/// Destroys a GameObject (with its children) or a component at the end of the frame, or
/// `delay` game seconds later.
void Destroy(Object* object, float delay = 0);
/// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
