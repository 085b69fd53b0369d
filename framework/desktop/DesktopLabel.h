#pragma once
// A caption: plain text, left, centred or right aligned, optionally wrapping; never elided, and never
// clipped vertically (a designed box lower than the text grows downwards to hold it).

#include "framework/desktop/DesktopUIControl.h"

class QLabel;

namespace fw {

// Text alignment codes of labels and text fields: 0 default (left), 1 left, 2 centre, 3 right.
enum TextAlignments { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
// The Qt horizontal alignment of an alignment code.
Qt::Alignment HorizontalAlignment(int code);

class DesktopLabel : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopLabel(QWidget* parent = nullptr);

  QString Text() const;
  void SetText(const QString& text);
  int TextAlignment() const { return alignment_; }
  void SetTextAlignment(int alignment);
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool on);
  bool Selectable() const { return selectable_; }
  void SetSelectable(bool on);

  QLabel* QtLabel() const { return label_; }

 protected:
  void ApplyFont() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyAlignment();
  // Labels never clip their text vertically: a box lower than the text grows downwards to fit it.
  void FitHeight();
  bool fitting_ = false;

  QLabel* label_ = nullptr;
  int alignment_ = 0;
  bool multiline_ = false;
  bool selectable_ = false;
};

}  // namespace fw
