/*
 * Drives PictureStore through real files in a temporary folder: a ruby drawn in SetUp is saved,
 * then loaded back whole, loaded after its bytes were spoiled, or asked for under another key. The
 * spoiled cases rewrite the raw file between a Save and a Load at fixed offsets, so they depend on
 * the file's layout and on the key "build 1" being seven characters long. Changing either means
 * working out the offsets again.
 */
#include "render/PictureStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "render/Pictures.h"
#include "support/LogLines.h"

// Pictures kept between starts: what comes back is what was kept, and a file that is not
// wholly this build's picture is no picture.
namespace vx {
namespace {

namespace fs = std::filesystem;

class KeptPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side apart. A parameterised test's
        // name has a slash in it, so there the folder is two levels deep and Save has to make
        // whatever is missing.
        folder = fs::temp_directory_path() /
                 ("vexlor-kept-pictures-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        ASSERT_TRUE(Pictures::Make(PictureId::Ruby, ruby));
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened gives an empty list here, not an error; the size check in
        // the spoiling test catches that.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    fs::path folder;
    Texture ruby;
};

TEST_F(KeptPicture, ComesBackAsItWasKept) {
    const PictureStore store(folder.string(), "build 1");
    Texture out;
    EXPECT_FALSE(store.Load(PictureId::Ruby, out)) << "nothing kept yet";
    store.Save(PictureId::Ruby, ruby);
    const uint64_t before = out.version;
    ASSERT_TRUE(store.Load(PictureId::Ruby, out));
    EXPECT_EQ(out.width, ruby.width);
    EXPECT_EQ(out.height, ruby.height);
    EXPECT_EQ(out.rgba, ruby.rgba);
    EXPECT_GT(out.version, before) << "a renderer must upload the new pixels";
    EXPECT_FALSE(store.Load(PictureId::Circle, out)) << "each picture has a file of its own";
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"ruby.rgba"}) << "nothing left beside it";
    EXPECT_EQ(fs::status(store.PathFor(PictureId::Ruby)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "the player's alone, as every file in the data folder";
}

// A kept file spoiled in one way; Load refuses it, and the next Save makes it whole again.
struct Spoil {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
};
// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Spoil& s, std::ostream* os) {
    *os << s.name;
}
class SpoiltPicture : public KeptPicture, public ::testing::WithParamInterface<Spoil> {};

TEST_P(SpoiltPicture, IsNoPictureAndIsReplaced) {
    const PictureStore store(folder.string(), "build 1");
    store.Save(PictureId::Ruby, ruby);
    const std::string path = store.PathFor(PictureId::Ruby);
    std::vector<uint8_t> bytes = Bytes(path);
    ASSERT_GT(bytes.size(), ruby.rgba.size());
    // Offsets for the key "build 1": key length at 4, key at 8, payload length at 8 + 7 = 15,
    // checksum at 19, width at 23. Numbers are stored low byte first, so 0x7f in byte 7 claims a
    // key of 0x7f000007 bytes. Byte 14 is the key's last character, and '2' there makes it "build
    // 2".
    GetParam().change(bytes);
    Put(path, bytes);

    Texture out;
    EXPECT_FALSE(store.Load(PictureId::Ruby, out));
    store.Save(PictureId::Ruby, ruby);
    ASSERT_TRUE(store.Load(PictureId::Ruby, out));
    EXPECT_EQ(out.rgba, ruby.rgba);
}

// The file: "VXKF", the key's length and the key, the length and checksum of what follows, then
// the picture's width, height and pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiltPicture,
    ::testing::Values(
        Spoil{"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        Spoil{"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        Spoil{"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(10); }},
        Spoil{"one byte longer", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        Spoil{"a pixel changed", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x40; }},
        Spoil{"the last pixel changed", [](std::vector<uint8_t>& b) { b.back() ^= 1; }},
        Spoil{"another magic", [](std::vector<uint8_t>& b) { b[0] = 'P'; }},
        Spoil{"another build's key", [](std::vector<uint8_t>& b) { b[8 + 6] = '2'; }},
        Spoil{"a wider picture claimed", [](std::vector<uint8_t>& b) { b[8 + 7 + 8] ^= 2; }},
        Spoil{"a huge key length", [](std::vector<uint8_t>& b) { b[7] = 0x7f; }},
        Spoil{"a longer length claimed", [](std::vector<uint8_t>& b) { b[8 + 7] += 1; }}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest takes only letters, digits and underscores in a case's name: "cut short"
        // becomes "cut_short". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(KeptPicture, AnotherBuildsPictureIsNotThisOnes) {
    PictureStore(folder.string(), "build 1").Save(PictureId::Ruby, ruby);
    Texture out;
    EXPECT_FALSE(PictureStore(folder.string(), "build 2").Load(PictureId::Ruby, out));
    // Five characters against the seven kept: comparing only as many characters as the asked key
    // has would accept this file.
    EXPECT_FALSE(PictureStore(folder.string(), "build").Load(PictureId::Ruby, out))
        << "a key that begins the kept one";
}

TEST_F(KeptPicture, AFolderThatCannotBeMadeKeepsNothingAndSaysSo) {
    fs::create_directories(folder.parent_path());
    Put(folder.string(), {1, 2, 3});  // a file where the folder would be
    // The parent of this path is a plain file, so no folder can be made below it, whatever rights
    // the test runs with.
    const PictureStore store((folder / "inner").string(), "build 1");
    test::LogLines log;
    store.Save(PictureId::Ruby, ruby);
    Texture out;
    EXPECT_FALSE(store.Load(PictureId::Ruby, out));
    EXPECT_TRUE(log.Contains("could not keep the picture 'ruby'"));
    fs::remove(folder);
}

}  // namespace
}  // namespace vx
