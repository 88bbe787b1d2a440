#include "storage/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "storage/DataFolder.h"
#include "sys/Clock.h"
#include "sys/Log.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) "
    "WITHOUT ROWID";

using Lock = std::lock_guard<std::recursive_mutex>;

void BindKey(sqlite3_stmt* s, std::string_view key) {
    // An empty view may have no data; SQLite would bind that as NULL.
    sqlite3_bind_text(s, 1, key.data() ? key.data() : "", static_cast<int>(key.size()),
                      SQLITE_STATIC);
}

// Steps `s` to its end and resets it; the last step's code.
int StepAll(sqlite3_stmt* s) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

// The first column of the first row of `sql` as text; false with `why` on an error.
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        out.clear();
        if (rc == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(s, 0))
                out.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(s, 0));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) why = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc == SQLITE_OK;
}

bool Exec(sqlite3* db, const char* sql, std::string& why) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = sqlite3_errmsg(db);
    return false;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsTransient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

bool IsCorrupt(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Moves `path` and its -wal/-shm/-journal companions aside; the new name of the database, or
// empty when nothing could be moved.
std::string MoveAside(const std::string& path) {
    const DateTime t = Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string aside = path + ".corrupt-" + stamp;
    for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n)
        aside = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    // Companions keep their suffix, so the moved pair still opens together.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string companion = path + suffix;
        if (Exists(companion)) std::rename(companion.c_str(), (aside + suffix).c_str());
    }
    return aside;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    Close();
}

SettingsStore& SettingsStore::Get() {
    static SettingsStore store;
    return store;
}

bool SettingsStore::Open(const std::string& path) {
    Lock lock(mutex_);
    return OpenLocked(path.empty() ? (fs::path(DataFolder()) / "settings.db").string() : path);
}

void SettingsStore::Close() {
    Lock lock(mutex_);
    CloseLocked();
}

bool SettingsStore::isOpen() const {
    Lock lock(mutex_);
    return db_ != nullptr;
}

std::string SettingsStore::path() const {
    Lock lock(mutex_);
    return path_;
}

bool SettingsStore::OpenLocked(const std::string& path) {
    CloseLocked();
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);

    std::string why;
    OpenResult result = TryOpen(path, why);
    if (result == OpenResult::Ok) return true;
    if (result == OpenResult::Bad) {
        const std::string aside = MoveAside(path);
        CloseLocked();
        if (!aside.empty()) {
            Log("store: " + path + " is not usable (" + why + "); moved aside to " + aside +
                ", starting fresh");
            why.clear();
            result = TryOpen(path, why);
            if (result == OpenResult::Ok) return true;
        } else {
            Log("store: " + path + " is not usable (" + why + ") and cannot be moved aside");
        }
    }
    // A locked or unreachable file is left alone: it may be fine, just not ours right now.
    Log("store: cannot open " + path + " (" + why + "); settings are kept in memory only");
    OpenInMemory();
    return false;
}

