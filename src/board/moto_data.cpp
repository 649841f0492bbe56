/*
 * Reads the moto catalogue from JSON and refuses it as a whole at the first bad entry.
 * LoadMotoData fetches the text and ParseMotoData walks the entries in model order, with
 * EntryReader checking single fields and ParseMotoData the rules that span several. The other code
 * can therefore count on model n standing at index n-1 and on every listed name being a catalogue
 * moto. MotoDataStatics then finds models by name.
 */
#include "board/moto_data.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/data_file.h"
#include "core/letter_money.h"
#include "core/number_text.h"
#include "engine/core/runtime.h"

namespace game {

namespace {

using nlohmann::json;

std::string ModelName(int n) { return "Moto" + FormatInt(n); }

// Does not return, so the checks below need no else branch: the code after a failed check is not
// reached.
[[noreturn]] void Fail(std::string_view file, std::string_view model, std::string_view field, std::string_view why) {
  FailDataFile<MotoDataError>(file, model, field, why);
}

/// Reads one model's fields and checks each on its own.
class EntryReader : public DataEntryReader<MotoDataError> {
 public:
  using DataEntryReader::DataEntryReader;

  // The upper bound is exclusive: 999.5 passes, while 1000 has to be written as 1 in the next
  // letter.
  float Amount(const char* field) const {
    double d = Number(field);
    if (d < 0 || d >= 1000) Fail(field, "an amount must be at least 0 and below 1000 in its letter");
    return static_cast<float>(d);
  }
  std::string Letter(const char* field) const {
    std::string letter = String(field);
    // Built at the first call and shared by all later ones, since the starting sequence is the
    // same for each entry.
    static const LetterSequence sequence = LetterSequence::NewGame();
    if (!sequence.Contains(letter)) Fail(field, "\"" + letter + "\" is not a money letter");
    return letter;
  }
  // An empty name is valid and means the model leaves that box unchanged when it is discovered.
  std::string Name(const char* field) const {
    std::string name = String(field);
    if (!name.empty() && !IsModel(name)) Fail(field, "\"" + name + "\" is not a catalogue moto");
    return name;
  }
  std::string List(const char* field) const {
    std::string list = String(field);
    for (const std::string& name : SplitMotoList(list))
      if (!IsModel(name)) Fail(field, "\"" + name + "\" is not a catalogue moto");
    return list;
  }
  static bool IsModel(std::string_view name) {
    if (name.size() < 5 || name.substr(0, 4) != "Moto") return false;
    auto n = ParseInt(name.substr(4));
    // Building the name again from the number leaves one spelling per model: "Moto07" is rejected
    // even if its digits parse as 7, because ModelName gives "Moto7". Status and price keys are
    // made from these names, so a second spelling would miss its entries.
    return n && *n >= 1 && *n <= kMotoModels && ModelName(*n) == name;
  }
};

}  // namespace

// An empty list gives no names, but a stray comma gives an empty one: "Moto5," splits into "Moto5"
// and "", which List then rejects.
std::vector<std::string> SplitMotoList(std::string_view list) {
  std::vector<std::string> out;
  if (list.empty()) return out;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = list.find(',', start);
    out.emplace_back(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::vector<MotoModelData> ParseMotoData(std::string_view json_text, std::string_view file) {
  // With exceptions turned off, a syntax error comes back as a discarded value, so it can be
  // reported through Fail like the other errors.
  json root = json::parse(json_text, nullptr, false);
  if (root.is_discarded()) Fail(file, "", "", "not valid JSON");
  // The order matters: the key is read only once the root is known to be an object that contains
  // it.
  if (!root.is_object() || !root.contains("motos") || !root["motos"].is_array())
    Fail(file, "", "motos", "missing or not a list");
  const json& list = root["motos"];
  std::vector<MotoModelData> models;
  for (int n = 1; n <= kMotoModels; ++n) {
    const std::string expected = ModelName(n);
    // Tested before the entry is indexed; a list of 40 fails at n = 41 and the message names
    // Moto41.
    if (static_cast<std::size_t>(n) > list.size()) Fail(file, expected, "", "missing");
    const json& entry = list[static_cast<std::size_t>(n - 1)];
    if (!entry.is_object()) Fail(file, expected, "", "not an object");
    EntryReader r(file, expected, entry);
    MotoModelData m;
    m.name = r.String("name");
    // Ties each name to its position, which also rules out duplicates and swapped entries.
    if (m.name != expected) Fail(file, expected, "name", "entry " + FormatInt(n) + " must be " + expected + ", not \"" + m.name + "\"");
    double speed = r.Number("speed");
    if (speed <= 0 || speed > 100) Fail(file, expected, "speed", "must be above 0 (world units a second)");
    m.speed = static_cast<float>(speed);
    m.progress_value = r.Number("progress_value");
    if (m.progress_value < 0) Fail(file, expected, "progress_value", "must not be negative");
    m.revenue_amount = r.Amount("revenue_amount");
    m.revenue_letter = r.Letter("revenue_letter");
    m.revenue_persec_amount = r.Amount("revenue_persec_amount");
    m.revenue_persec_letter = r.Letter("revenue_persec_letter");
    m.merge_free_box = r.Name("merge_free_box");
    m.merge_rewarded_box = r.Name("merge_rewarded_box");
    m.merge_display = r.List("merge_display");
    m.merge_money = r.List("merge_money");
    m.merge_video = r.List("merge_video");
    m.merge_screws = r.List("merge_screws");
    // ProgressAtMerge stores this string unsplit as the one video moto, so a second name would
    // make it match no model.
    if (SplitMotoList(m.merge_video).size() > 1) Fail(file, expected, "merge_video", "holds at most one moto");
    // A model that is not in its own lists would count as discovered again at its next merge.
    bool named = false;
    for (const std::string* field : {&m.merge_display, &m.merge_money, &m.merge_video, &m.merge_screws}) {
      auto names = SplitMotoList(*field);
      // One mention in any of the four lists is enough: Moto7 passes with "Moto7,Moto8" in
      // `merge_money` and the other lists empty.
      named = named || std::find(names.begin(), names.end(), expected) != names.end();
    }
    if (!named) Fail(file, expected, "merge_display", "the model must be named in its own lists");
    models.push_back(std::move(m));
  }
  // The loop has already proved that no model is missing, so only surplus entries are left to
  // catch.
  if (list.size() > static_cast<std::size_t>(kMotoModels))
    Fail(file, "", "motos", "holds " + FormatInt(static_cast<int>(list.size())) + " entries, the catalogue has 42");
  return models;
}

std::vector<MotoModelData> LoadMotoData(const std::filesystem::path& assets_dir) {
  const std::filesystem::path path = assets_dir / "data" / "motos.json";
  return ParseMotoData(ReadDataFile<MotoDataError>(path), path.string());
}

// The result points into `models`, so it is valid only while that vector is not changed; an
// unknown name gives nullptr.
const MotoModelData* MotoDataStatics::Find(std::string_view name) const {
  for (const MotoModelData& m : models)
    if (m.name == name) return &m;
  return nullptr;
}

MotoDataStatics& MotoDataStatics::Current() { return engine::Runtime::Current().Statics<MotoDataStatics>(); }

}  // namespace game
