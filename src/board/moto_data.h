// The per-model values of the 42 motos (assets/data/motos.json): base speed on the track,
// progress weight, lap revenue and revenue per second with their letters, and what the model's
// first merge unlocks. Loaded and checked once per game process before the first scene; a
// missing or malformed entry stops the start with a message naming the file, model and field.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"

namespace game {

/// Number of models of the catalogue ("Moto1".."Moto42").
inline constexpr int kMotoModels = 42;

struct MotoModelData {
  std::string name;                  // "Moto7"
  float speed = 1;                   // world units per second on the track
  double progress_value = 0;         // weight on the progress bar; 0 means none
  float revenue_amount = 0;          // one lap's pay ...
  std::string revenue_letter;        // ... in this letter
  float revenue_persec_amount = 0;   // what the moto earns a second while it runs ...
  std::string revenue_persec_letter; // ... in this letter
  std::string merge_free_box;        // catalogue name periodic free boxes carry after discovery, "" none
  std::string merge_rewarded_box;    // catalogue name rewarded boxes carry after discovery, "" none
  std::string merge_display;         // comma-separated names set to status 1 (shown, not for sale)
  std::string merge_money;           // ... status 2 (for money)
  std::string merge_video;           // ... status 3 (for a video); at most one name
  std::string merge_screws;          // ... status 4 (for screws)
};

/// A file that cannot be used; the message names the file, the model and the field.
class MotoDataError : public DataFileError {
 public:
  using DataFileError::DataFileError;
};

/// Parses and checks the text of motos.json (`file` names it in messages): exactly the 42
/// models in catalogue order, every field present with its type, speeds above 0, amounts from
/// 0 to below 1000 in a letter of the new game's letter sequence, list entries that are
/// catalogue names, at most one video name, and every model named in its own lists.
/// Throws MotoDataError.
std::vector<MotoModelData> ParseMotoData(std::string_view json_text, std::string_view file);

/// Reads `assets_dir`/data/motos.json. Throws MotoDataError (also when the file is missing).
std::vector<MotoModelData> LoadMotoData(const std::filesystem::path& assets_dir);

/// The models of the current process (filled by the board's start-up, empty before).
struct MotoDataStatics {
  std::vector<MotoModelData> models;
  /// The model named `name`, or nullptr.
  const MotoModelData* Find(std::string_view name) const;
  static MotoDataStatics& Current();
};

/// The names of a comma-separated list ("Moto13,Moto16"); "" gives none.
std::vector<std::string> SplitMotoList(std::string_view list);

}  // namespace game
