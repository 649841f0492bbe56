#include "engine/backend/sdl/draw_list_renderer.h"

#include <algorithm>
#include <cmath>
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
/// A backdrop pays off from this many leading pictures on.
constexpr std::size_t kMinBackdrop = 2;
/// Leading pictures compared from frame to frame, at most.
constexpr std::size_t kMaxLead = 96;
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void DrawListRenderer::Paint(const DrawList& list, SDL_Point offset) {
  screen_h_ = list.screen_height;
  offset_ = offset;
  SDL_Rect area{offset.x, offset.y, list.screen_width, list.screen_height};
  SDL_Color bg = ToColor(list.clear_color);
  // The pictures this frame needs that are not rasterised yet, all at once.
  std::vector<SpriteCache::Request> wanted;
  for (const DrawCommand& cmd : list.commands)
    if (auto* s = std::get_if<DrawSprite>(&cmd); s && s->color.a > 0 && s->size.x > 0 && s->size.y > 0) {
      Vec2 size = RequestSize(*s);
      wanted.push_back({&s->sprite, size.x, size.y});
    }
  sprites_.Prepare(wanted);

  // The leading pictures, and how many of them are exactly as in the last frame.
  std::size_t lead = 0;
  while (lead < list.commands.size() && lead < kMaxLead && std::holds_alternative<DrawSprite>(list.commands[lead]))
    ++lead;
  auto sprite_at = [&](std::size_t i) -> const DrawSprite& { return std::get<DrawSprite>(list.commands[i]); };
  std::size_t steady = 0;
  while (steady < lead && steady < previous_lead_.size() && sprite_at(steady) == previous_lead_[steady]) ++steady;
  previous_lead_.clear();
  for (std::size_t i = 0; i < lead; ++i) previous_lead_.push_back(sprite_at(i));

  bool backdrop_fits = backdrop_ && backdrop_w_ == area.w && backdrop_h_ == area.h &&
                       SameColor(backdrop_background_, bg) &&
                       SameColor(backdrop_outside_, ToColor(list.outside_color)) && backdrop_of_.size() <= lead;
  for (std::size_t i = 0; backdrop_fits && i < backdrop_of_.size(); ++i) backdrop_fits = sprite_at(i) == backdrop_of_[i];
  // Rebuild when what it holds changed, or when more pictures have come to rest.
  if ((!backdrop_fits || steady > backdrop_of_.size()) && steady >= kMinBackdrop)
    backdrop_fits = BuildBackdrop(list, steady, bg);
  else if (!backdrop_fits)
    backdrop_of_.clear();

  std::size_t first = 0;
  if (backdrop_fits) {
    SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, backdrop_, nullptr, &area);
    first = backdrop_of_.size();
  } else {
    FillBackground(list, bg);
  }
  PaintRange(list, first, list.commands.size());
  SDL_RenderSetClipRect(renderer_, nullptr);
  sprites_.EndFrame();
  text_.EndFrame();
}

void DrawListRenderer::PaintRange(const DrawList& list, std::size_t first, std::size_t end) {
  for (std::size_t i = first; i < end; ++i) {
    const DrawCommand& cmd = list.commands[i];
    if (auto* s = std::get_if<DrawSprite>(&cmd))
      PaintSprite(*s);
    else if (auto* t = std::get_if<DrawText>(&cmd))
      PaintText(*t);
    else if (auto* r = std::get_if<DrawRect>(&cmd))
      PaintRect(*r);
  }
}

bool DrawListRenderer::BuildBackdrop(const DrawList& list, std::size_t count, SDL_Color background) {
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
  PaintRange(list, 0, count);
  SDL_RenderSetClipRect(renderer_, nullptr);
  offset_ = offset;
  SDL_SetRenderTarget(renderer_, screen);
  backdrop_background_ = background;
  backdrop_outside_ = ToColor(list.outside_color);
  for (std::size_t i = 0; i < count; ++i) backdrop_of_.push_back(std::get<DrawSprite>(list.commands[i]));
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
