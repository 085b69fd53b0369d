// The toolbar: its own buttons on the next event-loop turn, late buttons registered with the
// connection, presses (New starts a row, Delete closes the window after a confirmed delete, Back
// closes it), failures shown with the pressed button's text, and closing through the connection.
#include "bound_controls/Toolbar.h"
#include "bound_controls/ToolbarButtons.h"
#include "tests/kit/editing_support.h"

namespace {

using editingtest::Form;
using fw::DialogButton;

// A connection whose actions fail as a lost server would, and which counts its closes.
class FailingConnection : public VURov::TableConnection {
 public:
  int closes = 0;
  bool failClose = false;
  void UndoRowChanges() override { throw fw::DatabaseException(QStringLiteral("server gone")); }
  void EditRow() override { throw fw::DatabaseException(QStringLiteral("server gone")); }
  void Close() override {
    ++closes;
    if (failClose) throw fw::DatabaseException(QStringLiteral("server gone"));
  }
};

class ToolbarTest : public editingtest::EditingTest {
 protected:
  static VURov::Toolbar* AddToolbar(fw::DesktopWindow& w, bool all = true) {
    auto* toolbar = w.AddControl<VURov::Toolbar>(QStringLiteral("tbRows"));
    toolbar->Table = QStringLiteral("Tracking");
    toolbar->DeleteButton = toolbar->NewButton = toolbar->UndoButton = toolbar->EditButton = all;
    return toolbar;
  }
  static int IndexOf(VURov::Toolbar& toolbar, const QString& caption) {
    for (int i = 0; i < toolbar.Count(); ++i)
      if (toolbar.ButtonAt(i)->Caption() == caption) return i;
    return -1;
  }
  // The form with a toolbar, in the program's order: the window's opening binds, the toolbar makes its
  // buttons one turn later, and the connection's opening pass comes after both.
  Form& OpenWithToolbar(VURov::Toolbar*& toolbar) {
    UseTheRealOpeningDelay();
    Form& f = OpenForm([&toolbar](Form& form) { toolbar = AddToolbar(*form.search->Window()); });
    QTest::qWait(1);
    return f;
  }
};

TEST_F(ToolbarTest, ItsOwnButtonsComeOneTurnLaterInOrderAndLocalized) {
  VURov::Toolbar* none = nullptr;
  VURov::Toolbar* some = nullptr;
  BuildWindow([&](kittest::TestWindow& w) {
    none = AddToolbar(w, false);
    some = w.AddControl<VURov::Toolbar>(QStringLiteral("tbSome"));
    some->EditButton = some->NewButton = true;
    some->Localize = [](fw::DesktopToolbarButton* button) {
      if (dynamic_cast<VURov::NewToolbarButton*>(button)) button->SetCaption(QStringLiteral("Neu"));
    };
  });
  EXPECT_EQ(some->Count(), 0);
  QTest::qWait(1);
  EXPECT_EQ(none->Count(), 0);
  ASSERT_EQ(some->Count(), 2);
  EXPECT_NE(dynamic_cast<VURov::NewToolbarButton*>(some->ButtonAt(0)), nullptr);
  EXPECT_EQ(some->ButtonAt(0)->Caption(), QStringLiteral("Neu"));
  EXPECT_FALSE(some->ButtonAt(0)->Enabled());
  EXPECT_NE(dynamic_cast<VURov::EditToolbarButton*>(some->ButtonAt(1)), nullptr);
  EXPECT_TRUE(some->ButtonAt(1)->Enabled());
}

TEST_F(ToolbarTest, ButtonsAddedAfterBindingAreRegisteredAndFollowTheRowState) {
  AddEntry(QStringLiteral("2025-01-01 08:00:00"), QStringLiteral("10"));
  VURov::Toolbar* toolbar = nullptr;
  // The window's opening binds before the toolbar has made its buttons.
  Form& f = OpenWithToolbar(toolbar);
  auto* edit = toolbar->ButtonAt(IndexOf(*toolbar, QStringLiteral("Edit")));
  auto* undo = toolbar->ButtonAt(IndexOf(*toolbar, QStringLiteral("Undo")));
  auto* add = toolbar->ButtonAt(IndexOf(*toolbar, QStringLiteral("New")));
  EXPECT_EQ(f.Inspect().EditButton().Object(), edit);
  EXPECT_EQ(f.Inspect().UndoButton().Object(), undo);
  EXPECT_TRUE(edit->Enabled());  // a row is shown
  EXPECT_TRUE(add->Enabled());
  EXPECT_FALSE(undo->Enabled());

  toolbar->PressButton(IndexOf(*toolbar, QStringLiteral("Edit")));
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(edit->Caption(), QStringLiteral("Done"));
  f.amount->SetText(QStringLiteral("12"));
  EXPECT_TRUE(undo->Enabled());
  toolbar->PressButton(IndexOf(*toolbar, QStringLiteral("Undo")));
  EXPECT_EQ(f.amount->Text(), QStringLiteral("10"));
  EXPECT_EQ(Count(QStringLiteral("WHERE Amount = 10")), 1);
}

TEST_F(ToolbarTest, NewStartsARowAndAConfirmedDeleteClosesTheWindow) {
  AddEntry(QStringLiteral("2025-01-01 08:00:00"), QStringLiteral("10"));
  AddEntry(QStringLiteral("2025-01-02 08:00:00"), QStringLiteral("20"));
  VURov::Toolbar* toolbar = nullptr;
  Form& f = OpenWithToolbar(toolbar);
  QList<QString> pressed;
  toolbar->Pressed = [&pressed](fw::DesktopToolbarItem* item) { pressed << item->Caption(); };

  toolbar->PressButton(IndexOf(*toolbar, QStringLiteral("New")));
  EXPECT_NE(f.Inspect().NewRow(), nullptr);
  EXPECT_FALSE(toolbar->ButtonAt(IndexOf(*toolbar, QStringLiteral("New")))->Enabled());
  f.connection->UndoRowChanges();
  f.Select(0);

  services->QueueMessageDialogAnswer(DialogButton::Cancel);
  toolbar->PressButton(IndexOf(*toolbar, QStringLiteral("Delete")));
  EXPECT_FALSE(f.window->IsClosed());
  EXPECT_EQ(Count(), 2);
  services->QueueMessageDialogAnswer(DialogButton::Action);
  toolbar->PressButton(IndexOf(*toolbar, QStringLiteral("Delete")));
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(f.window->IsClosed());
  EXPECT_EQ(pressed, (QList<QString>{QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Delete")}));
}

TEST_F(ToolbarTest, FailuresShowTheButtonsTextOnceWithoutABeepAndBackClosesTheWindow) {
  FailingConnection* connection = nullptr;
  VURov::Toolbar* toolbar = nullptr;
  auto* w = BuildWindow([&](kittest::TestWindow& window) {
    toolbar = AddToolbar(window);
    toolbar->AddButton(new VURov::BackToolbarButton());
    connection = new FailingConnection();
    connection->Table = QStringLiteral("Tracking");
    window.AddObject(connection, QStringLiteral("TrackingConnection"));
  });
  connection->Connection = OpenDatabase();
  connection->BindAllControls(w);
  QTest::qWait(1);
  int pressed = 0;
  toolbar->Pressed = [&pressed](fw::DesktopToolbarItem*) { ++pressed; };
  auto* undo = toolbar->ButtonAt(IndexOf(*toolbar, QStringLiteral("Undo")));
  undo->SetEnabled(true);
  toolbar->PressButton(IndexOf(*toolbar, QStringLiteral("Undo")));
  toolbar->ButtonAt(IndexOf(*toolbar, QStringLiteral("Edit")))->SetEnabled(true);
  toolbar->PressButton(IndexOf(*toolbar, QStringLiteral("Edit")));
  EXPECT_EQ(services->Messages(),
            (QStringList{QStringLiteral("An error occurred while attempting undo the changes you made."),
                         QStringLiteral("An error occurred while attempting to edit or save.")}));
  EXPECT_EQ(services->BeepCount(), 0);
  EXPECT_EQ(pressed, 0);

  // Back closes the window; the toolbar's closing ends the work through the connection. Its failure
  // shows no empty box.
  connection->failClose = true;
  toolbar->PressButton(IndexOf(*toolbar, QStringLiteral("Back")));
  EXPECT_TRUE(w->IsClosed());
  EXPECT_EQ(connection->closes, 1);
  EXPECT_EQ(services->Messages().size(), 2);
  EXPECT_EQ(pressed, 0);
}

}  // namespace
