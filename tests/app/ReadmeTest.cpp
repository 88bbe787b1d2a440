// What the README promises about the command line is what the game does: its option block is
// --help, and each sample run prints what the README shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "platform/sys/SysTestSupport.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The README in the source tree; VEXLOR_README names another copy (a draft to check).
std::vector<std::string> Readme() {
    const char* other = std::getenv("VEXLOR_README");
    const std::vector<std::string> lines =
        Lines(vx::test::ReadText(other && *other ? other : VEXLOR_README));
    EXPECT_FALSE(lines.empty()) << "no README";
    return lines;
}

bool IsFence(const std::string& line) {
    return line.rfind("```", 0) == 0;
}

// The lines of the first code block after the heading `heading`.
std::vector<std::string> BlockUnder(const std::vector<std::string>& readme,
                                    const std::string& heading) {
    size_t i = 0;
    while (i < readme.size() && readme[i] != heading) ++i;
    while (i < readme.size() && !IsFence(readme[i])) ++i;
    std::vector<std::string> block;
    for (++i; i < readme.size() && !IsFence(readme[i]); ++i) block.push_back(readme[i]);
    return block;
}

struct SampleRun {
    std::string args;                 // what follows "$ vexlor "
    std::vector<std::string> prints;  // the lines after it in its block
};

// Every "$ vexlor ..." line of a code block, with what the README says it prints.
std::vector<SampleRun> SampleRuns(const std::vector<std::string>& readme) {
    std::vector<SampleRun> runs;
    bool inBlock = false;
    SampleRun* current = nullptr;  // the run whose output the block goes on with
    for (const std::string& line : readme) {
        if (IsFence(line)) {
            inBlock = !inBlock;
            current = nullptr;
        } else if (inBlock && line.rfind("$ vexlor ", 0) == 0) {
            current = &runs.emplace_back(SampleRun{line.substr(9), {}});
        } else if (current) {
            current->prints.push_back(line);
        }
    }
    return runs;
}

TEST(Readme, TheOptionBlockIsWhatHelpPrintsLineForLine) {
    const std::vector<std::string> block = BlockUnder(Readme(), "## Command line");
    const vx::test::GameRun help = vx::test::RunGame("--help");
    ASSERT_EQ(help.code, 0);
    const std::vector<std::string> printed = Lines(help.out);
    ASSERT_FALSE(block.empty()) << "no ``` block under \"## Command line\"";
    for (size_t i = 0; i < std::max(block.size(), printed.size()); ++i)
        EXPECT_EQ(i < block.size() ? block[i] : "(no line)",
                  i < printed.size() ? printed[i] : "(no line)")
            << "line " << i + 1 << " of the README's block and of --help";
}

// A sample is run on a data folder of its own, as on a first start: coins are kept from one
// start to the next.
TEST(Readme, EverySampleRunPrintsWhatTheReadmeShows) {
    const std::vector<SampleRun> runs = SampleRuns(Readme());
    ASSERT_FALSE(runs.empty()) << "no \"$ vexlor ...\" line in a code block";
    for (const SampleRun& run : runs) {
        SCOPED_TRACE(run.args);
        vx::test::TempFolder folder;
        const vx::test::GameRun r =
            vx::test::RunGame("--data-dir " + folder.path() + " " + run.args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(Lines(r.out), run.prints);
    }
}

}  // namespace
