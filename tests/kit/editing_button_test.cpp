// The editing button: which segment stands for which action, what a press does on the connection and
// how a database failure of it is reported, its opening and closing, and a button with no connection.

#include "bound_controls/EditingButton.h"
#include "framework/core/Exceptions.h"
#include "framework/desktop/Segment.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/QtPrinters.h"

namespace editingtest {
namespace {

// A connection that records which of its operations the button called, and can fail them.
class RecordingConnection : public VURov::TableConnection {
 public:
  // Holds the operation names in the order the button invoked them.
  QStringList calls;
  std::function<void()> fail;  // runs inside every recorded operation

  // The recorded text tells whether the button passed a window. Presses from the button are
  // expected to pass none.
  void ConfirmDeleteRow(fw::DesktopWindow* window) override {
    Record(window ? QStringLiteral("Delete with a window") : QStringLiteral("Delete"));
  }
  void EditRow() override { Record(QStringLiteral("Edit")); }
  void NewRow() override { Record(QStringLiteral("New")); }
  void UndoRowChanges() override { Record(QStringLiteral("Undo")); }
  // Close only records and never runs fail, so closing a window cannot throw from here.
  void Close() override { calls << QStringLiteral("Close"); }

 private:
  // The call is recorded before fail runs, so an operation that throws still appears in calls.
  void Record(const QString& call) {
    calls << call;
    if (fail) fail();
  }
};

// Says which of the four actions are shown. Shown actions take segments in the order Delete, New,
// Undo, Edit.
struct Flags {
  bool deleteRow, newRow, undo, edit;
};

class EditingButtonTest : public kittest::KitTest {
 protected:
  // A window holding an editing button with the flags and `segments` segments, and a recording
  // connection it is bound to (unless `bind` is False).
  VURov::EditingButton* MakeButton(Flags flags, int segments = 4, bool bind = true) {
    VURov::EditingButton* button = nullptr;
    BuildWindow([&](kittest::TestWindow& w) {
      button = w.AddControl<VURov::EditingButton>(QStringLiteral("EditingButton1"));
      button->SetBounds(10, 10, 348, 30);
      button->DeleteRow = flags.deleteRow;
      button->NewRow = flags.newRow;
      button->UndoRowChanges = flags.undo;
      button->EditRow = flags.edit;
      for (int i = 0; i < segments; ++i) button->AddSegment(new fw::Segment(QStringLiteral("S%1").arg(i)));
      button->Opening = [this] { ++openings; };
      button->Pressed = [this] { ++pressed; };
      connection = new RecordingConnection();
      connection->Table = QStringLiteral("Tracking");
      w.AddObject(connection, QStringLiteral("TrackingConnection"));
    });
    if (bind) button->Bind({connection});
    // Every segment pressable, so presses reach the button whatever the opening disabled.
    for (int i = 0; i < button->SegmentCount(); ++i) button->SegmentAt(i)->SetEnabled(true);
    return button;
  }

