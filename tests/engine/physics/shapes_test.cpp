#include "engine/physics/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kSqrt2 = 1.41421356f;

// The point at `distance` along the direction `degrees` from `from`.
Vec2 Along(Vec2 from, float degrees, float distance) {
  double r = degrees * 3.14159265358979323846 / 180.0;
  return {float(from.x + distance * std::cos(r)), float(from.y + distance * std::sin(r))};
}

struct PairCase {
  std::string name;
  Shape a, b;
  bool overlaps;
};

std::vector<PairCase> PairCases() {
  // A long thin bar at the origin, half size (2, 0.25).
  auto bar = [](float degrees) { return OrientedBox{{0, 0}, {2, 0.25f}, degrees}; };
  // A point on the bar's long axis when it is turned by 60 degrees, 1.6 from its centre.
  Vec2 on_turned_axis = Along({0, 0}, 60, 1.6f);
  OrientedBox diamond{{0, 0}, {1, 1}, 45};  // corners at (±√2, 0) and (0, ±√2)
  auto square_at = [](float c) { return OrientedBox{{c, c}, {1, 1}, 0}; };
  float diamond_touch = 1 + kSqrt2 / 2;  // the square's corner lies on the diamond's edge
  Vec2 normal30 = Along({0, 0}, 120, 1);  // the local y axis of a box turned by 30 degrees
  OrientedBox plank{{3, 4}, {1, 0.5f}, 30};
  Capsule rod{{0, 0}, {2, 0}, 0.5f};

  return {
      // Box against capsule, where the turn decides.
      {"capsule beside the unturned bar misses", bar(0),
       Capsule{on_turned_axis - Vec2{0.2f, 0}, on_turned_axis + Vec2{0.2f, 0}, 0.1f}, false},
      {"the same capsule is hit once the bar turns", bar(60),
       Capsule{on_turned_axis - Vec2{0.2f, 0}, on_turned_axis + Vec2{0.2f, 0}, 0.1f}, true},
      {"capsule across the unturned bar's end hits", bar(0), Capsule{{1.6f, -0.3f}, {1.6f, 0.3f}, 0.1f},
       true},
      {"the same capsule is missed once the bar turns", bar(60),
       Capsule{{1.6f, -0.3f}, {1.6f, 0.3f}, 0.1f}, false},
      {"capsule inside the diamond's bounding square but off its edge", diamond,
       Capsule{{1.1f, 1.1f}, {1.3f, 0.9f}, 0.2f}, false},
      {"a fatter capsule there reaches the edge", diamond, Capsule{{1.1f, 1.1f}, {1.3f, 0.9f}, 0.6f},
       true},
      {"capsule crossing the box with both ends outside", OrientedBox{{0, 0}, {1, 1}, 20},
       Capsule{{-3, 0.2f}, {3, -0.2f}, 0.01f}, true},
      {"capsule wholly inside a box", OrientedBox{{5, 5}, {2, 2}, 33},
       Capsule{{4.8f, 5}, {5.2f, 5}, 0.1f}, true},
      {"box wholly inside a capsule", Capsule{{-5, 0}, {5, 0}, 3}, OrientedBox{{1, 0}, {0.5f, 0.5f}, 10},
       true},

      // Circle against capsule.
      {"circle just short of the round end", rod, Circle{{3, 0}, 0.49f}, false},
      {"circle touching the round end", rod, Circle{{3, 0}, 0.5f}, true},
      {"circle near the round end's corner region", rod, Circle{{2.45f, 0.45f}, 0.1f}, false},
      {"circle reaching into the round end", rod, Circle{{2.4f, 0.4f}, 0.1f}, true},
      {"circle touching the flat side", rod, Circle{{1, 0.9f}, 0.4f}, true},
      {"circle just off the flat side", rod, Circle{{1, 0.91f}, 0.4f}, false},
      {"circle beside a slanted capsule misses", Capsule{{0, 0}, {2, 2}, 0.1f}, Circle{{1, -1}, 1.3f},
       false},
      {"circle beside a slanted capsule hits", Capsule{{0, 0}, {2, 2}, 0.1f}, Circle{{1, -1}, 1.32f},
       true},
      {"circle inside a capsule", rod, Circle{{1, 0}, 0.1f}, true},
      {"capsule with equal ends is a circle", Capsule{{0, 0}, {0, 0}, 1}, Circle{{2, 0}, 0.99f}, false},

      // Box against box.
      {"corners touching", OrientedBox{{0, 0}, {1, 1}, 0}, OrientedBox{{2, 2}, {1, 1}, 0}, true},
      {"corners just apart", OrientedBox{{0, 0}, {1, 1}, 0}, OrientedBox{{2.001f, 2}, {1, 1}, 0}, false},
      {"edges touching", OrientedBox{{0, 0}, {1, 1}, 0}, OrientedBox{{2, 0.5f}, {1, 1}, 0}, true},
      {"square corner into the diamond", diamond, square_at(1.6f), true},
      {"square corner on the diamond's edge", diamond, square_at(diamond_touch), true},
      {"square apart only across the diamond's edge", diamond, square_at(1.8f), false},
      {"square just apart from the diamond", diamond, square_at(diamond_touch + 0.001f), false},
      {"diamond corner on a square's edge", OrientedBox{{kSqrt2 + 1, 0}, {1, 1}, 0}, diamond, true},
      {"two thin bars crossing", bar(30), bar(-30), true},
      {"parallel turned bars side by side", OrientedBox{{0, 0}, {2, 0.5f}, 30},
       OrientedBox{normal30 * 1.0f, {2, 0.5f}, 30}, true},
      {"parallel turned bars apart", OrientedBox{{0, 0}, {2, 0.5f}, 30},
       OrientedBox{normal30 * 1.01f, {2, 0.5f}, 30}, false},
      {"box wholly inside a turned box", OrientedBox{{0, 0}, {3, 3}, 17},
       OrientedBox{{0.5f, -0.5f}, {0.2f, 0.3f}, 71}, true},
      {"a box against itself", plank, plank, true},

      // Box against circle.
      {"circle touching a turned box's long side", plank,
       Circle{plank.center + normal30 * (0.5f + 0.25f), 0.25f}, true},
      {"circle just off a turned box's long side", plank,
       Circle{plank.center + normal30 * (0.5f + 0.25f + 0.001f), 0.25f}, false},
      {"circle near a corner but outside it", OrientedBox{{0, 0}, {1, 1}, 0}, Circle{{1.5f, 1.5f}, 0.7f},
       false},
      {"circle over a corner", OrientedBox{{0, 0}, {1, 1}, 0}, Circle{{1.5f, 1.5f}, 0.72f}, true},
      {"circle inside a box", OrientedBox{{0, 0}, {1, 1}, 60}, Circle{{0.1f, 0}, 0.2f}, true},
      {"box inside a circle", Circle{{0, 0}, 10}, OrientedBox{{1, 1}, {1, 1}, 60}, true},

      // Circle against circle and capsule against capsule.
      {"circles touching", Circle{{0, 0}, 1}, Circle{{3, 4}, 4}, true},
      {"circles apart", Circle{{0, 0}, 1}, Circle{{3, 4}, 3.99f}, false},
      {"capsules crossing in an X", Capsule{{-2, -2}, {2, 2}, 0.01f}, Capsule{{-2, 2}, {2, -2}, 0.01f},
       true},
      {"parallel capsules touching", Capsule{{0, 0}, {4, 0}, 0.5f}, Capsule{{1, 1}, {6, 1}, 0.5f}, true},
      {"capsule end short of another's side", Capsule{{0, 0}, {4, 0}, 0.5f},
       Capsule{{2, 3}, {2, 1.1f}, 0.5f}, false},
      {"capsule end into another's side", Capsule{{0, 0}, {4, 0}, 0.5f}, Capsule{{2, 3}, {2, 0.9f}, 0.5f},
       true},
  };
}

