// The equipment factor labels, and the two helpers that fit the screen's layout to phones taller
// than 16:9.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

struct Economy;

/// The factor labels: "+25%" for 1.25 on every "display_earning" / "display_speed", "-10%" for 0.9
/// on every "display_discount" (inactive ones too); a factor of 1 leaves them alone.
void DisplayEarning(const Economy& economy);
void DisplaySpeed(const Economy& economy);
void DisplayDiscount(const Economy& economy);
/// Widens a UI element on screens taller than 16:9 (local scale x), z scale 0.
void TransformScale(engine::GameObject& target);
/// Shifts an object left on screens taller than 16:9 (world x), z 0.
void TransformPosition(engine::GameObject& target);

}  // namespace game
