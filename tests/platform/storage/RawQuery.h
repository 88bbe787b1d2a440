#pragma once

// Looking at a settings file the way a second program would.
#include <sqlite3.h>

#include <string>

namespace vx::test {

// The first column of every row `sql` gives, joined by "|"; "<error>" when the file does not
// open or the statement does not prepare. Opens the file read-only with raw SQLite.
inline std::string QueryRaw(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out = "<error>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
            out.clear();
            while (sqlite3_step(s) == SQLITE_ROW) {
                if (!out.empty()) out += "|";
                const unsigned char* t = sqlite3_column_text(s, 0);
                out += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace vx::test
