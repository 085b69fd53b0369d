// Row navigation: a row set handed to the connection, stepped through with first, previous, next
// and last moves; the move buttons' and the navigation button's states; moves during an edit; a row
// that vanished; the navigation button's segments.
#include "bound_controls/NavigationButton.h"
#include "framework/desktop/DesktopButton.h"
#include "tests/kit/editing_support.h"

namespace {

using editingtest::Form;
using fw::DialogButton;

class NavigationTest : public editingtest::EditingTest {
 protected:
  // The form with four single move buttons and a navigation button of four segments, bound to it.
  Form& OpenNavigableForm() {
    Form& f = OpenForm();
    for (const char* name : {"btnFirst", "btnPrevious", "btnNext", "btnLast"})
      moves_.push_back(f.window->AddControl<fw::DesktopButton>(QString::fromLatin1(name)));
    f.connection->BindMoveToFirstRowButton(moves_[0]);
    f.connection->BindMoveToPreviousRowButton(moves_[1]);
    f.connection->BindMoveToNextRowButton(moves_[2]);
    f.connection->BindMoveToLastRowButton(moves_[3]);
    nav_ = f.window->AddControl<VURov::NavigationButton>(QStringLiteral("navRows"));
    nav_->FirstRow = nav_->PreviousRow = nav_->NextRow = nav_->LastRow = true;
    for (const char* caption : {"|<", "<", ">", ">|"}) nav_->AddSegment(new fw::Segment(QString::fromLatin1(caption)));
    f.connection->BindAllControls(f.window);
    return f;
  }
  void HandRows(Form& f) {
    f.connection->SetQueryRows(f.database->SelectSQL(QStringLiteral("SELECT * FROM Tracking ORDER BY ID")));
  }
  // Enabled states of First, Previous, Next, Last as "1010": the single buttons and the segments agree.
  QString States() const {
    QString buttons, segments;
    for (fw::DesktopButton* b : moves_) buttons += b->Enabled() ? QLatin1Char('1') : QLatin1Char('0');
    for (int i = 0; i < 4; ++i) segments += nav_->SegmentAt(i)->Enabled() ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(buttons, segments);
    return buttons;
  }

