// Pasted and dropped text in a text field: a plain field pastes, drops and shows its context menu as Qt
// does (the Edit menu's Paste inserts through InsertPastedText in every field); a field that takes
// pasted text itself receives every route in InsertPastedText, a drop where it lands, and a drop it
// refuses is no move and leaves the caret and selection as they were.

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Menus.h"
#include "tests/support/ScriptedServicesFixture.h"

namespace {

// A field with a rule of its own for pasted text: it records each text it receives and inserts it in
// brackets, except "refused", which it leaves out. It takes pasted text itself when asked to, else it
// keeps the framework's default.
class BracketingField : public fw::DesktopTextField {
 public:
  explicit BracketingField(bool takesItself) : takesItself_(takesItself) {}
  void InsertPastedText(const QString& text) override {
    received << text;
    if (text != QStringLiteral("refused"))
      DesktopTextField::InsertPastedText(QLatin1Char('[') + text + QLatin1Char(']'));
  }
  QStringList received;

 protected:
  bool TakesPastedTextItself() const override { return takesItself_ || DesktopTextField::TakesPastedTextItself(); }

 private:
  bool takesItself_;
};

enum class Route { CtrlV, ShiftInsert, ContextMenu, EditMenu, Drop, MiddleClick };

class PastedTextTest : public testsupport::ScriptedServicesTest {
 protected:
  void SetUp() override {
    window = fw::DesktopWindow::Create<fw::DesktopWindow>();
    window->SetWidth(400);
    window->SetHeight(300);
    window->Show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
  }
  void TearDown() override {
    if (window) window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::ScriptedServicesTest::TearDown();
  }

  // A field showing "ab" with the focus and the caret after "a".
  BracketingField* PlaceField(bool takesItself) {
    auto* field = window->AddControl<BracketingField>(QStringLiteral("field"), takesItself);
    field->SetBounds(10, 10, 300, 24);
    field->SetText(QStringLiteral("ab"));
    field->SetFocus();
    EXPECT_TRUE(field->HasFocus());
    field->SetSelectionStart(1);
    return field;
  }
  static void Remove(fw::DesktopUIControl* control) {
    control->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Where a drop or a middle click lands: right of the text, so at its end.
  static QPoint PastTheText(const QLineEdit* edit) { return {edit->width() - 4, edit->height() / 2}; }

  // Sends `text` into the focused field by the route: the clipboard (Qt's and the framework's) or the
  // selection holds it, or it is dropped. Returns the drop event's outcome for a drop.
  static std::optional<std::pair<bool, Qt::DropAction>> Paste(fw::DesktopTextField* field, Route route,
                                                              const QString& text) {
    QLineEdit* edit = field->QtLineEdit();
    fw::SystemServices::Current().SetClipboardText(text);
    QApplication::clipboard()->setText(text);
    switch (route) {
      case Route::CtrlV: QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); break;
      case Route::ShiftInsert: QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier); break;
      case Route::ContextMenu: {
        const QPoint at(5, edit->height() / 2);
        QContextMenuEvent open(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QCoreApplication::sendEvent(edit, &open);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
          ADD_FAILURE() << "no context menu";
          break;
        }
        for (QAction* action : menu->actions())
          if (action->text().startsWith(QStringLiteral("&Paste")) && action->isEnabled()) action->trigger();
        menu->close();
        break;
      }
      case Route::EditMenu: {
        fw::DesktopMenuItem item(QStringLiteral("Paste"));
        item.SetName(QStringLiteral("EditPaste"));
        item.Invoke();
        break;
      }
      case Route::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint at = PastTheText(edit);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        return std::make_pair(drop.isAccepted(), drop.dropAction());
      }
      case Route::MiddleClick:
        if (QApplication::clipboard()->supportsSelection())
          QApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, PastTheText(edit));
        break;
    }
    return std::nullopt;
  }

  QPointer<fw::DesktopWindow> window;
};