TEST(ShapesTest, OverlapTableBothWays) {
  for (const PairCase& c : PairCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps);
    // The gap agrees with the answer: none for an overlap, some for a miss.
    if (c.overlaps) {
      EXPECT_LT(ShapeDistance(c.a, c.b), 1e-5f);
    } else {
      EXPECT_GT(ShapeDistance(c.a, c.b), 1e-4f);
    }
  }
}

TEST(ShapesTest, DistanceMeasuresTheGap) {
  // Corner of the diamond (√2, 0) to a circle at (3, 0) of radius 1: 2 − √2.
  EXPECT_NEAR(ShapeDistance(OrientedBox{{0, 0}, {1, 1}, 45}, Circle{{3, 0}, 1}), 2 - kSqrt2, 1e-5);
  // Corner to corner of two squares, diagonally apart by (1, 1).
  EXPECT_NEAR(ShapeDistance(OrientedBox{{0, 0}, {1, 1}, 0}, OrientedBox{{3, 3}, {1, 1}, 0}), kSqrt2,
              1e-5);
  // Parallel capsules 3 apart with radii 0.5 and 1.
  EXPECT_NEAR(ShapeDistance(Capsule{{0, 0}, {4, 0}, 0.5f}, Capsule{{1, 3}, {2, 3}, 1}), 1.5, 1e-6);
  // Capsule end pointing at a box's face.
  EXPECT_NEAR(ShapeDistance(OrientedBox{{0, 0}, {1, 1}, 0}, Capsule{{3, 0}, {5, 0}, 0.5f}), 1.5, 1e-6);
}

