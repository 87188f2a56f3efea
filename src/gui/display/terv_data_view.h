#pragma once
// The base of every view of a document: a scrolling area with pointer modes and keyboard
// scrolling. A pointer mode (placing a paste, measuring an angle or a distance, the two clicks of
// an edge correction) has its own pointer image, shown while the pointer is over a cell of the
// view; what a mode does belongs to the view that sets it.

#include <QAbstractScrollArea>
#include <QCursor>
#include <QPoint>
#include <QSize>
#include <array>
#include <optional>

namespace tervalon::gui {

class CTervDataView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // The pointer-mode keys.
  static constexpr int kModePaste = 155;
  static constexpr int kModeAngleFirst = 159;
  static constexpr int kModeAngleSecond = 160;
  static constexpr int kModeEdgeFirst = 162;
  static constexpr int kModeEdgeSecond = 164;
  static constexpr int kModeDistanceFirst = 168;
  static constexpr int kModeDistanceSecond = 169;
  static constexpr int kModeTransparentPaste = 179;
  static constexpr std::array<int, 8> kModeKeys{kModePaste,          kModeAngleFirst,      kModeAngleSecond,
                                                kModeEdgeFirst,      kModeEdgeSecond,      kModeDistanceFirst,
                                                kModeDistanceSecond, kModeTransparentPaste};

  explicit CTervDataView(QWidget* parent = nullptr);

  // Makes the mode with that key current and shows its pointer where it applies; a key that names
  // no mode (0 in particular) clears the mode and shows the arrow.
  void SetMode(int key);
  // The current mode's key, or 0.
  int GetMode() const { return mode_; }
  static bool IsModeKey(int key);
  // The pointer image of a mode: a cross-hair with the mode's sign beside it, hot spot at the
  // cross. The arrow for a key that names no mode.
  static QCursor ModeCursor(int key);

  // The sheet position shown at the top left of the viewport.
  QPoint ScrollPosition() const;
  // Screen pixels per cell of a view that zooms; 0 for a view that does not.
  virtual int Magnification() const { return 0; }

 signals:
  // Text for the main window's status bar.
  void StatusTextChanged(const QString& text);
  // What this window's commands may do has changed (selection, undo steps, magnification).
  void CommandsChanged();

 protected:
  // Whether a viewport position lies over a cell of the view (the mode pointer shows there).
  virtual bool IsOverCell(QPoint viewport_pos) const = 0;
  // The extent of what the view draws, how far Page Up / Down go and how far an arrow key goes.
  void SetScrollSizes(QSize total, QSize page, QSize line);
  // Shows the mode pointer or the arrow for a pointer at this viewport position.
  void UpdateCursor(QPoint viewport_pos);
  // UpdateCursor at wherever the pointer is now.
  void UpdateCursorAtPointer();

  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void UpdateScrollBars();

  int mode_ = 0;
  QCursor mode_cursor_;
  int shown_ = 0;  // the mode whose pointer the viewport shows, 0 for the arrow, -1 unknown
  // Where the pointer last moved over the viewport; empty once it has left. The window system's
  // pointer position may lag behind the events, so the events are what counts.
  std::optional<QPoint> pointer_;
  QSize total_;
  QSize page_;
  QSize line_;
};

}  // namespace tervalon::gui
