#pragma once
// The project as a tree: the project root, one section per document type in the order its first
// top-level document appears, and documents nested beneath the documents they were made from.

#include <string>
#include <string_view>
#include <vector>

namespace tervalon {

class ProjectFile;
struct DocList;

struct ProjectTreeNode {
  enum class Kind { Root, Section, Document } kind = Kind::Root;
  std::string text;
  int image = 0;  // 0 the project, 1 to 7 by document type
  const DocList* document = nullptr;
  std::vector<ProjectTreeNode> children;
};

struct SectionInfo {
  std::string_view name;
  int image;
};
// The tree section and image of a document type; null for an unknown type.
const SectionInfo* SectionOf(int type);

// An empty root (kind Root, no text) when no project is open.
ProjectTreeNode BuildProjectTree(const ProjectFile& project);

}  // namespace tervalon
