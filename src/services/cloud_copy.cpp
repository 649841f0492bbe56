/*
 * Turns the joined records into a sealed cloud copy and back. Sealing builds the plain header
 * first and gives it to the secure store with the records, so the two are bound together. Opening
 * walks the same header from front to back, each size check standing before the reads that rely on
 * it, and unseals last. The simulated forms at the end reuse the sealing path, then vary or damage
 * its result.
 */
#include "services/cloud_copy.h"

#include <algorithm>
#include <cstdint>

#include "engine/platform/secure_prefs.h"

namespace game {

namespace {

constexpr std::string_view kMagic = "TWCS";
constexpr std::string_view kSealPurpose = "cloudsav";  // the cloud's own key, apart from the store's and the player's copies'
constexpr std::size_t kFixedHeader = 4 + 1 + 1 + 4;     // magic, version, name length, seal length

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Needs four bytes; the caller checks the length first. The step through unsigned char matters
// where char is signed: the byte 0xF0 would otherwise widen to 0xFFFFFFF0 and spill ones over the
// bytes above it.
std::uint32_t GetU32(std::string_view in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return v;
}

OpenedCloudCopy Refused(CloudCopyProblem problem, std::string detail) {
  OpenedCloudCopy opened;
  opened.problem = problem;
  opened.detail = std::move(detail);
  return opened;
}

/// True when `bytes` read as the readable records the game committed before it sealed them:
/// printable text with the records' separators.
bool LooksLikeRecords(std::string_view bytes) {
  // An empty string passes all_of but has no ':', so it is not taken for records. The answer picks
  // only the wording of the detail; the problem is kNotSealed either way.
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= ' ' && c <= '~'; }) &&
         bytes.find(':') != std::string_view::npos;
}

}  // namespace

std::string_view DescribeCloudProblem(CloudCopyProblem problem) {
  switch (problem) {
    case CloudCopyProblem::kNone: return "";
    case CloudCopyProblem::kNotSealed: return "it is not sealed";
    case CloudCopyProblem::kTruncated: return "it is cut short";
    case CloudCopyProblem::kOtherFormat: return "it is in a format this build cannot read";
    case CloudCopyProblem::kForeign: return "it belongs to another game";
    case CloudCopyProblem::kEdited: return "it was changed after it was sealed, or sealed with another key";
    case CloudCopyProblem::kNoKey: return "the key to open it could not be made";
  }
  return "it cannot be used";
}

std::optional<std::string> SealCloudCopyAs(const engine::SecurePrefs& prefs, std::string_view joined,
                                           std::string_view game_id, unsigned char version) {
  // The name's length has one byte in the header: 255 still fits, while 256 would be stored as 0.
  if (game_id.size() > 255) return std::nullopt;
  std::string header(kMagic);
  header.push_back(static_cast<char>(version));
  header.push_back(static_cast<char>(game_id.size()));
  header.append(game_id);
  // The seal's length is worked out before there is a seal, because the header must be complete
  // when it is authenticated. This holds only while Seal adds exactly SealOverhead() bytes;
  // OpenCloudCopy compares the total size to the byte.
  PutU32(header, static_cast<std::uint32_t>(joined.size() + engine::SecurePrefs::SealOverhead()));
  std::optional<std::string> sealed = prefs.Seal(kSealPurpose, header, joined);
  if (!sealed) return std::nullopt;
  return header + *sealed;
}

std::optional<std::string> SealCloudCopy(const engine::SecurePrefs& prefs, std::string_view joined) {
  return SealCloudCopyAs(prefs, joined, kCloudCopyGame, kCloudCopyVersion);
}

