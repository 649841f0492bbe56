#include "engine/physics/bezier_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A circle of radius r around the origin from four anchors, starting at (r, 0) and running
// counter-clockwise (the usual 0.5523 handle length gives a near-perfect circle).
BezierPath CirclePath(float r) {
  float k = 0.55228475f * r;
  return BezierPath({{{r, 0}, {r, -k}, {r, k}},
                     {{0, r}, {k, r}, {-k, r}},
                     {{-r, 0}, {-r, k}, {-r, -k}},
                     {{0, -r}, {-k, -r}, {k, -r}}},
                    true);
}

// A lopsided closed track: one long sweeping bend, one tight one, and handles of very different
// lengths, so the curve's own parameter runs far from evenly along it.
BezierPath LopsidedTrack() {
  return BezierPath({{{0, 0}, {-0.2f, -1}, {0.1f, 0.5f}},
                     {{6, 2}, {3, 2.5f}, {6.05f, 1.98f}},
                     {{7, -1}, {7.3f, 0}, {6.5f, -3}},
                     {{2, -2}, {4, -2.2f}, {1.9f, -1.99f}}},
                    true);
}

TEST(BezierPathTest, StraightPathGivesLinearPoints) {
  Vec3 from{-3, 1}, to{5, 7};
  Vec3 third = from + (to - from) * (1.f / 3), two_thirds = from + (to - from) * (2.f / 3);
  struct Case {
    std::string name;
    BezierPath path;
  };
  const std::vector<Case> cases = {
      {"handles at the thirds", BezierPath({{from, from, third}, {to, two_thirds, to}}, false)},
      // Handles on the anchors slow the curve down at both ends; points must still be even.
      {"corner anchors", BezierPath({BezierAnchor::Corner(from), BezierAnchor::Corner(to)}, false)},
      {"handles bunched near the start",
       BezierPath({{from, from, from + (to - from) * 0.05f}, {to, from + (to - from) * 0.1f, to}}, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.path.Length(), 10, 1e-4);
    for (int i = 0; i <= 20; ++i) {
      float t = i / 20.f;
      ExpectNear(c.path.PointAt(t), from + (to - from) * t, 1e-4f);
    }
    ExpectNear(c.path.TangentAt(0.5f), Vec3{0.8f, 0.6f}, 1e-5f);
    // Even at a corner anchor, where the curve stands still for an instant, there is a direction.
    ExpectNear(c.path.TangentAt(0), Vec3{0.8f, 0.6f}, 1e-3f);
  }
}

TEST(BezierPathTest, FractionIsOfTheWholeLengthNotPerSegment) {
  // Segments of length 1 and 9: halfway along the path lies inside the second one.
  BezierPath path({BezierAnchor::Corner({0, 0}), BezierAnchor::Corner({1, 0}),
                   BezierAnchor::Corner({10, 0})},
                  false);
  EXPECT_EQ(path.SegmentCount(), 2u);
  ExpectNear(path.PointAt(0.5f), {5, 0}, 1e-4f);
  ExpectNear(path.PointAt(0.1f), {1, 0}, 1e-4f);
  ExpectNear(path.PointAt(0.05f), {0.5f, 0}, 1e-4f);
}

// Where each point lies along the path, measured on a fine polyline of the path's own curves
// (independent of the length table): arc length from the start to the polyline vertex nearest
// each point, for points that follow each other along the path.
std::vector<double> ArcPositions(const BezierPath& path, const std::vector<Vec3>& points) {
  const auto& anchors = path.anchors();
  std::vector<Vec3> line;
  constexpr int kPerSegment = 50000;
  for (std::size_t k = 0; k < path.SegmentCount(); ++k) {
    const BezierAnchor& a = anchors[k];
    const BezierAnchor& b = anchors[(k + 1) % anchors.size()];
    for (int j = (k == 0 ? 0 : 1); j <= kPerSegment; ++j) {
      double u = double(j) / kPerSegment, w = 1 - u;
      auto at = [&](float p0, float p1, float p2, float p3) {
        return float(w * w * w * p0 + 3 * w * w * u * p1 + 3 * w * u * u * p2 + u * u * u * p3);
      };
      line.push_back({at(a.position.x, a.handle_out.x, b.handle_in.x, b.position.x),
                      at(a.position.y, a.handle_out.y, b.handle_in.y, b.position.y)});
    }
  }
  std::vector<double> arc(line.size(), 0);
  for (std::size_t i = 1; i < line.size(); ++i) arc[i] = arc[i - 1] + Distance(line[i], line[i - 1]);
  std::vector<double> out;
  std::size_t from = 0;
  double window = 3 * arc.back() / points.size();  // look up to three steps ahead
  for (Vec3 p : points) {
    std::size_t best = from;
    for (std::size_t i = from; i < line.size() && arc[i] - arc[from] < window; ++i) {
      if (Distance(line[i], p) < Distance(line[best], p)) best = i;
    }
    out.push_back(arc[best]);
    from = best;
  }
  return out;
}

TEST(BezierPathTest, CurvedClosedPathIsEvenlySpaced) {
  struct Case {
    std::string name;
    BezierPath path;
  };
  const std::vector<Case> cases = {{"circle", CirclePath(3)}, {"lopsided track", LopsidedTrack()}};
  constexpr int kPoints = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vec3> points;
    for (int i = 0; i <= kPoints; ++i) points.push_back(c.path.PointAt(float(i) / kPoints));
    std::vector<double> arc = ArcPositions(c.path, points);
    double length = arc.back();
    EXPECT_NEAR(c.path.Length(), length, 1e-4 * length);
    double step = length / kPoints, worst_gap = 0, worst_place = 0;
    for (int i = 0; i < kPoints; ++i) {
      worst_gap = std::max(worst_gap, std::fabs(arc[i + 1] - arc[i] - step));
      worst_place = std::max(worst_place, std::fabs(arc[i] - step * i));
    }
    // Neighbours are equally far apart along the path within 0.5 % of their distance, and each
    // point is where its fraction says within 0.5 % of that distance too.
    EXPECT_LT(worst_gap, 0.005 * step);
    EXPECT_LT(worst_place, 0.005 * step);
  }
  // On a circle the straight-line distances between neighbours are equal too.
  BezierPath circle = CirclePath(3);
  std::vector<float> chords;
  for (int i = 0; i < kPoints; ++i) {
    chords.push_back(Distance(circle.PointAt(float(i) / kPoints), circle.PointAt(float(i + 1) / kPoints)));
  }
  auto [lo, hi] = std::minmax_element(chords.begin(), chords.end());
  EXPECT_LT((*hi - *lo) / *lo, 0.005f) << "shortest " << *lo << ", longest " << *hi;
  EXPECT_NEAR(circle.Length(), 2 * kPi * 3, 0.001f * 2 * kPi * 3);
}

