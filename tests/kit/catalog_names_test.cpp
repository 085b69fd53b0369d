// Table, column and schema names as the database holds them: a table made with capitals in quotes on
// PostgreSQL is read, searched, edited and deleted from, and fills a choice list, beside a table of
// the same name in lower case; a table made without quotes is still found by its designed name; the
// schema of a "schema.table" name is one quoted name in the search path. SQLite and MariaDB keep
// finding the same table.
#include <QUuid>

#include "bound_controls/ComboBox.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextField.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/ScratchDatabase.h"

namespace {

struct NameCase {
  const char* name;
  DbKind kind;
  // The tables made before the window opens; %1 is the table's key definition.
  QStringList setUp;
  // The names the window is designed with.
  QString table;
  QString nameColumn;
  QString kindColumn;
  // The table and its name column written for the database, for filling and checking it.
  QString storedTable;
  QString storedName;
  QString storedKind;
};

std::string CaseName(const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; }
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

// A window with a connection on the designed table, its search field and result list, a text field
// for the name and a choice list filled from the kind column.
class CatalogNamesTest : public kittest::KitTest, public ::testing::WithParamInterface<NameCase> {
 protected:
  void Open(const fw::DatabasePtr& database, const NameCase& c) {
    BuildWindow(
        [&](kittest::TestWindow& w) {
          search_ = w.AddControl<VURov::SearchField>(QStringLiteral("SearchNames"));
          search_->Table = c.table;
          search_->Columns = c.nameColumn;
          search_->ShowAllRowsByDefault = true;
          list_ = w.AddControl<VURov::QueryRowsListBox>(QStringLiteral("Results"));
          list_->SetColumnCount(1);
          list_->Table = c.table;
          list_->Columns = c.nameColumn;
          name_ = AddDataControl<VURov::TextField>(w, QStringLiteral("txtName"), c.table, c.nameColumn, 1);
          kind_ = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbKind"), c.table, c.kindColumn, 2);
          kind_->AutoPopulate = true;
          connection_ = AddConnection(w, QStringLiteral("NamesConnection"), c.table);
        },
        [&](kittest::TestWindow& w) {
          connection_->Connection = database;
          connection_->BindAllControls(&w);
        });
    ASSERT_TRUE(WaitForOpeningPass(*connection_));
  }
  int ListRowOf(qint64 key) const {
    for (int r = 0; r < list_->RowCount(); ++r)
      if (list_->RowTagAt(r) == fw::Variant(key)) return r;
    return -1;
  }
  QStringList Listed() const {
    QStringList out;
    for (int r = 0; r < list_->RowCount(); ++r) out << list_->CellTextAt(r, 0);
    return out;
  }

