// What the game may ask of the phone it runs on. Every value is injected (command line,
// scenario file or the window backend), so a headless run is reproducible.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// A read of a file inside the installed package (a read-only data folder whose path holds
/// "://", as on Android, where plain file reads cannot reach it). The platform answers once.
struct ResourceRequest {
  std::string url;
  std::string text;   // the response body (the file's bytes)
  std::string error;  // "" when the read succeeded

  /// Ends the request, from any thread; only the first call counts. The body and the error are
  /// in place before isDone reads true.
  void Finish(std::string body, std::string failure = {});
  bool isDone() const { return done_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> finishing_{false};
  std::atomic<bool> done_{false};
};

class StoreFiles;

struct Device {
  std::string system_language = "English";  // as the localisation table names it
  bool network_reachable = true;
  std::string installer_package;             // "" when side-loaded
  std::string application_id = "com.trundlewick.idle";
  int screen_width = 1080;
  int screen_height = 1920;
  std::filesystem::path data_dir;            // writable: saved game, logs, simulated services
  std::filesystem::path assets_dir;          // read-only: data, language files, sprites
  /// The file calls of the secure settings store (null: the system's). Tests hand it calls that
  /// fail as a phone's storage can.
  std::shared_ptr<StoreFiles> store_files;

  /// Opens a link (the store's product page). Headless it is only logged; the window backend
  /// sets a handler.
  std::function<void(const std::string& url)> open_url_handler;
  void OpenURL(const std::string& url) const;

  /// The system clipboard's text (a player keeps a copy of their progress there). The window
  /// backend sets the handlers; without them the device keeps the text for this process only.
  std::function<void(const std::string& text)> set_clipboard_handler;
  std::function<std::string()> get_clipboard_handler;
  void SetClipboardText(const std::string& text);
  /// The clipboard's text, "" when it holds none.
  std::string ClipboardText() const;

  /// Starts a resource request into the installed package; the platform calls Finish on it
  /// later. Unset on desktops, whose data folder is a plain folder.
  std::function<void(std::shared_ptr<ResourceRequest> request)> resource_request_handler;
  /// A running request for `url`; with no handler it has already failed.
  std::shared_ptr<ResourceRequest> RequestResource(const std::string& url) const;

  /// Asks the application to end (as the system back gesture or Quit would).
  bool quit_requested = false;

  /// The clipboard of a device without clipboard handlers (headless runs).
  std::string clipboard_text;
};

/// $XDG_DATA_HOME/trundlewick, else ~/.local/share/trundlewick, else ./trundlewick-data.
std::filesystem::path DefaultDataDir();

/// Where a desktop keeps the game's own settings (the window's place):
/// $XDG_CONFIG_HOME/trundlewick, else ~/.config/trundlewick, else ./trundlewick-config.
std::filesystem::path DefaultConfigDir();

}  // namespace engine
