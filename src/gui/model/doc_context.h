#pragma once
// What a document needs from the running program, handed to it when its template creates it:
// its project, the prompter its messages go to, the application's options, the clock that map
// composition goes by, the internal clipboard, the other open documents and a parent for its
// dialogs. Documents and their views reach nothing else outside themselves.

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace tervalon {
class Clock;
class Prompter;
class ProjectFile;
class OptionsBlock;
class SettingsStore;
struct ViewClipboard;
}  // namespace tervalon

namespace tervalon::gui {

class CTervalonDoc;

class DocContext {
 public:
  virtual ~DocContext() = default;

  virtual ProjectFile& Project() = 0;
  virtual Prompter& Prompt() = 0;
  virtual const OptionsBlock& AppOptions() const = 0;
  virtual const Clock& AppClock() const = 0;
  // What "Copy" took from a view; null while nothing was copied.
  virtual ViewClipboard* Clipboard() const = 0;
  virtual void SetClipboard(std::unique_ptr<ViewClipboard> clipboard) = 0;
  // The open document of that name (and type code, 0 for any), or null.
  virtual CTervalonDoc* FindOpenDocument(const std::string& name, int code = 0) const = 0;
  // Every open document; none by default.
  virtual std::vector<CTervalonDoc*> OpenDocuments() const { return {}; }
  // The window dialogs of a document's creation belong to; null for none.
  virtual QWidget* DialogParent() const = 0;
  // The user's settings (the serial ports' devices live there); null for none.
  virtual SettingsStore* Settings() const { return nullptr; }
  // A document entered into the project while it is being made: the project bar shows it now.
  virtual void ProjectChanged() {}
};

}  // namespace tervalon::gui
