// The connection's own Connected forms (a file, a server) and the PostgreSQL schema step of binding.
#include <QFile>

#include "framework/core/FolderItem.h"
#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using VURov::TableConnection;

// A PostgreSQL database that is never connected: it keeps every statement run through ExecuteSQL.
class NumberedDatabase : public fw::PostgreSQLDatabase {
 public:
  // Each entry is the SQL text followed by the string form of each bound value, joined with " | ".
  // The schema tests compare against exactly this shape, for example the set_config statement
  // followed by " | a".
  QStringList executed;

 protected:
  // Only records the statement and never executes it, so one ExecuteSQL call adds exactly one
  // entry to executed and nothing can fail on the server side.
  void DoExecuteSQL(const QString& sql, const std::vector<fw::Variant>& values) override {
    QStringList parts{sql};
    for (const fw::Variant& v : values) parts << v.StringValue();
    executed << parts.join(QStringLiteral(" | "));
  }
};

// Every call to Connection builds a fresh window. Tests that need more connections add them to
// that same window_ with AddConnection.
class ConnectionsTest : public kittest::KitTest {
 protected:
  // The builder lambda captures by reference and assigns connection_ while BuildWindow runs, so
  // the returned pointer is the connection named "c" created inside that window.
  TableConnection* Connection(const QString& table = QStringLiteral("Tracking")) {
    window_ = BuildWindow([&](kittest::TestWindow& w) { connection_ = AddConnection(w, QStringLiteral("c"), table); });
    return connection_;
  }
  kittest::TestWindow* window_ = nullptr;
  TableConnection* connection_ = nullptr;
};

// An empty FolderItem fails and leaves Connection null. A real file opens an SQLite database, and
// later calls keep that first database. A database assigned beforehand is kept as it is.
TEST_F(ConnectionsTest, TheFileFormOpensOnceAndKeepsAnAssignedDatabase) {
  TableConnection* c = Connection();
  EXPECT_FALSE(c->Connected(fw::FolderItem()));
  EXPECT_EQ(c->Connection, nullptr);
  ASSERT_TRUE(c->Connected(fw::FolderItem(DatabasePath())));
  // The dynamic_cast confirms that the file form created an SQLite database rather than some other
  // kind.
  auto* opened = dynamic_cast<fw::SQLiteDatabase*>(c->Connection.get());
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->IsConnected());
  // Set once: another file changes nothing.
  EXPECT_TRUE(c->Connected(fw::FolderItem(DatabasePath(QStringLiteral("other.sqlite")))));
  EXPECT_EQ(c->Connection.get(), opened);

  auto assigned = OpenDatabase();
  TableConnection* second = AddConnection(*window_, QStringLiteral("d"), QStringLiteral("Tracking"));
  second->Connection = assigned;
  EXPECT_TRUE(second->Connected(fw::FolderItem(DatabasePath())));
  EXPECT_EQ(second->Connection, assigned);
  // Connected still returned true above, so for an already assigned database success does not
  // depend on the database being connected.
  EXPECT_FALSE(assigned->IsConnected());  // no Connect was called on it
  EXPECT_TRUE(services->Messages().isEmpty());
}

// later.sqlite does not exist at first, so both attempts fail and store nothing. Only after the
// file is created does the third attempt succeed, which shows that no half-made database from a
// failure blocks the retry.
TEST_F(ConnectionsTest, AFailedConnectKeepsNoDatabaseSoARetryReallyConnects) {
  TableConnection* c = Connection();
  const QString later = DatabasePath(QStringLiteral("later.sqlite"));
  EXPECT_FALSE(c->Connected(fw::FolderItem(later)));
  EXPECT_EQ(c->Connection, nullptr);
  EXPECT_FALSE(c->Connected(fw::FolderItem(later)));
  CreateDatabaseFile(testsupport::TrackingSchema(), QStringLiteral("later.sqlite"));
  EXPECT_TRUE(c->Connected(fw::FolderItem(later)));
  ASSERT_NE(c->Connection, nullptr);
  EXPECT_TRUE(c->Connection->IsConnected());

  // A server that does not answer, and a kind of server the kit does not know.
  TableConnection* server = AddConnection(*window_, QStringLiteral("s"), QStringLiteral("Tracking"));
  // Port 1 on the loopback address is expected to refuse the connection, so both server kinds fail
  // and Connection stays null.
  EXPECT_FALSE(server->Connected(TableConnection::DatabaseServer::PostgreSQL, QStringLiteral("127.0.0.1"), 1,
                                 QStringLiteral("x"), QStringLiteral("u"), QStringLiteral("p")));
  EXPECT_EQ(server->Connection, nullptr);
  EXPECT_FALSE(server->Connected(TableConnection::DatabaseServer::MySQL, QStringLiteral("127.0.0.1"), 1,
                                 QStringLiteral("x"), QStringLiteral("u"), QStringLiteral("p")));
  EXPECT_EQ(server->Connection, nullptr);
  // The cast forces an enum value with empty host and credentials and port 0. It must be refused
  // quietly, leaving no database.
  EXPECT_FALSE(server->Connected(static_cast<TableConnection::DatabaseServer>(7), QString(), 0, QString(), QString(),
                                 QString()));
  EXPECT_EQ(server->Connection, nullptr);
  // None of the failures above may report anything to the user, either as a message or as a beep.
  EXPECT_TRUE(services->Messages().isEmpty());
  EXPECT_EQ(services->BeepCount(), 0);
}

