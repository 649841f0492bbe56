#include "engine/physics/shapes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {
namespace {

// The tests run in double: the inputs are floats, so double arithmetic adds no rounding worth
// speaking of, and the only slack needed is for the inputs themselves.
struct D2 {
  double x = 0, y = 0;
};
D2 operator+(D2 a, D2 b) { return {a.x + b.x, a.y + b.y}; }
D2 operator-(D2 a, D2 b) { return {a.x - b.x, a.y - b.y}; }
D2 operator*(D2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(D2 a, D2 b) { return a.x * b.x + a.y * b.y; }
double Cross(D2 a, D2 b) { return a.x * b.y - a.y * b.x; }
double Len(D2 a) { return std::hypot(a.x, a.y); }
D2 ToD(Vec2 v) { return {v.x, v.y}; }

// Slack in units of the largest coordinate involved: a few float ulps, so that shapes placed
// touching in float coordinates (a turned corner on an edge) still count as touching.
constexpr double kRelativeSlack = 8.0 * FLT_EPSILON;

/// Cosine and sine of an angle in degrees, exact for the quarter turns so that unturned and
/// quarter-turned boxes are tested without any rounding.
void CosSin(double degrees, double& c, double& s) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  if (d == 0) { c = 1; s = 0; return; }
  if (d == 90) { c = 0; s = 1; return; }
  if (d == 180) { c = -1; s = 0; return; }
  if (d == 270) { c = 0; s = -1; return; }
  double r = d * (3.14159265358979323846 / 180.0);
  c = std::cos(r);
  s = std::sin(r);
}

struct BoxD {
  D2 c;     // centre
  D2 u, v;  // unit local x and y axes in world space
  double hx = 0, hy = 0;
};

/// Points within `r` of the segment ab: a capsule, or a circle when a == b.
struct RoundSeg {
  D2 a, b;
  double r = 0;
};

BoxD ToBox(const OrientedBox& box) {
  BoxD out;
  double c, s;
  CosSin(box.rotation_degrees, c, s);
  out.c = ToD(box.center);
  out.u = {c, s};
  out.v = {-s, c};
  out.hx = std::fabs(double(box.half_size.x));
  out.hy = std::fabs(double(box.half_size.y));
  return out;
}
RoundSeg ToRound(const Circle& circle) {
  D2 c = ToD(circle.center);
  return {c, c, std::fabs(double(circle.radius))};
}
RoundSeg ToRound(const Capsule& capsule) {
  return {ToD(capsule.a), ToD(capsule.b), std::fabs(double(capsule.radius))};
}

double Magnitude(const BoxD& b) {
  return std::max(std::fabs(b.c.x), std::fabs(b.c.y)) + b.hx + b.hy;
}
double Magnitude(const RoundSeg& s) {
  return std::max({std::fabs(s.a.x), std::fabs(s.a.y), std::fabs(s.b.x), std::fabs(s.b.y)}) + s.r;
}
template <class A, class B>
double Slack(const A& a, const B& b) {
  return kRelativeSlack * std::max({1.0, Magnitude(a), Magnitude(b)});
}

double PointSegmentDistance(D2 p, D2 a, D2 b) {
  D2 ab = b - a;
  double len2 = Dot(ab, ab);
  double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return Len(p - (a + ab * t));
}

/// Distance between segments pq and rs; 0 when they cross.
double SegmentSegmentDistance(D2 p, D2 q, D2 r, D2 s) {
  double o1 = Cross(q - p, r - p), o2 = Cross(q - p, s - p);
  double o3 = Cross(s - r, p - r), o4 = Cross(s - r, q - r);
  if (((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0)) && ((o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0))) {
    return 0;
  }
  // No proper crossing: the closest pair has an endpoint of one segment in it (this also covers
  // touching and collinear segments, whose distance comes out 0 here).
  return std::min({PointSegmentDistance(p, r, s), PointSegmentDistance(q, r, s),
                   PointSegmentDistance(r, p, q), PointSegmentDistance(s, p, q)});
}

/// The point in the box's own frame.
D2 ToLocal(const BoxD& box, D2 p) {
  D2 d = p - box.c;
  return {Dot(d, box.u), Dot(d, box.v)};
}

double PointBoxDistance(const BoxD& box, D2 p) {
  D2 l = ToLocal(box, p);
  double dx = std::max(std::fabs(l.x) - box.hx, 0.0);
  double dy = std::max(std::fabs(l.y) - box.hy, 0.0);
  return std::hypot(dx, dy);
}

/// Distance from segment ab to the solid box; 0 when the segment enters it.
double SegmentBoxDistance(const BoxD& box, D2 a, D2 b) {
  D2 la = ToLocal(box, a), lb = ToLocal(box, b);
  auto inside = [&](D2 p) { return std::fabs(p.x) <= box.hx && std::fabs(p.y) <= box.hy; };
  if (inside(la) || inside(lb)) return 0;
  // Both ends outside a convex region: the segment meets it only by crossing its outline, and
  // otherwise the closest point of the box lies on its outline too.
  D2 corners[4] = {{box.hx, box.hy}, {-box.hx, box.hy}, {-box.hx, -box.hy}, {box.hx, -box.hy}};
  double best = SegmentSegmentDistance(la, lb, corners[3], corners[0]);
  for (int i = 0; i < 3; ++i) {
    best = std::min(best, SegmentSegmentDistance(la, lb, corners[i], corners[i + 1]));
  }
  return best;
}

/// Separating axis test on the four edge normals; `slack` widens every projection.
bool BoxesOverlap(const BoxD& a, const BoxD& b, double slack) {
  D2 d = b.c - a.c;
  const D2 axes[4] = {a.u, a.v, b.u, b.v};
  for (const D2& n : axes) {
    double ra = a.hx * std::fabs(Dot(a.u, n)) + a.hy * std::fabs(Dot(a.v, n));
    double rb = b.hx * std::fabs(Dot(b.u, n)) + b.hy * std::fabs(Dot(b.v, n));
    if (std::fabs(Dot(d, n)) > ra + rb + slack) return false;
  }
  return true;
}

void Corners(const BoxD& b, D2 out[4]) {
  D2 ex = b.u * b.hx, ey = b.v * b.hy;
  out[0] = b.c + ex + ey;
  out[1] = b.c - ex + ey;
  out[2] = b.c - ex - ey;
  out[3] = b.c + ex - ey;
}

/// Gap between two separate boxes: convex polygons apart are closest at a corner of one.
double SeparateBoxesDistance(const BoxD& a, const BoxD& b) {
  D2 ca[4], cb[4];
  Corners(a, ca);
  Corners(b, cb);
  double best = PointBoxDistance(b, ca[0]);
  for (int i = 0; i < 4; ++i) {
    best = std::min({best, PointBoxDistance(b, ca[i]), PointBoxDistance(a, cb[i])});
  }
  return best;
}

// Each pair answers both questions: the gap (0 when overlapping) and whether it overlaps.
struct PairResult {
  double gap;
  bool overlaps;
};

PairResult Pair(const BoxD& a, const BoxD& b) {
  if (BoxesOverlap(a, b, Slack(a, b))) return {0, true};
  return {SeparateBoxesDistance(a, b), false};
}
PairResult Pair(const BoxD& box, const RoundSeg& s) {
  double d = SegmentBoxDistance(box, s.a, s.b) - s.r;
  return {std::max(d, 0.0), d <= Slack(box, s)};
}
PairResult Pair(const RoundSeg& s, const BoxD& box) { return Pair(box, s); }
PairResult Pair(const RoundSeg& s, const RoundSeg& t) {
  double d = SegmentSegmentDistance(s.a, s.b, t.a, t.b) - s.r - t.r;
  return {std::max(d, 0.0), d <= Slack(s, t)};
}

BoxD ToInternal(const OrientedBox& b) { return ToBox(b); }
RoundSeg ToInternal(const Circle& c) { return ToRound(c); }
RoundSeg ToInternal(const Capsule& c) { return ToRound(c); }

PairResult Pair(const Shape& a, const Shape& b) {
  return std::visit([](const auto& x, const auto& y) { return Pair(ToInternal(x), ToInternal(y)); },
                    a, b);
}

}  // namespace

