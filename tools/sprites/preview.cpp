// Contact sheets of SVG sprites, rasterised by SDL_image exactly as the game does.
//
// Build by hand (not part of the game build):
//   g++ -std=c++20 tools/sprites/preview.cpp $(pkg-config --cflags --libs sdl2 SDL2_image) -o /tmp/preview
//
// Sheet mode (default): every argument is one cell; "a.svg+b.svg+c.svg" stacks several pictures in
// one cell (drawn in order, each rasterised at the cell size), which is how the moto parts are checked
// against the whole picture. A directory argument adds every .svg below it, sorted.
//   /tmp/preview -o /tmp/sheet.png [-s 160] [-c 8] [-b checker|#rrggbb] [--black] FILES...
//     -s N        cell size in pixels (the picture is fitted into N x N, aspect kept)
//     -w WxH      cell size when it is not square
//     -c N        cells per row
//     -b COLOUR   cell background: "checker" (default) or a hex colour
//     --black     add a second cell per picture drawn black (colour mod 0,0,0), as silhouettes are
//     --natural   rasterise each picture at its own width/height (cells grow to the largest)
// Numbers in the top-left corner of each cell index the list printed on stdout.
//
// Stability mode: rasterise every picture N times at each size and report those whose pixels differ
// between runs (the rasteriser has shown run-to-run glitches with some features).
//   /tmp/preview --stable N [-s SIZE]... FILES...      exit status 1 when any picture is unstable
//
// Canvas mode: lay pictures out on one canvas, for a mock-up of the screen.
//   /tmp/preview -o /tmp/screen.png --canvas 1080x1920 [-b #rrggbb] FILE@CX,CY,W,H[,DEG] ...
//     CX,CY is the centre in canvas pixels, W,H the box the picture is rasterised into, DEG a
//     clockwise rotation in degrees. FILE#L,T,R,B@CX,CY,W,H draws the picture 9-sliced: it is
//     rasterised at its natural size, the corners are kept and the edges and middle stretched to W x H
//     (L,T,R,B is the border in natural pixels, as in the manifest).

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string out = "/tmp/sprites.png";
    int cell_w = 160;
    int cell_h = 160;
    int cols = 8;
    std::string background = "checker";
    bool black = false;
    bool natural = false;
    int canvas_w = 0;
    int canvas_h = 0;
    int stable_runs = 0;
    std::vector<int> sizes;
    std::vector<std::string> items;
};

// A 3x5 pixel font for the cell numbers, one row of bits per line.
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void DrawNumber(SDL_Surface* s, int x, int y, int value) {
    const std::string text = std::to_string(value);
    const int px = 2;
    SDL_Rect back{x, y, static_cast<int>(text.size()) * 4 * px + px, 6 * px + px};
    SDL_FillRect(s, &back, SDL_MapRGBA(s->format, 0, 0, 0, 200));
    for (size_t i = 0; i < text.size(); ++i) {
        const int d = text[i] - '0';
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (kDigits[d][row] & (4 >> col)) {
                    SDL_Rect r{x + px + static_cast<int>(i) * 4 * px + col * px, y + px + row * px, px, px};
                    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 255, 255, 255, 255));
                }
            }
        }
    }
}

bool ParseColour(const std::string& hex, SDL_Color& c) {
    if (hex.size() != 7 || hex[0] != '#') return false;
    const unsigned long v = std::strtoul(hex.c_str() + 1, nullptr, 16);
    c = SDL_Color{static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
    return true;
}

void FillBackground(SDL_Surface* s, const SDL_Rect& area, const std::string& background) {
    SDL_Color c;
    if (ParseColour(background, c)) {
        SDL_FillRect(s, &area, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
        return;
    }
    const int tile = 10;
    for (int y = 0; y < area.h; y += tile) {
        for (int x = 0; x < area.w; x += tile) {
            const bool dark = ((x / tile) + (y / tile)) % 2 != 0;
            SDL_Rect r{area.x + x, area.y + y, std::min(tile, area.w - x), std::min(tile, area.h - y)};
            const Uint8 v = dark ? 150 : 190;
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, v, v, v + 10, 255));
        }
    }
}

