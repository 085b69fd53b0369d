// After the server ended the form's session: one keystroke whose search fails shows one message and
// leaves the list and the form as they were; Edit tells the connection's error as Delete and Undo do.
#include <QLineEdit>
#include <QTest>

#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;

class EndedSessionTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Servers, EndedSessionTest, ::testing::Values(DbKind::PostgreSQL, DbKind::MySQL),
                         DbKindPrinter());

TEST_P(EndedSessionTest, AKeystrokeTellsItOnceAndEditTellsTheConnectionsError) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  scratch.CreateTwoEntryTracking();
  Form& f = OpenForm({}, scratch.db);
  ASSERT_EQ(f.list->RowCount(), 2);
  f.Select(1);
  ASSERT_EQ(f.comment->Text(), QStringLiteral("second"));
  ASSERT_TRUE(scratch.EndSession(*scratch.db));

  // The first search with text after the end: one message, and the list and the form stay.
  QTest::keyClick(f.search->QtLineEdit(), Qt::Key_2);
  ASSERT_EQ(services->Messages().size(), 1) << services->Messages().join(u'\n').toStdString();
  EXPECT_TRUE(services->Messages().first().startsWith(QStringLiteral("Error getting table columns. ")))
      << services->Messages().first().toStdString();
  EXPECT_EQ(f.list->RowCount(), 2);
  EXPECT_EQ(f.comment->Text(), QStringLiteral("second"));
  EXPECT_EQ(f.search->Text(), QStringLiteral("2"));

  // Edit tells what the connection says.
  services->Clear();
  f.Click(QStringLiteral("Edit"));
  ASSERT_EQ(services->Messages().size(), 1) << services->Messages().join(u'\n').toStdString();
  EXPECT_TRUE(
      services->Messages().first().startsWith(QStringLiteral("The row cannot be edited due to an error. Message: ")))
      << services->Messages().first().toStdString();
  EXPECT_FALSE(f.Inspect().EditingRow());
}

}  // namespace