struct RouteCase {
  const char* name;
  Route route;
  // Each route brings "7" into "ab" with the caret after "a".
  const char* plain;        // the text of a field that leaves pastes to Qt
  bool plainReceives;       // whether its InsertPastedText received "7"
  const char* takesItself;  // the text of one that takes pasted text itself (it receives what it shows)
};

enum class Kind { Plain, TakesItself, TakesItselfReadOnly };

TEST_F(PastedTextTest, APlainFieldPastesAsBeforeAndOneThatTakesPastedTextItselfReceivesEveryRoute) {
  const bool selection = QApplication::clipboard()->supportsSelection();
  const RouteCase cases[] = {
      {"Ctrl+V", Route::CtrlV, "a7b", false, "a[7]b"},
      {"Shift+Insert", Route::ShiftInsert, "a7b", false, "a[7]b"},
      {"context menu", Route::ContextMenu, "a7b", false, "a[7]b"},
      {"Edit menu", Route::EditMenu, "a[7]b", true, "a[7]b"},
      // Dropped and middle-clicked where the mouse is: past the text.
      {"drop", Route::Drop, "ab7", false, "ab[7]"},
      // Where the system keeps no selection, the middle button pastes nothing.
      {"middle click", Route::MiddleClick, selection ? "ab7" : "ab", false, selection ? "ab[7]" : "ab"},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Kind kind : {Kind::Plain, Kind::TakesItself, Kind::TakesItselfReadOnly}) {
      const bool takesItself = kind != Kind::Plain;
      SCOPED_TRACE(takesItself ? "takes pasted text itself" : "plain");
      BracketingField* field = PlaceField(takesItself);
      const bool readOnly = kind == Kind::TakesItselfReadOnly;
      SCOPED_TRACE(readOnly ? "read-only" : "editable");
      field->SetReadOnly(readOnly);
      const auto dropped = Paste(field, c.route, QStringLiteral("7"));
      // A read-only field takes nothing by any route.
      const QString expected = QString::fromUtf8(readOnly ? "ab" : takesItself ? c.takesItself : c.plain);
      EXPECT_EQ(field->Text(), expected);
      const bool receives = takesItself ? expected != QStringLiteral("ab") : c.plainReceives;
      EXPECT_EQ(field->received, receives ? QStringList{QStringLiteral("7")} : QStringList());
      if (dropped) {
        EXPECT_EQ(dropped->first, !readOnly);
        if (!readOnly) {
          EXPECT_EQ(dropped->second, Qt::CopyAction);
        }
      }
      Remove(field);
    }
  }
}

// A drag over a field that takes pasted text itself, as a move from elsewhere: it enters at the start
// (where Qt puts the caret) and is dropped past the text. A text the field's rule refuses is no move
// (it stays where it was dragged from) and leaves the caret where it was; a text it takes goes where
// it is dropped.
TEST_F(PastedTextTest, ADropTheFieldRefusesIsNoMoveAndLeavesTheCaretWhereItWas) {
  const struct {
    const char* name;
    const char* dropped;
    const char* text;  // the field's text after the drop
    bool accepted;
    Qt::DropAction action;
    int caret;
  } cases[] = {
      {"refused", "refused", "ab", false, Qt::IgnoreAction, 0},
      {"taken", "7", "ab[7]", true, Qt::MoveAction, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BracketingField* field = PlaceField(true);
    QLineEdit* edit = field->QtLineEdit();
    QMimeData data;
    data.setText(QString::fromUtf8(c.dropped));
    QDragEnterEvent enter(QPoint(1, edit->height() / 2), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    ASSERT_TRUE(enter.isAccepted());
    ASSERT_EQ(field->SelectionStart(), 0);
    QDropEvent drop(PastTheText(edit), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &drop);
    EXPECT_EQ(field->received, QStringList{QString::fromUtf8(c.dropped)});
    EXPECT_EQ(field->Text(), QString::fromUtf8(c.text));
    EXPECT_EQ(drop.isAccepted(), c.accepted);
    EXPECT_EQ(drop.dropAction(), c.action);
    EXPECT_EQ(field->SelectionStart(), c.caret);
    EXPECT_EQ(field->SelectionLength(), 0);
    Remove(field);
  }
}

}  // namespace
