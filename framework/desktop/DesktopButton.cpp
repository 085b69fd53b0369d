/*
 * Builds the framework's two push buttons on Qt widgets: DesktopButton wraps a QPushButton
 * subclass, and DesktopBevelButton wraps a QAbstractButton subclass that paints itself from its
 * owner's stored settings. Both inner widgets answer Return while they have the focus by clicking,
 * and each click reaches OnPressed through Guard, which raises Pressed. The bevel button's setters
 * store a value and call update(), so the next paint reads it back through the owner's getters.
 * For toggle and sticky styles, a click or Press() changes Value before OnPressed runs.
 */
#include "framework/desktop/DesktopButton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "framework/desktop/Guard.h"

namespace fw {

namespace {

// Return or keypad Enter without other modifiers.
bool IsReturn(const QKeyEvent* event) {
  // Masking out KeypadModifier lets keypad Enter, which carries that modifier, still count, while
  // Shift+Return or Ctrl+Return fall through to the default key handling.
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         !(event->modifiers() & ~Qt::KeypadModifier);
}

// A push button that answers Return itself while it has the focus, as it answers Space; only when no
// button has the focus does Return reach the window, which presses its default button. The button
// never becomes the window's default by taking the focus (no auto-default): its look stays as designed.
class PushButtonWidget : public QPushButton {
 public:
  // With auto-default on, Qt would treat a focused push button in a dialog as the default and draw
  // it that way.
  explicit PushButtonWidget(QWidget* parent) : QPushButton(parent) { setAutoDefault(false); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Every other key, Space included, keeps QPushButton's own handling.
    if (!IsReturn(event)) return QPushButton::keyPressEvent(event);
    // Accepting stops the event from travelling up to the window, so the window's default button
    // does not fire as well; click() then emits clicked as a mouse click would.
    event->accept();
    click();
  }
};

}  // namespace

// --- DesktopButton ---

DesktopButton::DesktopButton(QWidget* parent) : DesktopUIControl(parent), button_(new PushButtonWidget(this)) {
  SetContentWidget(button_);
  // User clicks reach OnPressed only through Guard; Press() calls OnPressed directly.
  connect(button_, &QPushButton::clicked, this, [this] { Guard([this] { OnPressed(); }); });
}

void DesktopButton::SetCaption(const QString& caption) {
  caption_ = caption;
  // The Qt button gets the same text, so an & there marks a mnemonic.
  button_->setText(caption);
}

void DesktopButton::SetDefault(bool on) {
  default_ = on;
  // Mirrors the flag on the Qt button, which draws it as the default button.
  button_->setDefault(on);
}

void DesktopButton::Press() {
  // A disabled button ignores Press, as Qt ignores clicks on a disabled widget.
  if (!Enabled()) return;
  OnPressed();
}

// --- DesktopBevelButton ---

// Paints the bevel button from its owner's settings: background colour, caption colour, icon.
class BevelButtonWidget : public QAbstractButton {
 public:
  explicit BevelButtonWidget(DesktopBevelButton* owner) : QAbstractButton(owner), owner_(owner) {
    // StrongFocus lets Tab and clicks focus the button, so the Return handling and the focus frame
    // apply; WA_Hover makes Qt repaint on enter and leave, so the underMouse() shading follows the
    // pointer.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect();
    // The owner's colour, when set, wins over the palette's Button colour.
    QColor bg = owner_->HasBackgroundColor() ? owner_->BackgroundColor().ToQColor() : palette().color(QPalette::Button);
    // Toggle and sticky styles (ButtonStyle 1 and 2) also draw as down while Value is true, so the
    // stored state shows without a mouse press.
    const bool down = isDown() || (owner_->ButtonStyle() != 0 && owner_->Value());
    // Disabled wins over down, and down wins over hover; lighter(112) multiplies the brightness by
    // 1.12 and darker(118) divides it by 1.18.
    if (!isEnabled())
      bg = bg.lighter(112);
    else if (down)
      bg = bg.darker(118);
    else if (underMouse())
      bg = bg.lighter(106);
    p.fillRect(r, bg);

    // A one-pixel bevel: light at top and left, dark at bottom and right (inverted while down).
    const QColor light = bg.lighter(135), dark = bg.darker(170);
    // While the button is down the light and dark edges swap, so the bevel looks pushed in.
    p.setPen(down ? dark : light);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(down ? light : dark);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());

    // Content sits 4 px in from the sides and 2 px from the top and bottom; while down it moves
    // one pixel right and down with the pressed bevel.
    QRect content = r.adjusted(4, 2, -4, -2);
    if (down) content.translate(1, 1);
    if (PicturePtr icon = owner_->Icon(); icon && !icon->Image().isNull()) {
      const QImage& img = icon->Image();
      QRect ir(QPoint(0, 0), img.size());
      // The icon goes above the caption when CaptionPosition is 1 or the caption is empty; any
      // other position puts the icon at the left with the caption to its right.
      if (owner_->CaptionPosition() == 1 || owner_->Caption().isEmpty()) {
        ir.moveCenter(QPoint(content.center().x(),
                             owner_->Caption().isEmpty() ? content.center().y() : content.top() + img.height() / 2));
        if (!owner_->Caption().isEmpty()) content.setTop(ir.bottom() + 2);
      } else {
        ir.moveTopLeft(QPoint(content.left(), content.center().y() - img.height() / 2));
        // The caption starts 4 px after the icon; for example, content starting at x=4 with a 16
        // px wide icon puts ir.right() at 19 and the caption at 23.
        content.setLeft(ir.right() + 4);
      }
      // The icon deltas move only the drawn icon, after the caption area has already been cut, so
      // they never shift the caption.
      ir.translate(owner_->IconDeltaX(), owner_->IconDeltaY());
      p.drawImage(ir, img);
    }

