// The test worker against a recording engine: call order and arguments, the
// test copy's life, and the result handed to the receiver.
#include "testing/test_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/tessdata_copy.h"
#include "tests/testing/testing_support.h"
#include "trainer/app_paths.h"

using namespace qm::trainer;
using namespace qm::testing;

namespace fs = std::filesystem;

namespace {

// The fake engine only hands this address out and compares it. Nothing here reads through it, so
// any value other than null would do.
LcOcr *const kHandle = reinterpret_cast<LcOcr *>(0x1234);

// An engine that records its calls and answers as told.
struct FakeEngine {
    // With false, createOcr returns null, as an engine that cannot load its language would.
    bool giveHandle = true;
    // A null answer makes both recognition calls return null instead of text.
    const char *answer = "recognised";
    std::vector<std::string> calls;
    // The content is kept as read inside createOcr, because the copy is gone again by the time
    // RunTestJob has returned.
    std::string folder, language, copyContentAtCreate, whitelist;
    // Minus one marks a value no call has set yet. Nothing resets these between runs, so a value
    // seen after several runs may come from an earlier one.
    int psm = -1, oem = -1, level = -1, width = -1, height = -1;
    std::vector<unsigned char> maskSeen;
    fs::path copyPath;

    // The lambdas hold a pointer to this object, so it must outlive the engine it returns and must
    // not be moved while that engine is in use.
    OcrEngine Engine() {
        OcrEngine e;
        e.createOcr = [this](const char *f, const char *l, int p, int o) -> LcOcr * {
            calls.push_back("createOcr");
            folder = f, language = l, psm = p, oem = o;
            // The language may hold a folder part, as in quillmark-4242-0/dict, so the joined path
            // can lie one level below the folder handed to the engine.
            copyPath = fs::path(f) / (language + ".traineddata");
            // A missing file is recorded as an empty string, so a test expecting content fails
            // instead of reading nothing unnoticed.
            copyContentAtCreate = fs::exists(copyPath) ? ReadFile(copyPath) : std::string();
            return giveHandle ? kHandle : nullptr;
        };
        e.setOcrVariable = [this](LcOcr *, const char *name, const char *value) {
            calls.push_back(std::string("setOcrVariable ") + name);
            whitelist = value;
            return LC_TRUE;
        };
        e.getTextExTest = [this](LcOcr *h, const unsigned char *m, int l, int t, int w, int ht) {
            calls.push_back("getTextExTest " + std::to_string(l) + "," + std::to_string(t));
            EXPECT_EQ(h, kHandle);
            width = w, height = ht;
            // The mask has one byte per pixel and no padding between rows, so width times height
            // bytes are read.
            maskSeen.assign(m, m + static_cast<size_t>(w) * ht);
            return Answer();
        };
        e.getTextWithPosTest = [this](LcOcr *h, const unsigned char *, int lv, int l, int t, int w,
                                      int ht) {
            calls.push_back("getTextWithPosTest " + std::to_string(l) + "," + std::to_string(t));
            EXPECT_EQ(h, kHandle);
            level = lv, width = w, height = ht;
            return Answer();
        };
        // The argument is the address of the text pointer, not the text itself. The text is freed
        // through it and the pointer set to null.
        e.ocFree = [this](void *address) {
            calls.push_back("ocFree");
            char **text = static_cast<char **>(address);
            std::free(*text);
            *text = nullptr;
        };
        e.releaseOcr = [this](LcOcr *h) {
            calls.push_back("releaseOcr");
            EXPECT_EQ(h, kHandle);
        };
        return e;
    }

