#pragma once
// Push buttons: the standard button and the bevel button, which paints its own background colour.
// Pressed is raised once per click (or Press() by code), and once per Return or Space while the button
// has the focus.

#include "framework/core/Picture.h"
#include "framework/desktop/DesktopUIControl.h"

class QPushButton;
class QAbstractButton;

namespace fw {

class DesktopButton : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopButton(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // The default button answers Return where no button has the focus; the cancel button answers Escape
  // (in its window).
  bool Default() const { return default_; }
  void SetDefault(bool on);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  int MacButtonStyle() const { return macStyle_; }
  void SetMacButtonStyle(int style) { macStyle_ = style; }

  // Presses the button as a click does.
  void Press();

  Event<void()> Pressed;

  QPushButton* QtButton() const { return button_; }

 protected:
  virtual void OnPressed() { Pressed.Raise(); }

 private:
  QPushButton* button_;
  QString caption_;
  bool default_ = false;
  bool cancel_ = false;
  int macStyle_ = 0;
};

class DesktopBevelButton : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopBevelButton(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // 0 flush left, 1 left, 2 right, 3 centred (the framework's caption alignments).
  int CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(int a);
  // Where the caption stands relative to the icon: 0 to its right, 1 below, 2 above (stored for
  // buttons without an icon).
  int CaptionPosition() const { return captionPosition_; }
  void SetCaptionPosition(int p);
  int CaptionDelta() const { return captionDelta_; }
  void SetCaptionDelta(int d);
  int BevelStyle() const { return bevelStyle_; }
  void SetBevelStyle(int s);
  // 0 push, 1 toggle (Value flips on each press), 2 sticky (stays down once pressed).
  int ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(int s) { buttonStyle_ = s; }
  int MenuStyle() const { return menuStyle_; }
  void SetMenuStyle(int s) { menuStyle_ = s; }
  PicturePtr Icon() const { return icon_; }
  void SetIcon(PicturePtr icon);
  int IconAlignment() const { return iconAlignment_; }
  void SetIconAlignment(int a);
  int IconDeltaX() const { return iconDX_; }
  void SetIconDeltaX(int d);
  int IconDeltaY() const { return iconDY_; }
  void SetIconDeltaY(int d);
  // Down state of a toggle or sticky button.
  bool Value() const { return value_; }
  void SetValue(bool on);

  void Press();

  Event<void()> Pressed;

  QAbstractButton* QtButton() const { return button_; }

 protected:
  virtual void OnPressed() { Pressed.Raise(); }
  void ApplyColors() override;

 private:
  friend class BevelButtonWidget;
  QAbstractButton* button_;
  QString caption_;
  int captionAlignment_ = 3, captionPosition_ = 0, captionDelta_ = 0, bevelStyle_ = 0, buttonStyle_ = 0;
  int menuStyle_ = 0, iconAlignment_ = 0, iconDX_ = 0, iconDY_ = 0;
  PicturePtr icon_;
  bool value_ = false;
};

}  // namespace fw
