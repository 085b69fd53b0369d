#pragma once
// VURov::NavigationButton: a segmented button with up to four segments that step its table
// connection through the row set handed to it: to the first, the previous, the next and the last
// row, in that order, one segment per action shown. The connection enables the segments by the
// position of the shown row. Opening makes every segment a push button; Pressed is raised after
// every press but one whose move failed (the connection told why, nothing moved). A press while the
// button is not bound only raises Pressed.

#include <QPointer>
#include <QString>
#include <QStringList>

#include "bound_controls/Bindable.h"
#include "framework/core/Event.h"
#include "framework/desktop/DesktopSegmentedButton.h"

namespace VURov {

class TableConnection;

class NavigationButton : public fw::DesktopSegmentedButton, public Bindable {
 public:
  explicit NavigationButton(QWidget* parent = nullptr);
  ~NavigationButton() override;

  // --- designed properties, in declaration order ---
  bool FirstRow = false;     // shows a "First" segment
  bool PreviousRow = false;  // shows a "Previous" segment
  bool NextRow = false;      // shows a "Next" segment
  bool LastRow = false;      // shows a "Last" segment
  // The connection the moves go to; set by Bind.
  QPointer<TableConnection> Connector;
  // The table whose connection the button binds to; empty means the window's first connection.
  QString Table;

  // --- events ---
  // Raised at the end of every press (it takes the place of the base's Pressed(index)).
  fw::Event<void()> Pressed;

  // Bindable: chooses the connection and registers through BindNavigationButton. A bound button stays.
  void Bind(const ConnectionList& connections) override;
  // The shown actions in segment order.
  QStringList ShownActions() const;

 protected:
  void OnPressed(int segmentIndex) override;
  void OnOpening() override;
};

}  // namespace VURov
