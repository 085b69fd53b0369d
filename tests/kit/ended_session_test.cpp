// After the server ended the form's session: one keystroke whose search fails shows one message and
// leaves the list and the form as they were; Edit tells the connection's error as Delete and Undo do.
#include <QLineEdit>
#include <QTest>

#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;

class EndedSessionTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {
 protected:
  bool Pg() const { return GetParam() == DbKind::PostgreSQL; }

  // Ends the session of `db` from a second one, as an administrator would, and waits until it is gone.
  void EndSession(fw::Database& db, const ScratchDatabase& scratch) const {
    const qint64 session =
        db.SelectSQL(Pg() ? QStringLiteral("SELECT pg_backend_pid()") : QStringLiteral("SELECT CONNECTION_ID()"))
            ->ColumnAt(0)
            .Int64Value();
    fw::DatabasePtr killer = scratch.OtherSession();
    if (Pg()) {
      ASSERT_TRUE(killer->SelectSQL(QStringLiteral("SELECT pg_terminate_backend($1, 5000)"), session)
                      ->ColumnAt(0)
                      .BooleanValue());
      return;
    }
    killer->ExecuteSQL(QStringLiteral("KILL %1").arg(session));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return killer
                     ->SelectSQL(QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE ID = ?"),
                                 session)
                     ->ColumnAt(0)
                     .IntegerValue() == 0;
        },
        5000));
  }
};

INSTANTIATE_TEST_SUITE_P(Servers, EndedSessionTest, ::testing::Values(DbKind::PostgreSQL, DbKind::MySQL),
                         DbKindPrinter());

TEST_P(EndedSessionTest, AKeystrokeTellsItOnceAndEditTellsTheConnectionsError) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  scratch.db->ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime TEXT, Amount INTEGER, MeasureType TEXT,"
                                        " Activity TEXT, Intensity TEXT, Comment TEXT)")
                             .arg(scratch.AutoKey()));
  scratch.db->ExecuteSQL(
      QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment)"
                     " VALUES ('2025-01-01 08:00:00', 10, 'Laps', 'Swimming', 'Low', 'first'),"
                     " ('2025-01-02 08:00:00', 20, 'Steps', 'Walking', 'High', 'second')"));
  Form& f = OpenForm({}, scratch.db);
  ASSERT_EQ(f.list->RowCount(), 2);
  f.Select(1);
  ASSERT_EQ(f.comment->Text(), QStringLiteral("second"));
  EndSession(*scratch.db, scratch);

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
