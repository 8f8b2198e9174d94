// A process killed at random moments while it rewrites the sample file or the
// settings file: the file always parses and holds the old or the new contents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "base/atomic_file.h"
#include "base/text_convert.h"
#include "base/whole_file.h"
#include "tests/hardening/child_process.h"
#include "trainer/app_paths.h"
#include "trainer/config_file.h"
#include "trainer/sample_library.h"

using namespace qm::base;
using namespace qm::trainer;

namespace {

constexpr int kTrials = 150;

// Samples big enough that a rewrite takes several writes' worth of time.
SampleTable Samples(int count, const std::string &label) {
    SampleTable table;
    for (int i = 0; i < count; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%06x%02x$1$0.0.%d$%d", i, i % 256 | 1, 1 + i % 7, 4);
        table[text] = label + std::to_string(i);
    }
    return table;
}

struct Tally {
    int trials = 0;
    int lost = 0;
    size_t leftovers = 0;
};

void Report(const char *what, const Tally &tally) {
    std::printf("%s: %d trials, %d files lost, %zu temporary files left behind\n", what,
                tally.trials, tally.lost, tally.leftovers);
}

// A random wait of up to 30 ms, so kills fall anywhere in a rewrite.
void RandomWait(std::mt19937 &random) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
}

TEST(KilledRewrite, SampleFileIsAlwaysOldOrNew) {
    TempFolder folder;
    const std::string path = folder.File("samples.txt");
    const SampleTable oldTable = Samples(400, "old");
    const SampleTable newTable = Samples(401, "new");
    ASSERT_TRUE(WriteSampleFile(path, oldTable));
    std::mt19937 random(7);
    Tally tally;
    for (int trial = 0; trial < kTrials; ++trial) {
        const int pid = StartChild([&] {
            for (int i = 0;; ++i) WriteSampleFile(path, i % 2 == 0 ? newTable : oldTable);
        });
        RandomWait(random);
        KillChild(pid);
        ++tally.trials;
        SampleTable read;
        ParseSampleFile(ReadFileBytes(path), read);
        if (read != oldTable && read != newTable) ++tally.lost;
    }
    tally.leftovers = FolderEntries(folder.Path()).size() - 1;
    Report("killed sample file rewrites", tally);
    EXPECT_EQ(tally.lost, 0);
}

TEST(KilledRewrite, SettingsFileIsAlwaysOldOrNew) {
    TempFolder folder;
    const std::string path = folder.File("markquill.cfg");
    const std::string oldValue(3000, 'o');
    const std::string newValue(3001, 'n');
    ConfigTable base;
    for (const char *key : {"binary_type", "dict_path", "engine", "ocrcmd", "psm", "sample_path",
                            "split_col", "split_row", "splittype", "thmax", "train_psm"})
        base[key] = std::string(key) + "-value";
    ConfigTable oldTable = base, newTable = base;
    oldTable["thpos"] = oldValue;
    newTable["thpos"] = newValue;
    WriteFileBytes(path, ConfigFileText(oldTable));

    std::mt19937 random(11);
    Tally tally;
    for (int trial = 0; trial < kTrials; ++trial) {
        const int pid = StartChild([&] {
            g_configPath = AnsiToWide(path);
            g_configTable = oldTable;
            for (int i = 0;; ++i) SetConfigString("thpos", i % 2 == 0 ? newValue : oldValue);
        });
        RandomWait(random);
        KillChild(pid);
        ++tally.trials;
        g_configTable.clear();
        ParseConfigText(ReadWholeFile(path));
        if (g_configTable != oldTable && g_configTable != newTable) ++tally.lost;
        g_configTable.clear();
    }
    tally.leftovers = FolderEntries(folder.Path()).size() - 1;
    Report("killed settings file rewrites", tally);
    EXPECT_EQ(tally.lost, 0);
}

// A killed save leaves its temporary file; the next save of the same file
// removes it, and only it: a living writer's file and names of other making stay.
TEST(KilledRewrite, NextSaveRemovesTheLeftoversOfKilledSaves) {
    TempFolder folder;
    const std::string path = folder.File("samples.txt");
    // A writer killed between writing its temporary file and renaming it.
    const int pid = StartChild([&] {
        const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-0";
        WriteFileBytes(temp + ".part", "half a sample file");
        std::rename((temp + ".part").c_str(), temp.c_str());
        for (;;) ::pause();
    });
    const std::string killedLeftover = "samples.txt.tmp" + std::to_string(pid) + "-0";
    for (int i = 0; i < 1000 && !std::filesystem::exists(folder.File(killedLeftover)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    KillChild(pid);
    ASSERT_TRUE(std::filesystem::exists(folder.File(killedLeftover)));

    const std::string mine = "samples.txt.tmp" + std::to_string(::getpid()) + "-99";
    const struct {
        std::string name;
        bool stays;
    } cases[] = {
        {killedLeftover, false},          // its writer is gone
        {mine, true},                     // a save of this process in progress
        {"samples.txt.tmp1-", true},      // not of our naming
        {"samples.txt.tmpx1-2", true},    // not of our naming
        {"other.txt.tmp999999-0", true},  // the leftover of another file
        {"samples.txt.tmp1-0", true},     // init's: a process that runs
    };
    for (const auto &c : cases) WriteFileBytes(folder.File(c.name), "x");
    ASSERT_TRUE(WriteSampleFile(path, Samples(3, "next")));
    const std::vector<std::string> left = FolderEntries(folder.Path());
    for (const auto &c : cases) {
        const bool present = std::find(left.begin(), left.end(), c.name) != left.end();
        EXPECT_EQ(present, c.stays) << c.name;
    }
}

}  // namespace
