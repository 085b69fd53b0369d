// The entry form over a PostgreSQL money column under the session's lc_monetary, as a server made
// under that locale has it: the amount field, the list and the search give the stored amount, and
// what is typed (Edit, Done, Undo, New) is stored as that amount, read back by another session under
// the same locale. The amount's scale is money's, which follows the locale (ja_JP's yen has none:
// the server rounds what it stores).
#include <QLineEdit>
#include <algorithm>

#include "tests/kit/editing_support.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;

QString Joined(const QStringList& messages) { return messages.join(QStringLiteral("\n")); }

struct MoneyCase {
  const char* locale;
  const char* shown;     // the stored 1234.56 in the field and the list
  const char* typed;     // 99.5 typed, as another session's numeric text reads it
  const char* listed;    // 99.5 typed, in the list after Done
  const char* newEntry;  // 12.3 typed into a new entry, as another session reads it
};

const MoneyCase kMoneyCases[] = {
    {"C", "1234.56", "99.50", "99.5", "12.30"},           {"en_US.UTF-8", "1234.56", "99.50", "99.5", "12.30"},
    {"de_DE.UTF-8", "1234.56", "99.50", "99.5", "12.30"}, {"fr_FR.UTF-8", "1234.56", "99.50", "99.5", "12.30"},
    {"ja_JP.UTF-8", "1235", "100", "100", "12"},
};

void PrintTo(const MoneyCase& c, std::ostream* out) { *out << c.locale; }

class MoneyLocaleTest : public editingtest::EditingTest, public ::testing::WithParamInterface<MoneyCase> {
 protected:
  QString Locale() const { return QString::fromUtf8(GetParam().locale); }

  // The amount of the entry as another session under the same locale reads it: money's numeric text.
  QString Stored(const ScratchDatabase& scratch, qint64 key) const {
    fw::DatabasePtr other = scratch.OtherSession();
    EXPECT_EQ(SetMonetaryLocale(*other, Locale()), QString());
    return other->SelectSQL(QStringLiteral("SELECT Amount::numeric::text FROM Tracking WHERE ID = $1"), key)
        ->ColumnAt(0)
        .StringValue();
  }

  // The keys of the entries the search field lists for the text, in order.
  static QList<qint64> Found(Form& f, const QString& text) {
    f.search->SetText(QString());  // the same text again is searched again
    f.search->SetText(text);
    QList<qint64> found;
    for (int r = 0; r < f.list->RowCount(); ++r) found << f.list->RowTagAt(r).Int64Value();
    std::sort(found.begin(), found.end());
    return found;
  }

  static void TypeAmount(Form& f, const QString& keys) {
    f.amount->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.amount->HasFocus(); }));
    f.amount->QtLineEdit()->selectAll();
    QTest::keyClicks(f.amount->QtLineEdit(), keys);
    ASSERT_EQ(f.amount->Text(), keys);
  }
};

INSTANTIATE_TEST_SUITE_P(Locales, MoneyLocaleTest, ::testing::ValuesIn(kMoneyCases),
                         [](const ::testing::TestParamInfo<MoneyCase>& info) {
                           return CaseName(info.index, info.param.locale);
                         });

TEST_P(MoneyLocaleTest, TheFormTheListAndTheSearchGiveTheStoredAmount) {
  ScratchDatabase scratch(DbKind::PostgreSQL);
  SKIP_UNLESS_AVAILABLE(scratch);
  const QString why = SetMonetaryLocale(*scratch.db, Locale());
  if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const MoneyCase& c = GetParam();
  scratch.db->ExecuteSQL(
      QStringLiteral("CREATE TABLE Tracking (ID SERIAL PRIMARY KEY, DateTime VARCHAR(40), Amount "
                     "money, MeasureType TEXT, Activity TEXT, Intensity TEXT, Comment TEXT)"));
  scratch.db->ExecuteSQL(
      QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity) VALUES ('2025-01-02 03:04:05', "
                     "1234.56, 'Laps', 'Swimming'), ('2025-01-03 03:04:05', 5, 'Steps', 'Walking')"));
  Form& f = OpenForm(
      [](Form& form) {
        form.amount->DecimalPlaces = 2;
        form.search->Columns = QStringLiteral("Amount");
      },
      scratch.db);
  ASSERT_EQ(f.list->RowCount(), 2);
  f.window->Show();
  f.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window));

  // Shown: the field and the list give the amount; the search finds it.
  f.Select(f.ListRowOf(1));
  EXPECT_EQ(f.amount->Text(), QString::fromUtf8(c.shown));
  EXPECT_EQ(f.list->CellTextAt(f.ListRowOf(1), 1), QString::fromUtf8(c.shown));
  EXPECT_EQ(Found(f, QString::fromUtf8(c.shown)), QList<qint64>{1});

  // Edited: what is typed is stored, listed and found.
  f.Click(QStringLiteral("Edit"));
  ASSERT_TRUE(f.Inspect().EditingRow());
  TypeAmount(f, QStringLiteral("99.5"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_EQ(Stored(scratch, 1), QString::fromUtf8(c.typed));
  EXPECT_EQ(f.list->CellTextAt(f.ListRowOf(1), 1), QString::fromUtf8(c.listed));
  EXPECT_EQ(Found(f, QStringLiteral("99.5")), QList<qint64>{1});
  EXPECT_EQ(f.amount->Text(), QString::fromUtf8(c.listed));

  // Undone: the field shows the stored amount again, and nothing is written.
  f.Click(QStringLiteral("Edit"));
  TypeAmount(f, QStringLiteral("7"));
  f.Click(QStringLiteral("Undo"));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_EQ(f.amount->Text(), QString::fromUtf8(c.listed));
  EXPECT_EQ(Stored(scratch, 1), QString::fromUtf8(c.typed));

  // A new entry.
  f.Click(QStringLiteral("New"));
  f.measure->SetText(QStringLiteral("Laps"));
  f.activity->SetText(QStringLiteral("Yoga"));
  TypeAmount(f, QStringLiteral("12.3"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
  EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(3));
  EXPECT_EQ(Stored(scratch, 3), QString::fromUtf8(c.newEntry));

  // The session's setting is the one it had.
  EXPECT_EQ(scratch.db->SelectSQL(QStringLiteral("SHOW lc_monetary"))->ColumnAt(0).StringValue(), Locale());
}

}  // namespace