TEST(BezierPathTest, AFineSweepNeverJumps) {
  // A lookup searches only the bucket of its distance (debug builds also check it against the
  // whole table): swept finely, and at the float neighbours of each segment join, the points
  // move on by about one step each time and never back or ahead.
  for (const BezierPath& path : {CirclePath(3), LopsidedTrack()}) {
    constexpr int kSteps = 100000;
    const double step = path.Length() / kSteps;
    Vec3 last = path.PointAt(0);
    for (int i = 1; i <= kSteps; ++i) {
      const Vec3 p = path.PointAt(static_cast<float>(static_cast<double>(i) / kSteps));
      ASSERT_LT(Distance(p, last), 3 * step + 1e-5) << "at step " << i;
      last = p;
    }
    for (float join : {0.25f, 0.5f, 0.75f}) {
      const float below = std::nextafter(join, 0.f), above = std::nextafter(join, 1.f);
      EXPECT_LT(Distance(path.PointAt(below), path.PointAt(above)), 1e-4f);
      EXPECT_LT(Distance(path.TangentAt(below), path.TangentAt(above)), 1e-2f);
    }
  }
}

TEST(BezierPathTest, CirclePointsAndTangents) {
  BezierPath circle = CirclePath(2);
  for (int i = 0; i < 8; ++i) {
    float t = i / 8.f, angle = 2 * kPi * t;
    SCOPED_TRACE(i);
    // The four-anchor circle is within 0.03 % of round; the eighths lie where they should.
    ExpectNear(circle.PointAt(t), {2 * std::cos(angle), 2 * std::sin(angle)}, 2e-3f);
    ExpectNear(circle.TangentAt(t), {-std::sin(angle), std::cos(angle)}, 2e-3f);
  }
}