/// A circle holding the whole shape.
void BoundingCircle(const Shape& shape, double& x, double& y, double& r) {
  if (const auto* box = std::get_if<OrientedBox>(&shape)) {
    x = box->center.x;
    y = box->center.y;
    r = std::sqrt(double(box->half_size.x) * box->half_size.x + double(box->half_size.y) * box->half_size.y);
  } else if (const auto* circle = std::get_if<Circle>(&shape)) {
    x = circle->center.x;
    y = circle->center.y;
    r = std::fabs(double(circle->radius));
  } else {
    const auto& capsule = std::get<Capsule>(shape);
    x = 0.5 * (double(capsule.a.x) + capsule.b.x);
    y = 0.5 * (double(capsule.a.y) + capsule.b.y);
    const double dx = double(capsule.b.x) - capsule.a.x, dy = double(capsule.b.y) - capsule.a.y;
    r = 0.5 * std::sqrt(dx * dx + dy * dy) + std::fabs(double(capsule.radius));
  }
}

bool Overlaps(const Shape& a, const Shape& b) {
  // Shapes whose bounding circles lie clearly apart cannot touch (the margin is far above the
  // rounding of the shapes' own floats); only the others need the exact test.
  double ax, ay, ar, bx, by, br;
  BoundingCircle(a, ax, ay, ar);
  BoundingCircle(b, bx, by, br);
  const double reach = (ar + br) * (1 + 1e-4) + 1e-6, dx = ax - bx, dy = ay - by;
  if (std::isfinite(reach) && dx * dx + dy * dy > reach * reach) return false;
  return Pair(a, b).overlaps;
}

