#pragma once
// A control whose look is drawn by its Paint handler. Every paint hands the handler a Graphics for the
// whole canvas (its Width and Height are the canvas's), and the areas Qt asked to repaint, which a
// handler may ignore. Drawing goes to a transparent layer laid over what is beneath, so
// ClearRectangle shows the window through a Transparent canvas, and the canvas's own background
// through an opaque one.

#include <QList>
#include <QRect>

#include "framework/core/Event.h"
#include "framework/desktop/DesktopUIControl.h"

namespace fw {

class Graphics;

class DesktopCanvas : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopCanvas(QWidget* parent = nullptr);
  ~DesktopCanvas() override;

  Event<void(Graphics& g, const QList<QRect>& areas)> Paint;

 protected:
  virtual void OnPaint(Graphics& g, const QList<QRect>& areas) { Paint.Raise(g, areas); }
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace fw