    // The text comes from malloc because ocFree gives it back with free.
    char *Answer() const {
        if (answer == nullptr) return nullptr;
        char *text = static_cast<char *>(std::malloc(std::strlen(answer) + 1));
        std::strcpy(text, answer);
        return text;
    }
};

// The language of a copy in a folder of this process.
bool IsProcessCopy(const std::string &language, const std::string &name) {
    const std::string folder = "quillmark-" + std::to_string(getpid()) + "-";
    // The language must start with this process's prefix and end in a slash and the name. For
    // quillmark-4242-0/dict the length is 21, so the comparison starts at 21 - 4 - 1 = 16, where
    // /dict begins. The size check comes first because the unsigned subtraction would wrap for a
    // short language.
    return language.rfind(folder, 0) == 0 && language.size() > name.size() + 1 &&
           language.compare(language.size() - name.size() - 1, std::string::npos, "/" + name) == 0;
}

// Each test gets a fresh root with a tessdata folder, where copies are made, and a fonts folder,
// which holds the library under test. The fake engine and the sink record what one or more runs
// did.
class TestRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = FreshFolder("test_run");
        fs::create_directories(root / "tessdata");
        fs::create_directories(root / "fonts");
        // The test folder is a process-wide setting, not part of the job, so it has to point into
        // the fresh root before a job runs.
        g_tessdataDir = (root / "tessdata").wstring();
        dict = root / "fonts" / "dict.traineddata";
        WriteFile(dict, "trained data");
    }

    // The path is taken from dict at the time of the call, so a test that wants another library
    // assigns dict first. The mask is 3 by 2 pixels, hence six bytes.
    std::unique_ptr<TestJob> Job(int findCmd, int level = 0) {
        auto job = std::make_unique<TestJob>();
        job->findCmd = findCmd;
        job->level = level;
        job->psm = 7;
        job->oem = 1;
        job->dictPath = dict.string();
        job->width = 3;
        job->height = 2;
        job->mask = {0xFF, 0, 0xFF, 0, 0xFF, 0};
        job->receiver = sink;
        return job;
    }

    fs::path root, dict;
    FakeEngine fake;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

}  // namespace

// Command 0 reads plain text, 1 reads text with positions, and 2 does neither, yet the engine is
// still created and released and the receiver still gets a null result.
TEST_F(TestRun, SearchCommandChoosesTheRecognitionCall) {
    const struct {
        int findCmd;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {"createOcr", "getTextExTest 0,0", "ocFree", "releaseOcr"}},
        {1, {"createOcr", "getTextWithPosTest 0,0", "ocFree", "releaseOcr"}},
        {2, {"createOcr", "releaseOcr"}},
    };
    for (const auto &c : cases) {
        fake.calls.clear();
        // Clearing the result keeps text from the case before from passing as the answer of this
        // one.
        sink->result.reset();
        RunTestJob(Job(c.findCmd, 2), fake.Engine());
        EXPECT_EQ(fake.calls, c.calls) << c.findCmd;
        EXPECT_TRUE(IsProcessCopy(fake.language, "dict")) << fake.language;
        EXPECT_EQ(fake.folder, (root / "tessdata").string());
        EXPECT_EQ(fake.psm, 7);
        EXPECT_EQ(fake.oem, 1);
        if (c.findCmd == 2) {
            EXPECT_EQ(sink->result, nullptr);
        } else {
            ASSERT_NE(sink->result, nullptr);
            EXPECT_EQ(*sink->result, "recognised");
            EXPECT_EQ(fake.width, 3);
            EXPECT_EQ(fake.height, 2);
        }
    }
    // Only the call with positions stores a level, so the 2 seen here was set by the case with
    // command 1.
    EXPECT_EQ(fake.level, 2);
    // Three calls for three cases show that the run without recognition also reported back.
    EXPECT_EQ(sink->calls, 3);
}

TEST_F(TestRun, MaskReachesTheEngineUnchanged) {
    RunTestJob(Job(0), fake.Engine());
    EXPECT_EQ(fake.maskSeen, (std::vector<unsigned char>{0xFF, 0, 0xFF, 0, 0xFF, 0}));
}

