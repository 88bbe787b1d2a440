#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vx {

// The game's key-value settings: integers and strings under text keys, in SQLite (WAL,
// synchronous=FULL). Every set is committed to disk before it returns. A key holds one kind of
// value: reading it as the other kind gives 0 or "", and setting it as the other kind replaces it.
//
// A database that cannot be used (not a database, corrupt, not ours) is moved aside as
// <name>.corrupt-<timestamp> with its -wal/-shm files, logged, and a fresh one takes its place;
// if no file can be used at all the settings live in memory for the session. Nothing is thrown.
// Safe from any thread. Used before Open, it opens DataFolder()/settings.db.
class SettingsStore {
  public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The game's store.
    static SettingsStore& Get();

    // Opens (or creates) the database at `path`; empty is DataFolder()/settings.db. Closes the
    // one open before. False when it ended in memory only.
    bool Open(const std::string& path = {});
    void Close();
    bool isOpen() const;
    // The file in use; empty while closed or in memory.
    std::string path() const;

    int GetInt(std::string_view key);  // absent: 0
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key);  // absent: ""
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The sets and deletes inside `writes` are committed together when it returns, or none of
    // them is (false). Nested calls join the outer transaction. Other threads wait meanwhile.
    bool Transact(const std::function<void()>& writes);

  private:
    enum class OpenResult { Ok, Busy, Unusable, Bad };
    struct Statements {
        sqlite3_stmt *getInt = nullptr, *getText = nullptr, *has = nullptr, *setInt = nullptr,
                     *setText = nullptr, *remove = nullptr, *removeAll = nullptr, *begin = nullptr,
                     *commit = nullptr, *rollback = nullptr;
    };

    bool OpenLocked(const std::string& path);
    OpenResult TryOpen(const std::string& path, std::string& why);
    bool PrepareAll(std::string& why);
    void OpenInMemory();
    void CloseLocked();
    void EnsureOpen();
    // Runs a bound write statement; recovers from a corrupt file and retries once.
    template <class Bind>
    void RunWrite(sqlite3_stmt* Statements::*which, std::string_view key, const Bind& bind,
                  const char* what);
    // A failed read or write: logged; a corrupt file is replaced.
    void Failed(int rc, const char* what, std::string_view key);
    bool Recover(const std::string& why);

    mutable std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    Statements st_;
    std::string path_;  // empty in memory
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;
};

// Shorthands for SettingsStore::Get().
namespace Settings {
int GetInt(std::string_view key);
void SetInt(std::string_view key, int value);
std::string GetString(std::string_view key);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
}  // namespace Settings

}  // namespace vx
