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
}

SDL_FRect DrawListRenderer::ToSdl(Vec2 center, Vec2 size) const {
  return {center.x - size.x / 2 + static_cast<float>(offset_.x),
          static_cast<float>(screen_h_) - (center.y + size.y / 2) + static_cast<float>(offset_.y), size.x, size.y};
}

void DrawListRenderer::SetClip(const PixelRect& clip) {
  if (clip.Empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect r{static_cast<int>(std::floor(clip.x)) + offset_.x,
             screen_h_ - static_cast<int>(std::ceil(clip.y + clip.h)) + offset_.y,
             static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
  SDL_RenderSetClipRect(renderer_, &r);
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

  if (usable) {
    SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, backdrop_, nullptr, &area);
    PaintRange(list, 0, n, &in_backdrop);
  } else {
    FillBackground(list, bg);
    PaintRange(list, 0, n);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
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
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i]) backdrop_of_.push_back(list.commands[i]);
  return true;
}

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
  SetClip(t.clip);
  DrawText shifted = t;
  // The text renderer works in the game area's own pixels; move the box by the area's offset.
  shifted.box.x += static_cast<float>(offset_.x);
  shifted.box.y -= static_cast<float>(offset_.y);
  text_.Draw(shifted, screen_h_);
}

void DrawListRenderer::PaintRect(const DrawRect& r) {
  SetClip(r.clip);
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
  SetClip(s.clip);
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
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -s.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace engine::sdl
