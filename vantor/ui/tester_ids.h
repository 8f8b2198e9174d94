// Control and command ids of the tester dialog, with the control each names.
#pragma once

namespace qm::vantor {

enum VantorControlId {
    IDC_CAPTURE = 1,                // the "截图" button; also the dialog's OK command (Enter)
    IDC_CANCEL = 2,                 // the dialog's cancel command
    IDC_SNIPPET = 3,                // the "生成代码" button
    IDC_SAVE_ARGS = 4,              // the "保存参数" button
    IDM_ABOUTBOX = 16,              // the about entry of the system menu
    IDC_RESULT = 1000,              // the read-only edit of the recognised text
    IDC_MAX_SIDE_LEN = 1001,        // the maxsidelen slider
    IDC_SNIPPET_TEXT = 1002,        // the edit of the script line
    IDC_PADDING = 1003,             // the padding slider
    IDC_BOX_SCORE = 1004,           // the boxscore slider
    IDC_BOX_THRESH = 1005,          // the boxthresh slider
    IDC_CLIP_RATIO = 1006,          // the clipratio slider
    IDC_DIRECTION_DETECT = 1007,    // the "文字方向检测" check box
    IDC_ANGLE_VOTE = 1008,          // the "角度投票" check box
    IDC_MAX_SIDE_LEN_VALUE = 1009,  // the read-only edit mirroring the maxsidelen slider
    IDC_PADDING_VALUE = 1010,       // the read-only edit mirroring the padding slider
    IDC_BOX_SCORE_VALUE = 1012,     // the read-only edit mirroring the boxscore slider
    IDC_BOX_THRESH_VALUE = 1013,    // the read-only edit mirroring the boxthresh slider
    IDC_CLIP_RATIO_VALUE = 1014,    // the read-only edit mirroring the clipratio slider
    IDC_IMAGE_VIEW = 1015,          // the image view of the capture
    IDC_RECOGNIZE = 1016,           // the "识别测试" button
};

}  // namespace qm::vantor
