#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "storage/FolderLock.h"

struct sqlite3;

namespace vx {

// The game's key-value settings: integers (64-bit) and strings under text keys, in SQLite (WAL,
// synchronous=FULL). A key holds one kind of value: reading it as the other kind gives 0 or "",
// and setting it as the other kind replaces it. Nothing is thrown; safe from any thread. Used
// before Open, it opens DataFolder()/settings.db. The game's store is reached through the
// engine's context (Context().Get<SettingsStore>(); the program installs it).
//
// Every value lives in memory and every change goes to the file at once, committed before the
// call returns. The file is never thrown away for a failure it may recover from:
// - Only a file proven not ours — SQLite says corrupt or not a database, the integrity check
//   fails, or the settings table is missing or has other columns — is moved aside as
//   <name>.corrupt-<time> (with its -wal and -shm), never deleted, and its new name logged.
// - Any other failure (I/O error, full disk, no file descriptors, no permission, read-only,
//   a lock held by another program, another Vexlor on the folder) leaves the file as it is:
//   the game plays on with what could be read, the changes are held in memory (inMemoryOnly()),
//   logged once, and the file is tried again at most every retryInterval() — on the next
//   change, on Tick() or on Close() — and the held changes are written once it works.
// - One writer per data folder: the store holds an advisory lock on settings.lock beside the
//   file (its name with .lock for .db). A second instance reads the file, holds its changes in
//   memory and takes over once the lock is free.
// - Nothing in play waits on a locked database: a change that cannot be written at once is
//   held. Only opening and closing, outside the frame loop, wait a moment (a quarter second).
class SettingsStore {
  public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reached as Context().Get<SettingsStore>(); with none installed, one that keeps its values
    // in memory and never touches a file (it opens none, and holds nothing for one).
    static SettingsStore& Absent();
    // The engine lets it try its file again once a frame (Tick), after the other services.
    static constexpr int kFrameStep = 3;
    void EachFrame() { Tick(); }

    // Opens (or creates) the database at `path`; empty is DataFolder()/settings.db. Closes the
    // one open before. False when the file cannot be written now (the store then runs in
    // memory and keeps trying the file).
    bool Open(const std::string& path = {});
    // A last try to write what is held (waiting up to 2 s for another instance's lock),
    // then closes. What still could not be written is logged as lost.
    void Close();
    bool isOpen() const;
    // The file in use or being retried; empty while closed.
    std::string path() const;
    // True while changes are not reaching the file: the game tells the player so.
    bool inMemoryOnly() const;
    // The number of changes held in memory for the file.
    size_t heldChanges() const;

    // Tries the file again now if it is due (cheap otherwise); the engine calls it every frame
    // (EachFrame), whatever screen is up.
    void Tick();
    // Tries the file again now; true when it is in use and every held change is written.
    bool RetryNow();
    std::chrono::milliseconds retryInterval() const;
    void SetRetryInterval(std::chrono::milliseconds interval);

    // Absent: 0. GetInt clamps a stored value outside int's range to INT_MIN or INT_MAX.
    int GetInt(std::string_view key);
    int64_t GetInt64(std::string_view key);
    void SetInt(std::string_view key, int64_t value);
    // Compare-and-set for values that only grow (the best score): stores `value` if the key is
    // absent, not an integer, or lower, as one conditional statement, so no other write can
    // lower it. True when `value` is higher than what GetInt64 read before.
    bool RaiseInt(std::string_view key, int64_t value);
    // Adds `delta` to the key's integer (absent or not an integer: 0) as one statement of its
    // own, so a count kept by two games on one folder (coins) loses neither's changes: held
    // changes land as additions to whatever the file has when they are written.
    void AddInt(std::string_view key, int64_t delta);
    std::string GetString(std::string_view key);  // absent: ""
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The sets and deletes inside `writes` take effect together: at once in memory, and in the
    // file in one transaction. True when the file has them when it returns; false when they are
    // held in memory for the file (they are still in effect and are written later as one).
    // Nested calls join the outer one. If `writes` throws, none of them takes effect.
    bool Transact(const std::function<void()>& writes);

  private:
    struct FilelessTag {};
    explicit SettingsStore(FilelessTag);

    struct Value {
        enum Kind { Other, Int, Text } kind = Other;  // Other: a row with neither value
        int64_t number = 0;
        std::string string;
    };
    enum class OpKind { Set, Raise, Add, Delete, DeleteAll };
    struct Op {
        OpKind kind;
        std::string key;
        Value value;
    };
    // What opening the file found: usable, to be kept as it is for later, or proven not ours.
    struct Verdict {
        enum Kind { Ok, Keep, Foreign } kind = Ok;
        std::string why;
        bool read = false;  // the values could be read
    };
    enum class Mode { Closed, File, Held };
    using Values = std::map<std::string, Value, std::less<>>;

    bool OpenLocked(const std::string& path);
    void CloseLocked();
    void EnsureOpen();
    // Takes the folder lock (waiting up to `lockWait`), checks and reads the file, makes it
    // ready to write and writes the held changes; false (logged once) when the store holds them.
    bool Attach(bool firstTry, std::chrono::milliseconds lockWait);
    // Opens path_ as db_ and checks it is ours; reads its rows into `read`; for Write, makes it
    // ready to write.
    enum class Access { Write, Read, Snapshot };
    Verdict OpenFile(Access access, Values& read);
    Verdict FromCode(int rc, const char* step) const;
    void Detach(bool clean);
    int LoadAll(Values& out);
    // Writes the held changes in one transaction; an SQLite code.
    int WriteHeld(std::string& why);
    void Hold(const std::string& why);
    void Change(Op op);
    static void Apply(const Op& op, Values& into);
    void Flush();
    bool DueForRetry() const;
    const Value* Find(std::string_view key);

    mutable std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    FolderLock lock_;
    Mode mode_ = Mode::Closed;
    std::string path_;
    std::string heldWhy_;  // why this spell of holding began (logged once); empty while writing
    Values values_;
    std::vector<Op> held_;
    bool rewriteAll_ = false;  // a fresh file takes every value, not only the held ones
    int transactionDepth_ = 0;
    std::chrono::steady_clock::time_point lastTry_{};
    std::chrono::milliseconds retryInterval_{3000};
    std::chrono::milliseconds openingWait_{0};  // SQLite's busy time-out while attaching
    bool fileless_ = false;                     // the absent store: values in memory only
};

// Shorthands for the context's store (Context().Get<SettingsStore>()).
namespace Settings {
int GetInt(std::string_view key);
void SetInt(std::string_view key, int64_t value);
std::string GetString(std::string_view key);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
}  // namespace Settings

}  // namespace vx
