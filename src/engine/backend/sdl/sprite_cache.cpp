#include "engine/backend/sdl/sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <thread>

#include "engine/core/log.h"

namespace engine::sdl {

namespace {
/// A scaled copy not used for this many frames is dropped.
constexpr std::uint64_t kScaledCopyFrames = 10;
// Rasterise at the next step of a ladder 2^(k/8) pixels: at most ~9 % larger than needed.
int LadderStep(float pixels) {
  if (pixels <= 4) return 4;
  int k = static_cast<int>(std::ceil(8.0 * std::log2(static_cast<double>(pixels))));
  return static_cast<int>(std::ceil(std::pow(2.0, k / 8.0)));
}
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path sprites_dir)
    : renderer_(renderer), dir_(std::move(sprites_dir)) {
  std::ifstream in(dir_ / "manifest.json");
  if (!in) {
    Log("sprites: no manifest in " + dir_.string());
    return;
  }
  try {
    nlohmann::json m = nlohmann::json::parse(in);
    for (auto& [path, v] : m.at("sprites").items()) {
      SpriteInfo info;
      if (v.contains("size")) info.size = {v["size"][0].get<float>(), v["size"][1].get<float>()};
      if (v.contains("border")) {
        info.border_left = v["border"][0].get<float>();
        info.border_top = v["border"][1].get<float>();
        info.border_right = v["border"][2].get<float>();
        info.border_bottom = v["border"][3].get<float>();
      }
      info_[path] = info;
    }
  } catch (const std::exception& e) {
    Log(std::string("sprites: the manifest is not valid: ") + e.what());
  }
}

SpriteCache::~SpriteCache() {
  for (auto& [key, e] : textures_) Destroy(e);
}

void SpriteCache::Destroy(Entry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  for (ScaledCopy& c : e.scaled)
    if (c.texture) SDL_DestroyTexture(c.texture);
  e = {};
}

namespace {
constexpr std::string_view kSilhouetteSuffix = "Black";

/// "Motos/variants/Moto7Black" → "Motos/variants/Moto7"; "" when `path` names no silhouette.
std::string SilhouetteBase(const std::string& path) {
  if (path.size() <= kSilhouetteSuffix.size() ||
      path.compare(path.size() - kSilhouetteSuffix.size(), kSilhouetteSuffix.size(), kSilhouetteSuffix) != 0)
    return {};
  return path.substr(0, path.size() - kSilhouetteSuffix.size());
}
}  // namespace

const SpriteInfo* SpriteCache::Info(const std::string& path) const {
  auto it = info_.find(path);
  if (it != info_.end()) return &it->second;
  const std::string base = SilhouetteBase(path);
  return base.empty() ? nullptr : Info(base);
}

bool SpriteCache::IsSilhouette(const std::string& path) const { return silhouettes_.count(path) > 0; }

const std::string* SpriteCache::Source(const std::string& path) {
  auto it = svg_.find(path);
  if (it == svg_.end()) {
    std::ifstream in(dir_ / (path + ".svg"), std::ios::binary);
    std::string text;
    if (in) {
      std::ostringstream ss;
      ss << in.rdbuf();
      text = ss.str();
    } else if (const std::string base = SilhouetteBase(path); !base.empty() && Exists(base)) {
      // A picture "...Black" without a file of its own is its picture drawn black.
      if (const std::string* picture = Source(base)) text = *picture;
      silhouettes_.insert(path);
    } else {
      Log("sprites: no picture " + path);
    }
    it = svg_.emplace(path, std::move(text)).first;
  }
  return it->second.empty() ? nullptr : &it->second;
}

bool SpriteCache::Exists(const std::string& path) const {
  std::error_code ec;
  return std::filesystem::exists(dir_ / (path + ".svg"), ec);
}

std::pair<std::string, int> SpriteCache::Key(const std::string& path, float w, float h, int& rw, int& rh) const {
  // The picture keeps its aspect: ask for the box that covers w × h at that aspect.
  const SpriteInfo* info = Info(path);
  float aspect = info && info->size.y > 0 ? info->size.x / info->size.y : 1.f;
  float need_w = std::max(w, h * aspect);
  int step = LadderStep(std::max(need_w, 1.f));
  rw = step;
  rh = std::max(1, static_cast<int>(std::lround(step / aspect)));
  return {path, step};
}

namespace {
SDL_Surface* Rasterise(const std::string& svg, int w, int h) {
  SDL_RWops* rw_ops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw_ops, w, h);
  SDL_RWclose(rw_ops);
  return surface;
}
}  // namespace

