/*
 * Checks that GameStatics::Reset() puts the game's static data back to its starting values. The
 * first tests do it at run time, with real game fields and two probes declared here. The last one
 * reads the game's source text and reports any static field that is not wrapped in GameStatic,
 * since such a field would keep its value through a reset. That scan works line by line on the
 * text and is first tried on sample declarations.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/GameStatic.h"
#include "foundation/GameStatics.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GlobalData.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "screens/SoundManager.h"
#include "screens/SwipeGesture.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// The probes start from values other than zero and empty, so a reset that merely cleared them
// would fail.
GameStatic<int> probe = 7;
GameStatic<std::vector<std::string>> probeList{std::vector<std::string>{"first"}};

class GameStaticsReset : public vx::test::GameFixture {};

TEST_F(GameStaticsReset, PutsFlagsCountersListsAndInstancesBackAsAProgramStarts) {
    // Creating the component is enough to register it as Player::Instance. The object is still
    // alive at the reset below, which empties the registration only.
    Player* player = engine->Create("player")->AddComponent<Player>();
    ASSERT_EQ(Player::Instance.get(), player);
    GlobalData::isGameOver = true;
    ScoreManager::score = 12;
    ScoreManager::currentRuby += 3;
    SoundManager::isSound = true;
    probeList.push_back("second");
    SwipeGesture::OnSwipe.Subscribe([](const std::string&, glm::vec3, glm::vec3) {});
    CONSTANT::RATE_URL = "https://store.example/vexlor";
    probe = 9;

    GameStatics::Reset();

    EXPECT_FALSE(GlobalData::isGameOver);
    EXPECT_EQ(ScoreManager::score, 0);
    EXPECT_EQ(ScoreManager::currentRuby, 0);
    EXPECT_FALSE(SoundManager::isSound);
    EXPECT_EQ(probeList, std::vector<std::string>{"first"});
    EXPECT_TRUE(SwipeGesture::OnSwipe.empty());
    EXPECT_TRUE(CONSTANT::RATE_URL.empty()) << "filled from the build settings at start";
    EXPECT_EQ(probe, 7) << "the value it was made with";
    EXPECT_FALSE(Player::Instance) << "registered instances start empty, live object or not";
}

TEST_F(GameStaticsReset, ACopyIsResetWhileItLivesAndForgottenWhenItGoes) {
    probe = 3;
    {
        // The probe holds 3 at this moment, yet the copy must go back to 7: it takes over the
        // first value, not the current one. It is also reset in its own right, from 4.
        auto copy = probe;  // what a lambda returning the field makes
        copy = 4;
        GameStatics::Reset();
        EXPECT_EQ(copy, 7) << "a copy goes back to the first value of what it copies";
    }
    probe = 5;
    GameStatics::Reset();  // the copy's place is not touched again (sanitizer builds see it)
    EXPECT_EQ(probe, 7);
}

// The game's source files, read to check a rule no compiler checks.
std::vector<fs::path> GameSources() {
    // Looks only at the files directly in the five folders, not in folders below them. A missing
    // folder makes directory_iterator throw, which fails the test.
    std::vector<fs::path> files;
    for (const char* folder : {"gameplay", "screens", "economy", "services", "foundation"})
        for (const auto& entry : fs::directory_iterator(fs::path(VEXLOR_SOURCE_DIR) / folder))
            if ((entry.path().extension() == ".h" || entry.path().extension() == ".cpp") &&
                entry.path().stem() != "GameStatics")  // the list of GameStatics itself
                files.push_back(entry.path());
    return files;
}

// `text` without template arguments, so that `std::function<void(int)>` has no parenthesis.
std::string WithoutTemplateArguments(const std::string& text) {
    // Keeps the characters at depth 0. The depth drops only after the output test, so the closing
    // bracket is left out too: `std::function<void(int)> f` becomes `std::function f`. A `>`
    // outside any bracket, as in `->`, is kept and does not take the depth below zero.
    std::string out;
    int depth = 0;
    for (char c : text) {
        if (c == '<') ++depth;
        if (depth == 0) out += c;
        if (c == '>' && depth > 0) --depth;
    }
    return out;
}

// The static fields that GameStatics::Reset() would miss: every `static` declaration that is
// not a function, a compile-time constant or a GameStatic.
std::vector<std::string> StaticsMissedByReset(const std::string& source) {
    // Judges each declaration by its text alone. Indentation does not matter, so a static local to
    // a function is looked at just like a class field.
    std::vector<std::string> missed;
    std::istringstream lines(source);
    std::string line;
    static const std::regex declaration(R"(^\s*static\s)");
    while (std::getline(lines, line)) {
        if (!std::regex_search(line, declaration)) continue;
        std::string statement = line;
        // Joins the following lines until a `;` or `{` turns up, so a declaration broken over two
        // lines is judged whole. The end of the file also ends the loop.
        while (statement.find_first_of(";{") == std::string::npos && std::getline(lines, line))
            statement += " " + line;
        // Cut before the initialiser, so its parentheses cannot pass for a parameter list: `static
        // int n = Count();` leaves `static int n`, a field.
        const std::string head =
            WithoutTemplateArguments(statement.substr(0, statement.find_first_of("={;")));
        const bool isFunction = head.find('(') != std::string::npos;
        // A plain `const` counts only without a `*`, because `static const char* name` is a
        // pointer that can still be made to point elsewhere; constexpr counts either way.
        const bool isConstant =
            std::regex_search(head, std::regex(R"(\bconstexpr\b)")) ||
            (std::regex_search(head, std::regex(R"(^\s*static\s+(inline\s+)?const\b)")) &&
             head.find('*') == std::string::npos);
        // Searches the whole statement, because the head has already lost its angle brackets.
        const bool isReset = statement.find("GameStatic<") != std::string::npos;
        const bool isCast = statement.find("static_") != std::string::npos;
        if (!isFunction && !isConstant && !isReset && !isCast) missed.push_back(statement);
    }
    return missed;
}

TEST(GameStaticsRule, EveryStaticFieldOfTheGameIsResetByTheOneCall) {
    // The rule itself, on lines such a field might be written as.
    EXPECT_EQ(StaticsMissedByReset("    static inline bool isToShow = false;\n"
                                   "    static int count;\n"
                                   "    static inline std::function<void(int)> onDone;\n"
                                   "    static const char* name;\n"
                                   "    static std::vector<int>\n        list;\n")
                  .size(),
              5u);
    // The counterpart: reset fields, constants, functions and a line with a cast, none of which
    // may be reported.
    EXPECT_TRUE(StaticsMissedByReset("    static inline GameStatic<bool> isToShow = false;\n"
                                     "    static constexpr int LIMIT = 3;\n"
                                     "    static inline const std::string NAME = \"a\";\n"
                                     "    static void Reset();\n"
                                     "    static T* Instance() {\n"
                                     "    static GameStatic<std::function<void(int)>> hook;\n"
                                     "    const int n = static_cast<int>(x);\n")
                    .empty());

    const std::vector<fs::path> files = GameSources();
    // Without this a wrong source folder would leave nothing to read, and the rule would seem to
    // hold.
    ASSERT_GT(files.size(), 20u) << "the game's sources are at " << VEXLOR_SOURCE_DIR;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // ADD_FAILURE does not stop the test, so one run lists every offending field in every
        // file.
        for (const std::string& missed : StaticsMissedByReset(text.str()))
            ADD_FAILURE() << file.filename().string() << ": `" << missed
                          << "` is static data that GameStatics::Reset() does not reach; make it "
                             "a GameStatic";
    }
}

}  // namespace
