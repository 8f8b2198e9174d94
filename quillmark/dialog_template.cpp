/*
 * Holds the trainer dialog's layout as one constant table and hands it out, either whole or one
 * control at a time. Both functions return pointers into that table, which lives as long as the
 * program, so nothing has to be freed. Labels and unnamed group boxes share the id -1 and can be
 * reached only by walking the table.
 */
#include "quillmark/dialog_template.h"

namespace qm::quillmark {

namespace {

using K = ControlKind;

// Each row gives id, kind, text, x, y, width and height. The rows reach at most 692 to the right
// and 391 down, inside the dialog's 699 by 399 units; a new row should stay inside too. Drop-down
// rows may seem to overlap because their height includes the open list: IDC_ENGINE runs from 38 to
// 83 on paper, but closed it ends at 52, above IDC_TEST_PSM at 56.
const ControlSpec kControls[] = {
    {IDC_SCREENSHOT, K::kButton, "窗口截图", 268, 208, 73, 14},
    {IDC_OPEN_PICTURE, K::kButton, "本地图片", 268, 232, 73, 14},
    {IDC_BINAR_VIEW, K::kImageView, "", 7, 7, 340, 155},
    {-1, K::kGroupBox, "分割配置", 12, 172, 82, 81},
    {IDC_SPLIT_ROW, K::kEditDigits, "", 44, 184, 45, 14},
    {-1, K::kLabel, "行 数:", 19, 186, 19, 8},
    {IDC_SPLIT_COL, K::kEditDigits, "", 44, 203, 45, 14},
    {-1, K::kLabel, "列 数:", 19, 205, 19, 8},
    {IDC_SPLIT_PROJECTION, K::kButton, "按行列分割", 19, 219, 65, 14},
    {-1, K::kGroupBox, "二值化配置", 99, 172, 155, 81},
    {IDC_SLIDER_MAX, K::kTrackbar, "", 136, 230, 92, 15},
    {-1, K::kLabel, "最大值:", 106, 233, 30, 12},
    {-1, K::kLabel, "阈  值:", 106, 209, 30, 12},
    {IDC_SLIDER_THRESH, K::kTrackbar, "", 136, 208, 92, 15},
    {IDC_BINARY_TYPE, K::kDropDown, "", 141, 187, 84, 30},
    {-1, K::kLabel, "方  式:", 107, 188, 30, 12},
    {-1, K::kGroupBox, "图片获取", 258, 172, 90, 81},
    {IDC_DICT_PATH, K::kEditReadOnly, "", 14, 283, 240, 14},
    {IDC_SET_SAMPLE_FILE, K::kButton, "设置样本存储位置", 268, 261, 74, 14},
    {IDC_TRAIN_PROGRESS, K::kProgress, "", 144, 308, 109, 12},
    {IDC_START_TRAINING, K::kButton, "开始训练样本", 268, 307, 74, 14},
    {IDC_SAMPLE_PATH, K::kEditReadOnly, "", 15, 261, 240, 14},
    {IDC_SET_DICT_PATH, K::kButton, "设置字库保存位置", 268, 284, 74, 14},
    {IDC_PREVIEW_FRAME, K::kGroupBox, "", 353, 5, 178, 138},
    {IDC_GLYPH_LABEL, K::kEdit, "", 400, 149, 61, 14},
    {-1, K::kLabel, "定义文字 :", 356, 149, 40, 12},
    {IDC_ADD_SAMPLE, K::kButton, "添加到样本库", 464, 149, 68, 14},
    {IDC_SAMPLE_LIST, K::kListView, "", 352, 176, 179, 215},
    {IDC_GLYPH_PREVIEW, K::kGlyphPreview, "", 359, 13, 164, 124},
    {IDC_THRESH_CODE, K::kEditReadOnly, "", 228, 187, 22, 12},
    {IDC_THRESH_VALUE, K::kEditReadOnly, "", 228, 210, 22, 12},
    {IDC_MAX_VALUE, K::kEditReadOnly, "", 228, 232, 22, 12},
    {-1, K::kGroupBox, "测试区", 537, 75, 155, 316},
    {IDC_SELECT_RANGE, K::kButton, "选择范围", 541, 20, 46, 13},
    {IDC_TEST_RANGE, K::kEditReadOnly, "", 591, 20, 95, 13},
    {IDC_TEST_PSM, K::kDropDown, "", 592, 56, 94, 45},
    {-1, K::kLabel, "PSM:", 546, 58, 40, 8},
    {IDC_SPLIT_TYPE, K::kDropDown, "", 592, 73, 94, 45},
    {-1, K::kLabel, "分割类型:", 546, 75, 40, 8},
    {-1, K::kLabel, "白名单:", 546, 113, 40, 8},
    {IDC_WHITELIST, K::kEdit, "", 592, 110, 95, 13},
    {IDC_OCR_CMD, K::kDropDown, "", 593, 91, 94, 45},
    {-1, K::kLabel, "查找命令:", 547, 93, 40, 8},
    {IDC_SNIPPET, K::kEditMultilineReadOnly, "", 540, 130, 149, 67},
    {IDC_TEST_RESULT, K::kEditMultilineReadOnly, "", 540, 209, 149, 162},
    {IDC_START_TEST, K::kButton, "开始测试", 541, 377, 148, 14},
    {IDC_CLEAR_BOXES, K::kButton, "清除分割框", 268, 186, 73, 14},
    {IDC_SPLIT_REGIONS, K::kButton, "直接分割", 19, 236, 65, 14},
    {IDC_TRAIN_KIND, K::kDropDown, "", 15, 308, 48, 34},
    {IDC_TRAIN_TEMPLATE, K::kDropDown, "", 78, 308, 48, 34},
    {IDC_ENGINE, K::kDropDown, "", 592, 38, 94, 45},
    {-1, K::kLabel, "引擎:", 546, 40, 40, 8},
    {IDC_TRAIN_PSM, K::kDropDown, "", 78, 325, 48, 30},
    {-1, K::kLabel, "训练PSM==》", 14, 327, 59, 8},
    {IDC_TRAIN_LOG, K::kEditMultiline, "", 7, 341, 345, 50},
    {-1, K::kLabel, "迭代次数:", 134, 327, 36, 8},
    {IDC_TRAIN_ITERATIONS, K::kEditDigits, "", 172, 325, 40, 14},
    {IDC_TRAIN_LIBRARY_CHARS, K::kCheckBox, "只认样本字符", 218, 326, 76, 12},
};

}  // namespace

// The table has no end marker, so the caller must stop at count. It is computed from the array, so
// it follows when rows are added or removed.
const ControlSpec *TrainerTemplate(std::size_t &count) {
    count = sizeof kControls / sizeof kControls[0];
    return kControls;
}

// Searches from the top and returns the first match, or null for an id that no row has, such as
// 1021. Asking for -1 is of no use: it finds the first group box, not a particular label.
const ControlSpec *FindControlSpec(int id) {
    for (const ControlSpec &spec : kControls)
        if (spec.id == id) return &spec;
    return nullptr;
}

}  // namespace qm::quillmark