OpenedCloudCopy OpenCloudCopy(const engine::SecurePrefs& prefs, std::string_view bytes) {
  // substr stops at the end of short input, so a stub is compared with as much of the magic as it
  // has: "TW" goes on to be refused as cut short, "TX" as not sealed.
  const std::string_view magic_there = bytes.substr(0, kMagic.size());
  if (magic_there != kMagic.substr(0, magic_there.size()))
    return Refused(CloudCopyProblem::kNotSealed, LooksLikeRecords(bytes)
                                                     ? "it holds readable records, as the game wrote before it sealed them"
                                                     : "it does not start as a sealed copy does");
  if (bytes.size() < kMagic.size() + 2) return Refused(CloudCopyProblem::kTruncated, "it ends inside its header");
  const auto version = static_cast<unsigned char>(bytes[4]);
  if (version != kCloudCopyVersion)
    return Refused(CloudCopyProblem::kOtherFormat, "format version " + std::to_string(version) + " is not one this game reads");
  const std::size_t id_size = static_cast<unsigned char>(bytes[5]);
  // Ten fixed bytes and the name: a 12-byte name gives 22. Past the next check, the name and the
  // four length bytes after it are there to read.
  const std::size_t header_size = kFixedHeader + id_size;
  if (bytes.size() < header_size) return Refused(CloudCopyProblem::kTruncated, "it ends inside its header");
  const std::string_view id = bytes.substr(6, id_size);
  if (id != kCloudCopyGame) return Refused(CloudCopyProblem::kForeign, "a copy of \"" + std::string(id) + "\"");
  const std::uint32_t sealed_size = GetU32(bytes.substr(6 + id_size, 4));
  // With a 22-byte header and a seal of 500 the copy must be 522 bytes: 400 are refused as cut
  // short, 523 as edited with 1 byte added.
  const std::size_t expected = header_size + sealed_size;
  if (bytes.size() < expected)
    return Refused(CloudCopyProblem::kTruncated,
                   std::to_string(bytes.size()) + " of its " + std::to_string(expected) + " bytes are there");
  if (bytes.size() > expected)
    return Refused(CloudCopyProblem::kEdited, bytes.size() - expected == 1
                                                  ? std::string("1 byte was added to it")
                                                  : std::to_string(bytes.size() - expected) + " bytes were added to it");
  if (sealed_size < engine::SecurePrefs::SealOverhead())
    return Refused(CloudCopyProblem::kEdited, "its seal is shorter than any seal");

  std::optional<std::string> joined = prefs.Unseal(kSealPurpose, bytes.substr(0, header_size), bytes.substr(header_size));
  if (!joined) {
    // Unseal gives nullopt for a missing key as for a failed check, so the key's source tells the
    // two apart.
    if (prefs.source() == engine::SecurePrefs::Source::kNoKey)
      return Refused(CloudCopyProblem::kNoKey, "the store has no key to open it with");
    return Refused(CloudCopyProblem::kEdited, "its seal does not match its content");
  }
  OpenedCloudCopy opened;
  opened.joined = std::move(*joined);
  return opened;
}

// ---- the simulated world's copies -------------------------------------------------------------------

std::optional<std::string> CloudCopyInForm(const engine::SecurePrefs& prefs, std::string_view joined,
                                           std::string_view form) {
  if (form == "plain") return std::string(joined);
  if (form == "foreign") return SealCloudCopyAs(prefs, joined, "another-game", kCloudCopyVersion);
  if (form == "other-format") return SealCloudCopyAs(prefs, joined, kCloudCopyGame, kCloudCopyVersion + 1);
  if (form == "other-key") {
    // Another build's store: nothing is read from a folder that is not there, nothing is written.
    const engine::SecurePrefs other(prefs.path().parent_path() / "another-build", "settings.dat",
                                    "another build's password", "another build's salt",
                                    engine::KeyDerivationLimits::TestOnlyMinimal());
    return SealCloudCopy(other, joined);
  }
  if (form != "sealed" && form != "edited" && form != "cut") return std::nullopt;
  std::optional<std::string> sealed = SealCloudCopy(prefs, joined);
  if (!sealed) return std::nullopt;
  // Flips one bit and keeps the length, so only the seal can give it away. With a 22-byte header
  // and 122 bytes in all, the byte is 22 + 100 / 2 = 72.
  if (form == "edited") {
    // A byte of the sealed records, halfway through them.
    const std::size_t header = kFixedHeader + kCloudCopyGame.size();
    (*sealed)[header + (sealed->size() - header) / 2] ^= 0x20;
  } else if (form == "cut") {
    // 122 bytes lose 122 / 4 = 30 and leave 92, fewer than the header promises.
    sealed->resize(sealed->size() - sealed->size() / 4);
  }
  return sealed;
}

}  // namespace game
