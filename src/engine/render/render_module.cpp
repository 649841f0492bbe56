// The world part of the frame's draw list and the render module's hooks: frame steps for
// effects and animations, the pick order of pressed objects, the material loader.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace engine {

namespace {

/// The game view of the list (a list without one shows the whole screen).
PixelRect ViewOf(const DrawList& list) {
  if (!list.viewport.Empty()) return list.viewport;
  return {0, 0, static_cast<float>(list.screen_width), static_cast<float>(list.screen_height)};
}

/// Whether a shape centred at `c` reaching `half` pixels either way touches the game view.
bool OnScreen(Vec2 c, Vec2 half, const DrawList& list) {
  const PixelRect v = ViewOf(list);
  return c.x + half.x >= v.x && c.x - half.x <= v.x + v.w && c.y + half.y >= v.y && c.y - half.y <= v.y + v.h;
}

/// The clip of world pictures: the game view when it leaves bars on the screen, else none.
PixelRect WorldClip(const DrawList& list) {
  const PixelRect whole{0, 0, static_cast<float>(list.screen_width), static_cast<float>(list.screen_height)};
  const PixelRect view = ViewOf(list);
  return view == whole ? PixelRect{} : view;
}

/// Half extents of a w × h rectangle turned by `degrees`.
Vec2 TurnedHalf(float w, float h, float degrees) {
  float r = degrees * 3.14159265358979f / 180.f, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  return {(w * c + h * s) / 2, (w * s + h * c) / 2};
}

bool Seen(const Camera& camera, const GameObject& object) {
  int layer = object.layer();
  return layer < 0 || layer > 31 || ((static_cast<unsigned>(camera.cullingMask) >> layer) & 1u) != 0;
}

void AddSprite(const Camera& camera, float ppu, const SpriteRenderer& r, DrawList& list) {
  if (r.sprite.empty()) return;
  Color color = r.color * r.material.color;
  if (color.a <= 0) return;
  const GameObject& go = *r.gameObject();
  Vec2 size = r.DrawSize();
  Vec2 pivot = r.Pivot();
  Vec3 scale = go.lossyScale();
  float rotation = go.rotation();
  // Flips mirror the picture about its pivot, as a negative scale does.
  float sx = (r.flipX ? -1.f : 1.f) * scale.x, sy = (r.flipY ? -1.f : 1.f) * scale.y;
  Vec2 offset = Vec2{(0.5f - pivot.x) * size.x * sx, (0.5f - pivot.y) * size.y * sy}.Rotated(rotation);
  Vec3 centre = camera.WorldToScreenPoint(go.position() + Vec3{offset, 0});
  DrawSprite d;
  d.sprite = r.sprite;
  d.silhouette = r.silhouette;
  d.center = centre.xy();
  d.size = {std::fabs(size.x * scale.x) * ppu, std::fabs(size.y * scale.y) * ppu};
  if (d.size.x <= 0 || d.size.y <= 0) return;
  if (!OnScreen(d.center, TurnedHalf(d.size.x, d.size.y, rotation), list)) return;
  d.rotation = rotation;
  d.flip_x = sx < 0;
  d.flip_y = sy < 0;
  d.color = color;
  d.blend = r.material.blend;
  d.clip = WorldClip(list);
  list.commands.emplace_back(std::move(d));
}

void AddText(const Camera& camera, float ppu, const TextMesh& t, DrawList& list) {
  if (!t.rendererEnabled || t.text.empty() || t.color.a <= 0) return;
  const GameObject& go = *t.gameObject();
  float font = t.LineHeight() * std::fabs(go.lossyScale().y) * ppu;
  if (font <= 0) return;
  Vec3 at = camera.WorldToScreenPoint(go.position());
  // Rough extent for the off-screen test: about 0.6 of the font size per character.
  std::size_t lines = 1, longest = 0, run = 0;
  for (unsigned char ch : t.text) {
    if (ch == '\n') {
      ++lines;
      run = 0;
    } else if ((ch & 0xC0) != 0x80) {
      longest = std::max(longest, ++run);
    }
  }
  float reach = std::max(0.6f * font * static_cast<float>(longest), font * static_cast<float>(lines));
  if (!OnScreen(at.xy(), {reach, reach}, list)) return;
  DrawText d;
  d.text = t.text;
  d.box = {at.x, at.y, 0, 0};  // the anchor point: the text is aligned on it by `align`
  d.rotation = go.rotation();
  d.font_size = font;
  d.color = t.color;
  d.align = t.anchor;
  d.wrap = false;
  d.bold = t.bold;
  d.outline = t.outline;
  d.clip = WorldClip(list);
  list.commands.emplace_back(std::move(d));
}

void AddParticles(const Camera& camera, float ppu, const ParticleSystem& ps, DrawList& list) {
  float aspect = 1;
  if (!ps.sprite.empty()) {
    Vec2 s = LookupSprite(ps.sprite).size;
    if (s.y > 0) aspect = s.x / s.y;
  }
  for (const Particle& p : ps.GetParticles()) {
    float h = p.size * ppu, w = h * aspect;
    Color color = p.color * ps.material.color;
    if (h <= 0 || color.a <= 0) continue;
    Vec2 centre = camera.WorldToScreenPoint(p.position).xy();
    if (!OnScreen(centre, TurnedHalf(w, h, p.rotation), list)) continue;
    if (ps.sprite.empty()) {
      DrawRect d;
      d.rect = {centre.x - w / 2, centre.y - h / 2, w, h};
      d.rotation = p.rotation;
      d.color = color;
      d.corner_radius = std::min(w, h) / 2;
      d.blend = ps.material.blend;
      d.clip = WorldClip(list);
      list.commands.emplace_back(d);
    } else {
      DrawSprite d;
      d.sprite = ps.sprite;
      d.center = centre;
      d.size = {w, h};
      d.rotation = p.rotation;
      d.color = color;
      d.blend = ps.material.blend;
      d.clip = WorldClip(list);
      list.commands.emplace_back(std::move(d));
    }
  }
}

}  // namespace

