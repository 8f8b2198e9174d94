// The trainer's dialog template 102: every control with its id, kind, text
// and place in dialog units, in template order. Window-free, so its geometry
// can be checked without a display.
#pragma once

#include <cstddef>

namespace qm::quillmark {

enum class ControlKind {
    kButton,
    kLabel,
    kGroupBox,
    kEdit,        // plain single-line edit
    kEditDigits,  // digits only
    kEditReadOnly,
    kEditMultiline,  // multi-line, vertical scroll bar
    kEditMultilineReadOnly,
    kDropDown,  // drop-down list; the height includes the open list
    kTrackbar,  // horizontal, no ticks
    kProgress,
    kListView,      // report style
    kImageView,     // CBinarCtrl
    kGlyphPreview,  // CShowCtrl
    kCheckBox,
};

struct ControlSpec {
    int id;  // -1 for labels and group boxes without an id
    ControlKind kind;
    const char *text;  // UTF-8
    int x, y, width, height;
};

inline constexpr int kDialogWidthDu = 699;
inline constexpr int kDialogHeightDu = 399;
inline constexpr int kDialogFontPoints = 9;
// Height of a closed drop-down list in dialog units, for layout checks.
inline constexpr int kDropDownClosedHeightDu = 14;

// Control ids of template 102, with the control each names.
enum TrainerControlId {
    IDC_BINAR_VIEW = 1000,        // the image view of the binarised picture
    IDC_SPLIT_ROW = 1001,         // row gap of the projection split ("行 数:")
    IDC_SPLIT_COL = 1002,         // column gap of the projection split ("列 数:")
    IDC_SLIDER_MAX = 1003,        // maximum value slider ("最大值:")
    IDC_SLIDER_THRESH = 1004,     // threshold slider ("阈  值:")
    IDC_BINARY_TYPE = 1005,       // binarisation method list ("方  式:")
    IDC_DICT_PATH = 1006,         // read-only path of the font library to write
    IDC_TRAIN_PROGRESS = 1007,    // progress bar of the training job
    IDC_SAMPLE_PATH = 1008,       // read-only path of the sample file
    IDC_SCREENSHOT = 1009,        // "窗口截图" button
    IDC_OPEN_PICTURE = 1010,      // "本地图片" button
    IDC_GLYPH_LABEL = 1011,       // label edit of the selected glyph ("定义文字 :")
    IDC_ADD_SAMPLE = 1012,        // "添加到样本库" button
    IDC_SELECT_RANGE = 1013,      // "选择范围" button of the test area
    IDC_SAMPLE_LIST = 1014,       // list of the samples
    IDC_PREVIEW_FRAME = 1015,     // frame around the glyph preview
    IDC_GLYPH_PREVIEW = 1016,     // glyph preview
    IDC_CLEAR_BOXES = 1017,       // "清除分割框" button
    IDC_THRESH_CODE = 1018,       // read-only threshold-type code of the method
    IDC_THRESH_VALUE = 1019,      // read-only value of the threshold slider
    IDC_MAX_VALUE = 1020,         // read-only value of the maximum slider
    IDC_TEST_RANGE = 1022,        // read-only test range
    IDC_TEST_PSM = 1023,          // page segmentation mode list of the test ("PSM:")
    IDC_SPLIT_TYPE = 1024,        // result level list of ocrTextExJ ("分割类型:")
    IDC_SNIPPET = 1025,           // read-only Lua snippet
    IDC_WHITELIST = 1026,         // whitelist edit of the test ("白名单:")
    IDC_OCR_CMD = 1027,           // command list, ocrTextEx or ocrTextExJ ("查找命令:")
    IDC_TEST_RESULT = 1028,       // read-only text of the latest test
    IDC_START_TEST = 1029,        // "开始测试" button
    IDC_TRAIN_KIND = 1030,        // training kind list (legacy or LSTM)
    IDC_TRAIN_TEMPLATE = 1031,    // base language list of the training
    IDC_ENGINE = 1032,            // engine mode list of the test ("引擎:")
    IDC_TRAIN_PSM = 1034,         // page segmentation mode list of the training ("训练PSM==》")
    IDC_TRAIN_LOG = 1035,         // log of the training tools' output
    IDC_TRAIN_ITERATIONS = 1036,  // training iterations of the LSTM chain ("迭代次数:")
    IDC_TRAIN_LIBRARY_CHARS = 1037,  // the LSTM file reads only the library's characters
    IDC_SET_SAMPLE_FILE = 3,         // "设置样本存储位置" button
    IDC_SPLIT_PROJECTION = 4,        // "按行列分割" button
    IDC_START_TRAINING = 5,          // "开始训练样本" button
    IDC_SET_DICT_PATH = 6,           // "设置字库保存位置" button
    IDC_SPLIT_REGIONS = 7,           // "直接分割" button
};

// Context menu 129 of the sample list: command 32772, which is beyond the
// range of menu ids the toolkit accepts, so the menu item uses its own id.
inline constexpr int ID_SAMPLE_DELETE = 32772;
inline constexpr int IDM_SAMPLE_DELETE = 32000;
// Context menu of the image view: labelling by text, and mending its cut.
inline constexpr int IDM_TEXT_LABEL = 32001;   // "按文字标注…"
inline constexpr int IDM_MERGE_RIGHT = 32002;  // "与右边合并"
inline constexpr int IDM_SPLIT_HERE = 32003;   // "在此处拆分"
inline constexpr int IDM_RELABEL = 32004;      // "重新标注…"
// System-menu entry of the about box.
inline constexpr int IDM_ABOUTBOX = 16;

const ControlSpec *TrainerTemplate(std::size_t &count);
const ControlSpec *FindControlSpec(int id);

}  // namespace qm::quillmark
