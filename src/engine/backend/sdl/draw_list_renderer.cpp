#include "engine/backend/sdl/draw_list_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine::sdl {

namespace {
constexpr float kSeeThroughAlpha = 0.45f;
constexpr float kPi = 3.14159265358979f;

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.f), 0L, 255L)); }
SDL_Color ToColor(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, const std::filesystem::path& sprites_dir, FontSet& fonts)
    : renderer_(renderer), sprites_(renderer, sprites_dir), text_(renderer, fonts) {}

DrawListRenderer::~DrawListRenderer() {
  if (backdrop_) SDL_DestroyTexture(backdrop_);
  if (frame_) SDL_DestroyTexture(frame_);
  for (auto& [key, copy] : turned_)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
}

SDL_FRect DrawListRenderer::ToSdl(Vec2 center, Vec2 size) const {
  return {center.x - size.x / 2 + static_cast<float>(offset_.x),
          static_cast<float>(screen_h_) - (center.y + size.y / 2) + static_cast<float>(offset_.y), size.x, size.y};
}

bool DrawListRenderer::SetClip(const PixelRect& clip) {
  if (clip.Empty()) {
    SDL_RenderSetClipRect(renderer_, region_);
    return true;
  }
  SDL_Rect r{static_cast<int>(std::floor(clip.x)) + offset_.x,
             screen_h_ - static_cast<int>(std::ceil(clip.y + clip.h)) + offset_.y,
             static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
  if (region_) {
    SDL_Rect both;
    if (!SDL_IntersectRect(&r, region_, &both)) return false;
    r = both;
  }
  SDL_RenderSetClipRect(renderer_, &r);
  return true;
}

namespace {
/// A backdrop pays off from this many pictures on.
constexpr std::size_t kMinBackdrop = 2;
/// A picture joins the backdrop once it has stood still this many frames (what only pauses
/// for a moment, or stands beside something moving, would have it rebuilt every few frames).
constexpr std::int32_t kRestFrames = 10;
/// A still picture that something moving came to touch waits this many frames more before it
/// joins again (what stands beside a track would otherwise have the backdrop rebuilt each time
/// a moto passes it).
constexpr std::int32_t kTouchedWait = 240;
/// Each time it is touched again it waits twice as long, up to this many doublings: what stands
/// where the motos pass every few seconds (the counters over the track) soon stays out for a
/// minute instead of joining and having the backdrop rebuilt every four seconds.
constexpr std::uint8_t kMaxStrikes = 5;
std::int32_t TouchedWait(std::uint8_t strikes) { return kTouchedWait << (std::max<std::uint8_t>(strikes, 1) - 1); }
/// More pictures come to rest: rebuilt once this many more could join.
constexpr std::size_t kGrowth = 4;
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

/// Screen box (bottom-left origin) that holds every pixel a command can touch, with a margin
/// for the rounding of its edges; texts count as the whole screen.
struct Box {
  float x0, y0, x1, y1;
  bool Touches(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
constexpr float kMargin = 2;
Box Around(Vec2 centre, Vec2 size, float rotation) {
  const float r = rotation * kPi / 180.f, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  const float hw = (size.x * c + size.y * s) / 2 + kMargin, hh = (size.x * s + size.y * c) / 2 + kMargin;
  return {centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
}
Box BoxOf(const DrawCommand& cmd) {
  if (auto* s = std::get_if<DrawSprite>(&cmd)) return Around(s->center, s->size, s->rotation);
  if (auto* r = std::get_if<DrawRect>(&cmd))
    return Around({r->rect.x + r->rect.w / 2, r->rect.y + r->rect.h / 2}, {r->rect.w, r->rect.h}, r->rotation);
  // A text: its box, widened by the whole run of its characters (far wider than any font draws
  // them: 0.75 of the font size for a character of ASCII, 1.25 for any other) and heightened by
  // its lines, whichever way it is aligned or turned.
  const auto& t = std::get<DrawText>(cmd);
  float width = 0, lines = 1;
  for (unsigned char ch : t.text) {
    if (ch == '\n') ++lines;
    else if (ch < 0x80) width += 0.75f;
    else if ((ch & 0xC0) != 0x80) width += 1.25f;
  }
  const float f = std::fabs(t.font_size);
  float hw = t.box.w / 2 + width * f + 4 * kMargin, hh = t.box.h / 2 + lines * f * 1.6f + 4 * kMargin;
  if (t.rotation != 0) hw = hh = std::max(hw, hh) * 1.5f;
  const Vec2 c{t.box.x + t.box.w / 2, t.box.y + t.box.h / 2};
  if (!std::isfinite(hw) || !std::isfinite(hh) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
    constexpr float kAll = 1e30f;
    return {-kAll, -kAll, kAll, kAll};
  }
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}
bool TouchesAny(const Box& box, const std::vector<Box>& boxes) {
  for (const Box& b : boxes)
    if (box.Touches(b)) return true;
  return false;
}

/// The pixels of a `w` × `h` game area (top-left origin) that `box` covers.
SDL_Rect PixelsOf(const Box& box, int w, int h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (!std::isfinite(box.x0) || !std::isfinite(box.x1) || !std::isfinite(box.y0) || !std::isfinite(box.y1))
    return {0, 0, w, h};
  const float x0 = std::clamp(std::floor(box.x0), 0.f, fw), x1 = std::clamp(std::ceil(box.x1), 0.f, fw);
  const float y0 = std::clamp(std::floor(fh - box.y1), 0.f, fh), y1 = std::clamp(std::ceil(fh - box.y0), 0.f, fh);
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}
std::int64_t AreaOf(const SDL_Rect& r) { return static_cast<std::int64_t>(r.w) * r.h; }
bool Meet(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
/// Drops the empty rectangles of `rects` and joins two whenever the box round both covers no
/// more than the two do apart (each rectangle is repainted on its own, with all that touches it).
void JoinRects(std::vector<SDL_Rect>& rects) {
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }),
              rects.end());
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < rects.size() && !joined; ++j) {
        SDL_Rect both;
        SDL_UnionRect(&rects[i], &rects[j], &both);
        if (AreaOf(both) <= AreaOf(rects[i]) + AreaOf(rects[j])) {
          rects[i] = both;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
  }
}
/// A command of this frame is looked for among this many of last frame's after the one matched
/// before it (a wider search could match it far ahead and leave all between to repaint).
constexpr std::size_t kMatchWindow = 16;
/// Repainting rectangles covering more than this share of the area: the whole frame instead.
constexpr double kWholeShare = 0.6;

/// A command's bits for finding it among last frame's.
std::size_t HashOf(const DrawCommand& cmd) {
  std::size_t h = cmd.index();
  auto mix = [&](float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  if (auto* s = std::get_if<DrawSprite>(&cmd)) {
    h ^= std::hash<std::string>{}(s->sprite);
    mix(s->center.x);
    mix(s->center.y);
    mix(s->size.x);
    mix(s->size.y);
    mix(s->rotation);
    mix(s->color.a);
  } else if (auto* t = std::get_if<DrawText>(&cmd)) {
    h ^= std::hash<std::string>{}(t->text);
    mix(t->box.x);
    mix(t->box.y);
    mix(t->font_size);
  } else if (auto* r = std::get_if<DrawRect>(&cmd)) {
    mix(r->rect.x);
    mix(r->rect.y);
    mix(r->rect.w);
    mix(r->rect.h);
    mix(r->color.a);
  }
  return h;
}
}  // namespace

void DrawListRenderer::Paint(const DrawList& list, SDL_Point offset) {
  screen_h_ = list.screen_height;
  offset_ = offset;
  SDL_Rect area{offset.x, offset.y, list.screen_width, list.screen_height};
  SDL_Color bg = ToColor(list.clear_color);
  const std::size_t n = list.commands.size();
  // The pictures this frame needs that are not rasterised yet, all at once.
  std::vector<SpriteCache::Request> wanted;
  for (const DrawCommand& cmd : list.commands)
    if (auto* s = std::get_if<DrawSprite>(&cmd); s && s->color.a > 0 && s->size.x > 0 && s->size.y > 0) {
      Vec2 size = RequestSize(*s);
      wanted.push_back({&s->sprite, size.x, size.y});
    }
  sprites_.Prepare(wanted);

  // How long each picture has been exactly as it is (frames).
  std::unordered_multimap<std::size_t, std::size_t> last;
  last.reserve(previous_.size());
  for (std::size_t i = 0; i < previous_.size(); ++i) last.emplace(HashOf(previous_[i]), i);
  std::vector<std::int32_t> rest(n, 0);
  std::vector<std::uint8_t> strikes(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const DrawCommand& cmd = list.commands[i];
    auto [from, to] = last.equal_range(HashOf(cmd));
    for (auto it = from; it != to; ++it)
      if (previous_[it->second] == cmd) {
        rest[i] = std::min<std::int32_t>(previous_rest_[it->second], kRestFrames) + 1;
        strikes[i] = previous_strikes_[it->second];
        break;
      }
  }
  auto touched_by_moving = [&](std::size_t i) {
    strikes[i] = static_cast<std::uint8_t>(std::min<int>(strikes[i] + 1, kMaxStrikes));
    rest[i] = -TouchedWait(strikes[i]);
  };
  std::vector<Box> boxes(n);
  for (std::size_t i = 0; i < n; ++i) boxes[i] = BoxOf(list.commands[i]);

  // The backdrop as it stands: usable when all it holds is in this frame in the same order, on
  // the same background, and nothing painted before one of its pictures outside it touches it.
  const bool same_ground = backdrop_ && backdrop_w_ == area.w && backdrop_h_ == area.h &&
                           SameColor(backdrop_background_, bg) && SameColor(backdrop_outside_, ToColor(list.outside_color));
  std::vector<bool> in_backdrop(n, false);
  bool usable = same_ground && !backdrop_of_.empty();
  if (usable) {
    std::size_t k = 0;
    std::vector<Box> painted_over;  // commands outside the backdrop so far
    std::vector<Box> moving;        // those of them that changed this frame
    for (std::size_t i = 0; i < n; ++i) {
      if (k < backdrop_of_.size() && list.commands[i] == backdrop_of_[k]) {
        in_backdrop[i] = true;
        ++k;
        if (TouchesAny(boxes[i], painted_over)) {
          usable = false;
          if (TouchesAny(boxes[i], moving)) touched_by_moving(i);
        }
      } else {
        painted_over.push_back(boxes[i]);
        if (rest[i] == 0) moving.push_back(boxes[i]);
      }
    }
    usable = usable && k == backdrop_of_.size();
  }
  // What could be in it now: every steady picture that nothing outside it painted before it
  // touches. Rebuilt when the one standing is not usable, or when more has come to rest.
  std::vector<bool> candidates(n, false);
  std::size_t candidate_count = 0;
  {
    std::vector<Box> painted_over;
    std::vector<Box> moving;
    for (std::size_t i = 0; i < n; ++i) {
      const bool touched = TouchesAny(boxes[i], painted_over);
      if (touched && rest[i] > 0 && TouchesAny(boxes[i], moving)) touched_by_moving(i);
      if (rest[i] >= kRestFrames && !touched) {
        candidates[i] = true;
        ++candidate_count;
      } else {
        painted_over.push_back(boxes[i]);
        if (rest[i] == 0) moving.push_back(boxes[i]);
      }
    }
  }
  if ((!usable || candidate_count >= backdrop_of_.size() + kGrowth) && candidate_count >= kMinBackdrop) {
    usable = BuildBackdrop(list, candidates, bg);
    in_backdrop = candidates;
  } else if (!usable) {
    backdrop_of_.clear();
  }

  previous_.assign(list.commands.begin(), list.commands.end());
  previous_rest_ = rest;
  previous_strikes_ = strikes;

  std::vector<SDL_Rect> rects(n);
  for (std::size_t i = 0; i < n; ++i) rects[i] = PixelsOf(boxes[i], area.w, area.h);
  if (!usable || !PaintOverBackdrop(list, in_backdrop, rects, area)) {
    frame_ready_ = false;
    if (usable) {
      SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_RenderCopy(renderer_, backdrop_, nullptr, &area);
      PaintRange(list, 0, n, &in_backdrop);
    } else {
      FillBackground(list, bg);
      PaintRange(list, 0, n);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  // A turned copy not used for a sixth of a second is dropped (the picture left its straight).
  ++frames_;
  for (auto it = turned_.begin(); it != turned_.end();)
    if (frames_ - it->second.last_used > 10) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = turned_.erase(it);
    } else {
      ++it;
    }
  sprites_.EndFrame();
  text_.EndFrame();
}

void DrawListRenderer::PaintRange(const DrawList& list, std::size_t first, std::size_t end,
                                  const std::vector<bool>* skip) {
  for (std::size_t i = first; i < end; ++i) {
    if (skip && (*skip)[i]) continue;
    const DrawCommand& cmd = list.commands[i];
    if (auto* s = std::get_if<DrawSprite>(&cmd))
      PaintSprite(*s);
    else if (auto* t = std::get_if<DrawText>(&cmd))
      PaintText(*t);
    else if (auto* r = std::get_if<DrawRect>(&cmd))
      PaintRect(*r);
  }
}

bool DrawListRenderer::BuildBackdrop(const DrawList& list, const std::vector<bool>& members, SDL_Color background) {
  const int w = list.screen_width, h = list.screen_height;
  if (!backdrop_ || backdrop_w_ != w || backdrop_h_ != h) {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    backdrop_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    backdrop_w_ = w;
    backdrop_h_ = h;
  }
  backdrop_of_.clear();
  if (!backdrop_) return false;  // no render targets here: every frame paints everything
  SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, backdrop_) != 0) return false;
  const SDL_Point offset = offset_;
  offset_ = {0, 0};  // the backdrop is the game area alone
  FillBackground(list, background);
  std::vector<bool> others(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) others[i] = !members[i];
  PaintRange(list, 0, list.commands.size(), &others);
  SDL_RenderSetClipRect(renderer_, nullptr);
  offset_ = offset;
  SDL_SetRenderTarget(renderer_, screen);
  backdrop_background_ = background;
  backdrop_outside_ = ToColor(list.outside_color);
  ++backdrop_serial_;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i]) backdrop_of_.push_back(list.commands[i]);
  return true;
}