struct PointCase {
  std::string name;
  Shape shape;
  Vec2 point;
  bool inside;
};

TEST(ShapesTest, ContainsPoints) {
  OrientedBox diamond{{1, 1}, {1, 1}, 45};  // corners at (1, 1 ± √2) and (1 ± √2, 1)
  Capsule needle{{0, 0}, {0, 2}, 0.25f};
  const std::vector<PointCase> cases = {
      {"diamond centre", diamond, {1, 1}, true},
      {"near the diamond's top corner", diamond, {1, 2.4f}, true},
      {"inside its bounding square but outside the diamond", diamond, {1.9f, 1.9f}, false},
      {"on the diamond's edge", diamond, Along({1, 1}, 45, 1), true},
      {"just past the diamond's edge", diamond, Along({1, 1}, 45, 1.001f), false},
      {"unturned box corner", OrientedBox{{0, 0}, {2, 1}, 0}, {2, 1}, true},
      {"past the unturned box's corner", OrientedBox{{0, 0}, {2, 1}, 0}, {2.001f, 1}, false},
      {"on a circle", Circle{{3, 4}, 5}, {0, 0}, true},
      {"outside a circle", Circle{{3, 4}, 5}, {-0.01f, 0}, false},
      {"in the needle's round top", needle, {0.15f, 2.15f}, true},
      {"beside the needle's round top", needle, {0.2f, 2.2f}, false},
      {"on the needle's flat side", needle, {-0.25f, 1}, true},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Contains(c.shape, c.point), c.inside);
  }
}

