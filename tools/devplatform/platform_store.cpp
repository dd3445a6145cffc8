/*
 * Stores the platform's users, tokens, preferences, playthroughs, legacy sessions, surveys and
 * events in one SQLite database. The constructor brings the schema up to date before anything else
 * runs. After that, mutex_ guards the shared connection: public methods take it, directly or
 * through another method, while QueryUser and the helpers ending in Locked expect it to be held
 * already. Writes that belong together share a transaction. Passwords are kept as salted hashes
 * and access tokens as digests, so neither can be read back from the file.
 */
#include "devplatform/platform_store.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "devplatform/credential_hasher.h"

namespace devplatform {
namespace {

// Compared with the file's user_version. A schema change needs a higher number here and a matching
// step in the constructor.
constexpr int kSchemaVersion = 2;

// Runs at every open, hence IF NOT EXISTS throughout; foreign_keys must be set each time because
// SQLite keeps it per connection, and the cascades depend on it. The users table deliberately
// lacks country and high_score: the constructor adds them, also to a new file, and listing them
// here as well would make that ALTER TABLE fail on a duplicate column.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = FULL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  department TEXT NOT NULL DEFAULT '',
  phone_number TEXT NOT NULL DEFAULT '',
  company_name_key TEXT NOT NULL,
  schedule_id INTEGER NOT NULL,
  password_salt BLOB,
  password_hash BLOB,
  password_iterations INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS access_tokens (
  token_digest BLOB PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS prefs (
  user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  document TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS scenarios (
  id INTEGER PRIMARY KEY,
  token TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS playthroughs (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  scenario TEXT NOT NULL,
  scenario_id INTEGER NOT NULL,
  schedule_id INTEGER NOT NULL,
  state TEXT NOT NULL,
  scores TEXT NOT NULL,
  patch_count INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS legacy_sessions (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL,
  schedule_id INTEGER NOT NULL,
  language TEXT NOT NULL,
  closed INTEGER NOT NULL DEFAULT 0,
  score INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  closed_at TEXT
);
CREATE TABLE IF NOT EXISTS legacy_session_data (
  session_id INTEGER NOT NULL REFERENCES legacy_sessions(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (session_id, kind, name)
);
CREATE TABLE IF NOT EXISTS surveys (
  user_id INTEGER NOT NULL,
  schedule_id INTEGER NOT NULL,
  PRIMARY KEY (user_id, schedule_id)
);
CREATE TABLE IF NOT EXISTS events (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  user_id INTEGER,
  payload TEXT NOT NULL,
  received_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS events_by_kind ON events(kind, id);
)sql";

// A macro, so the compiler can join it with the WHERE literal that follows; the blank at the end
// keeps the two apart. The column order is the index order in ReadUser, and the two must change
// together.
#define DEVPLATFORM_USER_COLUMNS                                                  \
  "SELECT id, email, username, first_name, last_name, department, phone_number, " \
  "company_name_key, schedule_id, country, high_score FROM users "

// Needs a statement whose Step has just returned a row.
UserRecord ReadUser(const SqliteStatement& stmt) {
  UserRecord user;
  user.id = stmt.ColumnInt(0);
  user.email = stmt.ColumnText(1);
  user.username = stmt.ColumnText(2);
  user.firstName = stmt.ColumnText(3);
  user.lastName = stmt.ColumnText(4);
  user.department = stmt.ColumnText(5);
  user.phoneNumber = stmt.ColumnText(6);
  user.companyNameKey = stmt.ColumnText(7);
  user.scheduleId = stmt.ColumnInt(8);
  user.country = stmt.ColumnText(9);
  // NULL leaves the value unset, which keeps "no standing score" apart from a score of 0.
  if (!stmt.ColumnIsNull(10)) user.highScore = stmt.ColumnInt(10);
  return user;
}

// The order here must match the indexes in ReadPlaythrough.
#define DEVPLATFORM_PLAYTHROUGH_COLUMNS                                                  \
  "SELECT id, user_id, scenario, scenario_id, schedule_id, state, scores, patch_count, " \
  "created_at, updated_at FROM playthroughs "

PlaythroughRecord ReadPlaythrough(const SqliteStatement& stmt) {
  PlaythroughRecord record;
  record.id = stmt.ColumnInt(0);
  record.userId = stmt.ColumnInt(1);
  record.scenario = stmt.ColumnText(2);
  record.scenarioId = stmt.ColumnInt(3);
  record.scheduleId = stmt.ColumnInt(4);
  record.state = stmt.ColumnText(5);
  // Parsing without exceptions returns a discarded value for broken text; the next line turns that
  // into an empty array, so one bad row does not stop a whole listing.
  record.scores = nlohmann::json::parse(stmt.ColumnText(6), nullptr, false);
  if (record.scores.is_discarded()) record.scores = nlohmann::json::array();
  record.patchCount = static_cast<int>(stmt.ColumnInt(7));
  record.createdAt = stmt.ColumnText(8);
  record.updatedAt = stmt.ColumnText(9);
  return record;
}

#define DEVPLATFORM_LEGACY_COLUMNS \
  "SELECT id, user_id, schedule_id, language, closed, score FROM legacy_sessions "

// Follows the column order of the macro above. The creation and closing times stay in the database
// and are not part of the record.
LegacySessionRecord ReadLegacySession(const SqliteStatement& stmt) {
  LegacySessionRecord record;
  record.id = stmt.ColumnInt(0);
  record.userId = stmt.ColumnInt(1);
  record.scheduleId = stmt.ColumnInt(2);
  record.language = stmt.ColumnText(3);
  record.closed = stmt.ColumnInt(4) != 0;
  record.score = stmt.ColumnInt(5);
  return record;
}

}  // namespace

// Seconds and milliseconds come from one clock reading, so they cannot belong to different
// instants. The fields are zero-padded (42 ms prints as ".042", January as "01"), which makes text
// order the same as time order.
std::string PlatformStore::UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const auto seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[80];
  // tm counts years from 1900 and months from 0, hence the two additions.
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(millis));
  return text;
}

PlatformStore::PlatformStore(const std::string& path, std::string defaultCompany,
                             std::int64_t defaultSchedule)
    : db_(path), defaultCompany_(std::move(defaultCompany)), defaultSchedule_(defaultSchedule) {
  // The script must run first: the version step below alters the users table, which does not exist
  // yet in a new file.
  db_.ExecuteScript(kSchema);
  auto version = db_.Prepare("PRAGMA user_version");
  // SQLite reports user_version 0 for a new database.
  const std::int64_t current = version.Step() ? version.ColumnInt(0) : 0;
  // A file with a higher version may hold a layout this code does not know, so opening it fails
  // instead of writing into it.
  if (current > kSchemaVersion) {
    throw SqliteError("database " + path + " was written by a newer devplatform");
  }
  // Version 2 added the country and the standing leaderboard value of a user.
  if (current < 2) {
    db_.ExecuteScript(
        "ALTER TABLE users ADD COLUMN country TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE users ADD COLUMN high_score INTEGER;"
        "PRAGMA user_version = 2;");
  }
}

// The e-mail address decides between insert and update, without regard to ASCII case because the
// column is NOCASE. An existing user gets the whole profile from the seed, empty fields included,
// but an empty password or token leaves the stored ones alone. The transaction joins up to four
// writes, so no reader of the file sees a user with half of them. Returns the id in both cases.
std::int64_t PlatformStore::UpsertUser(const UserSeed& seed) {
  if (seed.email.empty()) throw std::invalid_argument("a user needs an e-mail address");
  std::lock_guard<std::mutex> lock(mutex_);
  SqliteTransaction transaction(db_);
  // Without a user name the address takes its place, which also satisfies the UNIQUE column.
  const std::string username = seed.username.empty() ? seed.email : seed.username;
  const std::string company = seed.companyNameKey.empty() ? defaultCompany_ : seed.companyNameKey;
  // A schedule of 0 means "not given", so a seed cannot ask for schedule 0.
  const std::int64_t schedule = seed.scheduleId == 0 ? defaultSchedule_ : seed.scheduleId;

  // 0 stands for "not found"; SQLite numbers the rows of a new table from 1.
  std::int64_t id = 0;
  {
    auto find = db_.Prepare("SELECT id FROM users WHERE email = ?1");
    find.Bind(1, seed.email);
    if (find.Step()) id = find.ColumnInt(0);
  }
  if (id == 0) {
    auto insert = db_.Prepare(
        "INSERT INTO users (email, username, first_name, last_name, department, phone_number, "
        "company_name_key, schedule_id, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert.Bind(1, seed.email).Bind(2, username).Bind(3, seed.firstName).Bind(4, seed.lastName);
    insert.Bind(5, seed.department).Bind(6, seed.phoneNumber).Bind(7, company);
    insert.Bind(8, schedule).Bind(9, UtcNow());
    insert.Run();
    id = db_.LastInsertId();
  } else {
    // The e-mail column is not written, so the spelling from the first insert remains.
    auto update = db_.Prepare(
        "UPDATE users SET username = ?2, first_name = ?3, last_name = ?4, department = ?5, "
        "phone_number = ?6, company_name_key = ?7, schedule_id = ?8 WHERE id = ?1");
    update.Bind(1, id).Bind(2, username).Bind(3, seed.firstName).Bind(4, seed.lastName);
    update.Bind(5, seed.department).Bind(6, seed.phoneNumber).Bind(7, company);
    update.Bind(8, schedule);
    update.Run();
  }
  {
    // Kept apart from the two statements above so that new and existing users share it.
    auto extra = db_.Prepare("UPDATE users SET country = ?2, high_score = ?3 WHERE id = ?1");
    extra.Bind(1, id).Bind(2, seed.country).Bind(3, seed.highScore);
    extra.Run();
  }
  if (!seed.password.empty()) {
    // The salt and iteration count are saved beside the digest, because a later check has to
    // repeat the computation with the same values.
    const auto hash = CredentialHasher::HashPassword(seed.password);
    auto set = db_.Prepare(
        "UPDATE users SET password_salt = ?2, password_hash = ?3, password_iterations = ?4 "
        "WHERE id = ?1");
    set.Bind(1, id).BindBlob(2, hash.salt).BindBlob(3, hash.digest).Bind(4, hash.iterations);
    set.Run();
  }
  if (!seed.accessToken.empty()) {
    // The digest is the primary key, so a token that already belongs to someone moves to this
    // user. The user's other tokens stay valid.
    auto token = db_.Prepare(
        "INSERT OR REPLACE INTO access_tokens (token_digest, user_id, created_at) "
        "VALUES (?1, ?2, ?3)");
    token.BindBlob(1, CredentialHasher::TokenDigest(seed.accessToken)).Bind(2, id);
    token.Bind(3, UtcNow());
    token.Run();
  }
  transaction.Commit();
  return id;
}

// A user may hold several tokens at once, and adding one does not end the others. The user must
// exist, as the foreign key refuses an unknown id.
void PlatformStore::AddAccessToken(std::int64_t userId, const std::string& token) {
  if (token.empty()) throw std::invalid_argument("an access token must not be empty");
  std::lock_guard<std::mutex> lock(mutex_);
  auto insert = db_.Prepare(
      "INSERT OR REPLACE INTO access_tokens (token_digest, user_id, created_at) "
      "VALUES (?1, ?2, ?3)");
  insert.BindBlob(1, CredentialHasher::TokenDigest(token)).Bind(2, userId).Bind(3, UtcNow());
  insert.Run();
}

// Takes no lock itself: AddAccessToken does, and locking a std::mutex twice in one thread would
// hang. The returned string is the only readable copy, since the table receives just its digest.
std::string PlatformStore::IssueAccessToken(std::int64_t userId) {
  // Hex only, so the token survives the app's unescaped reading of the sign-in redirect.
  std::string token = CredentialHasher::RandomHex(32);
  AddAccessToken(userId, token);
  return token;
}

// Call with mutex_ held. The SQL must start with the user columns and have ?1 as its only
// parameter; if several rows match, the first one is returned.
std::optional<UserRecord> PlatformStore::QueryUser(const char* sql, const std::string& value) {
  auto stmt = db_.Prepare(sql);
  stmt.Bind(1, value);
  if (!stmt.Step()) return std::nullopt;
  return ReadUser(stmt);
}

std::optional<UserRecord> PlatformStore::QueryUser(const char* sql, std::int64_t value) {
  auto stmt = db_.Prepare(sql);
  stmt.Bind(1, value);
  if (!stmt.Step()) return std::nullopt;
  return ReadUser(stmt);
}

// Hashes the presented token and looks for the digest. An unknown one makes the subquery NULL,
// which equals no id, so the result is empty.
std::optional<UserRecord> PlatformStore::UserByAccessToken(const std::string& token) {
  if (token.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(DEVPLATFORM_USER_COLUMNS
                          "WHERE id = (SELECT user_id FROM access_tokens WHERE token_digest = ?1)");
  stmt.BindBlob(1, CredentialHasher::TokenDigest(token));
  if (!stmt.Step()) return std::nullopt;
  return ReadUser(stmt);
}

std::optional<UserRecord> PlatformStore::UserById(std::int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return QueryUser(DEVPLATFORM_USER_COLUMNS "WHERE id = ?1", id);
}

// One value is tried against both columns, each without regard to ASCII case.
std::optional<UserRecord> PlatformStore::UserByLogin(const std::string& login) {
  if (login.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  return QueryUser(DEVPLATFORM_USER_COLUMNS "WHERE email = ?1 OR username = ?1", login);
}

std::optional<UserRecord> PlatformStore::UserByPhone(const std::string& phone) {
  // Needed because users without a phone number store an empty string; an empty search would
  // return one of them.
  if (phone.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  return QueryUser(DEVPLATFORM_USER_COLUMNS "WHERE phone_number = ?1", phone);
}

std::vector<UserRecord> PlatformStore::UsersOfCompany(const std::string& companyNameKey) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(DEVPLATFORM_USER_COLUMNS "WHERE company_name_key = ?1 ORDER BY id");
  stmt.Bind(1, companyNameKey);
  std::vector<UserRecord> users;
  while (stmt.Step()) users.push_back(ReadUser(stmt));
  return users;
}

// False for an unknown user. One who never had a password is stored with NULL salt and hash and 0
// iterations, and VerifyPassword gets to judge those values.
bool PlatformStore::CheckPassword(std::int64_t userId, const std::string& password) {
  CredentialHasher::PasswordHash stored;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto stmt = db_.Prepare(
        "SELECT password_salt, password_hash, password_iterations FROM users WHERE id = ?1");
    stmt.Bind(1, userId);
    if (!stmt.Step()) return false;
    stored.salt = stmt.ColumnBlob(0);
    stored.digest = stmt.ColumnBlob(1);
    stored.iterations = static_cast<int>(stmt.ColumnInt(2));
  }
  // Hashing runs outside the lock: it is the slow part and needs no database.
  return CredentialHasher::VerifyPassword(password, stored);
}

// Hashes before locking, so other requests do not wait for it. An unknown id changes no row and
// raises no error, and tokens already issued keep working.
void PlatformStore::SetPassword(std::int64_t userId, const std::string& password) {
  const auto hash = CredentialHasher::HashPassword(password);
  std::lock_guard<std::mutex> lock(mutex_);
  auto set = db_.Prepare(
      "UPDATE users SET password_salt = ?2, password_hash = ?3, password_iterations = ?4 "
      "WHERE id = ?1");
  set.Bind(1, userId).BindBlob(2, hash.salt).BindBlob(3, hash.digest).Bind(4, hash.iterations);
  set.Run();
}

// An empty result means nothing was ever saved, which differs from a saved empty document.
std::optional<std::string> PlatformStore::Prefs(std::int64_t userId) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare("SELECT document FROM prefs WHERE user_id = ?1");
  stmt.Bind(1, userId);
  if (!stmt.Step()) return std::nullopt;
  return stmt.ColumnText(0);
}

// The document replaces the old one as a whole and is stored as given, without parsing.
void PlatformStore::SetPrefs(std::int64_t userId, const std::string& document) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(
      "INSERT INTO prefs (user_id, document, updated_at) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(user_id) DO UPDATE SET document = excluded.document, "
      "updated_at = excluded.updated_at");
  stmt.Bind(1, userId).Bind(2, document).Bind(3, UtcNow());
  stmt.Run();
}

// Gives a scenario name a lasting number: in a new file "a" gets 1, "b" gets 2, and "a" again
// gives 1. The id is read by a SELECT because an ignored insert leaves LastInsertId at some
// earlier row. Call with mutex_ held.
std::int64_t PlatformStore::ScenarioIdLocked(const std::string& token) {
  auto insert = db_.Prepare("INSERT OR IGNORE INTO scenarios (token) VALUES (?1)");
  insert.Bind(1, token);
  insert.Run();
  auto find = db_.Prepare("SELECT id FROM scenarios WHERE token = ?1");
  find.Bind(1, token);
  return find.Step() ? find.ColumnInt(0) : 0;
}

// Lets the methods that create and update a playthrough read the row back under the lock they
// already hold. Calling Playthrough there would lock twice.
std::optional<PlaythroughRecord> PlatformStore::PlaythroughLocked(std::int64_t id) {
  auto stmt = db_.Prepare(DEVPLATFORM_PLAYTHROUGH_COLUMNS "WHERE id = ?1");
  stmt.Bind(1, id);
  if (!stmt.Step()) return std::nullopt;
  return ReadPlaythrough(stmt);
}

// Reads the new row back instead of filling a record by hand, so the column defaults, such as a
// patch count of 0, come from the schema. Both timestamps use one value and start out equal.
PlaythroughRecord PlatformStore::CreatePlaythrough(std::int64_t userId, const std::string& scenario,
                                                   std::int64_t scheduleId) {
  std::lock_guard<std::mutex> lock(mutex_);
  SqliteTransaction transaction(db_);
  const std::int64_t scenarioId = ScenarioIdLocked(scenario);
  const std::string now = UtcNow();
  auto insert = db_.Prepare(
      "INSERT INTO playthroughs (user_id, scenario, scenario_id, schedule_id, state, scores, "
      "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, 'Created', '[]', ?5, ?5)");
  insert.Bind(1, userId).Bind(2, scenario).Bind(3, scenarioId).Bind(4, scheduleId).Bind(5, now);
  insert.Run();
  // Must follow the playthrough insert directly, since registering a new scenario also sets the
  // last insert id.
  const std::int64_t id = db_.LastInsertId();
  auto record = PlaythroughLocked(id);
  transaction.Commit();
  // The row was inserted under this same lock, so the read-back has a value to dereference.
  return *record;
}

std::optional<PlaythroughRecord> PlatformStore::Playthrough(std::int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return PlaythroughLocked(id);
}

// Replaces state and scores completely and counts the call in patch_count; nothing is merged with
// the earlier scores. An unknown id updates no row, which shows only when the read-back is empty
// and then throws std::out_of_range.
PlaythroughRecord PlatformStore::UpdatePlaythrough(std::int64_t id, const std::string& state,
                                                   const nlohmann::json& scores) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto update = db_.Prepare(
      "UPDATE playthroughs SET state = ?2, scores = ?3, patch_count = patch_count + 1, "
      "updated_at = ?4 WHERE id = ?1");
  // dump() throws on strings that are not valid UTF-8. That happens before Run, so the row stays
  // as it was.
  update.Bind(1, id).Bind(2, state).Bind(3, scores.dump()).Bind(4, UtcNow());
  update.Run();
  auto record = PlaythroughLocked(id);
  if (!record) throw std::out_of_range("no playthrough " + std::to_string(id));
  return *record;
}

std::vector<PlaythroughRecord> PlatformStore::Playthroughs() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(DEVPLATFORM_PLAYTHROUGH_COLUMNS "ORDER BY id");
  std::vector<PlaythroughRecord> records;
  while (stmt.Step()) records.push_back(ReadPlaythrough(stmt));
  return records;
}

// The record is built from the arguments, without a second query; closed and score keep the
// defaults of the record type. The table has no foreign key on the user, so the id is not checked
// here.
LegacySessionRecord PlatformStore::OpenLegacySession(std::int64_t userId, std::int64_t scheduleId,
                                                     const std::string& language) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto insert = db_.Prepare(
      "INSERT INTO legacy_sessions (user_id, schedule_id, language, created_at) "
      "VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, userId).Bind(2, scheduleId).Bind(3, language).Bind(4, UtcNow());
  insert.Run();
  LegacySessionRecord record;
  record.id = db_.LastInsertId();
  record.userId = userId;
  record.scheduleId = scheduleId;
  record.language = language;
  return record;
}

std::optional<LegacySessionRecord> PlatformStore::LegacySession(std::int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(DEVPLATFORM_LEGACY_COLUMNS "WHERE id = ?1");
  stmt.Bind(1, id);
  if (!stmt.Step()) return std::nullopt;
  return ReadLegacySession(stmt);
}

// Opening a session does not close earlier ones, so several can be open for the same user and
// schedule; the highest id is the newest.
std::optional<LegacySessionRecord> PlatformStore::LatestOpenLegacySession(std::int64_t userId,
                                                                          std::int64_t scheduleId) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(DEVPLATFORM_LEGACY_COLUMNS
                          "WHERE user_id = ?1 AND schedule_id = ?2 AND closed = 0 "
                          "ORDER BY id DESC LIMIT 1");
  stmt.Bind(1, userId).Bind(2, scheduleId);
  if (!stmt.Step()) return std::nullopt;
  return ReadLegacySession(stmt);
}

// Adds or updates fields of one kind for a session. With a at 0 and b at 1 stored, saving b and c
// starts at 2: b hits the conflict and keeps position 1 with its new value, c is inserted at 3.
// The gap does no harm, because positions are only sorted by.
void PlatformStore::SaveLegacyData(std::int64_t sessionId, const std::string& kind,
                                   const std::vector<std::pair<std::string, std::string>>& fields) {
  std::lock_guard<std::mutex> lock(mutex_);
  SqliteTransaction transaction(db_);
  // A later save of the same packet replaces values in place and keeps the first order.
  auto next = db_.Prepare(
      "SELECT COALESCE(MAX(position), -1) + 1 FROM legacy_session_data "
      "WHERE session_id = ?1 AND kind = ?2");
  next.Bind(1, sessionId).Bind(2, kind);
  std::int64_t position = next.Step() ? next.ColumnInt(0) : 0;
  for (const auto& [name, value] : fields) {
    auto upsert = db_.Prepare(
        "INSERT INTO legacy_session_data (session_id, kind, position, name, value) "
        "VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(session_id, kind, name) DO UPDATE SET value = excluded.value");
    // The number advances for updated fields too. A name that occurs twice in one call keeps its
    // first position and its last value.
    upsert.Bind(1, sessionId).Bind(2, kind).Bind(3, position++).Bind(4, name).Bind(5, value);
    upsert.Run();
  }
  transaction.Commit();
}

// Returns the fields in the order they were first saved. Each kind has its own numbering, so kinds
// are read one at a time.
std::vector<std::pair<std::string, std::string>> PlatformStore::LegacyData(
    std::int64_t sessionId, const std::string& kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(
      "SELECT name, value FROM legacy_session_data WHERE session_id = ?1 AND kind = ?2 "
      "ORDER BY position");
  stmt.Bind(1, sessionId).Bind(2, kind);
  std::vector<std::pair<std::string, std::string>> fields;
  while (stmt.Step()) fields.emplace_back(stmt.ColumnText(0), stmt.ColumnText(1));
  return fields;
}

// Closing a closed session again overwrites its score and time; an unknown id has no effect.
void PlatformStore::CloseLegacySession(std::int64_t id, std::int64_t score) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(
      "UPDATE legacy_sessions SET closed = 1, score = ?2, closed_at = ?3 WHERE id = ?1");
  stmt.Bind(1, id).Bind(2, score).Bind(3, UtcNow());
  stmt.Run();
}

