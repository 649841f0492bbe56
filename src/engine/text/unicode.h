// UTF-8 ⇄ UTF-32 and the right-to-left ordering of a line (bidi with Arabic shaping), shared by
// the text renderer and the game's right-to-left label fixer.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

/// Base direction of a paragraph: decided by its first strong character, or forced.
enum class TextDirection { Auto, LeftToRight, RightToLeft };

/// True when the text holds a right-to-left letter (Hebrew, Arabic and their presentation forms).
bool HasRightToLeft(std::u32string_view text);

/// One line (no line breaks) from logical to visual order, Arabic letters joined into their
/// presentation forms; a left-to-right line without RTL letters comes back unchanged.
std::u32string ToVisualOrder(std::u32string_view logical_line, TextDirection direction = TextDirection::Auto);

}  // namespace engine
