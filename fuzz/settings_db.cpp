// The settings database file and its write-ahead log, as any bytes: the input's first two bytes
// give the length of the database part, the rest is the -wal file (none when empty). The store
// opens them, reads, writes and closes: never a crash, and a file moved aside is kept byte for
// byte as it was found.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "storage/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

std::string g_folder;

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is a shared-memory folder: the store syncs every write.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/vexlor-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    g_folder = pattern;
    std::atexit([] { fs::remove_all(g_folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const auto& e : fs::directory_iterator(g_folder)) fs::remove_all(e.path());
    const size_t split = size < 2 ? 0 : std::min<size_t>(size - 2, data[0] | data[1] << 8);
    const uint8_t* db = data + (size < 2 ? size : 2);
    const uint8_t* wal = db + split;
    const size_t walSize = size < 2 ? 0 : size - 2 - split;
    const std::string path = g_folder + "/settings.db";
    Write(path, db, split);
    if (walSize > 0) Write(path + "-wal", wal, walSize);
    const std::string before(reinterpret_cast<const char*>(db), split);

    {
        vx::SettingsStore store;
        store.SetRetryInterval(std::chrono::milliseconds(0));
        store.Open(path);
        store.GetInt64("best_score_key");
        store.GetString("daily_offer_time");
        store.RaiseInt("best_score_key", 7);
        store.SetString("name", "vex");
        store.Transact([&] {
            store.SetInt("coins", store.GetInt("coins") + 1);
            store.DeleteKey("gone");
        });
        if (store.GetInt64("best_score_key") < 7 || store.GetString("name") != "vex") std::abort();
        store.Close();
    }

    for (const auto& e : fs::directory_iterator(g_folder)) {
        const std::string name = e.path().filename();
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos && Read(e.path()) != before)
            std::abort();  // a moved-aside file must be the file as it was
    }
    return 0;
}
