/*
 * Draws the button and turns mouse and key input into Press, which raises Pressed through
 * OnPressed only while enabled. A left press sets down_; enter, leave and moves keep hover_
 * current; a left release inside after that press calls Press, and Space, Return and Enter call it
 * directly. Each state change calls update, and paintEvent reads the state back through
 * CurrentFaceColor.
 */
#include "framework/plugins/DesktopCustomButton.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "framework/desktop/Accessibility.h"
#include "framework/desktop/Guard.h"
#include "framework/plugins/CustomButtonAccessible.h"

namespace fw {

DesktopCustomButton::DesktopCustomButton(QWidget* parent) : DesktopUIControl(parent) {
  SetTextColor(Color(255, 255, 255));
  SetTransparent(true);
  setAttribute(Qt::WA_Hover, true);
  setMouseTracking(true);
  SetAcceptFocus(false);
  InstallCustomButtonAccessibility();
}

DesktopCustomButton::~DesktopCustomButton() = default;

void DesktopCustomButton::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
  NotifyAccessibleNameChanged(this);
}

void DesktopCustomButton::SetIcon(PicturePtr icon) {
  icon_ = std::move(icon);
  update();
}

void DesktopCustomButton::SetAcceptFocus(bool on) {
  SetAllowFocus(on);
  // Focus still held when focus is turned off is dropped at once, so no focus ring stays drawn.
  if (!on && hasFocus()) clearFocus();
}

Color DesktopCustomButton::CurrentFaceColor() const {
  if (!Enabled()) return DisabledButtonColor();
  // The down colour needs the pointer still over the button; when it is dragged off while held,
  // the face shows ButtonColor.
  if (down_ && hover_) return ButtonDownColor();
  if (hover_ && HasHoverColor()) return ButtonHoverColor();
  return ButtonColor();
}

void DesktopCustomButton::Press() {
  if (!Enabled()) return;
  OnPressed();
}

void DesktopCustomButton::paintEvent(QPaintEvent*) {
  Guard([this] {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool enabled = Enabled();
    // ArcSize is a diameter, so the radius is half of it, clamped at zero.
    const double r = std::max(0.0, ArcSize() / 2);
    QRectF face(0, 0, width(), height());
    // The half-pixel inset keeps the one-pixel border line inside the widget.
    if (HasBorder()) face.adjust(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(face, r, r);
    p.fillPath(path, CurrentFaceColor().ToQColor());
    if (HasBorder()) {
      p.setPen(QPen((enabled ? BorderColor() : DisabledBorderColor()).ToQColor(), 1));
      p.drawPath(path);
    }
    if (AllowFocus() && hasFocus()) {
      p.setPen(QPen((UseSystemFocusColor() ? palette().color(QPalette::Highlight) : FocusColor().ToQColor()), 1));
      p.drawPath(path);
    }
    const QFont font = DesignedFont();
    const QFontMetrics fm(font);
    int iconW = 0, iconH = 0;
    if (icon_ && icon_->Height() > 0) {
      // The icon shrinks to at most the height minus 4 and keeps its ratio: a 48x24 icon in a
      // 20-pixel-high button is drawn 32x16.
      iconH = std::min(icon_->Height(), std::max(0, height() - 4));
      iconW = iconH * icon_->Width() / icon_->Height();
    }
    const int gap = iconW && !caption_.isEmpty() ? 4 : 0;
    // The caption is elided to the width left after 4-pixel margins on both sides, the icon and
    // the gap.
    const QString text = fm.elidedText(caption_, Qt::ElideRight, std::max(0, width() - 8 - iconW - gap));
    const int groupW = iconW + gap + fm.horizontalAdvance(text);
    int x = (width() - groupW) / 2 + CaptionDeltaX();
    if (iconW) {
      p.drawImage(QRect(x + IconDeltaX(), (height() - iconH) / 2 + IconDeltaY(), iconW, iconH), icon_->Image());
      x += iconW + gap;
    }
    p.setFont(font);
    p.setPen((enabled ? TextColor() : DisabledTextColor()).ToQColor());
    // Centres the ascent-plus-descent box: height 24, ascent 11 and descent 3 give a baseline of
    // (24-14)/2+11 = 16.
    const int baseline = (height() - (fm.ascent() + fm.descent())) / 2 + fm.ascent() + CaptionDeltaY();
    p.drawText(QPoint(x, baseline), text);
  });
}

void DesktopCustomButton::mousePressEvent(QMouseEvent* event) {
  // An event the base leaves accepted was swallowed by MouseDown, so no press is tracked.
  DesktopUIControl::mousePressEvent(event);  // MouseDown; True swallows the press
  if (event->isAccepted()) return;
  event->accept();
  if (event->button() != Qt::LeftButton || !Enabled()) return;
  down_ = true;
  hover_ = rect().contains(event->position().toPoint());
  update();
}

void DesktopCustomButton::mouseMoveEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  if (inside != hover_) {
    hover_ = inside;
    update();
  }
  event->accept();
}

void DesktopCustomButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool wasDown = down_;
  down_ = false;
  update();
  // down_ clears on every release, but only a left release inside after a tracked press counts as
  // a click, so presses that began outside or were swallowed do nothing.
  if (event->button() != Qt::LeftButton || !wasDown || !rect().contains(event->position().toPoint())) return;
  Guard([this] { Press(); });
}

void DesktopCustomButton::keyPressEvent(QKeyEvent* event) {
  DesktopUIControl::keyPressEvent(event);  // KeyDown; True swallows the key
  if (event->isAccepted()) return;
  const int key = event->key();
  if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return;
  event->accept();
  Guard([this] { Press(); });
}

void DesktopCustomButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  DesktopUIControl::enterEvent(event);
}

void DesktopCustomButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  DesktopUIControl::leaveEvent(event);
}

}  // namespace fw