SettingsStore::OpenResult SettingsStore::TryOpen(const std::string& path, std::string& why) {
    const bool existed = IsRegularFile(path);
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A bad file stays open until it has been moved aside: closing the last connection would
    // delete its -wal and -shm files, which belong with it.
    const auto fail = [&](int code) {
        if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        const bool bad = !IsTransient(code) && (existed || IsRegularFile(path));
        if (!bad) {
            CloseLocked();
            return IsTransient(code) ? OpenResult::Busy : OpenResult::Unusable;
        }
        return OpenResult::Bad;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    std::string check;
    if (!QueryText(db_, "PRAGMA integrity_check", check, why))
        return fail(sqlite3_extended_errcode(db_));
    if (check != "ok") {
        why = "integrity check: " + check;
        return fail(SQLITE_CORRUPT);
    }

    // Checked before anything is written: a file that is not ours is moved aside untouched.
    std::string tables, ours;
    if (!QueryText(db_, "SELECT count(*) FROM sqlite_master", tables, why) ||
        !QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='settings'",
                   ours, why))
        return fail(sqlite3_extended_errcode(db_));
    if (tables != "0" && ours != "1") {
        why = "no settings table";
        return fail(SQLITE_CORRUPT);
    }
    std::string probe;
    if (ours == "1" &&
        !QueryText(db_, "SELECT key, int_value, text_value FROM settings LIMIT 0", probe, why))
        return fail(SQLITE_CORRUPT);
    std::string mode;
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", mode, why))
        return fail(sqlite3_extended_errcode(db_));
    if (mode != "wal") Log("store: write-ahead log unavailable for " + path + "; using " + mode);
    if (!Exec(db_, "PRAGMA synchronous=FULL", why)) return fail(sqlite3_extended_errcode(db_));

    if (tables == "0" &&
        (!Exec(db_, kCreateTable, why) || !Exec(db_, "PRAGMA user_version=1", why)))
        return fail(sqlite3_extended_errcode(db_));
    if (!PrepareAll(why)) return fail(SQLITE_CORRUPT);
    path_ = path;
    return OpenResult::Ok;
}

bool SettingsStore::PrepareAll(std::string& why) {
    struct Entry {
        sqlite3_stmt* Statements::*slot;
        const char* sql;
    };
    static constexpr Entry kEntries[] = {
        {&Statements::getInt, "SELECT int_value FROM settings WHERE key = ?1"},
        {&Statements::getText, "SELECT text_value FROM settings WHERE key = ?1"},
        {&Statements::has, "SELECT 1 FROM settings WHERE key = ?1"},
        {&Statements::setInt,
         "INSERT OR REPLACE INTO settings (key, int_value, text_value) VALUES (?1, ?2, NULL)"},
        {&Statements::setText,
         "INSERT OR REPLACE INTO settings (key, int_value, text_value) VALUES (?1, NULL, ?2)"},
        {&Statements::remove, "DELETE FROM settings WHERE key = ?1"},
        {&Statements::removeAll, "DELETE FROM settings"},
        {&Statements::begin, "BEGIN IMMEDIATE"},
        {&Statements::commit, "COMMIT"},
        {&Statements::rollback, "ROLLBACK"},
    };
    for (const Entry& e : kEntries) {
        if (sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, &(st_.*e.slot),
                               nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void SettingsStore::OpenInMemory() {
    CloseLocked();
    std::string why;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !Exec(db_, kCreateTable, why) ||
        !PrepareAll(why)) {
        // Only an out-of-memory process gets here; every call then reads defaults.
        Log("store: cannot create the in-memory settings: " + why);
        CloseLocked();
    }
}

void SettingsStore::CloseLocked() {
    for (sqlite3_stmt** s : {&st_.getInt, &st_.getText, &st_.has, &st_.setInt, &st_.setText,
                             &st_.remove, &st_.removeAll, &st_.begin, &st_.commit, &st_.rollback}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
    transactionDepth_ = 0;
    transactionFailed_ = false;
}

void SettingsStore::EnsureOpen() {
    if (!db_) Open();
}

void SettingsStore::Failed(int rc, const char* what, std::string_view key) {
    Log(std::string("store: ") + what + " '" + std::string(key) +
        "' failed: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    if (transactionDepth_ > 0) {
        transactionFailed_ = true;
        return;
    }
    if (IsCorrupt(rc)) Recover(sqlite3_errstr(rc));
}

bool SettingsStore::Recover(const std::string& why) {
    const std::string path = path_;
    if (path.empty()) return false;
    const std::string aside = MoveAside(path);
    CloseLocked();
    Log("store: " + path + " went bad (" + why + "); moved aside to " +
        (aside.empty() ? std::string("nowhere") : aside) + ", starting fresh");
    return OpenLocked(path);
}

int SettingsStore::GetInt(std::string_view key) {
    Lock lock(mutex_);
    EnsureOpen();
    if (!db_) return 0;
    sqlite3_stmt* s = st_.getInt;
    BindKey(s, key);
    int value = 0;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER)
        value = sqlite3_column_int(s, 0);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Failed(rc, "read", key);
    return value;
}

std::string SettingsStore::GetString(std::string_view key) {
    Lock lock(mutex_);
    EnsureOpen();
    std::string value;
    if (!db_) return value;
    sqlite3_stmt* s = st_.getText;
    BindKey(s, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT)
        value.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Failed(rc, "read", key);
    return value;
}

bool SettingsStore::HasKey(std::string_view key) {
    Lock lock(mutex_);
    EnsureOpen();
    if (!db_) return false;
    sqlite3_stmt* s = st_.has;
    BindKey(s, key);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Failed(rc, "read", key);
    return rc == SQLITE_ROW;
}

template <class Bind>
void SettingsStore::RunWrite(sqlite3_stmt* Statements::*which, std::string_view key,
                             const Bind& bind, const char* what) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        EnsureOpen();
        if (!db_) return;
        sqlite3_stmt* s = st_.*which;
        bind(s);
        const int rc = StepAll(s);
        if (rc == SQLITE_DONE) return;
        const bool retry = IsCorrupt(rc) && transactionDepth_ == 0 && !path_.empty();
        Failed(rc, what, key);
        if (!retry) return;
    }
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Lock lock(mutex_);
    RunWrite(
        &Statements::setInt, key,
        [&](sqlite3_stmt* s) {
            BindKey(s, key);
            sqlite3_bind_int(s, 2, value);
        },
        "set");
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Lock lock(mutex_);
    RunWrite(
        &Statements::setText, key,
        [&](sqlite3_stmt* s) {
            BindKey(s, key);
            sqlite3_bind_text(s, 2, value.data() ? value.data() : "",
                              static_cast<int>(value.size()), SQLITE_STATIC);
        },
        "set");
}