    QColor fg = owner_->HasTextColor() ? owner_->TextColor().ToQColor() : palette().color(QPalette::ButtonText);
    // A disabled button uses the palette's disabled text colour even when an owner colour is set.
    if (!isEnabled()) fg = palette().color(QPalette::Disabled, QPalette::ButtonText);
    p.setPen(fg);
    p.setFont(font());
    Qt::Alignment align = Qt::AlignVCenter;
    // Alignments 0 and 1 both align left and 2 aligns right; any other value, including the
    // default 3, centres.
    switch (owner_->CaptionAlignment()) {
      case 0:
      case 1: align |= Qt::AlignLeft; break;
      case 2: align |= Qt::AlignRight; break;
      default: align |= Qt::AlignHCenter; break;
    }
    // CaptionDelta moves the caption horizontally only; TextShowMnemonic underlines the letter
    // after an &.
    p.drawText(content.translated(owner_->CaptionDelta(), 0), align | Qt::TextShowMnemonic, owner_->Caption());

    if (hasFocus()) {
      QStyleOptionFocusRect opt;
      opt.initFrom(this);
      // The focus frame is inset 3 px, so it sits inside the one-pixel bevel.
      opt.rect = r.adjusted(3, 3, -3, -3);
      opt.backgroundColor = bg;
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
  }
  QSize sizeHint() const override {
    // The hint is the caption's width plus 16 px by the line height plus 10 px; the icon does not
    // enlarge it.
    return QSize(fontMetrics().horizontalAdvance(owner_->Caption()) + 16, fontMetrics().height() + 10);
  }
  // Return presses the focused button, as Space does.
  void keyPressEvent(QKeyEvent* event) override {
    // Same Return handling as the push button: accepted here so the window does not see it.
    if (!IsReturn(event)) return QAbstractButton::keyPressEvent(event);
    event->accept();
    click();
  }

 private:
  // The owner is this widget's Qt parent, so it outlives the widget.
  DesktopBevelButton* owner_;
};

DesktopBevelButton::DesktopBevelButton(QWidget* parent)
    : DesktopUIControl(parent), button_(new BevelButtonWidget(this)) {
  SetContentWidget(button_);
  connect(button_, &QAbstractButton::clicked, this, [this] {
    Guard([this] {
      // Toggle flips Value, sticky forces it to true, and push leaves it alone; the change comes
      // first, so Pressed handlers read the new Value.
      if (buttonStyle_ == 1)
        SetValue(!value_);
      else if (buttonStyle_ == 2)
        SetValue(true);
      OnPressed();
    });
  });
}

void DesktopBevelButton::ApplyColors() {
  DesktopUIControl::ApplyColors();
  // The repaint picks up the new colours, because paintEvent reads them from the owner each time.
  if (button_) button_->update();
}

void DesktopBevelButton::SetCaption(const QString& caption) {
  caption_ = caption;
  // setText lets QAbstractButton bind the & mnemonic as a shortcut; painting still reads caption_
  // through Caption().
  button_->setText(caption);
  button_->update();
}

void DesktopBevelButton::SetCaptionAlignment(int a) {
  // Each of these setters stores the value and schedules a repaint, and paintEvent reads the
  // settings back through the owner.
  captionAlignment_ = a;
  button_->update();
}
void DesktopBevelButton::SetCaptionPosition(int p) {
  captionPosition_ = p;
  button_->update();
}
void DesktopBevelButton::SetCaptionDelta(int d) {
  captionDelta_ = d;
  button_->update();
}
void DesktopBevelButton::SetBevelStyle(int s) {
  bevelStyle_ = s;
  button_->update();
}
void DesktopBevelButton::SetIcon(PicturePtr icon) {
  icon_ = std::move(icon);
  button_->update();
}
void DesktopBevelButton::SetIconAlignment(int a) {
  iconAlignment_ = a;
  button_->update();
}
void DesktopBevelButton::SetIconDeltaX(int d) {
  iconDX_ = d;
  button_->update();
}
void DesktopBevelButton::SetIconDeltaY(int d) {
  iconDY_ = d;
  button_->update();
}
void DesktopBevelButton::SetValue(bool on) {
  // SetValue never raises Pressed; it only changes how a toggle or sticky button is drawn.
  value_ = on;
  button_->update();
}

void DesktopBevelButton::Press() {
  if (!Enabled()) return;
  // Follows the click path: the same style-dependent Value change, then OnPressed, run only while
  // the button is enabled.
  if (buttonStyle_ == 1)
    SetValue(!value_);
  else if (buttonStyle_ == 2)
    SetValue(true);
  OnPressed();
}

}  // namespace fw
