#pragma once
// The commands of a channel window in front: "Edit Channel List" (Edit menu), "Export PNG File"
// and the "Export" menu's "PNG File", printing and its preview (File menu), and the toolbar's
// "Increase Image Magnification" and "Decrease Image Magnification". While a channel window is
// in front its zoom buttons stand in for the main views' ones.

#include <QMenu>
#include <memory>

#include "gui/app/command_set.h"

class QPrinter;

namespace tervalon::gui {

class CChannelView;

class CChannelCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CChannelCommandSet(CommandHost& host, QObject* parent);
  ~CChannelCommandSet() override;
  void Update(CChildFrame* active) override;

 private:
  CChannelView* ActiveChannelView() const;
  QPrinter& Printer();
  void OnEditChannelList();
  void OnExportPng();
  void OnPrint();
  void OnPrintPreview();
  void OnIncreaseMagnification();
  void OnDecreaseMagnification();

  CommandHost& host_;
  std::unique_ptr<QMenu> export_menu_;
  std::unique_ptr<QPrinter> printer_;
  QAction* edit_channels_ = nullptr;
  QAction* export_png_ = nullptr;
  QAction* png_file_ = nullptr;
  QAction* print_ = nullptr;
  QAction* print_preview_ = nullptr;
  QAction* increase_ = nullptr;
  QAction* decrease_ = nullptr;
};

}  // namespace tervalon::gui