// The copy lives in a folder named after the process, so a file of the same name already in
// tessdata is neither used nor changed.
TEST_F(TestRun, TestCopyExistsDuringTheRunOnlyAndReplacesAStaleOne) {
    // A file of the same name another program put into the test folder.
    const fs::path others = root / "tessdata" / "dict.traineddata";
    WriteFile(others, "another program's copy");
    RunTestJob(Job(0), fake.Engine());
    const fs::path copy = fake.copyPath;
    EXPECT_EQ(fake.copyContentAtCreate, "trained data");
    EXPECT_FALSE(fs::exists(copy));
    // The folder made for the copy goes with it, not just the file.
    EXPECT_FALSE(fs::exists(copy.parent_path()));

    fs::create_directories(copy.parent_path());
    WriteFile(copy, "stale copy of a killed test");
    RunTestJob(Job(0), fake.Engine());
    // The first run freed its folder name, so the second run gets the same path again. That makes
    // the planted stale file lie exactly where the new copy goes, and the content check below
    // proves it was overwritten.
    EXPECT_EQ(fake.copyPath, copy);
    EXPECT_EQ(fake.copyContentAtCreate, "trained data");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(dict));
    EXPECT_EQ(ReadFile(others), "another program's copy");
}

// Workers testing at once: one file is shared until its last user ends, two
// files of one name never meet.
TEST_F(TestRun, CopiesAliveTogetherShareOneFileAndKeepTwoOfOneNameApart) {
    fs::create_directories(root / "other");
    const fs::path second = root / "other" / "dict.traineddata";
    WriteFile(second, "other trained data");
    const fs::path folder = root / "tessdata";
    // Held by pointer so that the test decides when this user ends, after the two in the inner
    // block.
    auto first = std::make_unique<TessdataCopy>(dict.string(), folder.wstring());
    {
        const TessdataCopy again(dict.string(), folder.wstring());
        const TessdataCopy namesake(second.string(), folder.wstring());
        EXPECT_EQ(again.Language(), first->Language());
        // The same file name from another source path must get another folder, or one worker would
        // read the other's data.
        EXPECT_NE(namesake.Language(), first->Language());
        EXPECT_TRUE(IsProcessCopy(namesake.Language(), "dict")) << namesake.Language();
        EXPECT_EQ(ReadFile(folder / (namesake.Language() + ".traineddata")), "other trained data");
    }
    const fs::path copy = folder / (first->Language() + ".traineddata");
    // The second user of this file has ended with the block above, but the first still holds it,
    // so the file has to be there.
    EXPECT_EQ(ReadFile(copy), "trained data");
    // This ends the last user, and only now may the file disappear.
    first.reset();
    EXPECT_FALSE(fs::exists(copy));
}

// Without a handle there is nothing to release, and without text there is nothing to free; a
// handle that was given is still released when the text is null.
TEST_F(TestRun, NoHandleOrNoTextGivesANullResultAndRemovesTheCopy) {
    const struct {
        bool handle;
        const char *answer;
        std::vector<std::string> calls;
    } cases[] = {
        {false, "unused", {"createOcr"}},
        {true, nullptr, {"createOcr", "getTextExTest 0,0", "releaseOcr"}},
    };
    for (const auto &c : cases) {
        fake.calls.clear();
        fake.giveHandle = c.handle;
        fake.answer = c.answer;
        // The old text is planted so that a null afterwards proves the worker delivered null, not
        // that it delivered nothing.
        sink->result = std::make_unique<std::string>("former");
        RunTestJob(Job(0), fake.Engine());
        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(sink->result, nullptr);
        EXPECT_FALSE(fs::exists(fake.copyPath));
    }
    EXPECT_EQ(sink->calls, 2);
}

// A library that cannot be copied does not stop the run early: the engine is asked anyway, its
// refusal ends the run, and the receiver hears of it once.
TEST_F(TestRun, MissingFontLibraryStillAsksTheEngine) {
    fs::remove(dict);
    fake.giveHandle = false;
    RunTestJob(Job(0), fake.Engine());
    EXPECT_EQ(fake.calls, std::vector<std::string>{"createOcr"});
    EXPECT_EQ(sink->calls, 1);
    EXPECT_EQ(sink->result, nullptr);
}