// Rasterises one SVG into a box (aspect kept, as IMG_LoadSizedSVG_RW does); w = h = 0 keeps its size.
SDL_Surface* Rasterise(const std::string& path, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return nullptr;
    }
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (raw == nullptr) {
        std::fprintf(stderr, "cannot rasterise %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::vector<std::string> Expand(const std::vector<std::string>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        if (std::filesystem::is_directory(item)) {
            std::vector<std::string> found;
            for (const auto& e : std::filesystem::recursive_directory_iterator(item)) {
                if (e.is_regular_file() && e.path().extension() == ".svg") found.push_back(e.path().string());
            }
            std::sort(found.begin(), found.end());
            out.insert(out.end(), found.begin(), found.end());
        } else {
            out.push_back(item);
        }
    }
    return out;
}

int RunSheet(const Options& opt) {
    const std::vector<std::string> items = Expand(opt.items);
    if (items.empty()) {
        std::fprintf(stderr, "no pictures given\n");
        return 2;
    }
    int cell_w = opt.cell_w;
    int cell_h = opt.cell_h;
    std::vector<std::vector<SDL_Surface*>> cells;
    for (const auto& item : items) {
        std::vector<SDL_Surface*> layers;
        for (const auto& path : Split(item, '+')) {
            SDL_Surface* s = opt.natural ? Rasterise(path, 0, 0) : Rasterise(path, opt.cell_w, opt.cell_h);
            if (s == nullptr) return 1;
            if (opt.natural) {
                cell_w = std::max(cell_w, s->w);
                cell_h = std::max(cell_h, s->h);
            }
            layers.push_back(s);
        }
        cells.push_back(layers);
    }
    const int per_item = opt.black ? 2 : 1;
    const int count = static_cast<int>(cells.size()) * per_item;
    const int cols = std::min(opt.cols * per_item, count);
    const int rows = (count + cols - 1) / cols;
    const int gap = 4;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * (cell_w + gap) + gap,
                                                        rows * (cell_h + gap) + gap, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 40, 40, 48, 255));
    for (int i = 0; i < count; ++i) {
        const int item = i / per_item;
        const bool silhouette = opt.black && (i % per_item == 1);
        SDL_Rect area{gap + (i % cols) * (cell_w + gap), gap + (i / cols) * (cell_h + gap), cell_w, cell_h};
        FillBackground(sheet, area, opt.background);
        for (SDL_Surface* layer : cells[item]) {
            SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(layer, silhouette ? 0 : 255, silhouette ? 0 : 255, silhouette ? 0 : 255);
            SDL_Rect dst{area.x + (cell_w - layer->w) / 2, area.y + (cell_h - layer->h) / 2, layer->w, layer->h};
            SDL_BlitSurface(layer, nullptr, sheet, &dst);
        }
        if (!silhouette) DrawNumber(sheet, area.x, area.y, item);
    }
    for (size_t i = 0; i < items.size(); ++i) std::printf("%zu %s\n", i, items[i].c_str());
    for (auto& layers : cells) {
        for (SDL_Surface* s : layers) SDL_FreeSurface(s);
    }
    const int rc = IMG_SavePNG(sheet, opt.out.c_str());
    SDL_FreeSurface(sheet);
    if (rc != 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", opt.out.c_str(), IMG_GetError());
        return 1;
    }
    std::printf("wrote %s\n", opt.out.c_str());
    return 0;
}

int RunStable(const Options& opt) {
    const std::vector<std::string> items = Expand(opt.items);
    const std::vector<int> sizes = opt.sizes.empty() ? std::vector<int>{opt.cell_w} : opt.sizes;
    int unstable = 0;
    for (const auto& path : items) {
        for (int size : sizes) {
            SDL_Surface* first = Rasterise(path, size, size);
            if (first == nullptr) return 1;
            int differing = 0;
            for (int run = 1; run < opt.stable_runs; ++run) {
                SDL_Surface* again = Rasterise(path, size, size);
                if (again == nullptr) return 1;
                bool same = again->w == first->w && again->h == first->h;
                for (int y = 0; same && y < first->h; ++y) {
                    same = std::memcmp(static_cast<Uint8*>(first->pixels) + y * first->pitch,
                                       static_cast<Uint8*>(again->pixels) + y * again->pitch, first->w * 4) == 0;
                }
                differing += same ? 0 : 1;
                SDL_FreeSurface(again);
            }
            SDL_FreeSurface(first);
            if (differing > 0) {
                ++unstable;
                std::printf("UNSTABLE %s at %d px: %d of %d runs differ from the first\n", path.c_str(), size,
                            differing, opt.stable_runs - 1);
            }
        }
    }
    std::printf("%zu pictures x %zu sizes checked, %d unstable\n", items.size(), sizes.size(), unstable);
    return unstable == 0 ? 0 : 1;
}