  RecordingConnection* connection = nullptr;
  int pressed = 0;
  int openings = 0;
};

// ButtonIndex gives an action's position among the shown actions only, and matches the name
// regardless of letter case. A hidden action gives -1; with Delete hidden, New is 0, Undo 1 and
// Edit 2.
TEST_F(EditingButtonTest, ButtonIndexIsThePositionAmongTheShownActions) {
  struct Case {
    const char* name;
    Flags flags;
    int del, nw, undo, edit;
  };
  const Case cases[] = {
      {"all four", {true, true, true, true}, 0, 1, 2, 3},
      {"no Delete", {false, true, true, true}, -1, 0, 1, 2},
      {"Delete and Edit", {true, false, false, true}, 0, -1, -1, 1},
      {"none", {false, false, false, false}, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The button stays unbound here because the indices depend only on the flags.
    VURov::EditingButton* b = MakeButton(c.flags, 4, false);
    EXPECT_EQ(b->ButtonIndex(QStringLiteral("Delete")), c.del);
    EXPECT_EQ(b->ButtonIndex(QStringLiteral("new")), c.nw);
    EXPECT_EQ(b->ButtonIndex(QStringLiteral("UNDO")), c.undo);
    EXPECT_EQ(b->ButtonIndex(QStringLiteral("edit")), c.edit);
  }
}

// A segment maps to the shown action at its position. With Delete hidden only three actions exist,
// so segment 3 calls nothing, yet Pressed is still raised once after every press.
TEST_F(EditingButtonTest, APressRunsItsSegmentsActionAndThenRaisesPressed) {
  struct Case {
    const char* name;
    Flags flags;
    int segment;
    QStringList calls;
  };
  const Case cases[] = {
      {"Delete asks with no window", {true, true, true, true}, 0, {QStringLiteral("Delete")}},
      {"New", {true, true, true, true}, 1, {QStringLiteral("New")}},
      {"Undo", {true, true, true, true}, 2, {QStringLiteral("Undo")}},
      {"Edit", {true, true, true, true}, 3, {QStringLiteral("Edit")}},
      {"first segment without Delete", {false, true, true, true}, 0, {QStringLiteral("New")}},
      {"segment beyond the shown actions", {false, true, true, true}, 3, {}},
      {"no action shown", {false, false, false, false}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // pressed lives in the fixture and survives across loop iterations, so it is reset for each
    // case.
    pressed = 0;
    VURov::EditingButton* b = MakeButton(c.flags);
    b->PressSegment(c.segment);
    EXPECT_EQ(connection->calls, c.calls);
    EXPECT_EQ(pressed, 1);
  }
  EXPECT_TRUE(services->Messages().isEmpty());
}

// A DatabaseException from the operation is caught. Without a handler, the built-in text for that
// action is shown with a beep. A handler is asked once with the action name, and an empty answer
// shows nothing and makes no beep.
TEST_F(EditingButtonTest, ADatabaseFailureIsReportedOnceThroughErrorOrTheBuiltInText) {
  const QString builtIn[] = {
      QStringLiteral("An error occurred while attempting delete the row."),
      QStringLiteral("An error occurred while attempting create a row."),
      QStringLiteral("An error occurred while attempting undo the changes you made."),
      QStringLiteral("An error occurred while attempting to edit or save the row."),
  };
  const QString actions[] = {QStringLiteral("Delete"), QStringLiteral("New"), QStringLiteral("Undo"),
                             QStringLiteral("Edit")};
  struct Case {
    const char* name;
    bool handler;
    QString handlerText;
  };
  const Case cases[] = {{"no handler", false, QString()},
                        {"handler says nothing", true, QString()},
                        {"handler's own text", true, QStringLiteral("Try again later.")}};
  for (const Case& c : cases) {
    for (int segment = 0; segment < 4; ++segment) {
      SCOPED_TRACE(std::string(c.name) + " / " + actions[segment].toStdString());
      // Clearing the services makes the message and beep counts start from zero for each
      // combination.
      services->Clear();
      pressed = 0;
      VURov::EditingButton* b = MakeButton({true, true, true, true});
      connection->fail = [] { throw fw::DatabaseException(QStringLiteral("disk I/O error")); };
      QStringList asked;
      if (c.handler)
        b->Error = [&](const QString& action) {
          asked << action;
          return c.handlerText;
        };
      b->PressSegment(segment);
      // For example, a handler returning an empty string gives shown false, so no message and no
      // beep are expected, while asked still holds one action.
      const bool shown = !c.handler || !c.handlerText.isEmpty();
      EXPECT_EQ(services->Messages(),
                shown ? QStringList{c.handler ? c.handlerText : builtIn[segment]} : QStringList());
      EXPECT_EQ(services->BeepCount(), shown ? 1 : 0);
      EXPECT_EQ(asked, c.handler ? QStringList{actions[segment]} : QStringList());
      EXPECT_EQ(pressed, 1);
    }
  }
}

// Exceptions other than database ones leave PressSegment unchanged, so Pressed is skipped and
// nothing is shown.
TEST_F(EditingButtonTest, OtherExceptionsPassOnWithoutPressed) {
  VURov::EditingButton* b = MakeButton({true, true, true, true});
  connection->fail = [] { throw fw::NilObjectException(QStringLiteral("Connection is Nil")); };
  EXPECT_THROW(b->PressSegment(3), fw::NilObjectException);
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(services->Messages().isEmpty());
}

// Opening changes selection style 0 to style 2 and disables every action except New. No row is
// current yet, and the button here is never bound.
TEST_F(EditingButtonTest, OpeningMakesPushButtonsAndLeavesOnlyNewAvailable) {
  VURov::EditingButton* b = nullptr;
  BuildWindow([&](kittest::TestWindow& w) {
    b = w.AddControl<VURov::EditingButton>(QStringLiteral("EditingButton1"));
    b->DeleteRow = b->NewRow = b->UndoRowChanges = b->EditRow = true;
    b->SetSelectionStyle(0);
    for (int i = 0; i < 4; ++i) b->AddSegment(new fw::Segment(QStringLiteral("S%1").arg(i)));
    b->Opening = [this] { ++openings; };
  });
  EXPECT_EQ(b->SelectionStyle(), 2);
  EXPECT_FALSE(b->SegmentAt(0)->Enabled());  // Delete
  EXPECT_TRUE(b->SegmentAt(1)->Enabled());   // New
  EXPECT_FALSE(b->SegmentAt(2)->Enabled());  // Undo
  EXPECT_FALSE(b->SegmentAt(3)->Enabled());  // Edit
  EXPECT_EQ(openings, 1);
}

// Closing the window closes the connection only when the button was bound. An unbound button
// leaves the connection untouched.
TEST_F(EditingButtonTest, ClosingTheWindowClosesTheConnectionOfABoundButtonOnly) {
  for (bool bound : {true, false}) {
    SCOPED_TRACE(bound ? "bound" : "unbound");
    VURov::EditingButton* b = MakeButton({true, true, true, true}, 4, bound);
    RecordingConnection* c = connection;
    b->Window()->Close();
    EXPECT_EQ(c->calls, bound ? QStringList{QStringLiteral("Close")} : QStringList());
  }
}

// Without a connection, every press of the four segments still raises Pressed and calls nothing on
// the connection.
TEST_F(EditingButtonTest, AnUnboundButtonOnlyRaisesPressed) {
  VURov::EditingButton* b = MakeButton({true, true, true, true}, 4, false);
  for (int segment = 0; segment < 4; ++segment) b->PressSegment(segment);
  EXPECT_EQ(pressed, 4);
  EXPECT_TRUE(connection->calls.isEmpty());
  EXPECT_TRUE(services->Messages().isEmpty());
}

// The caption goes only to the segment that belongs to Edit. When Edit is hidden, segment 3
// belongs to no action and keeps "S3".
TEST_F(EditingButtonTest, TheEditCaptionChangesOnlyTheShownEditSegment) {
  for (bool editShown : {true, false}) {
    SCOPED_TRACE(editShown ? "Edit shown" : "Edit not shown");
    VURov::EditingButton* b = MakeButton({true, true, true, editShown}, 4, false);
    b->SetEditButtonCaption(QStringLiteral("Done"));
    QStringList captions;
    for (int i = 0; i < b->SegmentCount(); ++i) captions << b->SegmentAt(i)->Caption();
    EXPECT_EQ(captions, editShown ? QStringList({"S0", "S1", "S2", "Done"}) : QStringList({"S0", "S1", "S2", "S3"}));
  }
}

}  // namespace
}  // namespace editingtest
