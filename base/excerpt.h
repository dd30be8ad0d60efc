#pragma once
// Input quoted in a message: control bytes written as \xNN, so that a script, a table or a
// command line cannot move the cursor or change the colours of the terminal that shows the
// message, and cut after `limitBytes` (at a UTF-8 character's start) with "..." after it, so that a
// line of megabytes does not come back in full.

#include <cstddef>
#include <string>
#include <string_view>

namespace trenazher::base {

inline constexpr std::size_t kExcerptBytes = 80;

// UTF-8 input (a command line, a key script). Besides the C0 controls and DEL, the C1 controls
// (U+0080 to U+009F, which some terminals obey as well), the controls of the text's direction
// (U+202A to U+202E, U+2066 to U+2069, U+200E, U+200F, U+061C) and bytes that are no UTF-8 are
// escaped.
std::string excerpt(std::string_view text, std::size_t limitBytes = kExcerptBytes);

// A CP866 text (a table's field, a picture's name from a table), shown in UTF-8: every byte a
// character, codes below 32 and 127 escaped (they are the PC's graphic symbols on the trainer's
// screen but controls on a terminal), cut after `limitCharacters`.
std::string cp866Excerpt(std::string_view cp866, std::size_t limitCharacters = kExcerptBytes);

// A message as the programs write it to a terminal: every line escaped as excerpt() escapes
// input, but whole, and the line breaks between lines kept. Every message goes out through it,
// so that no input it quotes, escaped or not where it was quoted, reaches the terminal raw.
std::string shownMessage(std::string_view message);

}  // namespace trenazher::base
