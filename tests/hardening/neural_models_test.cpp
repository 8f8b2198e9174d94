// The neural recogniser with model folders that are missing, empty, or hold
// truncated, emptied or foreign files: initocr refuses them and ocr answers
// NULL, never a crash. A refused folder also drops the models loaded before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lexicore.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> &ModelFiles() {
    static const std::vector<std::string> files = {
        "ch_PP-OCRv4_det_infer.onnx", "ch_ppocr_mobile_v2.0_cls_infer.onnx",
        "ch_PP-OCRv4_rec_infer.onnx", "ppocr_keys_v1.txt"};
    return files;
}

const std::string kModels = QM_TEST_MODES;

// Runs ocr over an all-white picture 64 wide and 32 high, at 4 bytes a pixel, so a row is 256
// bytes. The result belongs to the caller, who releases it with ocFree.
char *Recognise() {
    static std::vector<unsigned char> pixels(64 * 32 * 4, 0xFF);
    return ocr(pixels.data(), 0, 0, 64, 32, 64 * 4, 0, 50, 0, 0.6f, 0.3f, 2.0f, 1, 1);
}

// Copies the good models, then lets `spoil` change one file.
void CopyModels(const std::string &to) {
    fs::create_directories(to);
    for (const std::string &file : ModelFiles())
        fs::copy_file(kModels + "/" + file, to + "/" + file, fs::copy_options::overwrite_existing);
}

TEST(NeuralModels, BrokenFoldersGiveNoRecogniser) {
    // Stops the test here if the models are absent, because CopyModels would otherwise throw from
    // fs::copy_file.
    ASSERT_TRUE(fs::exists(kModels + "/" + ModelFiles()[0])) << "models not prepared";
    TempFolder folder;
    int trials = 0;
    struct Spoil {
        std::string name;
        std::function<void(const std::string &folder, const std::string &file)> apply;
    };
    const std::vector<Spoil> spoils = {
        {"missing",
         [](const std::string &f, const std::string &file) { fs::remove(f + "/" + file); }},
        {"empty",
         [](const std::string &f, const std::string &file) { WriteFileBytes(f + "/" + file, ""); }},
        {"truncated to half",
         [](const std::string &f, const std::string &file) {
             const std::string bytes = ReadFileBytes(f + "/" + file);
             WriteFileBytes(f + "/" + file, bytes.substr(0, bytes.size() / 2));
         }},
        {"cut after 100 bytes",
         [](const std::string &f, const std::string &file) {
             WriteFileBytes(f + "/" + file, ReadFileBytes(f + "/" + file).substr(0, 100));
         }},
        {"noise",
         [](const std::string &f, const std::string &file) {
             // A repeatable pattern rather than random bytes: it starts 7, 138, 13 (269 cut to one
             // byte), so a failure can be reproduced.
             std::string noise(4096, '\0');
             for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 131 + 7);
             WriteFileBytes(f + "/" + file, noise);
         }},
        {"another model's file",
         [](const std::string &f, const std::string &file) {
             // The first model gets the second's content, and each other file gets the first's, so
             // a file is never copied onto itself.
             const std::string other = file == ModelFiles()[0] ? ModelFiles()[1] : ModelFiles()[0];
             fs::copy_file(f + "/" + other, f + "/" + file, fs::copy_options::overwrite_existing);
         }},
        {"a folder in its place",
         [](const std::string &f, const std::string &file) {
             // The file has to go first, as a directory cannot be created under a name that a file
             // still holds.
             fs::remove(f + "/" + file);
             fs::create_directory(f + "/" + file);
         }},
    };
    for (const Spoil &spoil : spoils) {
        for (const std::string &file : ModelFiles()) {
            SCOPED_TRACE(spoil.name + " " + file);
            const std::string models = folder.File(spoil.name + "-" + file);
            // Each pairing gets a fresh copy in its own folder, so one damaged file is tested with
            // the other three intact and kModels stays unchanged.
            CopyModels(models);
            // "another model's file" keeps a text character list readable; skip that pairing.
            if (spoil.name == "another model's file" && file == "ppocr_keys_v1.txt") continue;
            spoil.apply(models, file);
            ++trials;
            // The good models are loaded before every broken folder. Without this, a NULL from
            // Recognise could merely mean that nothing had been loaded yet, and would not show
            // that the refusal dropped the working recogniser.
            ASSERT_EQ(initocr(kModels.c_str(), 4), LC_TRUE);
            EXPECT_EQ(initocr(models.c_str(), 4), LC_FALSE);
            char *text = Recognise();
            EXPECT_EQ(text, nullptr);
            ocFree(&text);
        }
    }
    // These folders have no model files directly inside: folder.Path() holds just the subfolders
    // made above. They bring the count to 30: 7 spoils times 4 files, less the skipped pairing,
    // plus 3.
    for (const std::string &models : {folder.File("none"), folder.Path(), std::string("")}) {
        SCOPED_TRACE(models);
        ++trials;
        EXPECT_EQ(initocr(models.c_str(), 4), LC_FALSE);
        char *text = Recognise();
        EXPECT_EQ(text, nullptr);
    }
    EXPECT_EQ(initocr(nullptr, 4), LC_FALSE);
    std::printf("broken neural model folders: %d trials, none loaded\n", trials);
}

}  // namespace