bool DrawListRenderer::PaintOverBackdrop(const DrawList& list, const std::vector<bool>& in_backdrop,
                                         const std::vector<SDL_Rect>& rects, const SDL_Rect& area) {
  const int w = area.w, h = area.h;
  // Where the frame is kept: in the target itself when it keeps its pixels, else in a texture.
  const bool in_target = target_kept_ && SDL_GetRenderTarget(renderer_) == nullptr;
  int surface_w = w, surface_h = h;
  if (in_target) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    if (SDL_GetRendererOutputSize(renderer_, &surface_w, &surface_h) != 0) return false;
  } else if (!frame_ || frame_w_ != w || frame_h_ != h) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frame_) return false;
  }
  const SDL_Rect place = in_target ? area : SDL_Rect{0, 0, w, h};  // the game area in what keeps the frame
  if (in_target != frame_in_target_ || !SDL_RectEquals(&place, &frame_place_) || frame_w_ != surface_w ||
      frame_h_ != surface_h)
    frame_ready_ = false;
  frame_in_target_ = in_target;
  frame_place_ = place;
  frame_w_ = surface_w;
  frame_h_ = surface_h;
  std::vector<std::size_t> over;  // this frame's commands over the backdrop
  for (std::size_t i = 0; i < list.commands.size(); ++i)
    if (!in_backdrop[i]) over.push_back(i);
  std::vector<std::size_t> hashes(over.size());
  for (std::size_t k = 0; k < over.size(); ++k) hashes[k] = HashOf(list.commands[over[k]]);

  // Where the frame changes: around each command over the backdrop that was not there last frame
  // in the same order among the others, and each one of last frame's that is gone. Elsewhere
  // every pixel has the same commands painted over the same backdrop, in the same order.
  bool whole = !frame_ready_ || frame_serial_ != backdrop_serial_;
  std::vector<SDL_Rect> changed;
  if (!whole) {
    std::vector<bool> kept(frame_of_.size(), false);
    std::size_t from = 0;
    for (std::size_t k = 0; k < over.size(); ++k) {
      const DrawCommand& cmd = list.commands[over[k]];
      bool found = false;
      for (std::size_t m = from; m < frame_of_.size() && m < from + kMatchWindow && !found; ++m)
        if (frame_hashes_[m] == hashes[k] && frame_of_[m] == cmd) {
          kept[m] = true;
          from = m + 1;
          found = true;
        }
      if (!found) changed.push_back(rects[over[k]]);
    }
    for (std::size_t m = 0; m < frame_of_.size(); ++m)
      if (!kept[m]) changed.push_back(frame_rects_[m]);
    // A picture the renderer scales as it copies it (one standing straight, unflipped, whole)
    // samples the texture from where the clip starts: cut by a rectangle's edge, its pixels
    // inside would not be those of painting it whole. Such a picture is repainted whole, its
    // rectangle grown round it (turned and flipped pictures are scaled apart, then copied pixel
    // for pixel; texts are copied pixel for pixel; shapes are filled pixel by pixel).
    auto cuttable = [](const DrawCommand& cmd) {
      const auto* sprite = std::get_if<DrawSprite>(&cmd);
      if (!sprite) return true;
      const bool sliced = sprite->slice_left > 0 || sprite->slice_right > 0 || sprite->slice_top > 0 ||
                          sprite->slice_bottom > 0;
      return !sliced && (sprite->fill == FillMethod::None ||
                         (sprite->fill == FillMethod::Radial360 && sprite->fill_amount >= 1));
    };
    std::vector<std::size_t> whole_only;
    for (std::size_t i : over)
      if (!cuttable(list.commands[i])) whole_only.push_back(i);
    for (bool grown = true; grown;) {
      JoinRects(changed);
      grown = false;
      for (SDL_Rect& r : changed)
        for (std::size_t i : whole_only) {
          SDL_Rect both;
          if (Meet(rects[i], r) && (SDL_UnionRect(&rects[i], &r, &both), !SDL_RectEquals(&both, &r))) {
            r = both;
            grown = true;
          }
        }
    }
    std::int64_t covered = 0;
    for (const SDL_Rect& r : changed) covered += AreaOf(r);
    whole = static_cast<double>(covered) > kWholeShare * static_cast<double>(w) * static_cast<double>(h);
  }

  SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
  if (!in_target && SDL_SetRenderTarget(renderer_, frame_) != 0) return false;
  const SDL_Point offset = offset_;
  offset_ = {place.x, place.y};
  SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (whole) {
    SDL_RenderCopy(renderer_, backdrop_, nullptr, &place);
    // In a kept target, what reaches past the game area is cut at its edges as the rectangles
    // repainted later cut it, so that every frame keeps the same pixels there.
    region_ = in_target ? &place : nullptr;
    PaintRange(list, 0, list.commands.size(), &in_backdrop);
    region_ = nullptr;
  } else {
    for (const SDL_Rect& r : changed) {
      const SDL_Rect at{r.x + place.x, r.y + place.y, r.w, r.h};
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_RenderCopy(renderer_, backdrop_, &r, &at);
      region_ = &at;
      for (std::size_t i : over)
        if (Meet(rects[i], r)) PaintRange(list, i, i + 1);
      region_ = nullptr;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  offset_ = offset;
  if (!in_target) SDL_SetRenderTarget(renderer_, screen);

  frame_of_.clear();
  frame_rects_.clear();
  for (std::size_t i : over) {
    frame_of_.push_back(list.commands[i]);
    frame_rects_.push_back(rects[i]);
  }
  frame_hashes_ = std::move(hashes);
  frame_serial_ = backdrop_serial_;
  frame_ready_ = true;
  if (!in_target) {
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, frame_, nullptr, &area);
  }
  return true;
}

