/*
 * Builds the display tree from the project's flat document list, where each document names its
 * parent. BuildProjectTree starts with an empty parent name, which selects the top-level
 * documents, and InsertChildren then searches the whole list again for the children of each
 * document it adds. SectionOf supplies the heading and image, and a document of unknown type is
 * left out together with whatever hangs beneath it.
 */
#include "core/app/project_tree.h"

#include <algorithm>

#include "core/model/doc_types.h"
#include "core/model/project_file.h"

namespace tervalon {

const SectionInfo* SectionOf(int type) {
  // The order follows the type values from kGeoData to kBScan, since the type is used as an index;
  // the image numbers do not, as Maps has 4 and Main Views 3.
  static const SectionInfo kSections[] = {
      {"Geophysics Data", 1}, {"Previews", 2},      {"Maps", 4},        {"Main Views", 3},
      {"Imported Data", 5},   {"Channel Files", 6}, {"GPR B-Scans", 7},
  };
  if (type < kGeoData || type > kBScan) return nullptr;
  return &kSections[type - kGeoData];
}

namespace {
// Inserts under `into` every document whose parent is `parent`, and their descendants. `path`
// holds the names being expanded, so a name that (through duplicate names) would be its own
// ancestor is not expanded again.
void InsertChildren(const ProjectFile& project, const std::string& parent, ProjectTreeNode& root, ProjectTreeNode& into,
                    std::vector<std::string>& path) {
  for (const DocList& doc : project.Documents()) {
    if (doc.parent != parent) continue;
    const SectionInfo* section = SectionOf(doc.type);
    if (!section) continue;
    ProjectTreeNode* target = &into;
    if (parent.empty()) {
      auto it = std::find_if(root.children.begin(), root.children.end(), [&](const ProjectTreeNode& n) {
        return n.kind == ProjectTreeNode::Kind::Section && n.text == section->name;
      });
      if (it == root.children.end()) {
        root.children.push_back(
            {ProjectTreeNode::Kind::Section, std::string(section->name), section->image, nullptr, {}});
        // The push_back may have moved the sections, so the iterator is taken afresh.
        it = root.children.end() - 1;
      }
      target = &*it;
    }
    target->children.push_back({ProjectTreeNode::Kind::Document, doc.name, section->image, &doc, {}});
    // The node is already added, so a repeated name still shows, but as a leaf. A document A whose
    // parent is A, beside a top-level A, appears once beneath it and goes no deeper.
    if (std::find(path.begin(), path.end(), doc.name) != path.end()) continue;
    path.push_back(doc.name);
    InsertChildren(project, doc.name, root, target->children.back(), path);
    path.pop_back();
  }
}
}  // namespace

ProjectTreeNode BuildProjectTree(const ProjectFile& project) {
  ProjectTreeNode root;
  if (!project.IsOpen()) return root;
  root.text = project.Name();
  std::vector<std::string> path;
  InsertChildren(project, "", root, root, path);
  return root;
}

}  // namespace tervalon
