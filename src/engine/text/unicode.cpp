/*
 * Converts text between UTF-8 and code points, and reorders a line for drawing from left to right.
 * DecodeUtf8 never fails: bytes it cannot use become U+FFFD and decoding carries on. ToVisualOrder
 * relies on FriBidi and calls it only when the direction or the characters require it.
 */
#include "engine/text/unicode.h"

#include <fribidi.h>

#include <vector>

namespace engine {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      // A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 and above cannot start a
      // character.
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Checked before the loop below so that it never reads past the end; a single-byte character
    // always passes.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut off: each broken byte is one U+FFFD
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives U+FFFD, then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // The lead byte carries the high bits and the next the low six: U+00E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool HasRightToLeft(std::u32string_view text) {
  for (char32_t c : text)
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return true;
  return false;
}

std::u32string ToVisualOrder(std::u32string_view line, TextDirection direction) {
  // An explicit right-to-left direction goes through FriBidi even without such letters, because
  // digits and punctuation are placed by it too.
  if (line.empty() || (direction != TextDirection::RightToLeft && !HasRightToLeft(line))) return std::u32string(line);
  std::vector<FriBidiChar> in(line.begin(), line.end());
  std::vector<FriBidiChar> out(in.size() + 1);
  // With no explicit direction, FRIBIDI_PAR_ON lets the first strongly directional character
  // decide.
  FriBidiParType base = direction == TextDirection::RightToLeft   ? FRIBIDI_PAR_RTL
                        : direction == TextDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                                  : FRIBIDI_PAR_ON;
  // A zero result means failure, and the line is then returned in its logical order.
  if (!fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(), nullptr, nullptr,
                       nullptr))
    return std::u32string(line);
  // Leaves out the spare last element of the buffer.
  std::u32string visual(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(in.size()));
  // Shaping can leave zero-width joiner placeholders (U+FEFF) where ligatures merged letters.
  std::u32string cleaned;
  // The result can be shorter than the input, so positions in it do not map back to `line`.
  cleaned.reserve(visual.size());
  for (char32_t c : visual)
    if (c != 0xFEFF) cleaned.push_back(c);
  return cleaned;
}

}  // namespace engine
