// Breaking text into display lines for the static control and the message box: at line
// breaks, then at spaces, and hard within a word that is wider than the line.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

// Splits text into lines of at most width cells, measured as Canvas draws them
// (placeholders take their width, combining marks none). CR LF, LF and CR end a line.
// A line that is too wide breaks after its last space that fits, and the spaces at the
// break are dropped; a word wider than the line breaks between characters, never inside
// a surrogate pair. Every character appears on exactly one line (spaces at soft breaks
// excepted), so a long path stays readable whole. width < 1 is taken as 1.
std::vector<std::u16string_view> WrapText(std::u16string_view text, int width);

// As WrapText for text that is one line whatever it holds: a CR or LF in it is a character
// like any other, drawn as its placeholder and counted at that width. For text in which a
// line break must not pass for the end of a line (a name that may hold any character).
std::vector<std::u16string_view> WrapLine(std::u16string_view line, int width);

}  // namespace platform
