// Small shared steps of the shop's scripts: scene lookups that pass over objects on their way
// out, showing and hiding parts of an entry, the guide's hands, the board's Allocate, and the
// ad controller (without one in this build no video is ever ready and banners and interstitials
// are skipped).
#pragma once

#include <string>
#include <string_view>

#include "core/letter_money.h"
#include "engine/core/game_object.h"

namespace engine {
class Component;
}

namespace game {

class Inventory;

namespace shop {

/// The first object named `name` among all objects of the loaded scenes, active or not, leaving
/// out those destroyed this frame (a list rebuilt in the same frame has old and new entries).
engine::GameObject* FindSceneObject(std::string_view name);

/// Activates or deactivates the object of `part` (nothing when it is missing).
void Show(engine::Component* part, bool shown);
/// Shows or hides a guide hand: its image and its animator.
void ShowHand(engine::GameObject* hand, bool shown);
/// Whether the hand's image is shown.
bool HandShown(engine::GameObject* hand);
/// The button on the active object `name` becomes interactable or not.
void SetButtonInteractable(std::string_view name, bool interactable);

/// Narrows an interface element whose canvas is less than the 1 080 reference units wide, so it
/// keeps to the screen's width. The game's canvases keep at least 1 080 units across on every
/// screen shape (a taller phone gets more height), so on phones this leaves the element as it is;
/// the tall-screen narrowing of the game manager's TransformScale would squeeze the shop's
/// entries there.
void FitToCanvasWidth(engine::GameObject& element);

/// The letter sequence of the current process.
const LetterSequence& Letters();

/// `Allocate` on `board`, or through the board's link when the board is not known.
bool Allocate(Inventory* board, const std::string& moto_name, const std::string& box_name, const std::string& letter,
              float price, bool queue, bool priority);

// ---- the ad controller ----
void ShowBanner();
void ShowInterstitial();
void ShowRewardedVideo();
bool IsLoadedRewardedVideo();
/// 1 watched to its reward, 0 ended without it, −1 no outcome yet (also without a controller).
int CheckShowRewardedVideo();

}  // namespace shop
}  // namespace game
