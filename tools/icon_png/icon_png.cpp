// Rasterises the game's icon (an SVG of assets/sprites) into PNG files of the sizes a desktop's
// icon theme asks for, with the same rasteriser the game draws with.
//   icon_png ICON.svg OUT_DIR SIZE...      writes OUT_DIR/trundlewick-SIZE.png for each SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: icon_png ICON.svg OUT_DIR SIZE...\n");
    return 2;
  }
  for (int i = 3; i < argc; ++i) {
    const std::string text = argv[i];
    int size = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (ec != std::errc() || end != text.data() + text.size() || size < 16 || size > 1024) {
      std::fprintf(stderr, "icon_png: %s is not a size from 16 to 1024\n", argv[i]);
      return 2;
    }
    SDL_RWops* file = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* picture = file ? IMG_LoadSizedSVG_RW(file, size, size) : nullptr;
    if (file) SDL_RWclose(file);
    if (!picture) {
      std::fprintf(stderr, "icon_png: cannot rasterise %s: %s\n", argv[1], SDL_GetError());
      return 1;
    }
    const std::string out = std::string(argv[2]) + "/trundlewick-" + text + ".png";
    const bool saved = IMG_SavePNG(picture, out.c_str()) == 0;
    SDL_FreeSurface(picture);
    if (!saved) {
      std::fprintf(stderr, "icon_png: cannot write %s: %s\n", out.c_str(), SDL_GetError());
      return 1;
    }
  }
  return 0;
}
