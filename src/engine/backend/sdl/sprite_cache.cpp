#include "engine/backend/sdl/sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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

// Pictures of at least this many pixels are rasterised in bands, of at least kBandRows rows.
constexpr long kBandPixels = 128 * 1024;
constexpr int kBandRows = 96;
constexpr int kMaxBands = 4;

/// A picture cut into bands of rows: the text of each band (the picture with its root element's
/// size and view box narrowed to the band's rows) and where it goes in the whole.
struct BandPlan {
  int width = 0, height = 0;  // of the whole picture as SDL_image rasterises it
  std::vector<std::string> svgs;
  std::vector<int> tops, rows;
};

/// A length of the root element in pixels ("1080", "1080px"), or nullopt.
std::optional<float> PixelLength(const std::string& text) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || !(v > 0)) return std::nullopt;
  const std::string unit(end);
  if (!unit.empty() && unit != "px") return std::nullopt;
  return v;
}

/// The plan of `svg` rasterised to cover `w` × `h` in `bands` bands; nullopt when it cannot be
/// cut (its root element is not plain: see RasteriseSvgInBands).
std::optional<BandPlan> PlanBands(const std::string& svg, int w, int h, int bands) {
  const std::size_t open = svg.find("<svg");
  if (open == std::string::npos || bands < 2) return std::nullopt;
  const std::size_t close = svg.find('>', open);
  if (close == std::string::npos || svg[close - 1] == '/') return std::nullopt;
  // The root element's attributes, in order.
  std::vector<std::pair<std::string, std::string>> attributes;
  for (std::size_t at = open + 4; at < close;) {
    while (at < close && std::isspace(static_cast<unsigned char>(svg[at]))) ++at;
    if (at >= close) break;
    const std::size_t eq = svg.find('=', at);
    if (eq == std::string::npos || eq >= close) return std::nullopt;
    std::string name = svg.substr(at, eq - at);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    std::size_t quote = eq + 1;
    while (quote < close && std::isspace(static_cast<unsigned char>(svg[quote]))) ++quote;
    if (quote >= close || (svg[quote] != '"' && svg[quote] != '\'')) return std::nullopt;
    const std::size_t end = svg.find(svg[quote], quote + 1);
    if (end == std::string::npos || end >= close) return std::nullopt;
    attributes.emplace_back(std::move(name), svg.substr(quote + 1, end - quote - 1));
    at = end + 1;
  }
  std::optional<float> width, height;
  float box[4] = {0, 0, 0, 0};
  bool has_box = false;
  std::string kept;
  for (const auto& [name, value] : attributes) {
    if (name == "width") {
      width = PixelLength(value);
      if (!width) return std::nullopt;
    } else if (name == "height") {
      height = PixelLength(value);
      if (!height) return std::nullopt;
    } else if (name == "viewBox") {
      std::string numbers = value;
      std::replace(numbers.begin(), numbers.end(), ',', ' ');
      std::istringstream in(numbers);
      has_box = static_cast<bool>(in >> box[0] >> box[1] >> box[2] >> box[3]) && box[2] > 0 && box[3] > 0;
      if (!has_box) return std::nullopt;
    } else if (name == "preserveAspectRatio" || value.find('"') != std::string::npos) {
      return std::nullopt;
    } else {
      kept += " " + name + "=\"" + value + "\"";
    }
  }
  if (!has_box) {
    if (!width || !height) return std::nullopt;
    box[2] = *width;
    box[3] = *height;
  }
  if (!width) width = box[2];
  if (!height) height = box[3];
  const float units = *width / box[2];  // pixels of the picture's own size per unit of its view box
  if (std::fabs(*height / box[3] - units) > 1e-4f * units) return std::nullopt;
  // The scale and size SDL_image gives the whole picture.
  const float scale = std::min(static_cast<float>(w) / *width, static_cast<float>(h) / *height);
  BandPlan plan;
  plan.width = static_cast<int>(std::ceil(*width * scale));
  plan.height = static_cast<int>(std::ceil(*height * scale));
  if (plan.width <= 0 || plan.height < 2 * kBandRows) return std::nullopt;
  bands = std::min(bands, plan.height / kBandRows);
  char text[256];
  for (int k = 0; k < bands; ++k) {
    const int top = plan.height * k / bands, rows = plan.height * (k + 1) / bands - top;
    const double per_unit = static_cast<double>(units) * scale;  // rows per unit of the view box
    std::snprintf(text, sizeof text, " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"",
                  static_cast<double>(*width), rows / static_cast<double>(scale), static_cast<double>(box[0]),
                  box[1] + top / per_unit, static_cast<double>(box[2]), rows / per_unit);
    plan.svgs.push_back(svg.substr(0, open) + "<svg" + kept + text + svg.substr(close));
    plan.tops.push_back(top);
    plan.rows.push_back(rows);
  }
  return plan;
}

