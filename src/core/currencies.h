// Screws and wheels: the two small currencies and their counters on the main screen. Screws come
// from rewards and are spent in the shop, on turbo and in the missions; wheels are bought with
// money and spent on equipment. Removals do not check the balance: callers check first.
#pragma once

namespace game {

struct Economy;

/// Adds earned screws (owned and total), reports them to the games service; shows the owned count
/// on "display_screws" when `display`.
void AddScrews(Economy& economy, int amount, bool display);
void RemoveScrews(Economy& economy, int amount);
/// 0: "display_screws" shows `screws_save`; otherwise the number it shows now plus `amount` (the
/// count-up while reward particles arrive).
void DisplayScrews(const Economy& economy, int amount);
void AddWheels(Economy& economy, int amount);
void RemoveWheels(Economy& economy, int amount);

}  // namespace game
