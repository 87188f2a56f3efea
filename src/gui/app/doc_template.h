#pragma once
// Ties a document-type code to its document class and keeps that type's open documents.
// Every document opens in its own child window of the main frame and is given the template's
// context when it is made.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tervalon::gui {

class CMainFrame;
class CTervalonDoc;
class DocContext;

class CDocTemplate {
 public:
  using Factory = std::function<std::unique_ptr<CTervalonDoc>()>;
  CDocTemplate(int code, DocContext& context, Factory factory)
      : code_(code), context_(context), factory_(std::move(factory)) {}

  int Code() const { return code_; }
  const std::vector<std::unique_ptr<CTervalonDoc>>& Documents() const { return docs_; }

  // Opens a file as a document of this type and shows it; null when it could not be read.
  CTervalonDoc* OpenDocumentFile(CMainFrame& frame, const std::filesystem::path& path);
  // Runs the type's creation and shows the new document; null when it was cancelled or failed.
  // `source` is what a derived document is made from (see CTervalonDoc::OnNewDocument).
  CTervalonDoc* NewDocument(CMainFrame& frame, const std::string& source = {});
  // Closes the document's window and destroys it, without asking anything.
  void CloseDocument(CTervalonDoc* doc);

 private:
  CTervalonDoc* Adopt(CMainFrame& frame, std::unique_ptr<CTervalonDoc> doc);
  std::unique_ptr<CTervalonDoc> Make();

  int code_;
  DocContext& context_;
  Factory factory_;
  std::vector<std::unique_ptr<CTervalonDoc>> docs_;
};

}  // namespace tervalon::gui
