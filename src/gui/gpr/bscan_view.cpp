/*
 * Shows a document's composed picture in a scrolling viewport and serves the readout, the PNG
 * export and printing from the same pixels. The view keeps no picture of its own: it asks the
 * document each time, and the document's ContentChanged signal brings new scroll sizes and a
 * repaint. The settings dialog closes the circle, since its accepted record goes to ApplyDisplay,
 * which recomposes the picture and emits that signal. Picture coordinates are viewport coordinates
 * plus the scroll position throughout. The document pointer is a QPointer and is tested again
 * after modal dialogs, whose event loops may outlive the document.
 */
#include "gui/gpr/bscan_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "core/exports/png_export.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/exports/export_command_set.h"
#include "gui/gpr/bscan_disp_dlg.h"
#include "gui/gpr/bscan_doc.h"

namespace tervalon::gui {

GPRBScanView::GPRBScanView(GPRBScanDoc* doc, QWidget* parent) : CTervDataView(parent), doc_(doc) {
  // paintEvent fills the exposed area itself, so Qt need not clear it first.
  viewport()->setAutoFillBackground(false);
  // Without tracking, move events come only while a button is held, and the readout would stand
  // still.
  viewport()->setMouseTracking(true);
  if (doc_) {
    // Connected before EnsureShown, so that the signal of the first composition already reaches
    // this view.
    connect(doc_, &CTervalonDoc::ContentChanged, this, &GPRBScanView::ContentChanged);
    doc_->EnsureShown();
  }
  // Still needed after the connection: a document that was shown before emits nothing from
  // EnsureShown.
  UpdateScrollSizes();
}

GPRBScanDoc* GPRBScanView::Document() const {
  return doc_;
}

QImage GPRBScanView::PictureImage() const {
  if (!doc_ || doc_->Picture().pixels.empty()) return {};
  const BScanPicture& p = doc_->Picture();
  // The pixels are 0xFFRRGGBB words: the layout of Format_RGB32.
  return QImage(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, static_cast<qsizetype>(p.width) * 4,
                QImage::Format_RGB32);
}

void GPRBScanView::UpdateScrollSizes() {
  const QSize total = doc_ ? QSize(doc_->Picture().width, doc_->Picture().height) : QSize();
  SetScrollSizes(total, viewport()->size(), {1, 1});
}

void GPRBScanView::ContentChanged() {
  UpdateScrollSizes();
  viewport()->update();
}

void GPRBScanView::resizeEvent(QResizeEvent* event) {
  CTervDataView::resizeEvent(event);
  UpdateScrollSizes();
}

void GPRBScanView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), Qt::white);
  const QImage image = PictureImage();
  // With a scroll position of (40, 10) the image starts at (-40, -10), which puts picture pixel
  // (40, 10) in the viewport's corner.
  if (!image.isNull()) painter.drawImage(-ScrollPosition(), image);
}

bool GPRBScanView::IsOverCell(QPoint viewport_pos) const {
  if (!doc_) return false;
  const QPoint p = viewport_pos + ScrollPosition();
  return p.x() >= 0 && p.y() >= 0 && p.x() < doc_->Picture().width && p.y() < doc_->Picture().height;
}

QString GPRBScanView::ReadoutAt(QPoint p) const {
  if (!doc_) return {};
  const GPRBScan& bscan = doc_->BScan();
  const BScanPicture& picture = doc_->Picture();
  // The test for no traces must precede the clamp below, whose upper limit would otherwise be -1,
  // under its lower one.
  if (p.x() < 0 || p.y() < 0 || p.x() >= picture.width || p.y() >= picture.height || bscan.traces.empty()) return {};
  // Held to the profile: the trace, then the samples that trace has.
  const int trace = std::clamp(p.x(), 0, static_cast<int>(bscan.traces.size()) - 1);
  const int count = static_cast<int>(bscan.traces[trace].samples.size());
  if (count <= 0) return {};
  // Traces may be shorter than the picture is high: at row 350 of a trace with 200 samples, sample
  // 199 is read.
  const int sample = std::clamp(p.y(), 0, count - 1);
  return QString::fromStdString(BScanReadout(bscan, doc_->Sets(), trace, sample));
}

void GPRBScanView::ShowStatus(const QString& text) {
  status_ = text;
  emit StatusTextChanged(status_);
}

void GPRBScanView::mouseMoveEvent(QMouseEvent* event) {
  ShowStatus(ReadoutAt(event->position().toPoint() + ScrollPosition()));
  CTervDataView::mouseMoveEvent(event);
}

bool GPRBScanView::viewportEvent(QEvent* event) {
  // A pointer that leaves the picture's window leaves the message pane empty.
  if (event->type() == QEvent::Leave) ShowStatus({});
  return CTervDataView::viewportEvent(event);
}

void GPRBScanView::DisplaySettings() {
  if (!doc_) return;
  // The dialog holds a reference to the document's sets and can switch to any channel, so all of
  // them must be built before it opens.
  doc_->BuildAllDataSets();
  CBScanDisplayDlg dlg(doc_->Display(), doc_->Sets(), doc_->Prompt(), this);
  // Cancel leaves the document untouched, because the dialog edits its own copy.
  if (dlg.exec() != QDialog::Accepted || !doc_) return;
  doc_->ApplyDisplay(dlg.Result());
}

void GPRBScanView::ExportPng() {
  if (!doc_) return;
  // Without a context there is no project to ask for a directory, so the document's own folder is
  // proposed.
  const std::filesystem::path dir = doc_->Context() ? doc_->Project().Directory() : doc_->PathName().parent_path();
  const QString proposed = QString::fromStdString((dir / (doc_->Name() + ".png")).string());
  const QString path = AskSavePath(this, QStringLiteral("Export PNG File"), proposed, "PNG Files (*.png)", "png");
  if (!path.isEmpty()) WritePng(std::filesystem::path(path.toStdString()));
}

bool GPRBScanView::WritePng(const std::filesystem::path& path) {
  if (!doc_) return false;
  std::string cause;
  if (ExportBScanPng(path, doc_->Picture(), &cause)) return true;
  doc_->Prompt().Message(kPngWriteMessage, path.string() + ": " + cause);
  return false;
}

void GPRBScanView::PrintOn(QPrinter& printer) {
  const QImage image = PictureImage();
  QPainter painter;
  // The image is tested first, so an empty picture does not start a print job.
  if (image.isNull() || !painter.begin(&printer)) return;
  // The painter's origin is the top left of the printable area, its unit one printer dot.
  painter.drawImage(QPoint(0, 0), image);
  painter.end();
}

void GPRBScanView::Print(QPrinter& printer) {
  if (!doc_) return;
  QPrintDialog dlg(&printer, this);
  if (dlg.exec() != QDialog::Accepted || !doc_) return;
  PrintOn(printer);
}

void GPRBScanView::PrintPreview(QPrinter& printer) {
  if (!doc_) return;
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("PrintPreview"));
  // The preview asks for its page again whenever the set-up changes, so the picture is drawn anew
  // on the printer it hands over.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
    if (doc_) PrintOn(*p);
  });
  preview.exec();
}

}  // namespace tervalon::gui
