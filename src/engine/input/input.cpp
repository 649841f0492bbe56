#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// Through the main camera; without one, the game's view: half-height 3.2 units, centred on 0.
Vec3 DefaultScreenToWorld(Vec2 screen) {
  if (Camera* cam = Camera::main()) return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return Camera::ScreenToWorld({screen.x, screen.y, 0}, {0, 0}, 3.2f);
}

template <class F>
void SendToComponents(GameObject* go, F&& call) {
  // A copy of the list: a handler may add or remove components.
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components()) targets.emplace_back(c.get());
  for (auto& ref : targets)
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) call(c);
}
}  // namespace

Vec3 Input::pointerWorldPosition() const {
  return screen_to_world ? screen_to_world(pointer_position_) : DefaultScreenToWorld(pointer_position_);
}

bool Input::IsPointerOverUI() const {
  Vec2 at = touches_.empty() ? pointer_position_ : touches_.front().screen;
  return IsScreenPointOverUI(at);
}

bool Input::GetKeyDown(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

GameObject* Input::pressedObject(int pointer_id) const {
  for (auto& p : presses_)
    if (p.pointer_id == pointer_id) return static_cast<GameObject*>(Runtime::Current().objects().Get(p.object));
  return nullptr;
}

Touch* Input::FindTouch(int id) {
  for (auto& t : touches_)
    if (t.pointer_id == id) return &t;
  return nullptr;
}

GameObject* Input::PickAt(Vec2 screen) const {
  // The bars around the game view show no world, so a press there touches none of it.
  if (!GameView().Contains(screen)) return nullptr;
  Vec3 world = screen_to_world ? screen_to_world(screen) : DefaultScreenToWorld(screen);
  GameObject* best = nullptr;
  float best_order = 0;
  for (Collider2D* c : Physics2D::OverlapPointAll(world.xy())) {
    GameObject* go = c->gameObject();
    if (go->layer() == kIgnoreRaycastLayer) continue;
    // Topmost: the pick order hook (sorting of what is drawn), else nearest to the camera.
    float order = pick_order ? pick_order(*go) : -go->position().z;
    if (!best || order >= best_order) {
      best = go;
      best_order = order;
    }
  }
  return best;
}

void Input::Dispatch(Runtime& runtime) {
  keys_.swap(queued_keys_);
  queued_keys_.clear();
  text_.swap(queued_text_);
  queued_text_.clear();
  wheel_ = queued_wheel_;
  wheel_at_ = queued_wheel_at_;
  queued_wheel_ = 0;
  for (auto& t : touches_) t.began_this_frame = false;
  for (auto& p : presses_) p.fresh = false;

  std::vector<PointerEvent> events;
  events.swap(queued_);
  for (const PointerEvent& e : events) {
    pointer_position_ = e.screen;
    switch (e.phase) {
      case PointerPhase::Down: {
        if (!FindTouch(e.pointer_id)) touches_.push_back({e.pointer_id, e.screen, true});
        if (ui_pointer) ui_pointer(e);
        if (GameObject* hit = PickAt(e.screen)) {
          presses_.erase(std::remove_if(presses_.begin(), presses_.end(),
                                        [&](auto& p) { return p.pointer_id == e.pointer_id; }),
                         presses_.end());
          presses_.push_back({e.pointer_id, hit->handle(), true});
          SendToComponents(hit, [](Component* c) { c->OnPointerDown(); });
        }
        break;
      }
      case PointerPhase::Move: {
        if (Touch* t = FindTouch(e.pointer_id)) t->screen = e.screen;
        if (ui_pointer) ui_pointer(e);
        break;
      }
      case PointerPhase::Up: {
        if (Touch* t = FindTouch(e.pointer_id)) t->screen = e.screen;
        // The pressed object hears of the release before the interface does: a button that
        // closes its panel on this release must not make the tap look as if it missed the
        // interface to the object under it.
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](auto& p) { return p.pointer_id == e.pointer_id; });
        if (press != presses_.end()) {
          Handle target = press->object;
          presses_.erase(press);
          if (auto* go = static_cast<GameObject*>(runtime.objects().Get(target))) {
            bool over_self = PickAt(e.screen) == go;
            SendToComponents(go, [](Component* c) { c->OnPointerUp(); });
            if (over_self) SendToComponents(go, [](Component* c) { c->OnPointerClick(); });
          }
        }
        if (ui_pointer) ui_pointer(e);
        // The touch counted during its own release; now it is gone.
        touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                      [&](auto& t) { return t.pointer_id == e.pointer_id; }),
                       touches_.end());
        break;
      }
    }
  }
  // Every held press that did not begin this frame drags.
  std::vector<Press> held = presses_;
  for (auto& p : held) {
    if (p.fresh) continue;
    if (auto* go = static_cast<GameObject*>(runtime.objects().Get(p.object)))
      SendToComponents(go, [](Component* c) { c->OnPointerDrag(); });
  }
}

}  // namespace engine
