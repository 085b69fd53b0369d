// Builds the template database from its schema: make_template schema.sql out.sqlite
// Writes to a temporary file and renames it into place, so a failed run leaves no partial template
// and an earlier template stays as it was. A schema that creates no table is refused: an empty
// template would be copied to users as their database.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int Fail(sqlite3* db, const std::string& tmp, const char* what) {
  std::fprintf(stderr, "make_template: %s\n", what);
  sqlite3_close(db);
  std::remove(tmp.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_template SCHEMA.sql OUT.sqlite\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream schema;
  if (in) schema << in.rdbuf();
  if (!in || in.bad()) {
    std::fprintf(stderr, "make_template: cannot read %s\n", argv[1]);
    return 1;
  }

  const std::string out = argv[2];
  const std::string tmp = out + ".tmp";
  std::remove(tmp.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) return Fail(db, tmp, sqlite3_errmsg(db));
  char* err = nullptr;
  if (sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string message = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return Fail(db, tmp, message.c_str());
  }
  sqlite3_stmt* count = nullptr;
  int tables = 0;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &count, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW)
    tables = sqlite3_column_int(count, 0);
  sqlite3_finalize(count);
  if (tables == 0) return Fail(db, tmp, "the schema creates no table");
  if (sqlite3_close(db) != SQLITE_OK) return Fail(db, tmp, sqlite3_errmsg(db));
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::perror("make_template: rename");
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
