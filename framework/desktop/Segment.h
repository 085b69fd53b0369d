#pragma once
// One segment of a DesktopSegmentedButton. A QObject, so it fits in a Variant; the button that holds it
// owns it and shows every change at once.

#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/core/Picture.h"

namespace fw {

class DesktopSegmentedButton;

class Segment : public QObject {
  Q_OBJECT

 public:
  explicit Segment(const QString& caption = QString());
  ~Segment() override;

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  PicturePtr Icon() const { return icon_; }
  void SetIcon(PicturePtr icon);
  // Designed width in pixels; 0 or less fits the caption and icon.
  int Width() const { return width_; }
  void SetWidth(int width);
  // A disabled segment cannot be pressed.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Selected() const { return selected_; }
  void SetSelected(bool selected);
  QString Tooltip() const { return tooltip_; }
  void SetTooltip(const QString& text) { tooltip_ = text; }

  // The button that holds the segment (nullptr before it is added).
  DesktopSegmentedButton* Owner() const;

 private:
  friend class DesktopSegmentedButton;
  void Changed(bool geometry);

  QString caption_;
  PicturePtr icon_;
  int width_ = 0;
  bool enabled_ = true;
  bool selected_ = false;
  QString tooltip_;
};

}  // namespace fw
