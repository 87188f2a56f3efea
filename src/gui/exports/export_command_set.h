#pragma once
// The commands that write a view window's picture out: "Export PNG File" (the PNG of the view as
// drawn on screen, at its magnification) and "World File" (the file that places that PNG on the
// ground). Both sit in the File menu and show only while a main view is in front.

#include <QString>

#include "gui/app/command_set.h"

class QWidget;

namespace tervalon::gui {

class CMainViewView;

// A file-save dialog (a real QFileDialog, so tests answer it as the user would): the caption, the
// proposed path, the filters (";;"-separated) and the extension added to a name without one.
// Empty when cancelled.
QString AskSavePath(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters,
                    const QString& default_suffix);

class CExportCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CExportCommandSet(CommandHost& host, QObject* parent);
  void Update(CChildFrame* active) override;

 private:
  CMainViewView* ActiveMainView() const;
  void OnExportPng();
  void OnWorldFile();

  CommandHost& host_;
  QAction* export_png_ = nullptr;
  QAction* world_file_ = nullptr;
};

}  // namespace tervalon::gui
