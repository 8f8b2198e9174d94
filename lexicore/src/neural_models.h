// The three networks of the neural recogniser and its character list.
#pragma once

#include <string>
#include <vector>

#include "plan_net.h"

namespace lexicore {

// The nets of one line worker; each worker runs its own, since a net keeps its buffers.
struct LineNets {
    PlanNet classifier;  // upright or upside down
    PlanNet recognizer;  // per-column character probabilities
};

struct NeuralModels {
    PlanNet detector;                // probability map of text pixels
    std::vector<LineNets> lineNets;  // one per line worker, at least one
    // Index 0 is the CTC blank; entry i (i >= 1) is characters[i - 1].
    std::vector<std::string> characters;
};

// The plan files the set-up lowers from the prepared models (tools/models/export_plan.py).
inline constexpr const char *kDetectorPlan = "ch_PP-OCRv4_det_infer.plan";
inline constexpr const char *kClassifierPlan = "ch_ppocr_mobile_v2.0_cls_infer.plan";
inline constexpr const char *kRecognizerPlan = "ch_PP-OCRv4_rec_infer.plan";

// Reads the models from folder, with line nets for lineWorkers workers (at least one).
// False when a file is missing or unreadable, or a net does not run; models is then left
// unchanged.
bool LoadNeuralModels(const std::string &folder, int lineWorkers, NeuralModels &models);

}  // namespace lexicore
