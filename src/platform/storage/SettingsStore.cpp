#include "storage/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "storage/DataFolder.h"
#include "sys/Clock.h"
#include "sys/Log.h"
#include "sys/PrivateFile.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
    "text_value TEXT) WITHOUT ROWID";
constexpr const char* kSetInt =
    "INSERT INTO settings (key, int_value, text_value) VALUES (?1, ?2, NULL) "
    "ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL";
constexpr const char* kSetText =
    "INSERT INTO settings (key, int_value, text_value) VALUES (?1, NULL, ?2) "
    "ON CONFLICT (key) DO UPDATE SET int_value = NULL, text_value = excluded.text_value";
// One statement, so no write between a read and a write can lower the value.
constexpr const char* kRaiseInt =
    "INSERT INTO settings (key, int_value, text_value) VALUES (?1, ?2, NULL) "
    "ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL "
    "WHERE typeof(settings.int_value) <> 'integer' OR settings.int_value < excluded.int_value";
constexpr const char* kAddInt =
    "INSERT INTO settings (key, int_value, text_value) VALUES (?1, ?2, NULL) "
    "ON CONFLICT (key) DO UPDATE SET int_value = CASE WHEN typeof(settings.int_value) = "
    "'integer' THEN settings.int_value + excluded.int_value ELSE excluded.int_value END, "
    "text_value = NULL";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";

constexpr std::chrono::milliseconds kCloseWait{2000};

constexpr std::chrono::milliseconds kOpeningWait{250};

using Lock = std::lock_guard<std::recursive_mutex>;

int Primary(int rc) {
    return rc & 0xff;
}

bool IsForeign(int rc) {
    return Primary(rc) == SQLITE_CORRUPT || Primary(rc) == SQLITE_NOTADB;
}

// The integrity check reports a page it could not read as "unable to get the page. error
// code=N": damage only when N itself is a corruption; an I/O error or a lack of memory says
// nothing about the file.
bool NamesAFailedRead(const std::string& answer) {
    static constexpr std::string_view kCode = "error code=";
    const size_t at = answer.find(kCode);
    if (at == std::string::npos) return false;
    const int code = std::atoi(answer.c_str() + at + kCode.size());
    return !IsForeign(code);
}

// "disk I/O error (No space left on device)": SQLite's words and the system's.
std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db && Primary(sqlite3_extended_errcode(db)) != Primary(rc)) text = sqlite3_errstr(rc);
    if (const int error = db ? sqlite3_system_errno(db) : 0; error != 0)
        text += std::string(" (") + std::strerror(error) + ")";
    return text;
}

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may have no data; SQLite would bind that as NULL.
    sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

// Runs `sql` (with `bind` applied) to its end; an SQLite code, SQLITE_OK on success.
template <class Bind>
int Run(sqlite3* db, const char* sql, const Bind& bind) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        bind(s);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

int Run(sqlite3* db, const char* sql) {
    return Run(db, sql, [](sqlite3_stmt*) {});
}

