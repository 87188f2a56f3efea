/*
 * Filters and checks names for projects and documents. FilterDocumentName defines the allowed
 * form, and IsValidDocumentName accepts a name that the filter leaves unchanged. The two CheckNew
 * functions test only for an empty or taken name, not its characters, and return views of string
 * literals, empty for acceptance.
 */
#include "core/app/name_rules.h"

#include <cctype>

#include "core/model/doc_types.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {
bool Allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

std::string FilterDocumentName(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Refused characters are skipped without using up the limit, so "My site-2" becomes "Mysite2".
    if (Allowed(c) && out.size() < kMaxDocumentName) out.push_back(c);
  }
  return out;
}

std::string CutExtension(std::string_view text) {
  // The length must exceed 4 so that the cut never leaves an empty text: "plan.txt" becomes
  // "plan", while ".txt" stays.
  if (text.size() > 4 && text[text.size() - 4] == '.') text.remove_suffix(4);
  return std::string(text);
}

bool IsValidDocumentName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxDocumentName && FilterDocumentName(name) == name;
}

std::string_view CheckNewProjectName(const std::filesystem::path& data_directory, std::string_view name) {
  // An empty name has to stop here, because joining it below would yield the data directory
  // itself.
  if (name.empty()) return "Error: You must enter a filename";
  // A folder without a project file (left by a creation that was killed) may be created into.
  const std::filesystem::path folder = data_directory / std::string(name);
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return {};
  if (!std::filesystem::is_directory(folder, ec)) return "Error: A Project With That Name Already Exists";
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == kProjectExtension) return "Error: A Project With That Name Already Exists";
  }
  return {};
}

std::string_view CheckNewDocumentName(const ProjectFile& project, std::string_view name) {
  if (name.empty()) return "Error: You must enter a filename";
  if (name == project.Name() || project.FindEntry(name)) return "Error: A File By That Name Already Exists";
  return {};
}

}  // namespace tervalon