// A dotted name splits at its first dot: "a.b.c" sends schema "a" and keeps "b.c" as the table.
// "public.Tracking" then sends "public". A bare name sends nothing, so exactly two statements are
// recorded.
TEST_F(ConnectionsTest, TheSchemaStepSetsTheSearchPathWithABoundValueOnce) {
  TableConnection* c = Connection(QStringLiteral("a.b.c"));
  auto database = std::make_shared<NumberedDatabase>();
  c->Connection = database;
  c->BindAllControls(window_);
  EXPECT_EQ(c->Table, QStringLiteral("b.c"));
  c->Table = QStringLiteral("public.Tracking");
  c->BindAllControls(window_);
  c->BindAllControls(window_);  // the bare name runs nothing
  EXPECT_EQ(c->Table, QStringLiteral("Tracking"));
  // One schema, passed as a value and quoted on the server.
  const QString setPath = QStringLiteral(
      "SELECT set_config('search_path', quote_ident(COALESCE((SELECT nspname::text FROM pg_catalog.pg_namespace"
      " WHERE nspname::text = $1), lower($1))), false)");
  EXPECT_EQ(database->executed, (QStringList{setPath + QStringLiteral(" | a"), setPath + QStringLiteral(" | public")}));

  // SQLite (and any server but PostgreSQL) keeps a dotted name as it is.
  TableConnection* plain = AddConnection(*window_, QStringLiteral("p"), QStringLiteral("main.Tracking"));
  plain->Connection = OpenDatabase();
  plain->BindAllControls(window_);
  EXPECT_EQ(plain->Table, QStringLiteral("main.Tracking"));
}

// The first binding fixes the schema for this database. "Sales" is accepted as matching "sales"
// and is still sent. "archive" throws before anything is sent, so Table stays whole and only two
// statements exist.
TEST_F(ConnectionsTest, ASharedConnectionRefusesASecondSchema) {
  TableConnection* first = Connection(QStringLiteral("sales.Orders"));
  auto database = std::make_shared<NumberedDatabase>();
  first->Connection = database;
  first->BindAllControls(window_);
  TableConnection* same = AddConnection(*window_, QStringLiteral("same"), QStringLiteral("Sales.Customers"));
  same->Connection = database;
  same->BindAllControls(window_);
  EXPECT_EQ(same->Table, QStringLiteral("Customers"));
  TableConnection* other = AddConnection(*window_, QStringLiteral("other"), QStringLiteral("archive.Orders"));
  other->Connection = database;
  EXPECT_THROW(other->BindAllControls(window_), fw::DatabaseException);
  EXPECT_EQ(other->Table, QStringLiteral("archive.Orders"));  // nothing of it went to the server
  EXPECT_EQ(database->executed.size(), 2);
  EXPECT_TRUE(database->executed.last().endsWith(QLatin1String("| Sales")));
}

// This suite runs once for each server kind and needs a reachable scratch server of that kind.
class ServerConnectionsTest : public kittest::KitTest, public ::testing::WithParamInterface<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Servers, ServerConnectionsTest, ::testing::Values(DbKind::PostgreSQL, DbKind::MySQL),
                         DbKindPrinter());

TEST_P(ServerConnectionsTest, TheServerFormConnectsToTheServerOfItsKind) {
  ScratchDatabase scratch(GetParam());
  // Without a configured server of this kind, the test is skipped instead of failing.
  SKIP_UNLESS_AVAILABLE(scratch);
  const bool pg = GetParam() == DbKind::PostgreSQL;
  const QString prefix = pg ? QStringLiteral("VANTREL_PG_") : QStringLiteral("VANTREL_MYSQL_");
  // The helper reads prefix + name, so "HOST" becomes the HOST variable for the kind being tested.
  auto env = [&](const char* name) {
    return qEnvironmentVariable((prefix + QLatin1String(name)).toUtf8().constData());
  };
  TableConnection* c = nullptr;
  BuildWindow([&](kittest::TestWindow& w) { c = AddConnection(w, QStringLiteral("c"), QStringLiteral("Tracking")); });
  // A wrong password must fail and leave Connection null before the correct credentials are tried
  // on the same connection.
  EXPECT_FALSE(c->Connected(pg ? TableConnection::DatabaseServer::PostgreSQL : TableConnection::DatabaseServer::MySQL,
                            env("HOST"), env("PORT").toInt(), env("DATABASE"), env("USER"), QStringLiteral("wrong")));
  EXPECT_EQ(c->Connection, nullptr);
  ASSERT_TRUE(c->Connected(pg ? TableConnection::DatabaseServer::PostgreSQL : TableConnection::DatabaseServer::MySQL,
                           env("HOST"), env("PORT").toInt(), env("DATABASE"), env("USER"), env("PASSWORD")));
  if (pg)
    EXPECT_NE(dynamic_cast<fw::PostgreSQLDatabase*>(c->Connection.get()), nullptr);
  else
    EXPECT_NE(dynamic_cast<fw::MySQLCommunityServer*>(c->Connection.get()), nullptr);
  // The round trip through SelectSQL proves that the stored database is actually connected, not
  // just created.
  EXPECT_EQ(c->Connection->SelectSQL(QStringLiteral("SELECT 1"))->ColumnAt(0).IntegerValue(), 1);
}

}  // namespace