// Every row's columns as text ("" for NULL), `columns` to a row; an SQLite code.
int Query(sqlite3* db, const char* sql, int columns, std::vector<std::vector<std::string>>& rows) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    rows.clear();
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(s, c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(s);
    return rc;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// `path` for a file: URI, its reserved characters escaped.
std::string UriPath(const std::string& path) {
    std::string out;
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string LockPathFor(const std::string& path) {
    return fs::path(path).replace_extension(".lock").string();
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

SettingsStore::SettingsStore(FilelessTag) : fileless_(true) {}

SettingsStore& SettingsStore::Absent() {
    static SettingsStore store{FilelessTag{}};
    return store;
}

bool SettingsStore::Open(const std::string& path) {
    Lock lock(mutex_);
    if (fileless_) return false;
    return OpenLocked(path.empty() ? (fs::path(DataFolder()) / "settings.db").string() : path);
}

void SettingsStore::Close() {
    Lock lock(mutex_);
    CloseLocked();
}

bool SettingsStore::isOpen() const {
    Lock lock(mutex_);
    return mode_ != Mode::Closed;
}

std::string SettingsStore::path() const {
    Lock lock(mutex_);
    return path_;
}

bool SettingsStore::inMemoryOnly() const {
    Lock lock(mutex_);
    return mode_ == Mode::Held;
}

size_t SettingsStore::heldChanges() const {
    Lock lock(mutex_);
    return rewriteAll_ ? values_.size() : held_.size();
}

std::chrono::milliseconds SettingsStore::retryInterval() const {
    Lock lock(mutex_);
    return retryInterval_;
}

void SettingsStore::SetRetryInterval(std::chrono::milliseconds interval) {
    Lock lock(mutex_);
    retryInterval_ = interval;
}

bool SettingsStore::OpenLocked(const std::string& path) {
    CloseLocked();
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    path_ = path;
    mode_ = Mode::Held;
    return Attach(true, std::chrono::milliseconds(0));
}

void SettingsStore::CloseLocked() {
    if (mode_ == Mode::Closed) return;
    if (mode_ == Mode::Held && (!held_.empty() || rewriteAll_)) {
        Attach(false, kCloseWait);
        if (mode_ == Mode::Held)
            Log("store: " + std::to_string(heldChanges()) + " changes could not be written to " +
                path_ + " and are lost");
    }
    Detach(mode_ == Mode::File);
    lock_.Release();
    mode_ = Mode::Closed;
    path_.clear();
    heldWhy_.clear();
    values_.clear();
    held_.clear();
    rewriteAll_ = false;
    transactionDepth_ = 0;
}

void SettingsStore::EnsureOpen() {
    if (mode_ == Mode::Closed && !fileless_)
        OpenLocked((fs::path(DataFolder()) / "settings.db").string());
}

void SettingsStore::Detach(bool clean) {
    if (!db_) return;
    // Only a connection to a healthy file folds its log back into the file on closing: one that
    // failed, or one to a file just moved aside, leaves both files exactly as they are.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, clean ? 0 : 1, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

SettingsStore::Verdict SettingsStore::FromCode(int rc, const char* step) const {
    std::string why = std::string(step) + ": " + Describe(db_, rc);
    return {IsForeign(rc) ? Verdict::Foreign : Verdict::Keep, std::move(why)};
}

SettingsStore::Verdict SettingsStore::OpenFile(Access access, Values& read) {
    const bool write = access == Access::Write;
    int flags = write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX
                      : SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    std::string name = path_;
    if (access == Access::Snapshot) {
        // The file alone, without locks or shared memory: what a full disk or a missing
        // file descriptor still lets the game read.
        name = "file:" + UriPath(path_) + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (db_) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // In play a locked file fails at once and the change is held; opening and closing,
        // outside the frame loop, wait a moment for another reader (a second instance reading
        // while this one makes its new file ready) to finish.
        sqlite3_busy_timeout(db_, static_cast<int>(openingWait_.count()));
    }
    if (rc != SQLITE_OK) return FromCode(rc, "open");

    // Proven before anything is written: a file that is not ours is moved aside untouched.
    std::vector<std::vector<std::string>> rows;
    if ((rc = Query(db_, "PRAGMA integrity_check", 1, rows)) != SQLITE_OK)
        return FromCode(rc, "check");
    for (const std::vector<std::string>& row : rows)
        if (NamesAFailedRead(row[0]))
            return {Verdict::Keep, "check: the file could not be read: " + row[0]};
    if (rows.size() != 1 || rows[0][0] != "ok")
        return {Verdict::Foreign,
                "integrity check: " + (rows.empty() ? std::string() : rows[0][0])};
    if ((rc = Query(db_, "SELECT count(*) FROM sqlite_master", 1, rows)) != SQLITE_OK)
        return FromCode(rc, "check");
    const bool empty = rows.at(0).at(0) == "0";
    if ((rc = Query(db_, "SELECT name, pk FROM pragma_table_info('settings')", 2, rows)) !=
        SQLITE_OK)
        return FromCode(rc, "check");
    const std::vector<std::vector<std::string>> ours = {
        {"key", "1"}, {"int_value", "0"}, {"text_value", "0"}};
    if (rows.empty() && !empty) return {Verdict::Foreign, "no settings table"};
    if (!rows.empty() && rows != ours)
        return {Verdict::Foreign, "the settings table has other columns"};
    if (!rows.empty() && (rc = LoadAll(read)) != SQLITE_OK) return FromCode(rc, "read");
    Verdict verdict;
    verdict.read = true;
    if (!write) return verdict;

    // Made ready to write: any failure here leaves the file as it was.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return {Verdict::Keep, "the file is read-only", true};
    if ((rc = Query(db_, "PRAGMA journal_mode=WAL", 1, rows)) != SQLITE_OK) {
        Verdict v = FromCode(rc, "write");
        v.read = true;
        return v;
    }
    const std::string mode = rows.empty() ? std::string() : rows[0][0];
    // The -wal is folded back into the file every few dozen pages and cut back to a small size
    // after, so a burst of writes never leaves a log that fills a small disk.
    if ((rc = Run(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK ||
        (rc = Run(db_, "PRAGMA wal_autocheckpoint=64")) != SQLITE_OK ||
        (rc = Run(db_, "PRAGMA journal_size_limit=65536")) != SQLITE_OK ||
        (rc = Run(db_, "BEGIN IMMEDIATE")) != SQLITE_OK ||
        (rc = Run(db_, kCreateTable)) != SQLITE_OK ||
        (empty && (rc = Run(db_, "PRAGMA user_version=1")) != SQLITE_OK) ||
        (rc = Run(db_, "COMMIT")) != SQLITE_OK) {
        Verdict v = FromCode(rc, "write");
        if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
        v.read = true;
        return v;
    }
    if (mode != "wal") Log("store: write-ahead log unavailable for " + path_ + "; using " + mode);
    return verdict;
}

int SettingsStore::LoadAll(Values& out) {
    sqlite3_stmt* s = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM settings", -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        Value v;
        if (sqlite3_column_type(s, 2) == SQLITE_TEXT) {
            v.kind = Value::Text;
            v.string.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        } else if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
            v.kind = Value::Int;
            v.number = sqlite3_column_int64(s, 1);
        }
        const unsigned char* key = sqlite3_column_text(s, 0);
        out.insert_or_assign(
            std::string(reinterpret_cast<const char*>(
                            key ? key : reinterpret_cast<const unsigned char*>("")),
                        static_cast<size_t>(sqlite3_column_bytes(s, 0))),
            std::move(v));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(s);
    return rc;
}

bool SettingsStore::Attach(bool firstTry, std::chrono::milliseconds lockWait) {
    lastTry_ = std::chrono::steady_clock::now();
    openingWait_ = firstTry || lockWait.count() > 0 ? kOpeningWait : std::chrono::milliseconds(0);
    std::string why;
    const bool wasHeld = !heldWhy_.empty();
    Values read;
    const auto takeRead = [&] {
        for (const Op& op : held_) Apply(op, read);
        values_ = std::move(read);
    };

    if (!lock_.held()) {
        const FolderLock::Result r = lock_.Acquire(LockPathFor(path_), lockWait, why);
        if (r != FolderLock::Result::Held) {
            // Another instance writes the file: its values are read, ours are held.
            if (firstTry && fs::is_regular_file(path_)) {
                if (OpenFile(Access::Read, read).read) takeRead();
                Detach(false);
            }
            Hold(r == FolderLock::Result::Taken
                     ? "another Vexlor is using " + fs::path(path_).parent_path().string()
                     : why);
            return false;
        }
    }

    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Hold("cannot use " + path_ + ": it is not a file");
        return false;
    }

    // A file this process may not write is not handed to SQLite to write: it would open it to
    // read instead and make a -shm file as read-only as the file, left behind after a fix.
    // Made here, not by SQLite, so the file (and the -wal and -shm SQLite makes with the file's
    // rights) is the player's alone whatever the umask.
    Verdict v;
    for (const char* companion : {"-wal", "-shm"}) MakePrivate(path_ + companion);
    if (const int fd = OpenPrivate(path_, O_RDWR); fd >= 0)
        close(fd);
    else if (errno == EACCES || errno == EPERM || errno == EROFS)
        v = {Verdict::Keep, std::string("cannot open it to write: ") + std::strerror(errno)};
    if (v.kind == Verdict::Ok) v = OpenFile(Access::Write, read);
    if (v.kind == Verdict::Foreign) {
        // Moved while still open: closing the last connection would fold or delete its -wal.
        const std::string aside = MoveAside(path_);
        Detach(false);
        if (aside.empty()) {
            Hold(path_ + " is not a settings file (" + v.why + ") and cannot be moved aside");
            return false;
        }
        Log("store: " + path_ + " is not a settings file (" + v.why + "); moved aside to " + aside +
            ", starting a new one");
        // The new file takes every value known, not only the held changes.
        rewriteAll_ = true;
        read.clear();
        v = OpenFile(Access::Write, read);
    }
    if (v.kind != Verdict::Ok) {
        if (!v.read && firstTry) {
            // A file that cannot be opened to write may still be read, for the game to show:
            // as it is when its write-ahead log is empty, else through SQLite's locks.
            Detach(false);
            read.clear();
            struct stat wal;
            const bool logEmpty = stat((path_ + "-wal").c_str(), &wal) != 0 || wal.st_size == 0;
            v.read = OpenFile(logEmpty ? Access::Snapshot : Access::Read, read).read;
        }
        if (v.read && !rewriteAll_) takeRead();
        Detach(false);
        Hold("cannot write " + path_ + " (" + v.why + ")");
        return false;
    }
    if (!rewriteAll_) takeRead();

    const size_t held = heldChanges();
    if (WriteHeld(why) != SQLITE_OK) {
        Detach(false);
        Hold("cannot write " + path_ + " (" + why + ")");
        return false;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, 0);
    mode_ = Mode::File;
    if (wasHeld)
        Log("store: writing to " + path_ + " again; " + std::to_string(held) +
            " held changes saved");
    heldWhy_.clear();
    return true;
}

int SettingsStore::WriteHeld(std::string& why) {
    if (held_.empty() && !rewriteAll_) return SQLITE_OK;
    int rc = Run(db_, "BEGIN IMMEDIATE");
    const auto run = [&](const char* sql, const std::string& key, const Value* v) {
        if (rc != SQLITE_OK) return;
        rc = Run(db_, sql, [&](sqlite3_stmt* s) {
            BindText(s, 1, key);
            if (v && v->kind == Value::Text)
                BindText(s, 2, v->string);
            else if (v)
                sqlite3_bind_int64(s, 2, v->number);
        });
    };
    if (rewriteAll_) {
        run(kDeleteAll, {}, nullptr);
        for (const auto& [key, value] : values_)
            run(value.kind == Value::Text ? kSetText : kSetInt, key, &value);
    } else {
        for (const Op& op : held_) {
            switch (op.kind) {
                case OpKind::Set:
                    run(op.value.kind == Value::Text ? kSetText : kSetInt, op.key, &op.value);
                    break;
                case OpKind::Raise:
                    run(kRaiseInt, op.key, &op.value);
                    break;
                case OpKind::Add:
                    run(kAddInt, op.key, &op.value);
                    break;
                case OpKind::Delete:
                    run(kDelete, op.key, nullptr);
                    break;
                case OpKind::DeleteAll:
                    run(kDeleteAll, op.key, nullptr);
                    break;
            }
        }
    }
    if (rc == SQLITE_OK) rc = Run(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        why = Describe(db_, rc);
        if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
        return rc;
    }
    held_.clear();
    rewriteAll_ = false;
    return SQLITE_OK;
}

void SettingsStore::Hold(const std::string& why) {
    mode_ = Mode::Held;
    lastTry_ = std::chrono::steady_clock::now();
    // Once a spell: the retries of a file that keeps failing say nothing more.
    if (!heldWhy_.empty()) return;
    heldWhy_ = why;
    char every[32];
    std::snprintf(every, sizeof every, "%g s", static_cast<double>(retryInterval_.count()) / 1000);
    Log("store: " + why + "; settings are kept in memory and the file is tried again every " +
        every);
}

bool SettingsStore::DueForRetry() const {
    return std::chrono::steady_clock::now() - lastTry_ >= retryInterval_;
}

void SettingsStore::Tick() {
    Lock lock(mutex_);
    // Inside a transaction its changes wait for its end, whole.
    if (mode_ == Mode::Held && transactionDepth_ == 0 && DueForRetry())
        Attach(false, std::chrono::milliseconds(0));
}

bool SettingsStore::RetryNow() {
    Lock lock(mutex_);
    if (mode_ == Mode::Held && transactionDepth_ == 0) Attach(false, std::chrono::milliseconds(0));
    return mode_ == Mode::File && held_.empty();
}

void SettingsStore::Apply(const Op& op, Values& into) {
    switch (op.kind) {
        case OpKind::Set:
            into.insert_or_assign(op.key, op.value);
            break;
        case OpKind::Raise: {
            auto it = into.find(op.key);
            if (it == into.end())
                into.emplace(op.key, op.value);
            else if (it->second.kind != Value::Int || it->second.number < op.value.number)
                it->second = op.value;
            break;
        }
        case OpKind::Add: {
            Value& v = into[op.key];
            if (v.kind != Value::Int) v = Value{Value::Int, 0, {}};
            v.number += op.value.number;
            break;
        }
        case OpKind::Delete:
            into.erase(op.key);
            break;
        case OpKind::DeleteAll:
            into.clear();
            break;
    }
}

void SettingsStore::Change(Op op) {
    Apply(op, values_);
    if (fileless_) return;
    const auto sameKey = [&](const Op& o) {
        return o.kind != OpKind::DeleteAll && o.key == op.key;
    };
    bool hold = true;
    switch (op.kind) {
        case OpKind::DeleteAll:
            held_.clear();
            break;
        case OpKind::Set:
        case OpKind::Delete:
            std::erase_if(held_, sameKey);
            break;
        case OpKind::Add: {
            // Additions in a row are one addition of their sum.
            auto last = std::find_if(held_.rbegin(), held_.rend(), sameKey);
            if (last != held_.rend() && last->kind == OpKind::Add) {
                last->value.number += op.value.number;
                hold = false;
            }
            break;
        }
        case OpKind::Raise: {
            // Raises in a row are one raise to the highest; after a set or delete, both stay.
            auto last = std::find_if(held_.rbegin(), held_.rend(), sameKey);
            if (last != held_.rend() && last->kind == OpKind::Raise) {
                last->value.number = std::max(last->value.number, op.value.number);
                hold = false;
            }
            break;
        }
    }
    if (hold) held_.push_back(std::move(op));
    if (transactionDepth_ == 0) Flush();
}

void SettingsStore::Flush() {
    if (mode_ == Mode::Held) {
        if (DueForRetry()) Attach(false, std::chrono::milliseconds(0));
        return;
    }
    if (mode_ != Mode::File) return;
    std::string why;
    const int rc = WriteHeld(why);
    if (rc == SQLITE_OK) return;
    Detach(false);
    Hold("cannot write " + path_ + " (" + why + ")");
    // A file gone bad is checked again at once, and moved aside if it proves not ours.
    if (IsForeign(rc)) Attach(false, std::chrono::milliseconds(0));
}

const SettingsStore::Value* SettingsStore::Find(std::string_view key) {
    EnsureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int64_t SettingsStore::GetInt64(std::string_view key) {
    Lock lock(mutex_);
    const Value* v = Find(key);
    return v && v->kind == Value::Int ? v->number : 0;
}

int SettingsStore::GetInt(std::string_view key) {
    return static_cast<int>(std::clamp<int64_t>(GetInt64(key), INT_MIN, INT_MAX));
}

std::string SettingsStore::GetString(std::string_view key) {
    Lock lock(mutex_);
    const Value* v = Find(key);
    return v && v->kind == Value::Text ? v->string : std::string();
}

bool SettingsStore::HasKey(std::string_view key) {
    Lock lock(mutex_);
    return Find(key) != nullptr;
}

void SettingsStore::SetInt(std::string_view key, int64_t value) {
    Lock lock(mutex_);
    EnsureOpen();
    Change({OpKind::Set, std::string(key), {Value::Int, value, {}}});
}

bool SettingsStore::RaiseInt(std::string_view key, int64_t value) {
    Lock lock(mutex_);
    const Value* v = Find(key);
    const bool higher = (v && v->kind == Value::Int ? v->number : 0) < value;
    Change({OpKind::Raise, std::string(key), {Value::Int, value, {}}});
    return higher;
}

void SettingsStore::AddInt(std::string_view key, int64_t delta) {
    Lock lock(mutex_);
    EnsureOpen();
    Change({OpKind::Add, std::string(key), {Value::Int, delta, {}}});
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Lock lock(mutex_);
    EnsureOpen();
    Change({OpKind::Set, std::string(key), {Value::Text, 0, std::string(value)}});
}

void SettingsStore::DeleteKey(std::string_view key) {
    Lock lock(mutex_);
    EnsureOpen();
    Change({OpKind::Delete, std::string(key), {}});
}

void SettingsStore::DeleteAll() {
    Lock lock(mutex_);
    EnsureOpen();
    Change({OpKind::DeleteAll, {}, {}});
}

bool SettingsStore::Transact(const std::function<void()>& writes) {
    Lock lock(mutex_);
    EnsureOpen();
    if (transactionDepth_ > 0) {
        writes();
        return mode_ == Mode::File;
    }
    const Values values = values_;
    const std::vector<Op> held = held_;
    transactionDepth_ = 1;
    try {
        writes();
    } catch (...) {
        values_ = values;
        held_ = held;
        transactionDepth_ = 0;
        throw;
    }
    transactionDepth_ = 0;
    Flush();
    return mode_ == Mode::File && held_.empty();
}

}  // namespace vx
