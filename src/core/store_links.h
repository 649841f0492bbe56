// Which store installed the game, and the link to its product page for the rating panel.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class BuildConfig;
}

namespace game {

/// The short store name of this install, from the installing package the device reports.
std::string GetInstallerName();
/// Opens the store's product page of this game.
void RateUs();

/// Short store name for an installing package name ("com.amazon.venezia" → "amazon", "" →
/// "google").
std::string InstallerNameFor(std::string_view installer_package);
/// The rating link for a store: its link form from the build configuration
/// ("store_links." + store, "{id}" standing for the application identifier) with `app_id`
/// inserted (characters outside A-Z a-z 0-9 . _ - are percent-encoded). Unknown stores use
/// the "google" form. Throws engine::BuildConfigError when the form is missing.
std::string StoreRatingLink(const engine::BuildConfig& config, std::string_view installer_name,
                            std::string_view app_id);

}  // namespace game
