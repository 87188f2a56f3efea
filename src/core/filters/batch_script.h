#pragma once
// A batch script of tervalon-cli: the command line's own commands, one a line. Blank lines and
// lines whose first non-blank character is '#' are skipped; words are separated by blanks, and a
// word in double quotes keeps its blanks ("my survey/grid 1.svw"), with \" and \\ standing for a
// quote and a backslash inside the quotes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tervalon {

struct ScriptLine {
  size_t number = 0;  // 1-based, in the file
  std::string text;   // as written, without its line end
  std::vector<std::string> words;
};

// The largest script read (a script is typed by hand: anything larger is not one).
inline constexpr size_t kMaxBatchScriptBytes = size_t{4} << 20;

// One line's words; false with `cause` for an unterminated quote or a NUL character.
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& cause);

// `word` as a script writes it so that SplitScriptLine gives it back: as it is when it holds no
// blank, quote or backslash and is not empty, else in quotes with \" and \\ inside.
std::string ScriptWord(std::string_view word);

// Every command line of `text` (LF or CR LF line ends). False at the first line that does not
// split, with "line N: <cause>" in `error`; `lines` is then left as it was.
bool ParseBatchScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error);

}  // namespace tervalon
