#pragma once
// A fresh SQLite file in a temporary folder, made with the plain library (our SQLiteDatabase
// never creates files), and an SQLiteDatabase on it.

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>

#include "framework/db/SQLiteDatabase.h"
#include "tests/support/TrackingSchema.h"

class DbFixture : public ::testing::Test {
 protected:
  QString Path(const QString& name = QStringLiteral("test.sqlite")) const { return dir_.filePath(name); }

  // Creates the file with the schema (the template database's by default) and returns a database on it.
  std::shared_ptr<fw::SQLiteDatabase> MakeDatabase(const char* schema = testsupport::TrackingSchema(),
                                                   const QString& name = QStringLiteral("test.sqlite")) {
    CreateFile(Path(name), schema);
    return std::make_shared<fw::SQLiteDatabase>(Path(name));
  }

  static void CreateFile(const QString& path, const char* schema) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_close(db);
  }

  QTemporaryDir dir_;
};
