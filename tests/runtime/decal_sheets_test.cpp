// Decal sheets without a window: which part of a sheet a frame shows, and the sheets we paint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/render/render_math.h"
#include "runtime/render/textures.h"

namespace {

using runtime::render::Image;
using runtime::render::SheetFrame;

TEST(SheetFrame, FramesRunAlongRowsAndBadSizesCountAsOne) {
  struct Case {
    int columns, rows, frame;
    std::array<float, 4> want;  // u offset, v offset, u scale, v scale
  } cases[] = {
      {1, 1, 0, {0, 0, 1, 1}},        {2, 2, 0, {0, 0, 0.5f, 0.5f}},   {2, 2, 1, {0.5f, 0, 0.5f, 0.5f}},
      {2, 2, 2, {0, 0.5f, 0.5f, 0.5f}}, {2, 2, 3, {0.5f, 0.5f, 0.5f, 0.5f}}, {4, 2, 6, {0.5f, 0.5f, 0.25f, 0.5f}},
      {2, 2, 4, {0, 0, 0.5f, 0.5f}},    // past the last frame: wraps round
      {4, 1, -1, {0.75f, 0, 0.25f, 1}},  // before the first: wraps back
      {0, 0, 3, {0, 0, 1, 1}},          // a sheet of no frames is one picture
      {-2, 3, 1, {0, 1.f / 3, 1, 1.f / 3}},
  };
  for (const Case& c : cases) {
    const auto got = SheetFrame(c.columns, c.rows, c.frame);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(got[i], c.want[i], 1e-6) << c.columns << "x" << c.rows << " frame " << c.frame << " [" << i << "]";
  }
}

// Each frame of a 2x2 sheet: marked in the middle, clear at its edges (so no neighbour bleeds in
// when filtered), and unlike the other three.
TEST(DecalTextures, EachSheetHasFourDistinctMarksWithClearEdges) {
  auto alpha = [](const Image& im, int x, int y) { return im.rgba[(static_cast<size_t>(y) * im.width + x) * 4 + 3]; };
  for (const char* name : {"holes_concrete", "holes_brick", "holes_metal", "holes_wood", "holes_flesh", "scorch"}) {
    SCOPED_TRACE(name);
    const Image im = runtime::render::ProceduralTexture(name);
    ASSERT_FALSE(im.empty());
    const int cells = std::string(name) == "scorch" ? 1 : 2, size = im.width / cells;
    std::vector<std::vector<int>> frames;
    for (int cy = 0; cy < cells; ++cy)
      for (int cx = 0; cx < cells; ++cx) {
        const int x0 = cx * size, y0 = cy * size;
        int edge = 0;
        for (int i = 0; i < size; ++i)
          for (int k : {0, 1, size - 2, size - 1})
            edge = std::max({edge, static_cast<int>(alpha(im, x0 + i, y0 + k)), static_cast<int>(alpha(im, x0 + k, y0 + i))});
        EXPECT_EQ(edge, 0) << "frame " << cx << "," << cy << " reaches its edge";
        EXPECT_GT(alpha(im, x0 + size / 2, y0 + size / 2), 128) << "frame " << cx << "," << cy << " has no mark";
        std::vector<int> a;
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) a.push_back(alpha(im, x0 + x, y0 + y));
        frames.push_back(std::move(a));
      }
    for (size_t i = 0; i < frames.size(); ++i)
      for (size_t j = i + 1; j < frames.size(); ++j) {
        long diff = 0;
        for (size_t k = 0; k < frames[i].size(); ++k) diff += std::abs(frames[i][k] - frames[j][k]);
        EXPECT_GT(diff, 255L * 200) << "frames " << i << " and " << j << " look alike";
      }
  }
}

}  // namespace
