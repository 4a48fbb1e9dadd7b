// Conversion between the application's UTF-16 text (paths, command line, directory
// listings) and the host's byte strings (UTF-8 by convention, but any bytes at all).
//
// Host bytes that are not valid UTF-8 become lone surrogates U+DC80..U+DCFF (one per byte,
// U+DC80 + byte) and turn back into the same bytes, so every host file name survives a
// trip through the application unchanged: ToHostBytes(FromHostBytes(b)) == b for all b.
//
// Relative paths are passed through as they are: they are relative to the directory the
// editor was started in, which the editor never changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-16 -> host bytes. Valid pairs and non-surrogates become UTF-8; a lone U+DC80..U+DCFF
// becomes the raw byte 0x80..0xFF. Any other lone surrogate has no host form: nullopt.
[[nodiscard]] std::optional<std::string> ToHostBytes(std::u16string_view text);

// Like ToHostBytes, for a path handed to the host: also nullopt for an empty path or one
// that holds U+0000 (the host would silently cut it there).
[[nodiscard]] std::optional<std::string> ToHostPath(std::u16string_view path);

// Host bytes -> UTF-16. Never fails: each byte that is not part of a valid UTF-8 sequence
// (overlong forms and encoded surrogates included) becomes U+DC80 + byte.
[[nodiscard]] std::u16string FromHostBytes(std::string_view bytes);

}  // namespace platform
