// Control and command ids of the tester dialog.
#pragma once

enum TesterId {
    kIdCapture = 1,  // also the dialog's OK command (Enter)
    kIdCancel = 2,
    kIdSnippet = 3,
    kIdSaveArgs = 4,
    kIdAbout = 16,
    kIdResultEdit = 1000,
    kIdMaxSideLenSlider = 1001,
    kIdSnippetEdit = 1002,
    kIdPaddingSlider = 1003,
    kIdBoxScoreSlider = 1004,
    kIdBoxThreshSlider = 1005,
    kIdClipRatioSlider = 1006,
    kIdDirectionDetectCheck = 1007,
    kIdAngleVoteCheck = 1008,
    kIdMaxSideLenMirror = 1009,
    kIdPaddingMirror = 1010,
    kIdBoxScoreMirror = 1012,
    kIdBoxThreshMirror = 1013,
    kIdClipRatioMirror = 1014,
    kIdImageView = 1015,
    kIdRecognize = 1016,
};