void DrawListRenderer::SetTargetKept(bool kept) {
  target_kept_ = kept;
  frame_ready_ = false;
}

void DrawListRenderer::ForgetTarget() { frame_ready_ = false; }

void DrawListRenderer::FillBackground(const DrawList& list, SDL_Color background) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Rect whole{offset_.x, offset_.y, list.screen_width, list.screen_height};
  const PixelRect& v = list.viewport;
  // Whole pixels of the view, rounded inwards so that no bar pixel takes the view's colour.
  const int x0 = static_cast<int>(std::ceil(v.x)), x1 = static_cast<int>(std::floor(v.x + v.w));
  const int top = static_cast<int>(std::ceil(static_cast<float>(list.screen_height) - (v.y + v.h)));
  const int bottom = static_cast<int>(std::floor(static_cast<float>(list.screen_height) - v.y));
  SDL_Rect view{x0 + offset_.x, top + offset_.y, x1 - x0, bottom - top};
  if (v.Empty() || (view.w >= whole.w && view.h >= whole.h)) {
    view = whole;
  } else {
    SDL_Color out = ToColor(list.outside_color);
    SDL_SetRenderDrawColor(renderer_, out.r, out.g, out.b, 255);
    SDL_RenderFillRect(renderer_, &whole);
  }
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
  SDL_RenderFillRect(renderer_, &view);
}

