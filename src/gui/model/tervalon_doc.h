#pragma once
// The base of every document: known by its name, kept in one tagged file in the project folder,
// carrying one DataGrid. Each document type adds its creation, its sections and its view.

#include <QObject>
#include <QString>
#include <filesystem>
#include <string>

#include "core/model/data_grid.h"

class QWidget;

namespace tervalon {
class OptionsBlock;
class ProjectFile;
class Prompter;
}  // namespace tervalon

namespace tervalon::gui {

class CChildFrame;
class CDocTemplate;
class DocContext;

// The three messages a document type shows: reading failed, opening failed, writing failed.
struct DocMessages {
  const char* read;
  const char* open;
  const char* write;
};

class CTervalonDoc : public QObject {
  Q_OBJECT
 public:
  explicit CTervalonDoc(int type);
  ~CTervalonDoc() override;

  int Type() const { return type_; }
  const std::string& Name() const { return name_; }
  QString Title() const { return QString::fromStdString(name_); }
  void SetTitle(std::string name);
  const std::filesystem::path& PathName() const { return path_; }
  // Records the file; the document keeps its name as its title.
  void SetPathName(const std::filesystem::path& path) { path_ = path; }
  // The document's grid; a document whose grid lives in a model of its own gives that one.
  virtual DataGrid& Grid() { return grid_; }
  virtual const DataGrid& Grid() const { return grid_; }

  bool IsModified() const { return modified_; }
  virtual void SetModifiedFlag(bool modified = true);

  // The type's own creation (a dialog, or a derivation from another document); false leaves
  // nothing behind. `source` names what a derived document is made from (a document of the
  // project, or "clip" for the internal clipboard); empty for a document made from nothing.
  virtual bool OnNewDocument(const std::string& source) = 0;
  // Reads the file (its project is opened first); shows the type's message and gives false on failure.
  virtual bool OnOpenDocument(const std::filesystem::path& path) = 0;
  // Writes the whole file; shows the type's write message and gives false on failure.
  virtual bool OnSaveDocument(const std::filesystem::path& path) = 0;
  // The window content that shows this document.
  virtual QWidget* CreateView(QWidget* parent) = 0;
  virtual const DocMessages& Messages() const = 0;
  // Another document of the program has just been opened or created (a document that follows
  // another one connects to it here).
  virtual void DocumentOpened(CTervalonDoc& /*other*/) {}
  // The help topic of the document's window.
  virtual QString HelpTopic() const { return QStringLiteral("tervmain"); }

  // Saves to the document's own path.
  bool DoSave();
  // Asks "Save changes to <name>?" when modified; false when the user cancelled or the save
  // failed (the close that asked stops there).
  bool SaveModified();

  CChildFrame* Frame() const { return frame_; }
  void SetFrame(CChildFrame* frame) { frame_ = frame; }
  CDocTemplate* Template() const { return template_; }
  void SetTemplate(CDocTemplate* t) { template_ = t; }
  // The program around the document; null for a document made on its own (a test, a benchmark).
  DocContext* Context() const { return context_; }
  void SetContext(DocContext* context) { context_ = context; }
  // The application's options, or the defaults without a context.
  const OptionsBlock& AppOptions() const;

  // The project of the context; a document that reads or writes files has one.
  ProjectFile& Project() const;
  // The context's prompter, else the application's message boxes.
  Prompter& Prompt() const;
  QWidget* DialogParent() const;

 signals:
  void TitleChanged();
  void ModifiedChanged(bool modified);
  // The readings or their look changed: views repaint.
  void ContentChanged();

 private:
  int type_;
  std::string name_;
  std::filesystem::path path_;
  DataGrid grid_;
  bool modified_ = false;
  CChildFrame* frame_ = nullptr;
  CDocTemplate* template_ = nullptr;
  DocContext* context_ = nullptr;
};

}  // namespace tervalon::gui
