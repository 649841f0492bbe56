// The board and track of the game scene: the backdrop, the road and its path "RoadLine2", the
// finishing line "end_line", the start line "start_line" with its ten arrows and the counter
// "Text_StartLine", the bin "garbage", and the board script `Inventory` on "pista2".
#pragma once

#include "engine/core/math.h"

namespace game {

/// The road's centre line as the track picture draws it: a rounded rectangle round the board
/// (corner radius 0.55), driven anticlockwise from the finishing line on the right straight.
namespace track {
inline constexpr float kRight = 1.575f, kTop = 2.2f, kBottom = -2.8f, kCorner = 0.55f;
inline constexpr engine::Vec3 kFirstControlPoint{1.575f, -0.0983f, 0};
}  // namespace track

/// Builds the board's scene objects into the scene being built; needs "pista2" and the main
/// camera to exist already.
void BuildBoardScene();

}  // namespace game
