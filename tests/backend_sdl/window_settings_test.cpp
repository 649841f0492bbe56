// The window's remembered place (window.conf) and the test that tells a software OpenGL.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/sdl/window_backend.h"
#include "engine/backend/sdl/window_settings.h"

namespace engine::sdl {
namespace {

namespace fs = std::filesystem;

// Every test gets its own empty folder, made before it runs and removed with its contents
// afterwards, so no test can read a window.conf left by another.
class WindowSettings : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's in place, so the pattern has to be a
    // writable string that outlives the call.
    std::string pattern = (fs::temp_directory_path() / "tw_window_conf_XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed before the path is returned. Each
  // call replaces the previous text, which lets a loop reuse one name.
  fs::path Write(const std::string& text) {
    fs::path file = dir / "window.conf";
    std::ofstream(file) << text;
    return file;
  }
};

TEST_F(WindowSettings, APlaceWrittenIsThePlaceReadAndItsFolderIsMade) {
  // The subfolder does not exist yet: the first write has to make it, and the later two replace an
  // existing file.
  const fs::path file = dir / "trundlewick" / "window.conf";
  std::string error;
  // The second place has a negative x, which is valid for a position; only a width or height must
  // be above zero.
  for (const WindowPlace& place : {WindowPlace{140, 90, 600, 820, false, false}, WindowPlace{-1910, 0, 540, 960, true, false},
                                   WindowPlace{0, 24, 1080, 1920, false, true}}) {
    ASSERT_TRUE(WriteWindowPlace(file, place, error)) << error;
    EXPECT_EQ(ReadWindowPlace(file), place);
  }
  EXPECT_FALSE(fs::exists(dir / "trundlewick" / "window.conf.part")) << "the file is replaced in one step";
}

TEST_F(WindowSettings, AMissingOrDamagedFileOpensTheWindowAsNew) {
  EXPECT_FALSE(ReadWindowPlace(dir / "none.conf"));
  const char* damaged[] = {
      "",
      "x=1\ny=2\nwidth=600\n",                                        // a line missing
      "x=1\ny=2\nwidth=600\nheight=tall\nfullscreen=0\nmaximized=0\n",  // not a number
      "x=1\ny=2\nwidth=0\nheight=800\nfullscreen=0\nmaximized=0\n",     // no size
      "x=1\ny=2\nwidth=600\nheight=-5\nfullscreen=0\nmaximized=0\n",
      "x=1.5\ny=2\nwidth=600\nheight=800\nfullscreen=0\nmaximized=0\n",
  };
  // A place is read whole or not at all: one bad line rejects the good ones too.
  for (const char* text : damaged) EXPECT_FALSE(ReadWindowPlace(Write(text))) << text;
}

TEST_F(WindowSettings, CommentsBlankLinesAndLinesANewerGameWroteAreSkipped) {
  // The first two lines end in a carriage return as well, so the blank one is not strictly empty.
  // The unknown display key must not spoil the six known ones.
  const auto place = ReadWindowPlace(Write("# kept by the game\r\n\r\nx=5\ny=6\nwidth=700\nheight=900\nfullscreen=1\n"
                                           "maximized=0\ndisplay=2\n"));
  ASSERT_TRUE(place);
  EXPECT_EQ(*place, (WindowPlace{5, 6, 700, 900, true, false}));
}

TEST(SoftwareRasteriser, IsToldByItsOpenGlRendererName) {
  const struct {
    const char* gl_renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"SwiftShader Device (Subzero)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl", false},
      {"", false},
  };
  // The AMD name also contains "LLVM 15.0.6", so looking for LLVM alone would take a real graphics
  // card for software. An empty name counts as hardware.
  for (const auto& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.gl_renderer), c.software) << c.gl_renderer;
}

}  // namespace
}  // namespace engine::sdl