  std::vector<fw::DesktopButton*> moves_;
  VURov::NavigationButton* nav_ = nullptr;
};

TEST_F(NavigationTest, FiveRowsAreWalkedWithTheMoveStatesAndEachRowIsReadAgain) {
  for (int amount : {10, 20, 30, 40, 50}) AddEntry(QStringLiteral("2025-01-01 08:00:00"), QString::number(amount));
  Form& f = OpenNavigableForm();
  HandRows(f);
  EXPECT_EQ(f.amount->Text(), QStringLiteral("10"));
  EXPECT_EQ(States(), QStringLiteral("0011"));

  // A row changed in the table after the row set was read shows its stored values.
  Exec(QStringLiteral("UPDATE Tracking SET Amount = 41 WHERE ID = 4"));
  const struct {
    void (VURov::TableConnection::*move)();
    const char* amount;
    int index;
    const char* states;
  } steps[] = {{&VURov::TableConnection::MoveToNextRow, "20", 1, "1111"},
               {&VURov::TableConnection::MoveToLastRow, "50", 4, "1100"},
               {&VURov::TableConnection::MoveToNextRow, "50", 4, "1100"},  // at the end: nothing moves
               {&VURov::TableConnection::MoveToPreviousRow, "41", 3, "1111"},
               {&VURov::TableConnection::MoveToFirstRow, "10", 0, "0011"},
               {&VURov::TableConnection::MoveToPreviousRow, "10", 0, "0011"}};
  for (const auto& step : steps) {
    (f.connection->*step.move)();
    SCOPED_TRACE(step.amount);
    EXPECT_EQ(f.amount->Text(), QLatin1String(step.amount));
    EXPECT_EQ(f.Inspect().CurrentRowIndex(), step.index);
    EXPECT_EQ(States(), QLatin1String(step.states));
  }
  EXPECT_TRUE(f.Enabled(QStringLiteral("Edit")));
  EXPECT_TRUE(f.Enabled(QStringLiteral("Delete")));
}

TEST_F(NavigationTest, OneRowDisablesEveryMoveAndNoRowsClearTheForm) {
  AddEntry(QStringLiteral("2025-01-01 08:00:00"), QStringLiteral("10"));
  AddEntry(QStringLiteral("2025-01-02 08:00:00"), QStringLiteral("20"));
  Form& f = OpenNavigableForm();
  HandRows(f);
  f.connection->MoveToNextRow();
  // A second row set starts again at its first row.
  f.connection->SetQueryRows(f.database->SelectSQL(QStringLiteral("SELECT * FROM Tracking WHERE Amount = 10")));
  EXPECT_EQ(f.Inspect().CurrentRowIndex(), 0);
  EXPECT_EQ(f.amount->Text(), QStringLiteral("10"));
  EXPECT_EQ(States(), QStringLiteral("0000"));

  f.connection->SetQueryRows(f.database->SelectSQL(QStringLiteral("SELECT * FROM Tracking WHERE Amount = 99")));
  EXPECT_EQ(States(), QStringLiteral("0000"));
  EXPECT_EQ(f.measure->Text(), QString());  // cleared
  EXPECT_FALSE(f.Enabled(QStringLiteral("Edit")));
  f.connection->SetQueryRows(nullptr);
  f.connection->MoveToNextRow();  // no rows: nothing happens
  EXPECT_EQ(States(), QStringLiteral("0000"));
  EXPECT_TRUE(services->Messages().isEmpty());
}

TEST_F(NavigationTest, MovingDuringAnEditAsksFirstAndLeavesTheDatabaseUnchanged) {
  AddEntry(QStringLiteral("2025-01-01 08:00:00"), QStringLiteral("10"));
  AddEntry(QStringLiteral("2025-01-02 08:00:00"), QStringLiteral("20"));
  Form& f = OpenNavigableForm();
  HandRows(f);
  f.connection->EditRow();
  f.amount->SetText(QStringLiteral("15"));

  services->QueueMessageDialogAnswer(DialogButton::Cancel);
  f.connection->MoveToNextRow();
  EXPECT_EQ(f.amount->Text(), QStringLiteral("15"));  // still the edit, unsaved values in place
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(f.Inspect().CurrentRowIndex(), 0);

  services->QueueMessageDialogAnswer(DialogButton::Action);
  f.connection->MoveToNextRow();
  EXPECT_EQ(f.amount->Text(), QStringLiteral("20"));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(Amount) FROM Tracking")), QStringLiteral("10,20"));

  // An edit without changes ends without asking, rolled back.
  f.connection->EditRow();
  f.connection->MoveToFirstRow();
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_EQ(f.amount->Text(), QStringLiteral("10"));
}

TEST_F(NavigationTest, ARowThatVanishedIsToldAndNothingMoves) {
  AddEntry(QStringLiteral("2025-01-01 08:00:00"), QStringLiteral("10"));
  const qint64 gone = AddEntry(QStringLiteral("2025-01-02 08:00:00"), QStringLiteral("20"));
  Form& f = OpenNavigableForm();
  HandRows(f);
  f.connection->EditRow();
  Exec(QStringLiteral("DELETE FROM Tracking WHERE ID = %1").arg(gone));
  f.connection->MoveToNextRow();
  ASSERT_EQ(services->Messages().size(), 1);
  EXPECT_TRUE(services->Messages().first().contains(QLatin1String("no longer exists")));
  // Still on the first row, its edit still open.
  EXPECT_EQ(f.Inspect().CurrentRowIndex(), 0);
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(f.amount->Text(), QStringLiteral("10"));
  EXPECT_EQ(States(), QStringLiteral("0011"));
  f.connection->UndoRowChanges();
  f.connection->MoveToLastRow();  // the cursor came back to where it was: last is still the vanished row
  EXPECT_EQ(f.Inspect().CurrentRowIndex(), 0);
}

TEST_F(NavigationTest, TheNavigationButtonMovesByItsShownSegments) {
  for (int amount : {10, 20, 30}) AddEntry(QStringLiteral("2025-01-01 08:00:00"), QString::number(amount));
  Form& f = OpenForm([](Form& form) {
    auto* w = static_cast<fw::DesktopWindow*>(form.search->Window());
    auto* nav = w->AddControl<VURov::NavigationButton>(QStringLiteral("navRows"));
    nav->PreviousRow = nav->NextRow = nav->LastRow = true;  // no First
    for (const char* caption : {"<", ">", ">|", "extra"})
      nav->AddSegment(new fw::Segment(QString::fromLatin1(caption)));
  });
  auto* nav = dynamic_cast<VURov::NavigationButton*>(f.window->ControlNamed(QStringLiteral("navRows")));
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->SelectionStyle(), fw::DesktopSegmentedButton::SelectionNone);  // push buttons after opening
  EXPECT_EQ(f.Inspect().NavigationButton().data(), nav);
  int pressed = 0;
  nav->Pressed = [&pressed] { ++pressed; };
  HandRows(f);
  EXPECT_FALSE(nav->SegmentAt(0)->Enabled());  // Previous at the first row
  EXPECT_TRUE(nav->SegmentAt(2)->Enabled());
  nav->PressSegment(2);  // Last
  EXPECT_EQ(f.amount->Text(), QStringLiteral("30"));
  EXPECT_TRUE(nav->SegmentAt(0)->Enabled());
  EXPECT_FALSE(nav->SegmentAt(1)->Enabled());
  EXPECT_TRUE(nav->SegmentAt(3)->Enabled());  // not a shown action: left alone
  nav->PressSegment(0);                       // Previous
  EXPECT_EQ(f.amount->Text(), QStringLiteral("20"));
  nav->PressSegment(3);  // beyond the shown actions: only Pressed
  EXPECT_EQ(f.amount->Text(), QStringLiteral("20"));
  EXPECT_EQ(pressed, 3);
}

}  // namespace