void DrawListRenderer::PaintText(const DrawText& t) {
  if (!SetClip(t.clip)) return;
  DrawText shifted = t;
  // The text renderer works in the game area's own pixels; move the box by the area's offset.
  shifted.box.x += static_cast<float>(offset_.x);
  shifted.box.y -= static_cast<float>(offset_.y);
  text_.Draw(shifted, screen_h_);
}

void DrawListRenderer::PaintRect(const DrawRect& r) {
  if (!SetClip(r.clip)) return;
  SDL_Color c = ToColor(r.color);
  if (c.a == 0) return;
  SDL_FRect box = ToSdl({r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2}, {r.rect.w, r.rect.h});
  float radius = std::min({r.corner_radius, box.w / 2, box.h / 2});
  // A fan of triangles round the centre: square corners, or quarter circles of `radius`.
  std::vector<SDL_FPoint> outline;
  if (radius <= 0.5f) {
    outline = {{box.x, box.y}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}};
  } else {
    const int steps = std::clamp(static_cast<int>(radius / 2), 4, 16);
    const SDL_FPoint centres[4] = {{box.x + box.w - radius, box.y + radius},
                                   {box.x + box.w - radius, box.y + box.h - radius},
                                   {box.x + radius, box.y + box.h - radius},
                                   {box.x + radius, box.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
      for (int i = 0; i <= steps; ++i) {
        float a = (-90.f + 90.f * static_cast<float>(corner) + 90.f * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180.f;
        outline.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
      }
  }
  SDL_FPoint centre{box.x + box.w / 2, box.y + box.h / 2};
  if (r.rotation != 0) {
    float a = -r.rotation * kPi / 180.f, cs = std::cos(a), sn = std::sin(a);
    for (auto& p : outline) {
      float dx = p.x - centre.x, dy = p.y - centre.y;
      p = {centre.x + dx * cs - dy * sn, centre.y + dx * sn + dy * cs};
    }
  }
  std::vector<SDL_Vertex> v;
  v.reserve(outline.size() * 3);
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const SDL_FPoint& a = outline[i];
    const SDL_FPoint& b = outline[(i + 1) % outline.size()];
    v.push_back({centre, c, {0, 0}});
    v.push_back({a, c, {0, 0}});
    v.push_back({b, c, {0, 0}});
  }
  SDL_SetRenderDrawBlendMode(renderer_, r.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

Vec2 DrawListRenderer::RequestSize(const DrawSprite& s) const {
  // A nine-sliced picture is rasterised whole at the scale of its corners.
  bool sliced = s.slice_left > 0 || s.slice_right > 0 || s.slice_top > 0 || s.slice_bottom > 0;
  const SpriteInfo* info = sprites_.Info(s.sprite);
  if (sliced && info && info->border_left > 0) {
    float k = s.slice_left / info->border_left;
    return {info->size.x * k, info->size.y * k};
  }
  return s.size;
}

void DrawListRenderer::PaintSprite(const DrawSprite& s) {
  if (s.color.a <= 0 || s.size.x <= 0 || s.size.y <= 0) return;
  if (s.fill != FillMethod::None && s.fill_amount <= 0) return;
  if (!SetClip(s.clip)) return;
  bool sliced = s.slice_left > 0 || s.slice_right > 0 || s.slice_top > 0 || s.slice_bottom > 0;
  const SpriteInfo* info = sprites_.Info(s.sprite);
  int tw = 0, th = 0;
  float k = 1;  // texture pixels per natural pixel (nine-slice)
  const Vec2 request = RequestSize(s);
  SDL_Texture* tex = sprites_.Get(s.sprite, request.x, request.y, &tw, &th);
  if (tex && sliced && info && info->border_left > 0) k = static_cast<float>(tw) / info->size.x;
  if (!tex) return;
  Color tint = s.silhouette || sprites_.IsSilhouette(s.sprite) ? Color{0, 0, 0, s.color.a} : s.color;
  float alpha = tint.a * (s.blend == BlendMode::SeeThrough ? kSeeThroughAlpha : 1.f);
  SDL_SetTextureColorMod(tex, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(tex, Byte(alpha));
  SDL_SetTextureBlendMode(tex, s.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  int flip = (s.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (s.flip_y ? SDL_FLIP_VERTICAL : 0);
  SDL_FRect dst = ToSdl(s.center, s.size);

  if (sliced && info && info->border_left > 0) {
    // Nine pieces: corners keep their size, edges stretch one way, the middle both.
    float sl = info->border_left * k, st = info->border_top * k, sr = info->border_right * k, sb = info->border_bottom * k;
    float dl = s.slice_left, dt = s.slice_top, dr = s.slice_right, db = s.slice_bottom;
    // Borders wider than the drawn size shrink together; a picture whose borders meet in the
    // middle stretches its centre line of pixels.
    if (dl + dr > dst.w) {
      float k2 = dst.w / (dl + dr);
      dl *= k2;
      dr *= k2;
    }
    if (dt + db > dst.h) {
      float k2 = dst.h / (dt + db);
      dt *= k2;
      db *= k2;
    }
    float sx[4] = {0, sl, static_cast<float>(tw) - sr, static_cast<float>(tw)};
    float sy[4] = {0, st, static_cast<float>(th) - sb, static_cast<float>(th)};
    if (sx[2] - sx[1] < 1) {
      sx[1] = std::floor(static_cast<float>(tw) / 2);
      sx[2] = sx[1] + 1;
    }
    if (sy[2] - sy[1] < 1) {
      sy[1] = std::floor(static_cast<float>(th) / 2);
      sy[2] = sy[1] + 1;
    }
    // Every edge is put on a whole pixel once, so neighbouring pieces share it: rounding each
    // piece's own rectangle leaves one-pixel seams between them at fractional scales.
    float dx[4] = {dst.x, dst.x + dl, dst.x + dst.w - dr, dst.x + dst.w};
    float dy[4] = {dst.y, dst.y + dt, dst.y + dst.h - db, dst.y + dst.h};
    for (int i = 0; i < 4; ++i) {
      dx[i] = std::round(dx[i]);
      dy[i] = std::round(dy[i]);
      sx[i] = std::round(sx[i]);
      sy[i] = std::round(sy[i]);
    }
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]), static_cast<int>(sx[col + 1] - sx[col]),
                     static_cast<int>(sy[row + 1] - sy[row])};
        SDL_FRect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
        if (src.w > 0 && src.h > 0 && d.w > 0 && d.h > 0) SDL_RenderCopyF(renderer_, tex, &src, &d);
      }
    return;
  }

  float amount = std::clamp(s.fill_amount, 0.f, 1.f);
  if (s.fill == FillMethod::Horizontal || s.fill == FillMethod::Vertical) {
    SDL_Rect src{0, 0, tw, th};
    SDL_FRect d = dst;
    if (s.fill == FillMethod::Horizontal) {
      src.w = static_cast<int>(std::lround(tw * amount));
      d.w = dst.w * amount;
      if (s.fill_origin == 1) {
        src.x = tw - src.w;
        d.x = dst.x + dst.w - d.w;
      }
    } else {
      src.h = static_cast<int>(std::lround(th * amount));
      d.h = dst.h * amount;
      if (s.fill_origin == 0) {  // from the bottom
        src.y = th - src.h;
        d.y = dst.y + dst.h - d.h;
      }
    }
    if (src.w > 0 && src.h > 0) SDL_RenderCopyExF(renderer_, tex, &src, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  if (s.fill == FillMethod::Radial360 && amount < 1) {
    // The filled sector, clockwise from the top, as a fan over the picture's rectangle.
    SDL_Color c{255, 255, 255, 255};
    SDL_FPoint centre{dst.x + dst.w / 2, dst.y + dst.h / 2};
    auto at = [&](float turn) {  // point on the rectangle's edge at a clockwise turn from the top
      float a = turn * 2 * kPi;
      float dx = std::sin(a), dy = -std::cos(a);
      float scale = std::min(dst.w / 2 / std::max(std::abs(dx), 1e-6f), dst.h / 2 / std::max(std::abs(dy), 1e-6f));
      return SDL_FPoint{centre.x + dx * scale, centre.y + dy * scale};
    };
    std::vector<SDL_Vertex> v;
    const int steps = std::max(2, static_cast<int>(std::ceil(amount * 64)));
    auto vertex = [&](SDL_FPoint p) {
      return SDL_Vertex{p, c, {(p.x - dst.x) / dst.w, (p.y - dst.y) / dst.h}};
    };
    for (int i = 0; i < steps; ++i) {
      v.push_back(vertex(centre));
      v.push_back(vertex(at(amount * static_cast<float>(i) / static_cast<float>(steps))));
      v.push_back(vertex(at(amount * static_cast<float>(i + 1) / static_cast<float>(steps))));
    }
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
    return;
  }
  if (region_ && s.rotation == 0 && flip == 0) {
    // Cut by the edge of the region being repainted, a picture the renderer scales would be
    // sampled from the edge on: its copy scaled once to the whole rectangle, doubled across, is
    // copied instead (one reaching past the frame's edges the renderer scales apart itself, then
    // copies).
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    const SDL_Rect frame{0, 0, frame_w_, frame_h_};
    SDL_Rect inside;
    const bool within_frame = SDL_IntersectRect(&at, &frame, &inside) && SDL_RectEquals(&inside, &at);
    const bool cut = SDL_IntersectRect(&at, region_, &inside) && !SDL_RectEquals(&inside, &at);
    if (within_frame && cut && (at.w != tw || at.h != th))
      if (SDL_Texture* copy = sprites_.Scaled(s.sprite, request.x, request.y, at.w, at.h)) {
        if (!SetClip(s.clip)) return;  // making the copy left the clip
        SDL_SetTextureColorMod(copy, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(copy, Byte(alpha));
        SDL_SetTextureBlendMode(copy, s.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, copy, nullptr, &at);
        return;
      }
  }
  if (std::fmod(s.rotation, 90.f) == 0 && PaintTurned(s, tex, request, dst, flip)) return;
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -s.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

bool DrawListRenderer::PaintTurned(const DrawSprite& s, SDL_Texture* tex, Vec2 request, const SDL_FRect& dst, int flip) {
  if (s.rotation == 0 && flip == 0) return false;  // copied as it is, or scaled
  const TurnedKey key{s.sprite, request.x, request.y, dst.w, dst.h, s.rotation, flip};
  auto it = turned_.find(key);
  if (it == turned_.end()) {
    // The renderer turns the picture about the centre of the drawn rectangle, whose corner it
    // puts on whole pixels first: drawn the same way into a square round such a corner, with
    // nothing under it, the picture comes out as the renderer makes it.
    TurnedCopy copy;
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    const int side = static_cast<int>(std::ceil(std::hypot(dst.w, dst.h))) + 4;
    const SDL_Point corner{(side - w) / 2, (side - h) / 2};
    copy.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    bool ok = copy.texture && SDL_SetRenderTarget(renderer_, copy.texture) == 0;
    std::vector<Uint32> pixels;
    if (ok) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_RenderClear(renderer_);
      SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
      Uint8 r = 255, g = 255, b = 255, a = 255;
      SDL_GetTextureBlendMode(tex, &mode);
      SDL_GetTextureColorMod(tex, &r, &g, &b);
      SDL_GetTextureAlphaMod(tex, &a);
      // Its own pixels, alpha and all: no tint, no blending.
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      const SDL_FRect at{static_cast<float>(corner.x), static_cast<float>(corner.y), dst.w, dst.h};
      ok = SDL_RenderCopyExF(renderer_, tex, nullptr, &at, -s.rotation, nullptr, static_cast<SDL_RendererFlip>(flip)) == 0;
      SDL_SetTextureBlendMode(tex, mode);
      SDL_SetTextureColorMod(tex, r, g, b);
      SDL_SetTextureAlphaMod(tex, a);
      pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
      ok = ok && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), side * 4) == 0;
    }
    SDL_SetRenderTarget(renderer_, target);
    if (!ok) {
      if (copy.texture) SDL_DestroyTexture(copy.texture);
      return false;
    }
    // The part that is not transparent: what lies round it changes nothing where it is copied.
    int x0 = side, y0 = side, x1 = -1, y1 = -1;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] >> 24) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    copy.from = {x0 - corner.x, y0 - corner.y};
    if (x1 >= 0) {
      // Kept alone, the part takes a third of the square's room or less.
      const SDL_Rect part{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
      SDL_Texture* alone = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, part.w, part.h);
      if (alone && SDL_SetRenderTarget(renderer_, alone) == 0) {
        SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, copy.texture, &part, nullptr);
        SDL_SetRenderTarget(renderer_, target);
        SDL_DestroyTexture(copy.texture);
        copy.texture = alone;
        copy.part = {0, 0, part.w, part.h};
      } else {
        if (alone) SDL_DestroyTexture(alone);
        SDL_SetRenderTarget(renderer_, target);
        copy.part = part;
      }
    }
    it = turned_.emplace(key, copy).first;
  }
  TurnedCopy& copy = it->second;
  copy.last_used = frames_;
  if (copy.part.w <= 0) return true;  // nothing of it shows
  // The renderer puts the drawn rectangle's corner on whole pixels by dropping the fractions.
  const SDL_Rect to{static_cast<int>(dst.x) + copy.from.x, static_cast<int>(dst.y) + copy.from.y, copy.part.w, copy.part.h};
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureColorMod(tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_SetTextureColorMod(copy.texture, r, g, b);
  SDL_SetTextureAlphaMod(copy.texture, a);
  SDL_SetTextureBlendMode(copy.texture, mode);
  // Making the copy left the clip.
  if (!SetClip(s.clip)) return true;
  SDL_RenderCopy(renderer_, copy.texture, &copy.part, &to);
  return true;
}

}  // namespace engine::sdl
