/*
 * Turns the five saved-game records into one line of text that can be pasted elsewhere, and turns
 * such a line back into records. Sealing joins the records with '#', puts a readable header in
 * front of the sealed bytes and writes both as base64 after a fixed prefix. Opening undoes these
 * steps in reverse and stops at the first check that fails, with a problem kind and a detail text.
 * Opening changes nothing in the store: a separate step writes the opened records there and puts
 * the former ones back when saving fails. The header layout and the record order are shared by
 * both directions, so a change to either must be made on both sides.
 */
#include "core/progress_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/number_text.h"
#include "core/saved_game.h"
#include "engine/platform/secure_prefs.h"

namespace game {

namespace {

// The opening code reads the version at byte 4 and the id length at byte 5, so these offsets
// depend on the mark being four characters long.
constexpr std::string_view kMagic = "TWPC";
constexpr unsigned char kVersion = 1;
constexpr std::string_view kSealPurpose = "progress";  // the seal's own key, apart from the store's
// The position in this list is the index into SavedRecords and the order inside a copy. Other
// functions use 2 (money), 3 (others) and 4 (services) directly, so reordering would make them
// read the wrong record.
constexpr std::array<std::string_view, 5> kRecordKeys = {"moto", "slot", "money", "others", "services"};
// A whole game is about 60 KB of records; a pasted text far beyond that is not a copy, and is
// not decoded.
constexpr std::size_t kMaxText = 1u << 20;

// ---- URL-safe base64 without padding --------------------------------------------------------------

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Gives -1 for a character outside the alphabet. OpenProgressCopy relies on that to refuse stray
// characters before FromBase64, which does not test for it.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t bits = 0;
  int count = 0;
  for (unsigned char b : bytes) {
    bits = (bits << 8) | b;
    count += 8;
    // Two, four or no bits stay over after each byte. Older bits still sit above them in `bits`,
    // and the mask with 63 drops them.
    while (count >= 6) {
      count -= 6;
      out.push_back(kAlphabet[(bits >> count) & 63]);
    }
  }
  // The leftover bits are moved up and filled with zeros on the right: the single byte 0x41 gives
  // 010000 and then 01 + 0000, both 16, so the text is "QQ".
  if (count > 0) out.push_back(kAlphabet[(bits << (6 - count)) & 63]);
  return out;
}

/// The bytes of `text`, which holds only characters of the alphabet and whose length can end a
/// base64 text (not one character past a whole group). False when its last character carries
/// bits beyond the bytes (no writer makes such a text: it was changed).
bool FromBase64(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    bits = (bits << 6) | static_cast<std::uint32_t>(Sextet(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  // What remains is the zero filling of the last character: 4 bits after two characters, 2 after
  // three, none after four. "QR" decodes to the same byte as "QQ" but leaves 0001 here, so it is
  // reported as false.
  return (bits & ((1u << count) - 1)) == 0;
}

// ---- little-endian numbers --------------------------------------------------------------------------

void PutU32(std::string& out, std::uint32_t v) {
  // Shifting fixes the order as lowest byte first, whatever the machine's own byte order is.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutI64(std::string& out, std::int64_t value) {
  const auto v = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t GetU32(std::string_view in) {
  std::uint32_t v = 0;
  // Without the step through unsigned char, a byte of 0x80 or more could be sign-extended and set
  // all the higher bits. The caller must pass at least four bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return v;
}
std::int64_t GetI64(std::string_view in) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return static_cast<std::int64_t>(v);
}

std::int64_t UnixSeconds(engine::UtcTime t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

OpenedCopy Refused(CopyProblem problem, std::string detail) {
  OpenedCopy opened;
  opened.problem = problem;
  opened.detail = std::move(detail);
  return opened;
}

/// Splits `text` at every `separator`.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  // Empty parts are kept: "a##b" gives three parts, and an empty text gives one empty part. The
  // parts are views into `text`, which must outlive them.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/// The value of the item `name` of a record, when it has one.
std::optional<std::string_view> ItemValue(std::string_view record, std::string_view name) {
  if (record.empty()) return std::nullopt;
  // The first item with the name wins. "Level:" yields an empty value rather than nullopt, so
  // callers still have to parse what they get.
  for (std::string_view item : SplitAt(record, '|')) {
    const std::size_t colon = item.find(':');
    if (colon != std::string_view::npos && item.substr(0, colon) == name) return item.substr(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

std::string_view DescribeProblem(CopyProblem problem) {
  switch (problem) {
    case CopyProblem::kNone: return "";
    case CopyProblem::kEmpty: return "there is nothing in it";
    case CopyProblem::kNotACopy: return "it is not a copy of Trundlewick progress that this game can read";
    case CopyProblem::kTruncated: return "it is incomplete: part of it is missing";
    case CopyProblem::kForeign: return "it belongs to another game";
    case CopyProblem::kEdited: return "it has been changed since it was exported";
    case CopyProblem::kDamaged: return "its records cannot be read";
    case CopyProblem::kNoKey: return "the key to open it could not be made";
  }
  return "it cannot be used";
}

std::optional<std::string> SealProgressCopy(const engine::SecurePrefs& prefs, std::string_view game_id,
                                            const SavedRecords& records, engine::UtcTime now) {
  // The header stores the id's length in a single byte.
  if (game_id.size() > 255) return std::nullopt;
  std::string header(kMagic);
  header.push_back(static_cast<char>(kVersion));
  header.push_back(static_cast<char>(game_id.size()));
  header.append(game_id);
  PutI64(header, UnixSeconds(now));
  const std::string joined = JoinRecords(records);
  // The size belongs to the header, and the header is an input of Seal, so it has to be worked out
  // beforehand. SealOverhead() must match what Seal adds, or opening would report missing or extra
  // bytes.
  const std::size_t sealed_size = joined.size() + engine::SecurePrefs::SealOverhead();
  PutU32(header, static_cast<std::uint32_t>(sealed_size));
  std::optional<std::string> sealed = prefs.Seal(kSealPurpose, header, joined);
  if (!sealed) return std::nullopt;
  // The header stays outside the sealed part, which lets opening check version, length and game id
  // before it unseals anything.
  return std::string(kProgressCopyPrefix) + Base64(header + *sealed);
}

// The order of the checks matters: each one makes the next step possible, such as the length tests
// before the header is indexed, and the first failure decides what the player is told.
OpenedCopy OpenProgressCopy(const engine::SecurePrefs& prefs, std::string_view game_id, std::string_view text) {
  if (text.size() > kMaxText) return Refused(CopyProblem::kNotACopy, "the text is far too long to be a copy");
  std::string line;
  line.reserve(text.size());
  // Blanks and line breaks are dropped wherever they stand, so a copy that was wrapped over
  // several lines still opens.
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') line.push_back(c);
  if (line.empty()) return Refused(CopyProblem::kEmpty, "there is no text");
  if (line.rfind(kProgressCopyPrefix, 0) != 0) return Refused(CopyProblem::kNotACopy, "the text does not start as a copy does");

  const std::string_view body = std::string_view(line).substr(kProgressCopyPrefix.size());
  // The position reported below counts from 1, after the prefix and without the blanks.
  const auto stray = std::find_if(body.begin(), body.end(), [](char c) { return Sextet(c) < 0; });
  if (stray != body.end())
    return Refused(CopyProblem::kEdited, "character " + std::to_string(stray - body.begin() + 1) + " is not one a copy uses");
  // A lone last character carries 6 bits, too few for a byte, so no whole copy has this length.
  if (body.size() % 4 == 1) return Refused(CopyProblem::kTruncated, "the text ends inside a character group");
  std::string bytes;
  // A text cut short also ends with such bits; only a whole copy is told changed for them.
  const bool canonical = FromBase64(body, bytes);
  const std::string_view in(bytes);

  // The header, piece by piece: a copy cut short ends inside it.
  if (in.size() < kMagic.size() + 2) return Refused(CopyProblem::kTruncated, "the copy ends inside its header");
  if (in.substr(0, kMagic.size()) != kMagic) return Refused(CopyProblem::kEdited, "the copy's header was changed");
  // Tested before the fields behind it, whose layout is only known for this version.
  if (static_cast<unsigned char>(in[4]) != kVersion)
    return Refused(CopyProblem::kNotACopy,
                   "format version " + std::to_string(static_cast<unsigned char>(in[4])) + " is not one this game reads");
  const std::size_t id_size = static_cast<unsigned char>(in[5]);
  // Mark, version and id length take 6 bytes, the export time 8 and the sealed size 4; a
  // five-character id makes a header of 23 bytes.
  const std::size_t header_size = 6 + id_size + 8 + 4;
  if (in.size() < header_size) return Refused(CopyProblem::kTruncated, "the copy ends inside its header");
  const std::string_view id = in.substr(6, id_size);
  const std::int64_t exported = GetI64(in.substr(6 + id_size, 8));
  const std::uint32_t sealed_size = GetU32(in.substr(6 + id_size + 8, 4));
  const std::size_t expected = header_size + sealed_size;
  if (in.size() < expected)
    return Refused(CopyProblem::kTruncated,
                   std::to_string(in.size()) + " of its " + std::to_string(expected) + " bytes are there");
  if (in.size() > expected)
    return Refused(CopyProblem::kEdited, std::to_string(in.size() - expected) + " bytes were added to it");
  if (!canonical) return Refused(CopyProblem::kEdited, "its last character was changed");
  // Compared before unsealing, so that another game's copy is named as such instead of being
  // reported as changed.
  if (id != game_id) return Refused(CopyProblem::kForeign, "a copy of \"" + std::string(id) + "\"");

  // Unseal must get the same purpose and the same header bytes that Seal was given.
  std::optional<std::string> joined = prefs.Unseal(kSealPurpose, in.substr(0, header_size), in.substr(header_size));
  if (!joined) {
    if (prefs.source() == engine::SecurePrefs::Source::kNoKey)
      return Refused(CopyProblem::kNoKey, "the store has no key to open it with");
    return Refused(CopyProblem::kEdited, "its seal does not match its content");
  }
  // The parts point into `joined`; they are copied into strings below before it goes away.
  const std::vector<std::string_view> parts = SplitAt(*joined, '#');
  if (parts.size() != kRecordKeys.size())
    return Refused(CopyProblem::kDamaged, std::to_string(parts.size()) + " records instead of 5");
  OpenedCopy opened;
  for (std::size_t i = 0; i < parts.size(); ++i) opened.copy.records[i] = std::string(parts[i]);
  if (std::optional<std::string> wrong = CheckSavedRecords(opened.copy.records))
    return Refused(CopyProblem::kDamaged, *wrong);
  opened.copy.game_id = std::string(id);
  opened.copy.exported_at = engine::UtcTime(std::chrono::seconds(exported));
  return opened;
}

// Returns the first problem found, or nullopt when the records pass. The form of all items is
// checked first, then the two values a game must have.
std::optional<std::string> CheckSavedRecords(const SavedRecords& records) {
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::string name(kRecordKeys[r]);
    if (records[r].empty()) return "the record \"" + name + "\" is empty";
    for (std::string_view item : SplitAt(records[r], '|')) {
      const std::size_t colon = item.find(':');
      if (colon == std::string_view::npos || colon == 0)
        return "the record \"" + name + "\" has an item without a name";
      const std::string_view item_name = item.substr(0, colon);
      if (!std::all_of(item_name.begin(), item_name.end(), IsNameCharacter))
        return "the record \"" + name + "\" has an item named \"" + std::string(item_name.substr(0, 40)) + "\"";
      // With one ':' per item, the name and the value can be told apart in just one way.
      if (item.find(':', colon + 1) != std::string_view::npos)
        return "the record \"" + name + "\" has an item with two ':'";
    }
  }
  const std::optional<std::string_view> play_time = ItemValue(records[4], "PlayTime");
  const std::optional<double> seconds = play_time ? ParseDouble(*play_time) : std::nullopt;
  // ParseDouble also accepts "NaN" and "Infinity", and NaN is not below 0, hence the separate test
  // for finite values.
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return "the record \"services\" has no readable PlayTime";
  const std::optional<std::string_view> units = ItemValue(records[2], "MoneySave");
  if (!units || !ParseInt(*units)) return "the record \"money\" has no balance";
  return std::nullopt;
}

CopySummary SummaryOf(const SavedRecords& records) {
  CopySummary summary;
  // A missing or unreadable item is no error here; the field keeps its initial value.
  if (auto level = ItemValue(records[3], "Level"))
    if (auto n = ParseInt(*level)) summary.level = *n;
  if (auto motos = ItemValue(records[3], "UnlockMotos"))
    if (auto n = ParseInt(*motos)) summary.unlock_motos = *n;
  return summary;
}

// Raises the play time but never lowers it: with 500.5 given, "PlayTime:120" becomes
// "PlayTime:500.5" while "PlayTime:900" keeps its text. Other items stay as they are and in order,
// and a record without PlayTime gets none.
std::string WithPlayTimeAtLeast(std::string_view services_record, double play_time) {
  std::string out;
  bool first = true;
  for (std::string_view item : SplitAt(services_record, '|')) {
    // A flag rather than a test for empty output, because an empty first item must still be
    // followed by its '|'.
    if (!first) out.push_back('|');
    first = false;
    const std::size_t colon = item.find(':');
    if (colon != std::string_view::npos && item.substr(0, colon) == "PlayTime") {
      const std::optional<double> saved = ParseDouble(item.substr(colon + 1));
      if (saved && *saved < play_time) {
        out.append("PlayTime:");
        out.append(FormatDouble(play_time));
        continue;
      }
    }
    out.append(item);
  }
  return out;
}

SavedRecords StoredRecords(const engine::SecurePrefs& prefs) {
  SavedRecords records;
  for (std::size_t i = 0; i < records.size(); ++i) records[i] = prefs.GetString(kRecordKeys[i]);
  return records;
}

// On success the result is what was stored, with the play time possibly raised, so it can differ
// from `copy`. `error` is set only on failure.
std::optional<SavedRecords> WriteProgressCopy(engine::SecurePrefs& prefs, const ProgressCopy& copy,
                                              double device_play_time, std::string& error) {
  SavedRecords written = copy.records;
  written[4] = WithPlayTimeAtLeast(written[4], device_play_time);
  // An empty optional marks a key that did not exist, which is different from one holding an empty
  // string; the first is deleted again on failure, the second restored.
  std::array<std::optional<std::string>, 5> before;
  for (std::size_t i = 0; i < kRecordKeys.size(); ++i) {
    if (prefs.HasKey(kRecordKeys[i])) before[i] = prefs.GetString(kRecordKeys[i]);
    prefs.SetString(kRecordKeys[i], written[i]);
  }
  if (prefs.Save()) return written;
  // The game on this device stays as it was, in memory as on disk.
  for (std::size_t i = 0; i < kRecordKeys.size(); ++i) {
    if (before[i]) prefs.SetString(kRecordKeys[i], *before[i]);
    else prefs.DeleteKey(kRecordKeys[i]);
  }
  error = "the saved game could not be written (see the log)";
  return std::nullopt;
}

std::string ProgressCopyFileName(engine::UtcTime now) {
  const engine::UtcParts p = engine::Split(now);
  char name[64];
  // Padded numbers with the largest unit first make the names sort by time. With a four-digit year
  // the name takes 40 characters, well within the buffer.
  std::snprintf(name, sizeof name, "trundlewick-progress-%04d%02d%02d-%02d%02d%02d.txt", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return name;
}

// Nothing is escaped, so a record must not contain '#': it would come back as two, and opening
// would refuse the copy for its record count.
std::string JoinRecords(const SavedRecords& records) {
  std::string joined;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0) joined.push_back('#');
    joined += records[i];
  }
  return joined;
}

}  // namespace game
