#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devplatform {

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One prepared statement. Values only ever reach SQL through the Bind calls, so no text a client
// sends is ever spliced into a query. Indices are 1-based as in SQLite.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, const std::string& value);
  SqliteStatement& Bind(int index, const std::optional<std::int64_t>& value);
  SqliteStatement& BindBlob(int index, const std::vector<unsigned char>& value);

  // Advances to the next row; false once the statement is done.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  std::int64_t ColumnInt(int index) const;
  std::string ColumnText(int index) const;
  std::vector<unsigned char> ColumnBlob(int index) const;
  bool ColumnIsNull(int index) const;

 private:
  void Check(int code, const char* what) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace devplatform