TEST(ShapesTest, WorldShapeFromCollider) {
  ColliderShapeDesc box;
  box.kind = ColliderShapeKind::Box;
  box.offset = {1, 0};
  box.size = {2, 1};
  // Scale doubles x, the turn of 90 degrees carries the offset (2, 0) to (0, 2).
  Shape s = MakeWorldShape(box, Pose2D{{10, 10}, {2, 1}, 90});
  const auto b = std::get<OrientedBox>(s);
  EXPECT_NEAR(b.center.x, 10, 1e-6);
  EXPECT_NEAR(b.center.y, 12, 1e-6);
  EXPECT_FLOAT_EQ(b.half_size.x, 2);
  EXPECT_FLOAT_EQ(b.half_size.y, 0.5f);
  EXPECT_FLOAT_EQ(b.rotation_degrees, 90);

  // A mirrored object carries its offset to the other side but keeps a positive size.
  const auto mirrored = std::get<OrientedBox>(MakeWorldShape(box, Pose2D{{0, 0}, {-1, 1}, 0}));
  EXPECT_FLOAT_EQ(mirrored.center.x, -1);
  EXPECT_FLOAT_EQ(mirrored.half_size.x, 1);

  ColliderShapeDesc circle;
  circle.kind = ColliderShapeKind::Circle;
  circle.radius = 0.5f;
  const auto c = std::get<Circle>(MakeWorldShape(circle, Pose2D{{1, 2}, {0.5f, -3}, 45}));
  EXPECT_FLOAT_EQ(c.radius, 1.5f);  // the larger of |0.5| and |−3|
  EXPECT_FLOAT_EQ(c.center.x, 1);
  EXPECT_FLOAT_EQ(c.center.y, 2);

  ColliderShapeDesc capsule;
  capsule.kind = ColliderShapeKind::Capsule;
  capsule.size = {1, 4};
  capsule.direction = CapsuleDirection::Vertical;
  // Vertical, size (1, 4): radius 0.5, end centres 1.5 above and below; turned 90 the ends lie
  // left and right.
  const auto v = std::get<Capsule>(MakeWorldShape(capsule, Pose2D{{0, 0}, {1, 1}, 90}));
  EXPECT_FLOAT_EQ(v.radius, 0.5f);
  EXPECT_NEAR(v.a.x, 1.5, 1e-6);
  EXPECT_NEAR(v.a.y, 0, 1e-6);
  EXPECT_NEAR(v.b.x, -1.5, 1e-6);
  EXPECT_NEAR(v.b.y, 0, 1e-6);

  // Horizontal with a doubled height: radius from the scaled height.
  capsule.direction = CapsuleDirection::Horizontal;
  capsule.size = {4, 1};
  const auto h = std::get<Capsule>(MakeWorldShape(capsule, Pose2D{{0, 0}, {1, 2}, 0}));
  EXPECT_FLOAT_EQ(h.radius, 1);
  EXPECT_FLOAT_EQ(h.a.x, -1);
  EXPECT_FLOAT_EQ(h.b.x, 1);

  // A vertical capsule wider than it is tall is a circle of half its width.
  capsule.direction = CapsuleDirection::Vertical;
  capsule.size = {2, 1};
  const auto round = std::get<Capsule>(MakeWorldShape(capsule, Pose2D{{3, 3}, {1, 1}, 0}));
  EXPECT_EQ(round.a, round.b);
  EXPECT_FLOAT_EQ(round.radius, 1);
}

// A wheel of five box sectors turning under a fixed needle: the needle touches the sector
// under it and no other, at any angle.
TEST(ShapesTest, WheelSectorsUnderNeedle) {
  ColliderShapeDesc sector;
  sector.kind = ColliderShapeKind::Box;
  sector.offset = {0, 1.5f};  // from the wheel's centre to the sector's middle
  sector.size = {0.8f, 1};    // its outer edge lies 2 from the centre
  ColliderShapeDesc needle_desc;
  needle_desc.kind = ColliderShapeKind::Capsule;
  needle_desc.size = {0.1f, 0.6f};  // from 1.9 to 2.5 above the centre
  Vec2 centre{4, -2};
  Shape needle = MakeWorldShape(needle_desc, Pose2D{centre + Vec2{0, 2.2f}, {1, 1}, 0});

  for (int step = 0; step < 360 * 4; ++step) {
    float wheel = step * 0.25f;
    int touched = 0, which = -1;
    for (int i = 0; i < 5; ++i) {
      Shape s = MakeWorldShape(sector, Pose2D{centre, {1, 1}, wheel + 72.f * i});
      if (Overlaps(needle, s)) {
        ++touched;
        which = i;
      }
    }
    // How far the nearest sector's middle is from straight up, in degrees.
    float nearest = 1e9f;
    int nearest_index = -1;
    for (int i = 0; i < 5; ++i) {
      float off = std::fmod(wheel + 72.f * i, 360.f);
      if (off > 180) off -= 360;
      if (std::fabs(off) < std::fabs(nearest)) {
        nearest = off;
        nearest_index = i;
      }
    }
    SCOPED_TRACE("wheel at " + std::to_string(wheel));
    ASSERT_LE(touched, 1);
    if (std::fabs(nearest) <= 10) {  // the needle is well within the sector's width
      ASSERT_EQ(which, nearest_index);
    } else if (std::fabs(nearest) >= 20) {  // between two sectors
      ASSERT_EQ(touched, 0);
    }
  }
}

}  // namespace
}  // namespace engine
