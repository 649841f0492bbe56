/*
 * Opens the secure store in the locked data folder and then takes one of two paths, both of which
 * go through that store. Export collects the stored records, checks that they are whole, seals
 * them into one line and writes that line to the file. Import runs the other way: it reads the
 * file under a size limit, opens the sealed text and writes to the store only when no problem was
 * found. The helpers hand a failure back as text, and RunProgressCopy turns it into a message and
 * the exit status.
 */
#include "progress_copy_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

#include "core/number_text.h"
#include "core/progress_copy.h"
#include "data_folder.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"
#include "engine/platform/wall_clock.h"
#include "game_host.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// A copy is about 80 KB; a larger file is not one and is not read.
constexpr std::uintmax_t kMaxFile = 1u << 20;

// Returns the failure status itself, so a caller can report and leave with a single `return
// Fail(...)`.
int Fail(const std::string& what) {
  std::cerr << "trundlewick: " << what << "\n";
  return 1;
}

/// Writes `text` to `path` through a temporary file beside it, so the file is whole or absent.
bool WriteWhole(const fs::path& path, const std::string& text, std::string& error) {
  fs::path temp = path;
  // Appends to the file name without a separator: "save.txt" becomes "save.txt.tmp". Staying in
  // the same folder keeps the rename within one file system.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered text may fail only when it reaches the system, so it is flushed before the stream
    // is tested. The block then closes the file ahead of the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    // The message is built first because the remove below reuses `ec` and would overwrite the
    // reason.
    error = "cannot write " + path.string() + " (" + ec.message() + ")";
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

/// The whole of the regular file `path`, at most kMaxFile bytes; nullopt with `error` set.
std::optional<std::string> ReadCopyFile(const fs::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path.string() + " (" + std::error_code(errno, std::generic_category()).message() + ")";
    return std::nullopt;
  }
  // The checks use the open descriptor, not the path, so they describe the very file that is read
  // afterwards. A folder can be opened read-only too, and S_ISREG turns it away.
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path.string() + " is not a file";
  } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxFile) {
    error = path.string() + " is far too large to be a copy of the progress";
  } else {
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxFile) text.append(buffer, static_cast<std::size_t>(n));
    if (n < 0) error = "cannot read " + path.string();
  }
  ::close(fd);
  // `error` doubles as the failure flag for the branches above, so the caller must pass it in
  // empty.
  if (!error.empty()) return std::nullopt;
  return text;
}

// Finds the first "PlayTime:" item in a '|'-separated record. With "A:1|PlayTime:42.5" the first
// bar is at 3, the next item starts at 4, and dropping the 9 characters of the name leaves "42.5"
// to parse. A record without the item gives nullopt.
std::optional<double> PlayTimeOf(const std::string& services_record) {
  std::size_t start = 0;
  while (start <= services_record.size()) {
    const std::size_t bar = services_record.find('|', start);
    const std::string item = services_record.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (item.rfind("PlayTime:", 0) == 0) return game::ParseDouble(item.substr(9));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return std::nullopt;
}

}  // namespace

int RunProgressCopy(const Options& options) {
  std::string error, warning;
  // Declared before `prefs`, so it is destroyed after it: the folder stays locked for as long as
  // the store is open.
  std::unique_ptr<DataFolder> folder = DataFolder::Open(options, error, warning);
  if (!folder) return Fail(error);
  if (!warning.empty()) std::cerr << "trundlewick: " << warning << "\n";
  const fs::path dir = folder->path();

  std::unique_ptr<engine::SecurePrefs> prefs;
  // An exception from loading the configuration, looking up its settings or opening the store ends
  // here as status 1.
  try {
    const engine::BuildConfig config = engine::BuildConfig::Load(GameAssetsDir());
    prefs = std::make_unique<engine::SecurePrefs>(dir, std::string(engine::SecurePrefs::kDefaultFileName),
                                                  config.GetString("secure_store.password"),
                                                  config.GetString("secure_store.salt"));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // This state and kNotRead stop both directions. kReset is tested only under export, so an import
  // can still go ahead over a saved game that could not be read.
  if (prefs->source() == engine::SecurePrefs::Source::kNoKey)
    return Fail("the saved game's key could not be made (no memory for it); nothing was done");
  // A file that cannot be read for now (not damage) is neither copied from nor written over.
  if (prefs->source() == engine::SecurePrefs::Source::kNotRead)
    return Fail("the saved game in " + dir.string() +
                " cannot be read now (the file system refused it; it is not damaged); nothing was done");
  const std::string_view game_id = game::kProgressCopyGame;

  if (!options.export_save.empty()) {
    if (prefs->source() == engine::SecurePrefs::Source::kReset)
      return Fail("the saved game in " + dir.string() + " cannot be read, so there is nothing to export");
    const game::SavedRecords records = game::StoredRecords(*prefs);
    // A returned value is the reason the records are not whole; an empty optional lets the export
    // go on.
    if (std::optional<std::string> wrong = game::CheckSavedRecords(records))
      return Fail("there is no whole saved game in " + dir.string() + " to export (" + *wrong + ")");
    std::optional<std::string> line =
        game::SealProgressCopy(*prefs, game_id, records, engine::WallClock::System().Now(0));
    if (!line) return Fail("the copy could not be sealed");
    if (!WriteWhole(options.export_save, *line + "\n", error)) return Fail(error);
    std::cout << "progress exported to " << options.export_save << "\n";
    return 0;
  }

  std::optional<std::string> text = ReadCopyFile(options.import_save, error);
  if (!text) return Fail(error + "; the saved game is unchanged");
  game::OpenedCopy opened = game::OpenProgressCopy(*prefs, game_id, *text);
  if (opened.problem != game::CopyProblem::kNone)
    return Fail(options.import_save + " was not imported: " + std::string(game::DescribeProblem(opened.problem)) + " (" +
                opened.detail + "). The saved game in " + dir.string() + " is unchanged.");
  // A device whose saved game cannot be read has nothing to keep; its play time counts as none.
  const double device_play_time = PlayTimeOf(prefs->GetString("services")).value_or(0);
  // The device's play time has to be taken from the store before this call, which writes to the
  // same store.
  if (!game::WriteProgressCopy(*prefs, opened.copy, device_play_time, error))
    return Fail(options.import_save + " was not imported: " + error + ". The saved game is unchanged.");
  const game::CopySummary summary = game::SummaryOf(opened.copy.records);
  std::cout << "progress of " << engine::FormatIso8601(opened.copy.exported_at) << " imported into " << dir.string()
            << ": level " << summary.level << ", " << summary.unlock_motos << " motos\n";
  return 0;
}

}  // namespace app
