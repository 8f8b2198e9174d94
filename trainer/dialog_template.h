// The trainer's dialog template 102: every control with its id, kind, text
// and place in dialog units, in template order. Window-free, so its geometry
// can be checked without a display.
#pragma once

#include <cstddef>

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

// Control ids of template 102.
enum TrainerControlId {
    IDC_BINAR_VIEW = 1000,
    IDC_SPLIT_ROW = 1001,
    IDC_SPLIT_COL = 1002,
    IDC_SLIDER_MAX = 1003,
    IDC_SLIDER_THRESH = 1004,
    IDC_BINARY_TYPE = 1005,
    IDC_DICT_PATH = 1006,
    IDC_TRAIN_PROGRESS = 1007,
    IDC_SAMPLE_PATH = 1008,
    IDC_SCREENSHOT = 1009,
    IDC_OPEN_PICTURE = 1010,
    IDC_GLYPH_LABEL = 1011,
    IDC_ADD_SAMPLE = 1012,
    IDC_SELECT_RANGE = 1013,
    IDC_SAMPLE_LIST = 1014,
    IDC_PREVIEW_FRAME = 1015,
    IDC_GLYPH_PREVIEW = 1016,
    IDC_CLEAR_BOXES = 1017,
    IDC_THRESH_CODE = 1018,
    IDC_THRESH_VALUE = 1019,
    IDC_MAX_VALUE = 1020,
    IDC_TEST_RANGE = 1022,
    IDC_TEST_PSM = 1023,
    IDC_SPLIT_TYPE = 1024,
    IDC_SNIPPET = 1025,
    IDC_WHITELIST = 1026,
    IDC_OCR_CMD = 1027,
    IDC_TEST_RESULT = 1028,
    IDC_START_TEST = 1029,
    IDC_TRAIN_KIND = 1030,
    IDC_TRAIN_TEMPLATE = 1031,
    IDC_ENGINE = 1032,
    IDC_TRAIN_PSM = 1034,
    IDC_TRAIN_LOG = 1035,
    IDC_SET_SAMPLE_FILE = 3,
    IDC_SPLIT_PROJECTION = 4,
    IDC_START_TRAINING = 5,
    IDC_SET_DICT_PATH = 6,
    IDC_SPLIT_REGIONS = 7,
};

// Context menu 129 of the sample list: command 32772, which is beyond the
// range of menu ids the toolkit accepts, so the menu item uses its own id.
inline constexpr int ID_SAMPLE_DELETE = 32772;
inline constexpr int kSampleDeleteMenuItem = 32000;
// System-menu entry of the about box.
inline constexpr int IDM_ABOUTBOX = 16;

const ControlSpec *TrainerTemplate(std::size_t &count);
const ControlSpec *FindControlSpec(int id);
