// A network as the engine runs it: the steps that tools/models/export_plan.py lowered from
// the ONNX graph, with their weights.
#pragma once

#include <string>
#include <vector>

namespace lexicore {

// Element-wise operations that follow a step inside it (codes of export_plan.py).
enum PostKind {
    kPostRelu = 1,
    kPostClip,
    kPostHardSwish,
    kPostLinear,
    kPostLogistic,
    kPostSwish,
    kPostAdd
};

struct PostOp {
    int kind = 0;
    float alpha = 0;  // clip: low, linear: scale, add: the added tensor
    float beta = 0;   // clip: high, linear: shift
};

struct PlanStep {
    std::string kind;  // conv, deconv, linear, gap, chanscale, add, ...
    int output = 0;
    std::vector<int> inputs;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::vector<float>> weights;
};

struct Plan {
    int tensors = 0;
    int input = 0;
    int output = 0;
    std::vector<PlanStep> steps;
};

// Reads a plan file; false when it is missing, of another version or cut short.
bool ReadPlan(const std::string &path, Plan &plan);

// The post-operations stored from ints[first] on (a count, then the codes) with their
// alpha and beta in floats (two per operation, from index 0).
std::vector<PostOp> PostOpsOf(const PlanStep &step, size_t first);

}  // namespace lexicore
