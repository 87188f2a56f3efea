/*
 * Turns script text into lists of words, and a single word back into script form. ParseBatchScript
 * cuts the text into lines, drops those without a command and passes the rest to SplitScriptLine,
 * whose quoting rules ScriptWord mirrors when writing. Both parsers build their result in a local
 * vector and move it out only once everything has split, so a failure leaves the caller's vector
 * untouched.
 */
#include "core/filters/batch_script.h"

namespace tervalon {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& cause) {
  std::vector<std::string> split;
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    std::string word;
    // A word runs to the next blank outside quotes; quotes may open and close within it.
    bool quoted = false;
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
      const char c = line[i];
      if (c == '\0') {
        cause = "it holds a NUL character";
        return false;
      }
      if (c == '"') {
        quoted = !quoted;
      } else if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        // The extra ++i consumes the escaped character, so \" adds a quote without closing the
        // word. A backslash before another character, or outside quotes, is kept literally.
        word += line[++i];
      } else {
        word += c;
      }
    }
    if (quoted) {
      cause = "a quote (\") is not closed";
      return false;
    }
    // The word may be empty: a bare "" still counts as a word.
    split.push_back(std::move(word));
  }
  words = std::move(split);
  return true;
}

std::string ScriptWord(std::string_view word) {
  const bool plain = !word.empty() && word.find_first_of(" \t\"\\") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool ParseBatchScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error) {
  std::vector<ScriptLine> read;
  size_t number = 0;
  while (!text.empty()) {
    // Skipped lines are counted too, so the number matches the file.
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end gives npos; the whole rest is then removed, which ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') continue;
    ScriptLine l;
    l.number = number;
    l.text = std::string(line.substr(first));
    std::string cause;
    if (!SplitScriptLine(line, l.words, cause)) {
      error = "line " + std::to_string(number) + ": " + cause;
      return false;
    }
    read.push_back(std::move(l));
  }
  lines = std::move(read);
  return true;
}

}  // namespace tervalon
