#include "engine/physics/bezier_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Curves are evaluated in double; only the answers are rounded to float.
struct D3 {
  double x = 0, y = 0, z = 0;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Len(D3 a) { return std::sqrt(Dot(a, a)); }
D3 ToD(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(D3 v) { return {float(v.x), float(v.y), float(v.z)}; }

struct Cubic {
  D3 p0, p1, p2, p3;
  D3 At(double u) const {
    double w = 1 - u;
    return p0 * (w * w * w) + p1 * (3 * w * w * u) + p2 * (3 * w * u * u) + p3 * (u * u * u);
  }
  D3 Derivative(double u) const {
    double w = 1 - u;
    return (p1 - p0) * (3 * w * w) + (p2 - p1) * (6 * w * u) + (p3 - p2) * (3 * u * u);
  }
  /// The longest leg of the control polygon: the curve's speed never exceeds three times it.
  double LongestLeg() const { return std::max({Len(p1 - p0), Len(p2 - p1), Len(p3 - p2)}); }
};

// Chords per segment for the first, rough measurement of the length.
constexpr int kRoughSamples = 64;
// Bounds on the samples of one segment in the final table.
constexpr int kMinSamples = 8;
constexpr int kMaxSamples = 1 << 16;

/// The first sample of [from, to) further along than `distance`.
template <class It>
It FirstAfter(It from, It to, double distance) {
  return std::upper_bound(from, to, distance, [](double d, const auto& s) { return d < s.distance; });
}

}  // namespace

BezierPath::BezierPath(std::vector<BezierAnchor> anchors, bool closed)
    : anchors_(std::move(anchors)), closed_(closed) {
  std::size_t n = anchors_.size();
  std::size_t count = n < 2 ? 0 : (closed_ ? n : n - 1);
  segments_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const BezierAnchor& from = anchors_[i];
    const BezierAnchor& to = anchors_[(i + 1) % n];
    segments_.push_back({from.position, from.handle_out, to.handle_in, to.position});
  }
  auto cubic = [](const Segment& s) { return Cubic{ToD(s.p0), ToD(s.p1), ToD(s.p2), ToD(s.p3)}; };

  // A rough length first, to know how finely each segment must be sampled.
  double rough = 0;
  for (const Segment& s : segments_) {
    Cubic c = cubic(s);
    D3 prev = c.p0;
    for (int j = 1; j <= kRoughSamples; ++j) {
      D3 p = c.At(double(j) / kRoughSamples);
      rough += Len(p - prev);
      prev = p;
    }
  }

  // The speed of a segment is at most 3 × its longest control leg, so N samples keep every
  // chord under 3 × leg / N: choose N so that is under kMaxSampleSpacing of the length. The
  // chord sum never exceeds the true length, so the rough length errs on the safe side.
  double spacing = kMaxSampleSpacing * rough;
  double distance = 0;
  for (std::size_t k = 0; k < segments_.size(); ++k) {
    Cubic c = cubic(segments_[k]);
    double wanted = spacing > 0 ? std::ceil(3 * c.LongestLeg() / spacing) : kMinSamples;
    int samples = static_cast<int>(std::clamp(wanted, double(kMinSamples), double(kMaxSamples)));
    // Each segment starts with its own u = 0 sample (at the same distance as the previous
    // segment's end), so that neighbouring samples in the table always share a segment.
    D3 prev = c.p0;
    samples_.push_back({distance, k, 0.0});
    for (int j = 1; j <= samples; ++j) {
      double u = double(j) / samples;
      D3 p = c.At(u);
      distance += Len(p - prev);
      prev = p;
      samples_.push_back({distance, k, u});
    }
  }
  length_ = distance;
  const std::size_t buckets = samples_.size();
  if (length_ > 0 && buckets > 1 && buckets < UINT32_MAX) {
    bucket_length_ = length_ / static_cast<double>(buckets);
    first_after_.reserve(buckets);
    for (std::size_t k = 0; k < buckets; ++k)
      first_after_.push_back(static_cast<std::uint32_t>(
          FirstAfter(samples_.begin(), samples_.end(), static_cast<double>(k) * bucket_length_) - samples_.begin()));
  }
}

BezierPath BezierPath::ThroughPoints(const std::vector<Vec3>& points, bool closed,
                                     float smoothness) {
  std::size_t n = points.size();
  std::vector<BezierAnchor> anchors;
  anchors.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    D3 p = ToD(points[i]);
    bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
    D3 prev = has_prev ? ToD(points[(i + n - 1) % n]) : p;
    D3 next = has_next ? ToD(points[(i + 1) % n]) : p;
    D3 in = p, out = p;
    if (has_prev && has_next) {
      D3 across = next - prev;
      double len = Len(across);
      D3 dir = len > 0 ? across * (1 / len) : D3{};
      out = p + dir * (smoothness * Len(next - p));
      in = p - dir * (smoothness * Len(p - prev));
    } else if (has_next) {
      out = p + (next - p) * smoothness;
    } else if (has_prev) {
      in = p + (prev - p) * smoothness;
    }
    anchors.push_back({points[i], ToVec(in), ToVec(out)});
  }
  return BezierPath(std::move(anchors), closed);
}

