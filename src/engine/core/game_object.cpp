/*
 * Keeps the tree of game objects: creation, search, parenting, activation, world transforms and
 * copying. An object is owned by its parent's children_ or, without a parent, by its scene's
 * roots_, and parent_ and scene_ are plain pointers that must be kept in step with that.
 * Structural changes go through NoteTreeChange, whose global count tells the name search when its
 * cached answers are stale. SetActive and SetParent both end in RefreshActiveInHierarchy, which
 * passes the new state on to the components through the Runtime. Instantiate copies a tree first
 * and then redirects the references inside the copy.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}
// The explicit clears fix the order however the members are declared, and run while this object's
// own fields still exist.
GameObject::~GameObject() {
  // Children and components go before the object itself; both only unregister themselves.
  children_.clear();
  components_.clear();
}

// With a parent the scene argument is ignored: the new object takes the parent's scene and active
// state. A root in a Templates scene starts inactive. No script needs telling, as there are no
// components yet.
GameObject* GameObject::CreateIn(std::string name, Scene* scene, GameObject* parent) {
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  if (parent) {
    raw->scene_ = parent->scene_;
    raw->parent_ = parent;
    raw->active_in_hierarchy_ = parent->active_in_hierarchy_;
    parent->children_.push_back(std::move(obj));
    parent->NoteTreeChange();
  } else {
    raw->scene_ = scene;
    raw->active_in_hierarchy_ = scene->kind() != Scene::Kind::Templates;
    scene->roots_.push_back(std::move(obj));
  }
  return raw;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  Runtime& rt = Runtime::Current();
  return CreateIn(std::move(name), parent ? parent->scene_ : rt.SceneForNewObjects(), parent);
}

bool GameObject::isTemplate() const { return scene_ && scene_->kind() == Scene::Kind::Templates; }

GameObject* GameObject::root() {
  GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g;
}

// ---- lookup ----------------------------------------------------------------------------------

namespace {

// Visits parents before children and returns true as soon as visit asks to stop. With active_only
// an inactive object cuts off its whole subtree, since nothing below it can be active.
template <class Visit>
bool Walk(GameObject* obj, bool active_only, Visit& visit) {
  if (active_only && !obj->activeInHierarchy()) return false;
  if (visit(obj)) return true;
  for (std::size_t i = 0; i < obj->childCount(); ++i)
    if (Walk(obj->GetChild(i), active_only, visit)) return true;
  return false;
}

template <class Visit>
void WalkScenes(bool active_only, Visit visit) {
  for (Scene* scene : Runtime::Current().SearchScenes())
    for (std::size_t i = 0; i < scene->roots().size(); ++i)
      if (Walk(scene->roots()[i].get(), active_only, visit)) return;
}

// The first part of the path may match at any depth, the rest must lie below that match.
// "Panel/Row/Icon" splits into "Panel" and "Row/Icon"; if one Panel has no such descendant, the
// walk goes on to the next Panel. A trailing slash leaves rest empty, so "Panel/" finds the same
// as "Panel".
GameObject* FindPath(std::string_view path, bool active_only) {
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
  GameObject* found = nullptr;
  WalkScenes(active_only, [&](GameObject* g) {
    if (g->name() != first) return false;
    if (rest.empty()) {
      found = g;
      return true;
    }
    GameObject* child = g->FindChild(rest);
    if (child && (!active_only || child->activeInHierarchy())) {
      found = child;
      return true;
    }
    return false;
  });
  return found;
}

/// The answers of the searches by name since the scenes last changed (SceneChanges): a search
/// that was answered then gets the same answer until something is made, destroyed, renamed,
/// moved, shown or hidden.
struct FindCache {
  // The transparent hash and comparison let find take a string_view without building a string for
  // each lookup.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Starts at the largest value so that the first search does not match the scene count and sets
  // it.
  std::uint64_t changes = ~std::uint64_t{0};
  std::unordered_map<std::string, Handle, Hash, std::equal_to<>> answers[2];  // [active only]
};

GameObject* CachedFind(std::string_view path, bool active_only) {
  Runtime& rt = Runtime::Current();
  FindCache& cache = rt.Statics<FindCache>();
  if (cache.changes != SceneChanges::count()) {
    cache.answers[0].clear();
    cache.answers[1].clear();
    cache.changes = SceneChanges::count();
  }
  auto& answers = cache.answers[active_only ? 1 : 0];
  if (auto it = answers.find(path); it != answers.end()) return static_cast<GameObject*>(rt.objects().Get(it->second));
  GameObject* found = FindPath(path, active_only);
  if (answers.size() >= 4096) answers.clear();  // names are few; this only bounds the memory
  // A miss is stored as well, as a null Handle, so repeated searches for an absent name do not
  // walk the scenes again. Handles are kept rather than pointers, and each hit is looked up anew.
  answers.emplace(std::string(path), found ? found->handle() : Handle{});
  return found;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) { return CachedFind(name, true); }
GameObject* GameObject::FindIncludingInactive(std::string_view name) { return CachedFind(name, false); }

std::vector<GameObject*> GameObject::FindAll(std::string_view name) {
  std::vector<GameObject*> out;
  WalkScenes(true, [&](GameObject* g) {
    if (g->name() == name) out.push_back(g);
    return false;
  });
  return out;
}

std::vector<GameObject*> GameObject::FindAllIncludingInactive(std::string_view name) {
  std::vector<GameObject*> out;
  WalkScenes(false, [&](GameObject* g) {
    if (g->name() == name) out.push_back(g);
    return false;
  });
  return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  WalkScenes(true, [&](GameObject* g) {
    if (g->tag_ == tag) found = g;
    return found != nullptr;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  WalkScenes(true, [&](GameObject* g) {
    if (g->tag_ == tag) out.push_back(g);
    return false;
  });
  return out;
}

// ---- hierarchy -------------------------------------------------------------------------------

GameObject* GameObject::GetChild(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Takes the first child with a matching name at each level and never goes back: with two children
// "Row" of which only the second holds "Icon", "Row/Icon" gives null. Inactive children count too,
// and an empty path gives this object itself.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    std::string_view part = path.substr(0, path.find('/'));
    path = part.size() < path.size() ? path.substr(part.size() + 1) : std::string_view{};
    const GameObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name() == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

std::size_t GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

// The tree's count lives on its root, so this must run while the object is still linked to the
// tree that changes.
void GameObject::NoteTreeChange() {
  GameObject* g = this;
  while (g->parent_) g = g->parent_;
  ++g->tree_changes_;
  SceneChanges::Note();
}

// Hands the caller the only owner of this object, which must go into another list or the whole
// subtree is destroyed. scene_ still names the old scene; SetParent and DontDestroyOnLoad correct
// it afterwards.
std::unique_ptr<GameObject> GameObject::Detach() {
  NoteTreeChange();
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<GameObject> self = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  WorldMoved();
  return self;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  // Also catches an attempt to make the object its own parent.
  for (GameObject* g = new_parent; g; g = g->parent_)
    if (g == this) return;  // would make a cycle
  ++order_changes_;
  // Read before Detach, because these values depend on the old parent.
  Vec3 world = position();
  float world_rotation = rotation();
  Vec3 world_scale = lossyScale();
  Scene* scene = new_parent ? new_parent->scene_ : scene_;
  std::unique_ptr<GameObject> self = Detach();
  parent_ = new_parent;
  WorldMoved();
  if (new_parent)
    new_parent->children_.push_back(std::move(self));
  else
    scene->roots_.push_back(std::move(self));
  if (scene != scene_) SetSceneRecursive(scene);
  NoteTreeChange();  // the new tree (Detach counted the old one)
  if (keep_world) {
    SetPosition(world);
    SetRotation(world_rotation);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // Local scale is the world scale divided by the parent's: 2 under a parent of 4 becomes 0.5. A
    // parent axis of 0 gives 0 instead of a division by zero.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    SetLocalScale({div(world_scale.x, ps.x), div(world_scale.y, ps.y), div(world_scale.z, ps.z)});
  }
  // Comes last so that scripts woken or stopped by the move see the final parent, scene and
  // transform. Moving into or out of a Templates scene changes the state here too.
  RefreshActiveInHierarchy(parent_ ? parent_->active_in_hierarchy_ : scene_->kind() != Scene::Kind::Templates);
}

// ---- activation ------------------------------------------------------------------------------

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // Counted here because MarkActiveInHierarchy counts only objects whose effective state changes,
  // and under an inactive parent none does.
  NoteTreeChange();
  RefreshActiveInHierarchy(parent_ ? parent_->active_in_hierarchy_ : scene_->kind() != Scene::Kind::Templates);
}

void GameObject::RefreshActiveInHierarchy(bool parent_active) {
  // The whole tree takes its new state first, so that a script woken or stopped here already
  // sees the rest of the tree as it now is (a panel's OnEnable finds its children active); then
  // the scripts hear of it, parents before children.
  std::vector<Handle> changed;
  MarkActiveInHierarchy(parent_active, changed);
  Runtime& rt = Runtime::Current();
  // Handles, not pointers: a script called for one object may destroy another one in the list.
  for (Handle h : changed) {
    auto* g = static_cast<GameObject*>(rt.objects().Get(h));
    if (!g) continue;
    // Index loops: an Awake or OnDisable may add components.
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      // Read again for each component, as a script called just before may have switched this
      // object the other way.
      if (g->active_in_hierarchy_) {
        rt.Activate(c);
      } else {
        rt.Deactivate(c);
        rt.scheduler().StopAllOf(c->handle());
      }
    }
  }
}

void GameObject::MarkActiveInHierarchy(bool parent_active, std::vector<Handle>& changed) {
  bool now = active_self_ && parent_active && !isTemplate();
  // Stopping here is enough: children depend on their own flag and on this result, so if it is
  // unchanged nothing below changes either. An object switched on under an inactive parent stays
  // inactive.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  NoteTreeChange();
  changed.push_back(handle());
  for (auto& child : children_) child->MarkActiveInHierarchy(now, changed);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->game_object_ = this;
  // Taken here rather than in the Component constructor, where typeid would not yet see the
  // derived class. ComponentCast relies on this number.
  c->type_index_ = component_types::IndexOf(typeid(*c));
  NoteTreeChange();
  // Stored before Activate, so a script that wakes at once can already be found on its object.
  components_.push_back(std::move(component));
  // Components of templates are kept only to be copied: they are neither registered nor activated.
  if (isTemplate()) return;
  Runtime& rt = Runtime::Current();
  rt.RegisterComponent(c);
  if (active_in_hierarchy_) rt.Activate(c);
}

// ---- transform -------------------------------------------------------------------------------

void GameObject::ComputeWorld() const {
  if (!parent_) {
    world_ = {local_position_, local_scale_, local_rotation_};
  } else {
    const WorldPose& p = parent_->World();
    world_.position = parent_->TransformPoint(local_position_);
    world_.scale = {p.scale.x * local_scale_.x, p.scale.y * local_scale_.y, p.scale.z * local_scale_.z};
    world_.rotation = p.rotation + local_rotation_;
  }
  world_valid_ = true;
}

#ifndef NDEBUG
namespace {
struct FreshPose {
  Vec3 position, scale;
  float rotation;
};
// Works the pose out through the whole parent chain without using any kept pose. CheckWorld
// compares bit for bit, so the arithmetic must keep the same operations in the same order as
// ComputeWorld and TransformPoint; even an equivalent formula could round differently and abort.
FreshPose Fresh(const GameObject& g) {
  if (!g.parent()) return {g.localPosition(), g.localScale(), g.localRotation()};
  const FreshPose p = Fresh(*g.parent());
  const Vec3 local = g.localPosition(), ls = g.localScale();
  const Vec2 turned = Vec2{local.x * p.scale.x, local.y * p.scale.y}.Rotated(p.rotation);
  return {{p.position.x + turned.x, p.position.y + turned.y, p.position.z + local.z * p.scale.z},
          {p.scale.x * ls.x, p.scale.y * ls.y, p.scale.z * ls.z},
          p.rotation + g.localRotation()};
}
}  // namespace

void GameObject::CheckWorld() const {
  const FreshPose fresh = Fresh(*this);
  if (SameBits(fresh.position, world_.position) && SameBits(fresh.scale, world_.scale) &&
      SameBits(fresh.rotation, world_.rotation))
    return;
  std::fprintf(stderr, "%s: kept world transform is out of date\n", name().c_str());
  std::abort();
}
#endif

// The children's world poses were built from this one, so they are told as well.
void GameObject::ForgetWorld() {
  world_valid_ = false;
  for (auto& child : children_) child->WorldMoved();
}

// Rotations add up along the chain: 90 degrees under a parent turned by 30 is stored as 60.
void GameObject::SetRotation(float degrees) { SetLocalRotation(degrees - (parent_ ? parent_->rotation() : 0.f)); }

// Scales, then turns, then shifts; z takes no part in the turn. For an object at x 10 with scale 2
// and no rotation, local x 3 gives 16.
Vec3 GameObject::TransformPoint(Vec3 local) const {
  Vec3 s = lossyScale();
  Vec2 turned = Vec2{local.x * s.x, local.y * s.y}.Rotated(rotation());
  Vec3 p = position();
  return {p.x + turned.x, p.y + turned.y, p.z + local.z * s.z};
}

// Undoes TransformPoint in reverse order: shift back, turn back, divide by the scale. World x 16
// gives 3 in the same example. An axis with scale 0 cannot be undone and gives 0.
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  Vec3 p = position();
  Vec3 s = lossyScale();
  Vec2 d = Vec2{world.x - p.x, world.y - p.y}.Rotated(-rotation());
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
  return {div(d.x, s.x), div(d.y, s.y), div(world.z - p.z, s.z)};
}

void GameObject::SetPosition(Vec3 world) {
  Vec3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
  // The inverse gives z 0 under a parent whose z scale is 0, so the plain offset is stored
  // instead: world z 5 under a parent at 2 stores 3.
  if (parent_ && parent_->lossyScale().z == 0) local.z = world.z - parent_->position().z;
  SetLocalPosition(local);
}

// ---- instantiate and destroy -----------------------------------------------------------------

namespace {
// Index in the upper half, generation in the lower, so two handles that share a slot but differ in
// generation get different keys.
std::uint64_t HandleKey(Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }
}  // namespace

struct CloneAccess {
  static GameObject* Tree(const GameObject& src, GameObject* parent, bool root,
                          std::unordered_map<std::uint64_t, Handle>& map);
};

GameObject* CloneAccess::Tree(const GameObject& src, GameObject* parent, bool root,
                              std::unordered_map<std::uint64_t, Handle>& map) {
  GameObject* copy = GameObject::Create(root ? src.name() + "(Clone)" : src.name(), parent);
  map[HandleKey(src.handle())] = copy->handle();
  copy->tag_ = src.tag_;
  copy->layer_ = src.layer_;
  copy->SetLocalPosition(src.local_position_);
  copy->SetLocalScale(src.local_scale_);
  copy->SetLocalRotation(src.local_rotation_);
  // Set before the components are attached, because Attach activates them only if the object is
  // active at that moment.
  copy->SetActive(src.active_self_);
  for (auto& c : src.components_) {
    std::unique_ptr<Component> clone = c->CloneComponent();
    // Components enter the map beside objects, so a reference to either kind can be redirected to
    // its copy.
    map[HandleKey(c->handle())] = clone->handle();
    copy->Attach(std::move(clone));
  }
  for (auto& child : src.children_) Tree(*child, copy, false, map);
  return copy;
}

namespace {
// Works in two passes, since a component may refer to an object that is copied later. References
// met while copying are collected in remap and redirected once the map is complete.
GameObject* CloneTree(const GameObject& src, GameObject* parent, bool root) {
  std::unordered_map<std::uint64_t, Handle> map;
  RefRemap remap;
  RefRemap* outer = RefRemap::active();
  RefRemap::set_active(&remap);
  GameObject* copy = CloneAccess::Tree(src, parent, root, map);
  // Restoring the previous collector lets one copy run inside another without mixing their
  // references.
  RefRemap::set_active(outer);
  for (auto& p : remap.pending()) {
    auto it = map.find(HandleKey(p.original));
    // A reference to something outside the copied tree has no entry in the map and keeps pointing
    // at the original target.
    if (it != map.end()) *p.slot = it->second;
  }
  return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) {
    Log("Instantiate: the object to copy is null");
    return nullptr;
  }
  Runtime::ConstructionScope scope(Runtime::Current());
  return CloneTree(*original, parent, true);
}

GameObject* Instantiate(const GameObject* original, Vec3 position, float rotation, GameObject* parent) {
  if (!original) {
    Log("Instantiate: the object to copy is null");
    return nullptr;
  }
  Runtime::ConstructionScope scope(Runtime::Current());
  GameObject* copy = CloneTree(*original, parent, true);
  // Position and rotation are world values even when a parent is given: x 12 under an unscaled,
  // unrotated parent at 10 becomes local x 2.
  copy->SetPosition(position);
  copy->SetRotation(rotation);
  return copy;
}

GameObject* Instantiate(std::string_view template_path, GameObject* parent) {
  GameObject* proto = Runtime::Current().resources().LoadTemplate(template_path);
  if (!proto) return nullptr;
  return Instantiate(proto, parent);
}

GameObject* Instantiate(std::string_view template_path, Vec3 position, float rotation, GameObject* parent) {
  GameObject* proto = Runtime::Current().resources().LoadTemplate(template_path);
  if (!proto) return nullptr;
  return Instantiate(proto, position, rotation, parent);
}

void Destroy(Object* object, float delay) {
  if (!object) return;
  Runtime::Current().RequestDestroy(object, delay);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Runtime& rt = Runtime::Current();
  // Roots are what a scene owns, so calling this on a child moves its entire tree.
  GameObject* root = object->root();
  if (root->scene_ == rt.persistentScene() || root->isTemplate()) return;
  std::unique_ptr<GameObject> self = root->Detach();
  rt.persistentScene()->roots_.push_back(std::move(self));
  root->SetSceneRecursive(rt.persistentScene());
  // Detach counted the change before the move; this counts the tree again in its new scene.
  root->NoteTreeChange();
}

}  // namespace engine