// A program killed during a test leaves its copy folder; the next program
// testing in that data folder removes it, and only it.
TEST_F(TestRun, CopyFoldersOfKilledProgramsAreRemoved) {
    // A child that ends at once supplies a process number that belonged to a real program and is
    // now free.
    const pid_t gone = fork();
    // _exit leaves without running the exit handlers or flushing the output buffers inherited from
    // the test program.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process number and could pass as
    // running.
    waitpid(gone, nullptr, 0);
    const fs::path folder = root / "tessdata";
    // A folder is removed only if its name is the prefix, the number of a process that is gone, a
    // dash and a number. A living process, a missing last part, a last part that is no number, or
    // no process number at all each keep the folder.
    const struct {
        std::string name;
        bool stays;
    } cases[] = {
        {"quillmark-" + std::to_string(gone) + "-0", false},
        {"quillmark-1-0", true},  // init runs
        {"quillmark-" + std::to_string(gone), true},
        {"quillmark-" + std::to_string(gone) + "-x", true},
        {"quillmark-fonts", true},
    };
    for (const auto &c : cases) {
        fs::create_directories(folder / c.name);
        // A file inside each folder means that removal has to take the contents too.
        WriteFile(folder / c.name / "eng.traineddata", "left");
    }
    RunTestJob(Job(0), fake.Engine());
    for (const auto &c : cases) EXPECT_EQ(fs::exists(folder / c.name), c.stays) << c.name;
}

TEST_F(TestRun, LanguageIsTheFileNameWithoutItsSuffixAndTheCopyIsNamedAfterIt) {
    const struct {
        const char *file;
        const char *language;
    } cases[] = {{"a.b.traineddata", "a.b"}, {".hidden", ".hidden"}, {"plain", "plain"}};
    // The same rule as for names in snippets applies: a leading dot or a missing suffix leaves the
    // name whole, and the copy gets .traineddata appended even where the source had none.
    for (const auto &c : cases) {
        dict = root / "fonts" / c.file;
        WriteFile(dict, "x");
        RunTestJob(Job(0), fake.Engine());
        EXPECT_TRUE(IsProcessCopy(fake.language, c.language)) << fake.language;
        EXPECT_EQ(fake.copyContentAtCreate, "x") << c.file;
        EXPECT_FALSE(fs::exists(fake.copyPath));
    }
}

TEST_F(TestRun, WhitelistIsSetOnlyWhenGiven) {
    auto job = Job(0);
    job->whitelist = "0123456789";
    RunTestJob(std::move(job), fake.Engine());
    // The whitelist is set after the engine is created and before recognition, as it has to be in
    // force when the text is read.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"createOcr", "setOcrVariable tessedit_char_whitelist",
                                        "getTextExTest 0,0", "ocFree", "releaseOcr"}));
    EXPECT_EQ(fake.whitelist, "0123456789");

    fake.calls.clear();
    RunTestJob(Job(0), fake.Engine());
    // Four calls are the create, recognise, free and release of a plain run, so no variable was
    // set.
    EXPECT_EQ(fake.calls.size(), 4u);
}

// A library already lying in the test folder is used in place. The language is then the bare name
// without a process folder, and the cleanup at the end must not take the user's file for a copy.
TEST_F(TestRun, FontLibraryInsideTheTestFolderIsNeverDeleted) {
    dict = root / "tessdata" / "dict.traineddata";
    WriteFile(dict, "the only copy");
    RunTestJob(Job(0), fake.Engine());
    EXPECT_EQ(fake.language, "dict");
    EXPECT_EQ(fake.copyContentAtCreate, "the only copy");
    EXPECT_EQ(ReadFile(dict), "the only copy");
}

TEST_F(TestRun, PathWithoutFileNameLeavesTheTestFolderAlone) {
    auto job = Job(0);
    // The trailing slash leaves an empty file name. Cleaning up after such a path must not reach
    // the tessdata folder itself.
    job->dictPath = (root / "fonts").string() + "/";
    fake.giveHandle = false;
    RunTestJob(std::move(job), fake.Engine());
    EXPECT_TRUE(fs::is_directory(root / "tessdata"));
    EXPECT_EQ(sink->calls, 1);
}