double BezierPath::WrapOrClamp(float t) const {
  double d = t;
  if (!std::isfinite(d)) return 0;
  if (closed_) {
    d -= std::floor(d);
    return d >= 1 ? 0 : d;
  }
  return std::clamp(d, 0.0, 1.0);
}

void BezierPath::Locate(double distance, std::size_t& segment, double& u) const {
  // The last sample at or before `distance`; equal distances (segment joins) resolve to the
  // later sample, which starts the next segment. It lies in the bucket of `distance`: between
  // the first sample beyond the bucket's start and the first beyond its end.
  auto from = samples_.begin(), to = samples_.end();
  if (!first_after_.empty() && distance >= 0 && distance < length_) {
    const std::size_t buckets = first_after_.size();
    auto k = static_cast<std::size_t>(distance / bucket_length_);
    if (k >= buckets) k = buckets - 1;
    while (k > 0 && distance < static_cast<double>(k) * bucket_length_) --k;
    while (k + 1 < buckets && distance >= static_cast<double>(k + 1) * bucket_length_) ++k;
    from = samples_.begin() + first_after_[k];
    if (k + 1 < buckets) to = samples_.begin() + first_after_[k + 1];
  }
  auto after = FirstAfter(from, to, distance);
#ifndef NDEBUG
  // Debug builds check the bucket against a search of the whole table.
  if (after != FirstAfter(samples_.begin(), samples_.end(), distance)) {
    std::fprintf(stderr, "path lookup at %.17g left its bucket\n", distance);
    std::abort();
  }
#endif
  if (after == samples_.end()) {
    segment = samples_.back().segment;
    u = samples_.back().u;
    return;
  }
  const Sample& b = *after;
  const Sample& a = after == samples_.begin() ? b : *(after - 1);
  segment = b.segment;
  if (a.segment != b.segment || b.distance <= a.distance) {
    u = b.u;
    return;
  }
  double need = distance - a.distance;
  u = a.u + (b.u - a.u) * (need / (b.distance - a.distance));
  // Newton steps on the chord from sample a, the same measure the table is made of; on a
  // straight stretch this lands exactly, whatever the handles do to the curve's speed.
  const Segment& s = segments_[segment];
  Cubic c{ToD(s.p0), ToD(s.p1), ToD(s.p2), ToD(s.p3)};
  D3 start = c.At(a.u);
  for (int i = 0; i < 3; ++i) {
    D3 chord = c.At(u) - start;
    double len = Len(chord);
    if (len <= 0) break;
    double slope = Dot(chord, c.Derivative(u)) / len;
    if (!(slope > 0)) break;
    double next = std::clamp(u - (len - need) / slope, a.u, b.u);
    if (next == u) break;
    u = next;
  }
}

Vec3 BezierPath::PointAt(float t) const {
  if (segments_.empty()) return anchors_.empty() ? offset_ : anchors_.front().position + offset_;
  std::size_t k;
  double u;
  Locate(WrapOrClamp(t) * length_, k, u);
  const Segment& s = segments_[k];
  Cubic c{ToD(s.p0), ToD(s.p1), ToD(s.p2), ToD(s.p3)};
  return ToVec(c.At(u) + ToD(offset_));
}

Vec3 BezierPath::TangentAt(float t) const {
  if (segments_.empty() || length_ <= 0) return {};
  std::size_t k;
  double u;
  Locate(WrapOrClamp(t) * length_, k, u);
  const Segment& s = segments_[k];
  Cubic c{ToD(s.p0), ToD(s.p1), ToD(s.p2), ToD(s.p3)};
  D3 d = c.Derivative(u);
  // A handle lying on its anchor stops the curve for an instant there; the direction is then
  // the one the curve takes just beside that point.
  double scale = c.LongestLeg();
  if (Len(d) <= 1e-9 * scale) d = c.Derivative(u < 0.5 ? u + 1e-4 : u - 1e-4);
  if (Len(d) <= 1e-12 * scale) d = c.p3 - c.p0;
  double len = Len(d);
  return len > 0 ? ToVec(d * (1 / len)) : Vec3{};
}

Vec3 BezierPath::FirstControlPoint() const {
  return anchors_.empty() ? offset_ : anchors_.front().position + offset_;
}

}  // namespace engine
