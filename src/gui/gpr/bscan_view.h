#pragma once
// The window of a B-scan document: the picture with one pixel per sample (trace i is column i,
// sample j row j), the sample values under the pointer in the status bar, "Export PNG File",
// printing on one page (one printer dot per sample) and "B-Scan Display Settings".

#include <QImage>
#include <QPointer>
#include <QString>
#include <filesystem>

#include "gui/display/terv_data_view.h"

class QPrinter;

namespace tervalon::gui {

class GPRBScanDoc;

class GPRBScanView : public CTervDataView {
  Q_OBJECT
 public:
  // The first showing processes the document (see GPRBScanDoc::EnsureShown).
  GPRBScanView(GPRBScanDoc* doc, QWidget* parent);

  GPRBScanDoc* Document() const;
  // The document's picture as an image (it shares the document's pixels; valid until the next
  // change of the picture).
  QImage PictureImage() const;
  // The status text for a pointer at a position of the picture (viewport position plus scroll
  // position): the readout inside the picture, empty outside.
  QString ReadoutAt(QPoint picture_pos) const;
  // The text the view last put into the status bar.
  const QString& StatusText() const { return status_; }

  // "B-Scan Display Settings": the dialog on a copy of the record, applied on OK.
  void DisplaySettings();
  // "Export PNG File": the save dialog, then the picture as an interlaced PNG.
  void ExportPng();
  // Writes the picture to `path`; shows "Failed to output PNG file" when it cannot.
  bool WritePng(const std::filesystem::path& path);
  // Draws the picture, one printer dot per sample, at the top left of the printable area.
  void PrintOn(QPrinter& printer);
  // "&Print..." (the printer dialog first) and "Print Preview" on `printer`.
  void Print(QPrinter& printer);
  void PrintPreview(QPrinter& printer);

 protected:
  bool IsOverCell(QPoint viewport_pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ContentChanged();
  void UpdateScrollSizes();
  void ShowStatus(const QString& text);

  QPointer<GPRBScanDoc> doc_;
  QString status_;
};

}  // namespace tervalon::gui
