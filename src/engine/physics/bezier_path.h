// A track path: cubic Bézier segments through anchor points, each anchor with two handles, the
// way a 2D path tool stores them. Points are asked for by a fraction of the path's length, so
// equal steps of t are equal distances along the track wherever the curve bends or the handles
// bunch up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// One anchor of a path and its two handles, as positions in the path's own space (not relative
/// to the anchor). A handle placed on its anchor makes a sharp corner there.
struct BezierAnchor {
  Vec3 position;
  Vec3 handle_in;   // controls the segment arriving at this anchor
  Vec3 handle_out;  // controls the segment leaving it

  /// A corner anchor: both handles on the anchor itself.
  static BezierAnchor Corner(Vec3 p) { return {p, p, p}; }
};

class BezierPath {
 public:
  /// An empty path: every point is the offset, its length is 0.
  BezierPath() = default;
  /// Segments join anchor i to i + 1; a closed path also joins the last anchor to the first.
  /// The length table is built here, once.
  BezierPath(std::vector<BezierAnchor> anchors, bool closed);

  /// A smooth path through `points`: each anchor's handles lie along the line from its previous
  /// to its next point, `smoothness` (typically 0.25 to 0.5) of the way to each neighbour.
  static BezierPath ThroughPoints(const std::vector<Vec3>& points, bool closed,
                                  float smoothness = 0.35f);

  /// The point at fraction `t` of the path's length from the first anchor, in world space.
  /// Outside 0..1, t wraps around a closed path and is clamped on an open one.
  Vec3 PointAt(float t) const;
  /// Unit direction of travel at fraction `t` (same wrapping); zero on an empty or pointless path.
  Vec3 TangentAt(float t) const;
  /// Length in world units (the offset does not change it).
  float Length() const { return static_cast<float>(length_); }
  /// The first anchor in world space: where a run along the track starts.
  Vec3 FirstControlPoint() const;

  /// Where the path's own origin lies in the world; every point returned is shifted by it.
  void SetOffset(Vec3 offset) { offset_ = offset; }
  Vec3 offset() const { return offset_; }

  bool closed() const { return closed_; }
  const std::vector<BezierAnchor>& anchors() const { return anchors_; }
  std::size_t SegmentCount() const { return segments_.size(); }

  /// Spacing between neighbouring length samples is kept under this fraction of the length, so
  /// a point is never further than that from its true place along the track.
  static constexpr double kMaxSampleSpacing = 0.0005;

 private:
  struct Segment {
    Vec3 p0, p1, p2, p3;
  };
  struct Sample {
    double distance;  // chord length from the start of the path to this sample
    std::size_t segment;
    double u;         // Bézier parameter within the segment
  };
  /// Segment and parameter of the point at `distance` along the path.
  void Locate(double distance, std::size_t& segment, double& u) const;
  double WrapOrClamp(float t) const;

  std::vector<BezierAnchor> anchors_;
  bool closed_ = false;
  std::vector<Segment> segments_;
  std::vector<Sample> samples_;
  // The table cut into buckets of equal length: first_after_[k] is the first sample beyond
  // k × bucket_length_, so a lookup searches one bucket's few samples instead of the table.
  std::vector<std::uint32_t> first_after_;
  double bucket_length_ = 0;
  double length_ = 0;
  Vec3 offset_;
};

}  // namespace engine