void AppendWorld(Runtime& runtime, DrawList& list) {
  Camera* camera = Camera::main();
  if (!camera) return;  // no camera: the world is not seen
  if (camera->clearsToColor) list.clear_color = camera->backgroundColor;
  // Around the game view: the lowest camera behind the main one that clears to a colour (the
  // scenes keep their cameras at the top of the hierarchy).
  const Camera* behind = nullptr;
  for (Scene* scene : runtime.SearchScenes())
    for (const auto& root : scene->roots())
      for (Camera* c : root->GetComponents<Camera>())
      if (c != camera && c->isActiveAndEnabled() && c->clearsToColor && c->depth < camera->depth &&
          (!behind || c->depth < behind->depth))
        behind = c;
  if (behind) list.outside_color = behind->backgroundColor;
  float ppu = camera->PixelsPerUnit();
  for (const WorldItem& item : WorldPaintingOrder(runtime)) {
    if (!Seen(*camera, *item.component->gameObject())) continue;
    switch (item.kind) {
      case WorldItem::Kind::Sprite: AddSprite(*camera, ppu, *static_cast<SpriteRenderer*>(item.component), list); break;
      case WorldItem::Kind::Text: AddText(*camera, ppu, *static_cast<TextMesh*>(item.component), list); break;
      case WorldItem::Kind::Particles:
        AddParticles(*camera, ppu, *static_cast<ParticleSystem*>(item.component), list);
        break;
    }
  }
}

void InstallRenderModule(Runtime& runtime) {
  InstallMaterialLoader(runtime.resources());
  runtime.AddSystem(FramePhase::Systems, StepParticleSystems);
  runtime.AddSystem(FramePhase::Systems, StepAnimations);
  runtime.input().pick_order = [](const GameObject& object) { return WorldPickOrder(object); };
}

}  // namespace engine
