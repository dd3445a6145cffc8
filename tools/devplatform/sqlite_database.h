#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "devplatform/sqlite_statement.h"

struct sqlite3;

namespace devplatform {

// An open SQLite file. Not thread-safe by itself: the store serialises access.
class SqliteDatabase {
 public:
  // Opens (creating when missing) the file; throws SqliteError when it cannot.
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs fixed schema text (no parameters); data always goes through Prepare and Bind.
  void ExecuteScript(const char* sql);
  SqliteStatement Prepare(std::string_view sql);
  std::int64_t LastInsertId() const;
  int Changes() const;

 private:
  sqlite3* db_ = nullptr;
};

// Commits on Commit(), rolls back when left without it (an exception on the way out).
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

 private:
  SqliteDatabase& db_;
  bool done_ = false;
};

}  // namespace devplatform