float ShapeDistance(const Shape& a, const Shape& b) { return static_cast<float>(Pair(a, b).gap); }

bool Contains(const Shape& shape, Vec2 point) {
  RoundSeg p{ToD(point), ToD(point), 0};
  return std::visit([&](const auto& s) {
    auto internal = ToInternal(s);
    return Pair(internal, p).overlaps;
  }, shape);
}

Shape MakeWorldShape(const ColliderShapeDesc& collider, const Pose2D& pose) {
  double c, s;
  CosSin(pose.rotation_degrees, c, s);
  auto turn = [&](D2 v) { return D2{v.x * c - v.y * s, v.x * s + v.y * c}; };
  auto to_vec = [](D2 v) { return Vec2{float(v.x), float(v.y)}; };
  D2 scale = ToD(pose.scale);
  D2 offset{collider.offset.x * scale.x, collider.offset.y * scale.y};
  D2 center = ToD(pose.position) + turn(offset);
  D2 size{std::fabs(collider.size.x * scale.x), std::fabs(collider.size.y * scale.y)};

  switch (collider.kind) {
    case ColliderShapeKind::Box:
      return OrientedBox{to_vec(center), to_vec(size * 0.5), pose.rotation_degrees};
    case ColliderShapeKind::Circle: {
      double factor = std::max(std::fabs(scale.x), std::fabs(scale.y));
      return Circle{to_vec(center), float(std::fabs(double(collider.radius)) * factor)};
    }
    case ColliderShapeKind::Capsule: {
      bool vertical = collider.direction == CapsuleDirection::Vertical;
      double radius = 0.5 * (vertical ? size.x : size.y);
      double half_segment = std::max(0.0, 0.5 * (vertical ? size.y : size.x) - radius);
      D2 axis = turn(vertical ? D2{0, 1} : D2{1, 0});
      return Capsule{to_vec(center - axis * half_segment), to_vec(center + axis * half_segment),
                     float(radius)};
    }
  }
  return Circle{to_vec(center), 0};
}

}  // namespace engine
