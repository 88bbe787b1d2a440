/*
 * Checks where saved files land and how they are written, read and listed, using real folders
 * under a temporary root. The fixture points HOME and XDG_DATA_HOME into that root, so
 * DataFolder() resolves inside it and relative names given to WriteFile, ReadFile and ListFiles
 * resolve against the result. One test sets an override, which would outlive it, so the teardown
 * clears it. Two tests go after half-written files, one with a reading thread and one with a
 * forked writer that is killed midway.
 */
#include "storage/DataFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "platform/sys/SysTestSupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The span points into the text and copies nothing. A temporary string is fine inside a WriteFile
// call, since it lives until the full expression ends.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string AsText(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// Each test gets its own home and XDG folder; nothing touches the real data folder.
class DataFolderTest : public ::testing::Test {
  protected:
    void TearDown() override { SetDataFolderOverride(""); }

    // Declared first because home and xdg build their values from it. Members are constructed in
    // this order and destroyed in reverse.
    test::TempFolder root;
    test::ScopedEnv home{"HOME", root / "home"};
    test::ScopedEnv xdg{"XDG_DATA_HOME", root / "xdg"};
    test::LogCapture log;
    test::QuietStderr quiet;
};

TEST_F(DataFolderTest, IsUnderXdgDataHomeAndCreated) {
    EXPECT_EQ(DataFolder(), root / "xdg/vexlor");
    EXPECT_TRUE(fs::is_directory(root / "xdg/vexlor"));
}

TEST_F(DataFolderTest, DefaultsToLocalShareInHome) {
    // None of the three is an absolute path, which the XDG rules ask for, so each falls back to
    // .local/share under HOME.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/path")}) {
        test::ScopedEnv noXdg("XDG_DATA_HOME", value);
        EXPECT_EQ(DataFolder(), root / "home/.local/share/vexlor") << value.value_or("<unset>");
        EXPECT_TRUE(fs::is_directory(root / "home/.local/share/vexlor"));
    }
}

TEST_F(DataFolderTest, OverrideWinsUntilCleared) {
    SetDataFolderOverride(root / "chosen/data");
    EXPECT_EQ(DataFolder(), root / "chosen/data");
    EXPECT_TRUE(fs::is_directory(root / "chosen/data"));
    SetDataFolderOverride("");
    EXPECT_EQ(DataFolder(), root / "xdg/vexlor");
}

TEST_F(DataFolderTest, WritesAndReadsRelativeToTheFolder) {
    ASSERT_TRUE(WriteFile("progress.bin", Bytes("abc")));
    EXPECT_EQ(test::ReadText(root / "xdg/vexlor/progress.bin"), "abc");
    EXPECT_EQ(AsText(ReadFile("progress.bin")), "abc");

    ASSERT_TRUE(WriteFile("shots/2026/first.png", Bytes("png")));
    EXPECT_EQ(test::ReadText(root / "xdg/vexlor/shots/2026/first.png"), "png");

    // Writing no bytes still makes a file: reading it gives an empty vector, while an absent file
    // gives nullopt.
    ASSERT_TRUE(WriteFile("empty", {}));
    EXPECT_EQ(AsText(ReadFile("empty")), "");
    EXPECT_EQ(ReadFile("absent"), std::nullopt);
}

TEST_F(DataFolderTest, AbsolutePathsAreUsedAsGiven) {
    const std::string path = root / "elsewhere/file.txt";
    ASSERT_TRUE(WriteFile(path, Bytes("x")));
    EXPECT_EQ(test::ReadText(path), "x");
    EXPECT_EQ(AsText(ReadFile(path)), "x");
}

TEST_F(DataFolderTest, RewriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    // The long text goes first: overwriting in place without cutting the file would leave 9995 of
    // the L's after "short".
    ASSERT_TRUE(WriteFile("save", Bytes(std::string(10000, 'L'))));
    ASSERT_TRUE(WriteFile("save", Bytes("short")));
    EXPECT_EQ(AsText(ReadFile("save")), "short");
    std::vector<std::string> everything;
    for (const auto& entry : fs::directory_iterator(DataFolder()))
        everything.push_back(entry.path().filename().string());
    EXPECT_EQ(everything, std::vector<std::string>{"save"});
}

// Saved files and the game's own folder are the player's alone, whatever the umask.
TEST_F(DataFolderTest, SavedFilesAndTheFolderAreTheOwnersAlone) {
    // With umask 0 the system takes no permission bits away, so what is checked is the mode the
    // code asks for. The umask belongs to the whole process and is put back before an assertion
    // can leave the test.
    const mode_t old = umask(0);
    const bool written = WriteFile("shared.png", Bytes("x"));
    umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(root / "xdg/vexlor/shared.png").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(root / "xdg/vexlor").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(DataFolderTest, ReadersNeverSeeAHalfWrittenFile) {
    // Different letters and lengths, so a mixture, a cut-off copy or a missing file equals
    // neither.
    const std::string a(200000, 'a'), b(150000, 'b');
    ASSERT_TRUE(WriteFile("state", Bytes(a)));
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done) {
            const std::string seen = AsText(ReadFile("state"));
            if (seen != a && seen != b) ++bad;
        }
    });
    // Starts with b over the a already there and then alternates, so each write changes the
    // contents under the reader.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(WriteFile("state", Bytes(i % 2 ? a : b)));
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0);
}

