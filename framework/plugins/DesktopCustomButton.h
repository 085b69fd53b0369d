#pragma once
// A custom-drawn push button: a rounded rectangle in ButtonColor (ButtonDownColor while the mouse is
// held on it; ButtonHoverColor under the mouse only when HasHoverColor is True; the disabled colours
// when disabled), the caption centred in TextColor and the control's designed font, and a border only
// when HasBorder is True. Pressed is raised once per click. With AcceptFocus False the button never
// takes the keyboard focus.
//
// Many designed values are stored as given and change nothing here (dark-mode set, split line, icon
// placement, ...): the light colours are the ones shown.

#include <QString>

#include "framework/core/Color.h"
#include "framework/core/Event.h"
#include "framework/core/Picture.h"
#include "framework/desktop/DesktopUIControl.h"

namespace fw {

class DesktopCustomButton : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopCustomButton(QWidget* parent = nullptr);
  ~DesktopCustomButton() override;

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  PicturePtr Icon() const { return icon_; }
  void SetIcon(PicturePtr icon);

#define FW_CB_PROPERTY(Type, Name, init)   \
 public:                                   \
  Type Name() const { return m##Name##_; } \
  void Set##Name(const Type& v) {          \
    m##Name##_ = v;                        \
    update();                              \
  }                                        \
                                           \
 private:                                  \
  Type m##Name##_ = init;

  // Shown colours.
  FW_CB_PROPERTY(Color, ButtonColor, Color(0xF2, 0x6B, 0x3A))
  FW_CB_PROPERTY(Color, ButtonDownColor, Color(0xF6, 0x89, 0x62))
  FW_CB_PROPERTY(Color, ButtonHoverColor, Color(0xF8, 0x5C, 0x24))
  FW_CB_PROPERTY(bool, HasHoverColor, false)
  FW_CB_PROPERTY(Color, DisabledButtonColor, Color(0xB0, 0xB0, 0xB0))
  FW_CB_PROPERTY(Color, DisabledTextColor, Color(0xE0, 0xE0, 0xE0))
  FW_CB_PROPERTY(Color, BorderColor, Color(0, 0, 0))
  FW_CB_PROPERTY(Color, DisabledBorderColor, Color(0, 0, 0))
  FW_CB_PROPERTY(bool, HasBorder, false)
  // Corner rounding: the diameter of the corner arcs, in pixels.
  FW_CB_PROPERTY(double, ArcSize, 8.0)
  // Stored designed values.
  FW_CB_PROPERTY(Color, SplitLineColor, Color(0xDC, 0x65, 0x20))
  FW_CB_PROPERTY(Color, FocusColor, Color(0xFF, 0x28, 0x20))
  FW_CB_PROPERTY(bool, UseSystemFocusColor, true)
  FW_CB_PROPERTY(bool, HasDBBackColor, false)
  FW_CB_PROPERTY(Color, DBBackColor, Color(255, 255, 255, 255))
  FW_CB_PROPERTY(bool, SeparateDarkModeStyle, false)
  FW_CB_PROPERTY(Color, DMButtonColor, Color(0xF2, 0x6B, 0x3A))
  FW_CB_PROPERTY(Color, DMButtonHoverColor, Color(0xF8, 0x5C, 0x24))
  FW_CB_PROPERTY(Color, DMButtonDownColor, Color(0xF6, 0x89, 0x62))
  FW_CB_PROPERTY(Color, DMDisabledButtonColor, Color(0xB0, 0xB0, 0xB0))
  FW_CB_PROPERTY(Color, DMTextColor, Color(255, 255, 255))
  FW_CB_PROPERTY(Color, DMDisabledTextColor, Color(0xE0, 0xE0, 0xE0))
  FW_CB_PROPERTY(Color, DMSplitLineColor, Color(0xDC, 0x65, 0x20))
  FW_CB_PROPERTY(Color, DMBorderColor, Color(0, 0, 0))
  FW_CB_PROPERTY(Color, DMDisabledBorderColor, Color(0, 0, 0))
  FW_CB_PROPERTY(Color, DMFocusColor, Color(0xFF, 0x28, 0x20))
  FW_CB_PROPERTY(bool, DMUseSystemFocusColor, true)
  FW_CB_PROPERTY(int, CaptionAlign, 2)
  FW_CB_PROPERTY(int, CaptionPlacement, 0)
  FW_CB_PROPERTY(int, CaptionDeltaX, 0)
  FW_CB_PROPERTY(int, CaptionDeltaY, 0)
  FW_CB_PROPERTY(int, IconAlign, 2)
  FW_CB_PROPERTY(int, IconDeltaX, 0)
  FW_CB_PROPERTY(int, IconDeltaY, 0)
  FW_CB_PROPERTY(QString, AccessibilityLabel, QString())
  FW_CB_PROPERTY(int, ButtonType, 0)
  FW_CB_PROPERTY(int, ButtonShape, 0)
  FW_CB_PROPERTY(bool, ToolButton, false)
  FW_CB_PROPERTY(bool, DoubleBuffer, false)
  FW_CB_PROPERTY(bool, Value, false)
  FW_CB_PROPERTY(int, MinWidth, 0)
  FW_CB_PROPERTY(int, MaxWidth, 0)
  FW_CB_PROPERTY(bool, AutoWidth, false)
  FW_CB_PROPERTY(int, FocusDrawingType, 0)
#undef FW_CB_PROPERTY

 public:
  // The text colour; white unless set.
  Color CaptionColor() const { return TextColor(); }
  // The base's AllowFocus under the button's own name.
  bool AcceptFocus() const { return AllowFocus(); }
  void SetAcceptFocus(bool on);

  // Presses the button as a click would (nothing while disabled).
  void Press();
  // The colour the button face shows now.
  Color CurrentFaceColor() const;

  Event<void()> Pressed;

 protected:
  virtual void OnPressed() { Pressed.Raise(); }

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString caption_;
  PicturePtr icon_;
  bool down_ = false;
  bool hover_ = false;
};

}  // namespace fw
