/*
 * Wraps one prepared statement from compiling to finalizing, and routes the result codes of
 * prepare, bind and step through Check, which throws. The order of use is Bind, then Step or Run,
 * then the Column readers while Step has just returned true. Nothing here resets the statement, so
 * values must be bound before the first Step.
 */
#include "devplatform/sqlite_statement.h"

#include <sqlite3.h>

namespace devplatform {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  const int code =
      sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  // If this throws, the destructor does not run; SQLite leaves stmt_ null on a failed prepare, so
  // there is nothing to finalize.
  Check(code, "prepare");
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::Check(int code, const char* what) const {
  // ROW and DONE are the normal results of a step, so they pass as success.
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
  throw SqliteError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(stmt_, index, value), "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller may pass a temporary. The length
  // is given explicitly, so the text needs no terminator.
  Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT),
        "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::optional<std::int64_t>& value) {
  if (value) return Bind(index, *value);
  Check(sqlite3_bind_null(stmt_, index), "bind");
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const std::vector<unsigned char>& value) {
  Check(sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT),
        "bind");
  return *this;
}

bool SqliteStatement::Step() {
  const int code = sqlite3_step(stmt_);
  Check(code, "step");
  return code == SQLITE_ROW;
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

std::int64_t SqliteStatement::ColumnInt(int index) const {
  return sqlite3_column_int64(stmt_, index);
}

std::string SqliteStatement::ColumnText(int index) const {
  const auto* text = sqlite3_column_text(stmt_, index);
  if (text == nullptr) return {};
  // The byte count is read after the text call, so it measures the text form even when the column
  // held a number.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

std::vector<unsigned char> SqliteStatement::ColumnBlob(int index) const {
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, index));
  const int size = sqlite3_column_bytes(stmt_, index);
  if (data == nullptr || size <= 0) return {};
  return std::vector<unsigned char>(data, data + size);
}

bool SqliteStatement::ColumnIsNull(int index) const {
  return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

}  // namespace devplatform