  VURov::TableConnection* connection_ = nullptr;
  VURov::SearchField* search_ = nullptr;
  VURov::QueryRowsListBox* list_ = nullptr;
  VURov::TextField* name_ = nullptr;
  VURov::ComboBox* kind_ = nullptr;
};

const QString kPlainTable = QStringLiteral("CREATE TABLE Mixed (ID %1, Name TEXT, Kind TEXT)");

INSTANTIATE_TEST_SUITE_P(Databases, CatalogNamesTest,
                         ::testing::Values(
                             // A table of the same name in lower case stands beside it: only the exact name is meant.
                             NameCase{"PostgreSQLNamesMadeWithCapitals",
                                      DbKind::PostgreSQL,
                                      {QStringLiteral(R"(CREATE TABLE "Mixed" ("ID" %1, "Name" TEXT, "Kind" TEXT))"),
                                       QStringLiteral("CREATE TABLE mixed (id %1, name TEXT, kind TEXT)"),
                                       QStringLiteral("INSERT INTO mixed (name, kind) VALUES ('decoy', 'Decoy')")},
                                      QStringLiteral("Mixed"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Kind"),
                                      QStringLiteral(R"("Mixed")"),
                                      QStringLiteral(R"("Name")"),
                                      QStringLiteral(R"("Kind")")},
                             // Made without quotes: stored as tracking, name and kind, found by the designed capitals.
                             NameCase{"PostgreSQLNamesMadeWithoutQuotes",
                                      DbKind::PostgreSQL,
                                      {QStringLiteral("CREATE TABLE Tracking (ID %1, Name TEXT, Kind TEXT)")},
                                      QStringLiteral("Tracking"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Kind"),
                                      QStringLiteral("Tracking"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Kind")},
                             NameCase{"PostgreSQLDesignedInOtherCapitals",
                                      DbKind::PostgreSQL,
                                      {QStringLiteral("CREATE TABLE Tracking (ID %1, Name TEXT, Kind TEXT)")},
                                      QStringLiteral("TRACKING"),
                                      QStringLiteral("NAME"),
                                      QStringLiteral("kind"),
                                      QStringLiteral("Tracking"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Kind")},
                             NameCase{"SQLite",
                                      DbKind::SQLite,
                                      {kPlainTable},
                                      QStringLiteral("Mixed"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Kind"),
                                      QStringLiteral("Mixed"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Kind")},
                             NameCase{"MySQL",
                                      DbKind::MySQL,
                                      {kPlainTable},
                                      QStringLiteral("Mixed"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Kind"),
                                      QStringLiteral("Mixed"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Kind")}),
                         CaseName);

TEST_P(CatalogNamesTest, TheTableIsReadSearchedEditedAndDeletedFrom) {
  const NameCase& c = GetParam();
  ScratchDatabase scratch(c.kind);
  SKIP_UNLESS_AVAILABLE(scratch);
  for (const QString& sql : c.setUp) scratch.db->ExecuteSQL(sql.arg(scratch.AutoKey()));
  scratch.db->ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('alpha', 'Low'), ('beta', 'High')")
                             .arg(c.storedTable, c.storedName, c.storedKind));
  fw::DatabasePtr observer = scratch.OtherSession();
  auto stored = [&](const QString& what, const QString& where = QString()) {
    return observer->SelectSQL(QStringLiteral("SELECT %1 FROM %2 %3").arg(what, c.storedTable, where))
        ->ColumnAt(0)
        .StringValue();
  };

  Open(scratch.db, c);
  // Read: every row listed, the choices filled from the table, the first row shown.
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
  QStringList choices;
  for (int i = 0; i < kind_->RowCount(); ++i) choices << kind_->RowTextAt(i);
  EXPECT_EQ(choices, (QStringList{QStringLiteral("High"), QStringLiteral("Low")}));
  list_->SetSelectedRowIndex(ListRowOf(1));
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));

  // Searched.
  search_->SetText(QStringLiteral("BE"));
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("beta")});
  search_->SetText(QString());
  ASSERT_EQ(list_->RowCount(), 2);

  // Edited: the change is stored in this table.
  list_->SetSelectedRowIndex(ListRowOf(1));
  connection_->EditRow();
  name_->SetText(QStringLiteral("gamma"));
  connection_->EditRow();
  EXPECT_EQ(stored(c.storedName, QStringLiteral("WHERE %1 = 'Low'").arg(c.storedKind)), QStringLiteral("gamma"));

  // Deleted from by its key.
  list_->SetSelectedRowIndex(ListRowOf(2));
  EXPECT_EQ(name_->Text(), QStringLiteral("beta"));
  connection_->RemoveSelectedRow();
  EXPECT_EQ(stored(QStringLiteral("count(*)")), QStringLiteral("1"));
  EXPECT_EQ(ListRowOf(2), -1);
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

// --- the schema of a "schema.table" name on PostgreSQL ---

struct SchemaCase {
  const char* name;
  // Run before the window opens, %1 the test's own suffix; what they make is dropped afterwards.
  QStringList setUp;
  QStringList cleanUp;
  // The designed table and the search path it must give.
  QString table;
  QString searchPath;
  // The rows the window lists.
  QStringList listed;
  // A table whose rows must stay as they are, and their count.
  QString untouched;
  int untouchedRows;
};

std::string SchemaCaseName(const ::testing::TestParamInfo<SchemaCase>& info) { return info.param.name; }
void PrintTo(const SchemaCase& c, std::ostream* out) { *out << c.name; }

class SchemaNamesTest : public kittest::KitTest, public ::testing::WithParamInterface<SchemaCase> {};

const QString kNamesTable = QStringLiteral("(ID SERIAL PRIMARY KEY, Name TEXT, Kind TEXT)");

INSTANTIATE_TEST_SUITE_P(
    PostgreSQL, SchemaNamesTest,
    ::testing::Values(SchemaCase{"ASchemaMadeWithCapitals",
                                 {QStringLiteral(R"(CREATE SCHEMA "MySchema%1")"),
                                  QStringLiteral(R"(CREATE TABLE "MySchema%1".Tracking )") + kNamesTable,
                                  QStringLiteral(R"(INSERT INTO "MySchema%1".Tracking (Name) VALUES ('mine'))")},
                                 {QStringLiteral(R"(DROP SCHEMA "MySchema%1" CASCADE)")},
                                 QStringLiteral("MySchema%1.Tracking"),
                                 QStringLiteral(R"("MySchema%1")"),
                                 {QStringLiteral("mine")},
                                 QString(),
                                 0},
                      // The comma is part of the one schema's name: the schema "other" is never searched.
                      SchemaCase{"ACommaStaysInTheName",
                                 {QStringLiteral("CREATE SCHEMA other%1"),
                                  QStringLiteral("CREATE TABLE other%1.Tracking ") + kNamesTable,
                                  QStringLiteral("INSERT INTO other%1.Tracking (Name) VALUES ('theirs')")},
                                 {QStringLiteral("DROP SCHEMA other%1 CASCADE")},
                                 QStringLiteral("other%1,meant.Tracking"),
                                 QStringLiteral(R"("other%1,meant")"),
                                 {},
                                 QStringLiteral("other%1.Tracking"),
                                 1},
                      SchemaCase{"PublicInCapitals",
                                 {QStringLiteral("CREATE TABLE public.Tracking%1 ") + kNamesTable,
                                  QStringLiteral("INSERT INTO public.Tracking%1 (Name) VALUES ('shared')")},
                                 {QStringLiteral("DROP TABLE public.Tracking%1")},
                                 QStringLiteral("Public.Tracking%1"),
                                 QStringLiteral("public"),
                                 {QStringLiteral("shared")},
                                 QString(),
                                 0},
                      SchemaCase{"PublicAsTheCatalogHoldsIt",
                                 {QStringLiteral("CREATE TABLE public.Tracking%1 ") + kNamesTable,
                                  QStringLiteral("INSERT INTO public.Tracking%1 (Name) VALUES ('shared')")},
                                 {QStringLiteral("DROP TABLE public.Tracking%1")},
                                 QStringLiteral("public.Tracking%1"),
                                 QStringLiteral("public"),
                                 {QStringLiteral("shared")},
                                 QString(),
                                 0}),
    SchemaCaseName);

TEST_P(SchemaNamesTest, TheSearchPathIsExactlyTheOneSchemaNamed) {
  const SchemaCase& c = GetParam();
  ScratchDatabase scratch(DbKind::PostgreSQL);
  SKIP_UNLESS_AVAILABLE(scratch);
  const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(10);
  fw::DatabasePtr admin = scratch.OtherSession();
  struct CleanUp {
    fw::DatabasePtr db;
    QStringList statements;
    ~CleanUp() {
      for (const QString& sql : statements) {
        try {
          db->ExecuteSQL(sql);
        } catch (const std::exception&) {
        }
      }
    }
  } cleanUp{admin, {}};
  for (const QString& sql : c.cleanUp) cleanUp.statements << sql.arg(suffix);
  for (const QString& sql : c.setUp) admin->ExecuteSQL(sql.arg(suffix));

  VURov::TableConnection* connection = nullptr;
  VURov::QueryRowsListBox* list = nullptr;
  VURov::TextField* name = nullptr;
  BuildWindow(
      [&](kittest::TestWindow& w) {
        auto* search = w.AddControl<VURov::SearchField>(QStringLiteral("SearchNames"));
        search->Columns = QStringLiteral("Name");
        search->ShowAllRowsByDefault = true;
        list = w.AddControl<VURov::QueryRowsListBox>(QStringLiteral("Results"));
        list->SetColumnCount(1);
        list->Columns = QStringLiteral("Name");
        name = AddDataControl<VURov::TextField>(w, QStringLiteral("txtName"), QString(), QStringLiteral("Name"));
        connection = AddConnection(w, QStringLiteral("NamesConnection"), c.table.arg(suffix));
      },
      [&](kittest::TestWindow& w) {
        connection->Connection = scratch.db;
        connection->BindAllControls(&w);
      });
  ASSERT_TRUE(WaitForOpeningPass(*connection));

  EXPECT_EQ(scratch.db->SelectSQL(QStringLiteral("SELECT current_setting('search_path')"))->ColumnAt(0).StringValue(),
            c.searchPath.arg(suffix));
  QStringList listed;
  for (int r = 0; r < list->RowCount(); ++r) listed << list->CellTextAt(r, 0);
  EXPECT_EQ(listed, c.listed);

  // A new row goes to the table meant, or nowhere.
  connection->NewRow();
  name->SetText(QStringLiteral("new"));
  connection->EditRow();
  if (!c.untouched.isEmpty()) {
    EXPECT_EQ(admin->SelectSQL(QStringLiteral("SELECT count(*) FROM %1").arg(c.untouched.arg(suffix)))
                  ->ColumnAt(0)
                  .IntegerValue(),
              c.untouchedRows);
    EXPECT_FALSE(services->Messages().isEmpty());  // the table was not found, and the user was told
  } else {
    EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
    const QString table = c.table.arg(suffix);
    const QString schema = c.searchPath.arg(suffix);
    EXPECT_EQ(admin
                  ->SelectSQL(QStringLiteral("SELECT count(*) FROM %1.%2 WHERE Name = 'new'")
                                  .arg(schema, table.mid(table.indexOf(QLatin1Char('.')) + 1)))
                  ->ColumnAt(0)
                  .IntegerValue(),
              1);
  }
}

}  // namespace