// Counts closed legacy sessions and playthroughs whose state is exactly 'Stopped'. A playthrough
// still in 'Created' does not count, so the text must agree with what callers pass to
// UpdatePlaythrough.
bool PlatformStore::HasPlayed(std::int64_t userId, std::int64_t scheduleId) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(
      "SELECT EXISTS (SELECT 1 FROM legacy_sessions WHERE user_id = ?1 AND schedule_id = ?2 "
      "AND closed = 1) OR EXISTS (SELECT 1 FROM playthroughs WHERE user_id = ?1 AND "
      "schedule_id = ?2 AND state = 'Stopped')");
  stmt.Bind(1, userId).Bind(2, scheduleId);
  return stmt.Step() && stmt.ColumnInt(0) != 0;
}

// The presence of a row is the flag. Setting it twice or clearing it when absent changes nothing,
// and both statements use the same two parameters, so one Bind line serves them.
void PlatformStore::SetSurveyCompleted(std::int64_t userId, std::int64_t scheduleId,
                                       bool completed) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt =
      completed
          ? db_.Prepare("INSERT OR IGNORE INTO surveys (user_id, schedule_id) VALUES (?1, ?2)")
          : db_.Prepare("DELETE FROM surveys WHERE user_id = ?1 AND schedule_id = ?2");
  stmt.Bind(1, userId).Bind(2, scheduleId);
  stmt.Run();
}