TEST_F(DataFolderTest, KilledWriterLeavesTheOldFileOrTheNewOne) {
    const std::string old = "old contents";
    ASSERT_TRUE(WriteFile("save", Bytes(old)));
    const std::string folder = DataFolder();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 64 MiB, so that the write lasts long enough for the parent to catch it halfway.
        const std::vector<uint8_t> big(64 << 20, 'n');
        WriteFile("save", big);
        // Ends the child without running the destructors and test cleanup it inherited from the
        // parent.
        _exit(0);
    }
    // Kill it once its temporary file exists, in the middle of writing.
    for (int i = 0; i < 100000; ++i) {
        bool writing = false;
        for (const auto& entry : fs::directory_iterator(folder))
            writing |= entry.path().filename() != "save";
        // Should the loop never see a temporary file, the test still holds: the checks below
        // accept the old file as well as the new one.
        if (writing) break;
        std::this_thread::yield();
    }
    kill(child, SIGKILL);
    int status = 0;
    // The child must be gone before the file is read, or it could still replace it between the
    // checks.
    waitpid(child, &status, 0);

    const std::optional<std::vector<uint8_t>> now = ReadFile("save");
    ASSERT_TRUE(now.has_value());
    const bool isOld = AsText(now) == old;
    const bool isNew = now->size() == (64u << 20) &&
                       std::all_of(now->begin(), now->end(), [](uint8_t c) { return c == 'n'; });
    EXPECT_TRUE(isOld || isNew) << "size " << now->size();
    EXPECT_EQ(ListFiles(""), std::vector<std::string>{"save"});
}

TEST_F(DataFolderTest, ListsFileNamesSorted) {
    for (const char* name : {"b.txt", "a.txt", "C.txt", "10.txt", "2.txt", ".hidden"})
        ASSERT_TRUE(WriteFile(name, Bytes(name)));
    ASSERT_TRUE(WriteFile("sub/inner.txt", Bytes("x")));
    // Plain byte order: the dot sorts before digits, "10" before "2" because '1' is less than '2',
    // and capitals before small letters. The folder "sub" is not listed.
    const std::vector<std::string> expected = {".hidden", "10.txt", "2.txt",
                                               "C.txt",   "a.txt",  "b.txt"};
    EXPECT_EQ(ListFiles(""), expected);
    EXPECT_EQ(ListFiles("."), expected);
    EXPECT_EQ(ListFiles(DataFolder()), expected);
    EXPECT_EQ(ListFiles("sub"), std::vector<std::string>{"inner.txt"});
    EXPECT_EQ(ListFiles("sub/../sub/"), std::vector<std::string>{"inner.txt"});
    EXPECT_TRUE(ListFiles("no-such-folder").empty());
}

TEST_F(DataFolderTest, PathsThatLeaveTheFolderAreRefused) {
    ASSERT_TRUE(WriteFile(root / "xdg/secret.txt", Bytes("keep")));
    for (const char* path : {"..", "../secret.txt", "../../home/x", "a/../../secret.txt",
                             "./../secret.txt", "sub/./../../secret.txt"}) {
        // Counted anew for each path, so a line logged for an earlier path cannot pass for this
        // one's.
        const size_t lines = log.lines().size();
        EXPECT_FALSE(WriteFile(path, Bytes("overwritten"))) << path;
        EXPECT_EQ(ReadFile(path), std::nullopt) << path;
        EXPECT_TRUE(ListFiles(path).empty()) << path;
        ASSERT_GT(log.lines().size(), lines) << path;
        EXPECT_EQ(log.lines().back().rfind("store: ", 0), 0u) << log.lines().back();
    }
    EXPECT_EQ(test::ReadText(root / "xdg/secret.txt"), "keep");
    EXPECT_TRUE(ListFiles("").empty());
}

TEST_F(DataFolderTest, DotDotThatStaysInsideIsFine) {
    ASSERT_TRUE(WriteFile("a/../inside.txt", Bytes("x")));
    EXPECT_EQ(ListFiles(""), std::vector<std::string>{"inside.txt"});
    // Two dots count as a step up only when they are a whole path component.
    ASSERT_TRUE(WriteFile("..name", Bytes("dots in a name are no step up")));
    EXPECT_EQ(AsText(ReadFile("..name")), "dots in a name are no step up");
}

TEST_F(DataFolderTest, WritingWithoutAFileNameFails) {
    ASSERT_TRUE(WriteFile("sub/x", Bytes("x")));
    for (const char* path : {"", ".", "sub", "sub/"})
        EXPECT_FALSE(WriteFile(path, Bytes("y"))) << path;
    EXPECT_EQ(AsText(ReadFile("sub/x")), "x");
}

}  // namespace
}  // namespace vx