TEST(BezierPathTest, ClosedPathWraps) {
  BezierPath track = LopsidedTrack();
  ExpectNear(track.PointAt(1), track.PointAt(0), 1e-5f);
  ExpectNear(track.PointAt(1.25f), track.PointAt(0.25f), 1e-4f);
  ExpectNear(track.PointAt(-0.25f), track.PointAt(0.75f), 1e-4f);
  ExpectNear(track.PointAt(3.6f), track.PointAt(0.6f), 1e-4f);
  ExpectNear(track.TangentAt(-0.25f), track.TangentAt(0.75f), 1e-4f);
  // Running past the last anchor carries on into the segment that closes the loop.
  EXPECT_EQ(track.SegmentCount(), 4u);
  EXPECT_GT(Distance(track.PointAt(0.99f), track.PointAt(0)), 0.f);
  EXPECT_LT(Distance(track.PointAt(0.99f), track.PointAt(0)), 0.011f * track.Length());
}

TEST(BezierPathTest, OpenPathClamps) {
  BezierPath path = BezierPath::ThroughPoints({{0, 0}, {2, 1}, {4, 0}, {6, 3}}, false);
  EXPECT_EQ(path.SegmentCount(), 3u);
  ExpectNear(path.PointAt(0), {0, 0}, 1e-5f);
  ExpectNear(path.PointAt(1), {6, 3}, 1e-5f);
  ExpectNear(path.PointAt(-0.5f), {0, 0}, 1e-5f);
  ExpectNear(path.PointAt(1.5f), {6, 3}, 1e-5f);
  ExpectNear(path.PointAt(7), {6, 3}, 1e-5f);
}

TEST(BezierPathTest, FirstControlPointAndOffset) {
  BezierPath track = LopsidedTrack();
  ExpectNear(track.FirstControlPoint(), {0, 0}, 0);
  ExpectNear(track.PointAt(0), track.FirstControlPoint(), 1e-6f);
  Vec3 before = track.PointAt(0.4f);
  float length = track.Length();

  track.SetOffset({10, -5, 1});
  ExpectNear(track.FirstControlPoint(), {10, -5, 1}, 0);
  ExpectNear(track.PointAt(0), {10, -5, 1}, 1e-5f);
  ExpectNear(track.PointAt(0.4f), before + Vec3{10, -5, 1}, 1e-5f);
  EXPECT_FLOAT_EQ(track.Length(), length);
}

TEST(BezierPathTest, ThroughPointsPassesSmoothlyThroughEachPoint) {
  std::vector<Vec3> points = {{0, 0}, {3, 2}, {6, 0}, {3, -2}};
  BezierPath path = BezierPath::ThroughPoints(points, true);
  ASSERT_EQ(path.anchors().size(), 4u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    const BezierAnchor& a = path.anchors()[i];
    ExpectNear(a.position, points[i], 0);
    // The two handles lie on one line through the anchor, so the track has no kink there.
    Vec3 in = a.position - a.handle_in, out = a.handle_out - a.position;
    EXPECT_NEAR(in.x * out.y - in.y * out.x, 0, 1e-5);
    EXPECT_GT(in.x * out.x + in.y * out.y, 0);
  }
  // Just before and just after the second anchor the track heads the same way.
  float closest = 0, best = 1e9f;
  for (int i = 0; i <= 4000; ++i) {
    float d = Distance(path.PointAt(i / 4000.f), points[1]);
    if (d < best) { best = d; closest = i / 4000.f; }
  }
  EXPECT_LT(best, 0.01f);
  ExpectNear(path.TangentAt(closest - 0.002f), path.TangentAt(closest + 0.002f), 0.05f);
}

TEST(BezierPathTest, DegeneratePaths) {
  BezierPath empty;
  EXPECT_EQ(empty.Length(), 0);
  ExpectNear(empty.PointAt(0.5f), {0, 0}, 0);
  empty.SetOffset({1, 2});
  ExpectNear(empty.FirstControlPoint(), {1, 2}, 0);

  BezierPath single({BezierAnchor::Corner({4, 4})}, true);
  EXPECT_EQ(single.Length(), 0);
  ExpectNear(single.PointAt(0.3f), {4, 4}, 0);
  ExpectNear(single.TangentAt(0.3f), {0, 0}, 0);

  // Two anchors on the same spot: a loop of length 0 that stays put.
  BezierPath still({BezierAnchor::Corner({1, 1}), BezierAnchor::Corner({1, 1})}, true);
  EXPECT_EQ(still.Length(), 0);
  ExpectNear(still.PointAt(0.7f), {1, 1}, 0);

  BezierPath path({BezierAnchor::Corner({0, 0}), BezierAnchor::Corner({1, 0})}, false);
  ExpectNear(path.PointAt(std::nanf("")), {0, 0}, 0);
}

}  // namespace
}  // namespace engine