bool PlatformStore::SurveyCompleted(std::int64_t userId, std::int64_t scheduleId) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare("SELECT 1 FROM surveys WHERE user_id = ?1 AND schedule_id = ?2");
  stmt.Bind(1, userId).Bind(2, scheduleId);
  return stmt.Step();
}

// An event without a user is stored with NULL, which Events turns back into an unset id.
std::int64_t PlatformStore::RecordEvent(const std::string& kind, std::optional<std::int64_t> userId,
                                        const nlohmann::json& payload) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = db_.Prepare(
      "INSERT INTO events (kind, user_id, payload, received_at) VALUES (?1, ?2, ?3, ?4)");
  // Form fields and log texts are arbitrary bytes; broken UTF-8 is replaced, not refused.
  const std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  stmt.Bind(1, kind).Bind(2, userId).Bind(3, text).Bind(4, UtcNow());
  stmt.Run();
  // Read while the lock is held; otherwise an insert from another thread could change the value
  // first.
  return db_.LastInsertId();
}

// An empty kind asks for all events. Its "?1 = ''" is then true for every row and is there so that
// both statements have a first parameter to bind.
std::vector<EventRecord> PlatformStore::Events(const std::string& kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stmt = kind.empty() ? db_.Prepare(
                                 "SELECT id, kind, user_id, payload, received_at FROM events "
                                 "WHERE ?1 = '' ORDER BY id")
                           : db_.Prepare(
                                 "SELECT id, kind, user_id, payload, received_at FROM events "
                                 "WHERE kind = ?1 ORDER BY id");
  stmt.Bind(1, kind);
  std::vector<EventRecord> events;
  while (stmt.Step()) {
    EventRecord event;
    event.id = stmt.ColumnInt(0);
    event.kind = stmt.ColumnText(1);
    if (!stmt.ColumnIsNull(2)) event.userId = stmt.ColumnInt(2);
    // Text that does not parse gives a discarded JSON value instead of an exception, and the event
    // is still listed.
    event.payload = nlohmann::json::parse(stmt.ColumnText(3), nullptr, false);
    event.receivedAt = stmt.ColumnText(4);
    events.push_back(std::move(event));
  }
  return events;
}

}  // namespace devplatform
