// The argument texts of both chains and the argument lists the tools get,
// in a program folder whose path holds a blank.
#include <gtest/gtest.h>

#include "tests/support/program_folder.h"
#include "training/legacy_chain.h"
#include "training/lstm_chain.h"
#include "training/workspace.h"

using namespace qm::training;

TEST(ChainArguments, LegacyTextsUseTheWorkspaceRelativeToTheProgramFolder) {
    ProgramFolder folder(std::vector<std::string>{}, false);
    EXPECT_EQ(LegacyTesseractArguments(8).Text(),
              "tmp/tmp.font.exp0.tif tmp/tmp.font.exp0 --psm 8 nobatch box.train");
    EXPECT_EQ(LegacyTesseractArguments(6).List(),
              (std::vector<std::string>{"tmp/tmp.font.exp0.tif", "tmp/tmp.font.exp0", "--psm", "6",
                                        "nobatch", "box.train"}));
    EXPECT_EQ(LegacyUnicharsetArguments().Text(), "tmp/tmp.font.exp0.box");
    EXPECT_EQ(LegacyMftrainingArguments().Text(),
              "-F tmp/font_properties -U unicharset -O tmp/tmp.unicharset tmp/tmp.font.exp0.tr");
    EXPECT_EQ(LegacyCntrainingArguments().Text(), "tmp/tmp.font.exp0.tr");
    EXPECT_EQ(LegacyCombineArguments().Text(), "tmp/tmp.");
}

TEST(ChainArguments, LstmTextsFillTheBaseModelAndWorkspacePaths) {
    ProgramFolder folder(std::vector<std::string>{}, false);
    const std::string app = folder.Path();  // ends with "/" and holds a blank
    const std::string base = app + "/bin/tessdata/chi_sim.traineddata";
    const std::string tmp = app + "tmp/";
    EXPECT_EQ(BaseModelPath("chi_sim"), base);
    EXPECT_EQ(LstmTesseractArguments("eng", 8).Text(),
              "tmp/tmp.font.exp0.tif tmp/tmp.font.exp0 -l eng --psm 8 lstm.train");
    EXPECT_EQ(LstmExtractArguments("chi_sim").Text(), "-e " + base + " tmp/tmp.lstm");
    EXPECT_EQ(LstmExtractArguments("chi_sim").List(),
              (std::vector<std::string>{"-e", base, "tmp/tmp.lstm"}));
    EXPECT_EQ(LstmTrainingArguments("chi_sim").Text(),
              "--traineddata=" + base +
                  " --debug_interval -1 --max_iterations 100 --continue_from=" + tmp +
                  "tmp.lstm --model_output=" + tmp + "model --train_listfile=" + tmp +
                  "tmp.training_files.txt");
    EXPECT_EQ(LstmTrainingArguments("chi_sim").List(),
              (std::vector<std::string>{
                  "--traineddata=" + base, "--debug_interval", "-1", "--max_iterations", "100",
                  "--continue_from=" + tmp + "tmp.lstm", "--model_output=" + tmp + "model",
                  "--train_listfile=" + tmp + "tmp.training_files.txt"}));
    EXPECT_EQ(LstmStopArguments("chi_sim").Text(),
              "--stop_training --continue_from=" + tmp + "model_checkpoint --traineddata=" + base +
                  " --model_output=" + tmp + "tmp.traineddata");
}

TEST(UnencodableCharacters, NamesEachCharacterTheSetCannotSpellOnce) {
    const std::set<std::string> set = {"a", "b", "ﬁ", "中"};
    EXPECT_EQ(UnencodableCharacters("ab中ﬁ", set), "");
    EXPECT_EQ(UnencodableCharacters("a字b字x", set), "字x");
    EXPECT_EQ(UnencodableCharacters("", set), "");
}

TEST(ReadLstmCharacterSet, ReadsTheBaseModelsSet) {
    std::set<std::string> eng, chi;
    ASSERT_TRUE(ReadLstmCharacterSet(std::string(TESSDATA_SOURCE) + "/eng.traineddata", eng));
    ASSERT_TRUE(ReadLstmCharacterSet(std::string(TESSDATA_SOURCE) + "/chi_sim.traineddata", chi));
    EXPECT_EQ(eng.count("A"), 1u);
    EXPECT_EQ(eng.count(" "), 1u);
    EXPECT_EQ(eng.count("中"), 0u);
    EXPECT_EQ(chi.count("中"), 1u);
    std::set<std::string> none;
    EXPECT_FALSE(ReadLstmCharacterSet("/no/such.traineddata", none));
}