int RunCanvas(const Options& opt) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, opt.canvas_w, opt.canvas_h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
    if (renderer == nullptr) {
        std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect all{0, 0, opt.canvas_w, opt.canvas_h};
    FillBackground(canvas, all, opt.background);
    for (const auto& item : opt.items) {
        const auto at = item.rfind('@');
        if (at == std::string::npos) {
            std::fprintf(stderr, "canvas item needs FILE@CX,CY,W,H: %s\n", item.c_str());
            return 2;
        }
        const auto nums = Split(item.substr(at + 1), ',');
        if (nums.size() < 4) {
            std::fprintf(stderr, "canvas item needs FILE@CX,CY,W,H: %s\n", item.c_str());
            return 2;
        }
        const double cx = std::atof(nums[0].c_str());
        const double cy = std::atof(nums[1].c_str());
        const int w = std::atoi(nums[2].c_str());
        const int h = std::atoi(nums[3].c_str());
        const double deg = nums.size() > 4 ? std::atof(nums[4].c_str()) : 0.0;
        std::string file = item.substr(0, at);
        const auto hash = file.rfind('#');
        if (hash != std::string::npos) {
            const auto b = Split(file.substr(hash + 1), ',');
            file = file.substr(0, hash);
            if (b.size() != 4) {
                std::fprintf(stderr, "9-slice border needs L,T,R,B: %s\n", item.c_str());
                return 2;
            }
            const int bl = std::atoi(b[0].c_str()), bt = std::atoi(b[1].c_str());
            const int br = std::atoi(b[2].c_str()), bb = std::atoi(b[3].c_str());
            SDL_Surface* s = Rasterise(file, 0, 0);
            if (s == nullptr) return 1;
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            const int sx[4] = {0, bl, s->w - br, s->w};
            const int sy[4] = {0, bt, s->h - bb, s->h};
            const float x0 = static_cast<float>(cx - w / 2.0), y0 = static_cast<float>(cy - h / 2.0);
            const float dx[4] = {x0, x0 + bl, x0 + w - br, x0 + w};
            const float dy[4] = {y0, y0 + bt, y0 + h - bb, y0 + h};
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    SDL_Rect src{sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r]};
                    SDL_FRect dst{dx[c], dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r]};
                    if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopyF(renderer, t, &src, &dst);
                }
            }
            SDL_DestroyTexture(t);
            SDL_FreeSurface(s);
            continue;
        }
        SDL_Surface* s = Rasterise(file, w, h);
        if (s == nullptr) return 1;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_FRect dst{static_cast<float>(cx - s->w / 2.0), static_cast<float>(cy - s->h / 2.0),
                      static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_RenderCopyExF(renderer, t, nullptr, &dst, deg, nullptr, SDL_FLIP_NONE);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    const int rc = IMG_SavePNG(canvas, opt.out.c_str());
    SDL_FreeSurface(canvas);
    if (rc != 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", opt.out.c_str(), IMG_GetError());
        return 1;
    }
    std::printf("wrote %s\n", opt.out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "-o") {
            opt.out = next();
        } else if (a == "-s") {
            opt.cell_w = opt.cell_h = std::atoi(next().c_str());
            opt.sizes.push_back(opt.cell_w);
        } else if (a == "--stable") {
            opt.stable_runs = std::max(2, std::atoi(next().c_str()));
        } else if (a == "-w") {
            const std::string v = next();
            std::sscanf(v.c_str(), "%dx%d", &opt.cell_w, &opt.cell_h);
        } else if (a == "-c") {
            opt.cols = std::max(1, std::atoi(next().c_str()));
        } else if (a == "-b") {
            opt.background = next();
        } else if (a == "--black") {
            opt.black = true;
        } else if (a == "--natural") {
            opt.natural = true;
        } else if (a == "--canvas") {
            const std::string v = next();
            std::sscanf(v.c_str(), "%dx%d", &opt.canvas_w, &opt.canvas_h);
        } else if (a == "-h" || a == "--help") {
            std::printf("see the comment at the top of tools/sprites/preview.cpp\n");
            return 0;
        } else {
            opt.items.push_back(a);
        }
    }
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    const int rc = opt.stable_runs > 0 ? RunStable(opt) : opt.canvas_w > 0 ? RunCanvas(opt) : RunSheet(opt);
    IMG_Quit();
    SDL_Quit();
    return rc;
}
