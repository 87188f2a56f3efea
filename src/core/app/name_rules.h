#pragma once
// The rules every project and document name keeps: letters, digits and underscore only, at most
// 30 characters, unique in the project and different from the project's own name.

#include <filesystem>
#include <string>
#include <string_view>

namespace tervalon {

class ProjectFile;

inline constexpr size_t kMaxDocumentName = 30;
// What the command line says of a project name that breaks the rule.
inline constexpr std::string_view kInvalidProjectName =
    "Error: a project name may hold only letters, digits and underscore, at most 30 characters";

// What the name field keeps of typed or pasted text: the allowed characters, at most 30.
std::string FilterDocumentName(std::string_view text);
// An initial text longer than 4 characters whose fourth character from the end is '.' loses
// that extension before it is shown.
std::string CutExtension(std::string_view text);
bool IsValidDocumentName(std::string_view name);

// The message that refuses a new project name, or empty when `data_directory`/`name` can be made.
std::string_view CheckNewProjectName(const std::filesystem::path& data_directory, std::string_view name);
// The message that refuses a new or renamed document's name, or empty when it is free.
std::string_view CheckNewDocumentName(const ProjectFile& project, std::string_view name);

}  // namespace tervalon