/// Band `k` of `plan` rasterised at the width of the whole.
SDL_Surface* RasteriseBand(const BandPlan& plan, std::size_t k) {
  return Rasterise(plan.svgs[k], plan.width, plan.rows[k]);
}

/// The whole picture from its bands (each freed); nullptr when one is missing or not as wide as
/// the whole (the caller rasterises it in one piece).
SDL_Surface* Assemble(const BandPlan& plan, std::vector<SDL_Surface*>& bands) {
  bool fit = bands.size() == plan.svgs.size();
  for (std::size_t k = 0; fit && k < bands.size(); ++k)
    fit = bands[k] && bands[k]->w == plan.width && bands[k]->h >= plan.rows[k] &&
          bands[k]->format->format == SDL_PIXELFORMAT_RGBA32;
  SDL_Surface* whole = fit ? SDL_CreateRGBSurfaceWithFormat(0, plan.width, plan.height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    if (whole)
      for (int y = 0; y < plan.rows[k]; ++y)
        std::memcpy(static_cast<char*>(whole->pixels) + static_cast<std::ptrdiff_t>(plan.tops[k] + y) * whole->pitch,
                    static_cast<const char*>(bands[k]->pixels) + static_cast<std::ptrdiff_t>(y) * bands[k]->pitch,
                    static_cast<std::size_t>(plan.width) * 4);
    if (bands[k]) SDL_FreeSurface(bands[k]);
    bands[k] = nullptr;
  }
  return whole;
}
}  // namespace

SDL_Surface* RasteriseSvgInBands(const std::string& svg, int w, int h, int bands) {
  const std::optional<BandPlan> plan = PlanBands(svg, w, h, bands);
  if (!plan) return Rasterise(svg, w, h);
  std::vector<SDL_Surface*> pieces(plan->svgs.size(), nullptr);
  std::vector<std::thread> threads;
  for (std::size_t k = 1; k < pieces.size(); ++k) threads.emplace_back([&, k] { pieces[k] = RasteriseBand(*plan, k); });
  pieces[0] = RasteriseBand(*plan, 0);
  for (std::thread& t : threads) t.join();
  SDL_Surface* whole = Assemble(*plan, pieces);
  return whole ? whole : Rasterise(svg, w, h);
}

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
    std::optional<BandPlan> bands;     // a large picture's bands
    std::vector<SDL_Surface*> pieces;  // and each band rasterised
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
    if (!queued) jobs.push_back({std::move(key), svg, rw, rh, nullptr, std::nullopt, {}});
  }
  // The pieces of work: a whole small picture, or one band of a large one; bands first.
  struct Piece {
    std::size_t job;
    int band;  // -1: the whole picture
  };
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    Job& j = jobs[i];
    if (static_cast<long>(j.w) * j.h >= kBandPixels) j.bands = PlanBands(*j.svg, j.w, j.h, kMaxBands);
    if (j.bands) {
      j.pieces.assign(j.bands->svgs.size(), nullptr);
      for (std::size_t k = 0; k < j.pieces.size(); ++k) pieces.push_back({i, static_cast<int>(k)});
    } else {
      pieces.push_back({i, -1});
    }
  }
  if (pieces.size() < 2) return;  // one picture: Get rasterises it as well as a thread would
  std::stable_partition(pieces.begin(), pieces.end(), [](const Piece& p) { return p.band >= 0; });
  // Rasterising touches no renderer state; the textures are made here, on the renderer's thread.
  const std::size_t workers = std::min<std::size_t>(pieces.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < pieces.size(); i = next++) {
      Job& j = jobs[pieces[i].job];
      if (pieces[i].band < 0)
        j.surface = Rasterise(*j.svg, j.w, j.h);
      else
        j.pieces[static_cast<std::size_t>(pieces[i].band)] = RasteriseBand(*j.bands, static_cast<std::size_t>(pieces[i].band));
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (Job& j : jobs) {
    if (j.bands) {
      j.surface = Assemble(*j.bands, j.pieces);
      if (!j.surface) j.surface = Rasterise(*j.svg, j.w, j.h);
    }
    textures_.emplace(j.key, MakeEntry(j.key.first, j.surface));
  }
}

SDL_Texture* SpriteCache::Get(const std::string& path, float w, float h, int* tex_w, int* tex_h) {
  const std::string* svg = Source(path);
  if (!svg) return nullptr;
  int rw = 0, rh = 0;
  auto key = Key(path, w, h, rw, rh);
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    SDL_Surface* surface = static_cast<long>(rw) * rh >= kBandPixels ? RasteriseSvgInBands(*svg, rw, rh, kMaxBands)
                                                                     : Rasterise(*svg, rw, rh);
    it = textures_.emplace(key, MakeEntry(path, surface)).first;
  }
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
