// What the game may ask of the phone it runs on. Every value is injected (command line,
// scenario file or the window backend), so a headless run is reproducible.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

struct Device {
  std::string system_language = "English";  // as the localisation table names it
  bool network_reachable = true;
  std::string installer_package;             // "" when side-loaded
  std::string application_id = "com.trundlewick.idle";
  int screen_width = 1080;
  int screen_height = 1920;
  std::filesystem::path data_dir;            // writable: saved game, logs, simulated services
  std::filesystem::path assets_dir;          // read-only: data, language files, sprites

  /// Opens a link (the store's product page). Headless it is only logged; the window backend
  /// sets a handler.
  std::function<void(const std::string& url)> open_url_handler;
  void OpenURL(const std::string& url) const;

  /// Asks the application to end (as the system back gesture or Quit would).
  bool quit_requested = false;
};

/// $XDG_DATA_HOME/trundlewick, else ~/.local/share/trundlewick, else ./trundlewick-data.
std::filesystem::path DefaultDataDir();

}  // namespace engine