SpriteCache::Entry SpriteCache::MakeEntry(const std::string& path, SDL_Surface* surface) {
  Entry e;
  if (surface) {
    e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    e.w = surface->w;
    e.h = surface->h;
    SDL_FreeSurface(surface);
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  } else {
    Log("sprites: cannot rasterise " + path + ": " + IMG_GetError());
  }
  return e;
}

void SpriteCache::Prepare(const std::vector<Request>& requests) {
  struct Job {
    std::pair<std::string, int> key;
    const std::string* svg;
    int w, h;
    SDL_Surface* surface = nullptr;
  };
  std::vector<Job> jobs;
  for (const Request& r : requests) {
    const std::string* svg = Source(*r.path);
    if (!svg) continue;
    int rw = 0, rh = 0;
    auto key = Key(*r.path, r.w, r.h, rw, rh);
    if (textures_.count(key)) continue;
    bool queued = false;
    for (const Job& j : jobs) queued = queued || j.key == key;
    if (!queued) jobs.push_back({std::move(key), svg, rw, rh});
  }
  if (jobs.size() < 2) return;  // one picture: Get rasterises it as well as a thread would
  // Rasterising touches no renderer state; the textures are made here, on the renderer's thread.
  const std::size_t workers = std::min<std::size_t>(jobs.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) jobs[i].surface = Rasterise(*jobs[i].svg, jobs[i].w, jobs[i].h);
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (Job& j : jobs) textures_.emplace(j.key, MakeEntry(j.key.first, j.surface));
}

SDL_Texture* SpriteCache::Get(const std::string& path, float w, float h, int* tex_w, int* tex_h) {
  const std::string* svg = Source(path);
  if (!svg) return nullptr;
  int rw = 0, rh = 0;
  auto key = Key(path, w, h, rw, rh);
  auto it = textures_.find(key);
  if (it == textures_.end()) it = textures_.emplace(key, MakeEntry(path, Rasterise(*svg, rw, rh))).first;
  it->second.last_used = frame_;
  if (tex_w) *tex_w = it->second.w;
  if (tex_h) *tex_h = it->second.h;
  return it->second.texture;
}

SDL_Texture* SpriteCache::Scaled(const std::string& path, float w, float h, int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0 || !Get(path, w, h)) return nullptr;
  int rw = 0, rh = 0;
  Entry& e = textures_.at(Key(path, w, h, rw, rh));
  e.last_used = frame_;
  for (ScaledCopy& c : e.scaled)
    if (c.w == out_w && c.h == out_h) {
      c.last_used = frame_;
      return c.texture;
    }
  // The picture scaled to out_w × out_h, then each of its pixels doubled across: both copies
  // take the picture's own pixels, alpha and all (no tint, no blending).
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Texture* once = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out_w, out_h);
  SDL_Texture* doubled = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 2 * out_w, out_h);
  bool ok = once && doubled && SDL_SetRenderTarget(renderer_, once) == 0;
  if (ok) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(e.texture, &mode);
    SDL_GetTextureColorMod(e.texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(e.texture, &a);
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(e.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e.texture, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, e.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(e.texture, mode);
    SDL_SetTextureColorMod(e.texture, r, g, b);
    SDL_SetTextureAlphaMod(e.texture, a);
    SDL_SetTextureBlendMode(once, SDL_BLENDMODE_NONE);
    ok = SDL_SetRenderTarget(renderer_, doubled) == 0 && SDL_RenderCopy(renderer_, once, nullptr, nullptr) == 0;
  }
  SDL_SetRenderTarget(renderer_, target);
  if (once) SDL_DestroyTexture(once);
  if (!ok && doubled) {
    SDL_DestroyTexture(doubled);
    doubled = nullptr;
  }
  e.scaled.push_back({out_w, out_h, doubled, frame_});
  return doubled;
}

void SpriteCache::EndFrame() {
  ++frame_;
  // The scaled copies serve pictures cut while they pass under something moving: dropped soon
  // after, they take little room.
  for (auto& [key, e] : textures_)
    for (auto c = e.scaled.begin(); c != e.scaled.end();)
      if (frame_ - c->last_used > kScaledCopyFrames) {
        if (c->texture) SDL_DestroyTexture(c->texture);
        c = e.scaled.erase(c);
      } else {
        ++c;
      }
  if (textures_.size() < 600) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.last_used > 300) {
      Destroy(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::sdl
