/*
 * Owns one SQLite connection and turns failed opens and scripts into SqliteError. Statements from
 * Prepare borrow the connection, so they must be destroyed before it. A transaction issues BEGIN
 * when built and ROLLBACK when destroyed, unless Commit got through first.
 */
#include "devplatform/sqlite_database.h"

#include <sqlite3.h>

namespace devplatform {

SqliteDatabase::SqliteDatabase(const std::string& path) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle, and the destructor does not run after a throwing
    // constructor, so it is closed here once its message is copied.
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError("cannot open database " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  sqlite3_extended_result_codes(db_, 1);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

void SqliteDatabase::ExecuteScript(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    throw SqliteError("sqlite exec: " + message);
  }
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }

std::int64_t SqliteDatabase::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int SqliteDatabase::Changes() const { return sqlite3_changes(db_); }

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
  // IMMEDIATE takes the write lock now, so a conflict shows here and not at a later write.
  db_.ExecuteScript("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (done_) return;
  try {
    db_.ExecuteScript("ROLLBACK");
  } catch (...) {
    // Nothing more can be done on the way out; the open transaction dies with the connection.
  }
}

void SqliteTransaction::Commit() {
  db_.ExecuteScript("COMMIT");
  // Set after COMMIT succeeds; if that throws, the destructor still tries a rollback.
  done_ = true;
}

}  // namespace devplatform
