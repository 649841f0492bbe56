// Taps on scene objects (motos, boxes, insects, weather items) ignore a touch that began over an
// interface element, so a button over the board never also taps what lies under it.
#pragma once

namespace game {

/// A touch is down and the first touch is over an interface element (also during the release
/// dispatch, while the touch still counts).
bool CheckTouchOnUI();

}  // namespace game
