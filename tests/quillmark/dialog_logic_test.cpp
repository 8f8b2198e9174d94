/*
 * Checks the trainer dialog's input rules, its texts and the layout of its controls by calling
 * plain functions, with no window opened. The input checks answer with a message to show, or with
 * null when the user may go on. The layout tests walk the array from TrainerTemplate, which
 * reports its length through the argument, and judge each pair of controls with VisibleHeight and
 * Overlap. FindControlSpec has to answer with pointers into that same array.
 */
#include "quillmark/dialog_logic.h"

#include <gtest/gtest.h>

#include <cstring>

#include "quillmark/dialog_template.h"

using namespace qm::quillmark;

namespace {

TEST(DialogChecks, SplitGapsMustBePositive) {
    struct Case {
        const char *row, *col;
        bool refused;
        int rowGap, colGap;
    } cases[] = {
        {"1", "1", false, 1, 1}, {"3", "12", false, 3, 12}, {"0", "1", true, 0, 1},
        {"", "1", true, 0, 1},   {"2", "", true, 2, 0},     {"-4", "2", true, -4, 2},
    };
    // An empty field counts as 0 and is refused. The parsed numbers come back even on refusal:
    // "-4" and "2" give the message along with -4 and 2.
    for (const Case &c : cases) {
        const SplitRequest r = CheckSplitGaps(c.row, c.col);
        EXPECT_EQ(r.message != nullptr, c.refused) << c.row << "/" << c.col;
        if (c.refused) {
            EXPECT_STREQ(r.message, "分割的行列必须大于0");
        }
        EXPECT_EQ(r.rowGap, c.rowGap);
        EXPECT_EQ(r.colGap, c.colGap);
    }
}

TEST(DialogChecks, TrainingChecksInOrder) {
    // With both things missing only the samples are reported; the path has its turn once samples
    // exist.
    EXPECT_STREQ(CheckTrainingStart(true, true), "请先分割出样本");
    EXPECT_STREQ(CheckTrainingStart(false, true), "请设置需要导出的字库的路径");
    EXPECT_EQ(CheckTrainingStart(false, false), nullptr);
}

TEST(DialogTexts, RangeAndFiltersAndDestination) {
    EXPECT_EQ(RangeText({}), "0,0,0,0");
    EXPECT_EQ(RangeText({-3, 4, 120, 60}), "-3,4,120,60");
    EXPECT_EQ(WildcardOf(kPictureFilter), "PNG Files (*.png)|*.png|BMP Files (*.bmp)|*.bmp");
    EXPECT_EQ(DictPathWithExtension("/a/font"), "/a/font.traineddata");
    EXPECT_EQ(DictPathWithExtension("/a/font.traineddata"), "/a/font.traineddata");
    // The extension is compared with case, so the capital form does not count and the suffix is
    // added after it.
    EXPECT_EQ(DictPathWithExtension("/a/FONT.TRAINEDDATA"), "/a/FONT.TRAINEDDATA.traineddata");
}

// Result 0 shows a fixed text whatever the output says. Result 20 shows the last line alone,
// without its newline, and also works when the output is one unterminated line. Another result,
// here 3, shows the whole output unchanged.
TEST(DialogTexts, TrainingDoneMessage) {
    const struct {
        int result;
        std::string output;
        std::string shown;
    } cases[] = {
        {0, "tool output\n58 of 58 samples learnt\n", "训练完成"},
        {20, "tool output\nNot learnt: \"0\", ...\n57 of 58 samples learnt; not learnt: \"0\"\n",
         "57 of 58 samples learnt; not learnt: \"0\""},
        {20, "1 of 2 samples learnt", "1 of 2 samples learnt"},
        {3, "tesseract said why\n", "tesseract said why\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrainingDoneMessage(c.result, c.output), c.shown) << c.result << c.output;
}

// Visible height of a control in dialog units (a drop-down counts closed).
int VisibleHeight(const ControlSpec &c) {
    // The closed height replaces the stored one, so the room for an opened list is not taken for a
    // clash with the controls beneath.
    return c.kind == ControlKind::kDropDown ? kDropDownClosedHeightDu : c.height;
}

// Strict comparisons let edges touch: a control at x 0 with width 10 and one at x 10 do not
// overlap, since 10 < 10 is false.
bool Overlap(const ControlSpec &a, const ControlSpec &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + VisibleHeight(b) &&
           b.y < a.y + VisibleHeight(a);
}

TEST(DialogTemplate, ControlsInsideTheDialogAndApart) {
    size_t count = 0;
    const ControlSpec *specs = TrainerTemplate(count);
    ASSERT_EQ(count, 58u);
    for (size_t i = 0; i < count; ++i) {
        const ControlSpec &a = specs[i];
        EXPECT_GE(a.x, 0);
        EXPECT_LE(a.x + a.width, kDialogWidthDu) << a.id << " " << a.text;
        EXPECT_LE(a.y + VisibleHeight(a), kDialogHeightDu) << a.id << " " << a.text;
        // A group box frames other controls, so it must fit the dialog but is left out of the
        // overlap check.
        if (a.kind == ControlKind::kGroupBox) continue;
        for (size_t j = i + 1; j < count; ++j) {
            const ControlSpec &b = specs[j];
            if (b.kind == ControlKind::kGroupBox) continue;
            EXPECT_FALSE(Overlap(a, b)) << a.id << " " << a.text << " / " << b.id << " " << b.text;
        }
    }
}

TEST(DialogTemplate, IdsAreUniqueAndFindable) {
    size_t count = 0;
    const ControlSpec *specs = TrainerTemplate(count);
    for (size_t i = 0; i < count; ++i) {
        if (specs[i].id < 0) continue;
        // Addresses are compared, not contents: if two controls shared an id, the lookup could
        // return only one of them and the other would fail here.
        EXPECT_EQ(FindControlSpec(specs[i].id), &specs[i]);
    }
    EXPECT_STREQ(FindControlSpec(IDC_ADD_SAMPLE)->text, "添加到样本库");
    EXPECT_EQ(FindControlSpec(9999), nullptr);
}

}  // namespace