void SettingsStore::DeleteKey(std::string_view key) {
    Lock lock(mutex_);
    RunWrite(
        &Statements::remove, key, [&](sqlite3_stmt* s) { BindKey(s, key); }, "delete");
}

void SettingsStore::DeleteAll() {
    Lock lock(mutex_);
    RunWrite(
        &Statements::removeAll, "*", [](sqlite3_stmt*) {}, "delete");
}

bool SettingsStore::Transact(const std::function<void()>& writes) {
    Lock lock(mutex_);
    EnsureOpen();
    if (!db_) return false;
    if (transactionDepth_ > 0) {
        writes();
        return !transactionFailed_;
    }
    int rc = StepAll(st_.begin);
    if (rc != SQLITE_DONE) {
        Failed(rc, "begin", "transaction");
        return false;
    }
    transactionDepth_ = 1;
    transactionFailed_ = false;
    try {
        writes();
    } catch (...) {
        StepAll(st_.rollback);
        transactionDepth_ = 0;
        throw;
    }
    transactionDepth_ = 0;
    if (!transactionFailed_) {
        rc = StepAll(st_.commit);
        if (rc == SQLITE_DONE) return true;
        Log(std::string("store: commit failed: ") + sqlite3_errmsg(db_));
    }
    StepAll(st_.rollback);
    transactionFailed_ = false;
    return false;
}

namespace Settings {
int GetInt(std::string_view key) {
    return SettingsStore::Get().GetInt(key);
}
void SetInt(std::string_view key, int value) {
    SettingsStore::Get().SetInt(key, value);
}
std::string GetString(std::string_view key) {
    return SettingsStore::Get().GetString(key);
}
void SetString(std::string_view key, std::string_view value) {
    SettingsStore::Get().SetString(key, value);
}
bool HasKey(std::string_view key) {
    return SettingsStore::Get().HasKey(key);
}
void DeleteKey(std::string_view key) {
    SettingsStore::Get().DeleteKey(key);
}
}  // namespace Settings

}  // namespace vx
