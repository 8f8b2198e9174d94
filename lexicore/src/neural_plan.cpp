/*
 * Parses a plan file: a text header, one text line per step, a line reading "weights", then one
 * block of raw floats. Steps refer to that block by offset and count, so the ranges are checked
 * during parsing and the values copied in once the block is read. All of it goes into a local
 * Plan, so a refused file leaves the caller's plan unchanged.
 */
#include "neural_plan.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lexicore {

namespace {

// A list is its length followed by its values: "3 1 2 2" gives {1, 2, 2}. The length is limited
// before the resize, so a damaged number cannot ask for a huge allocation.
template <typename T>
bool ReadList(std::istringstream &in, std::vector<T> &out) {
    size_t count = 0;
    if (!(in >> count) || count > 1u << 20) return false;
    out.resize(count);
    for (T &value : out) {
        if constexpr (std::is_same_v<T, float>) {
            std::string word;
            if (!(in >> word)) return false;
            // Hexadecimal floats keep every bit of the exported constants.
            value = std::strtof(word.c_str(), nullptr);
        } else if (!(in >> value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadPlan(const std::string &path, Plan &plan) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line)) return false;
    std::istringstream header(line);
    std::string magic;
    int version = 0;
    size_t stepCount = 0, weightCount = 0;
    Plan read;
    if (!(header >> magic >> version >> read.tensors >> read.input >> read.output >> stepCount >>
          weightCount) ||
        magic != "lexicore-plan" || version != 1 || read.tensors <= 0)
        return false;
    // Holds indexes rather than pointers, since read.steps may move its elements as it grows.
    struct Ref {
        size_t step, slot;
        long long offset, count;
    };
    std::vector<Ref> refs;
    for (size_t s = 0; s < stepCount; ++s) {
        if (!std::getline(file, line)) return false;
        std::istringstream in(line);
        PlanStep step;
        std::vector<long long> weightRefs;
        size_t weightSlots = 0;
        if (!(in >> step.kind >> step.output) || !ReadList(in, step.inputs) ||
            !ReadList(in, step.ints) || !ReadList(in, step.floats) || !(in >> weightSlots))
            return false;
        for (size_t k = 0; k < weightSlots; ++k) {
            // Both count floats, not bytes. With 10 weights, offset 6 and count 4 fit exactly;
            // offset 7 and count 4 are refused.
            long long offset = 0, count = 0;
            if (!(in >> offset >> count) || offset < 0 || count < 0 ||
                static_cast<size_t>(offset + count) > weightCount)
                return false;
            refs.push_back({s, k, offset, count});
        }
        step.weights.resize(weightSlots);
        for (int id : step.inputs)
            if (id < 0 || id >= read.tensors) return false;
        if (step.output < 0 || step.output >= read.tensors) return false;
        read.steps.push_back(std::move(step));
    }
    // getline also consumes the newline, so the next read starts at the first weight byte.
    if (!std::getline(file, line) || line != "weights") return false;
    std::vector<float> weights(weightCount);
    if (!file.read(reinterpret_cast<char *>(weights.data()),
                   static_cast<std::streamsize>(weightCount * sizeof(float))))
        return false;
    for (const Ref &ref : refs)
        read.steps[ref.step].weights[ref.slot].assign(weights.begin() + ref.offset,
                                                      weights.begin() + ref.offset + ref.count);
    plan = std::move(read);
    return true;
}

// With ints {3, 1, 2, 2, 4}, floats {0, 6, 1, 0} and first 2, the count is 2: kind 2 gets alpha 0
// and beta 6, kind 4 gets alpha 1 and beta 0.
std::vector<PostOp> PostOpsOf(const PlanStep &step, size_t first) {
    std::vector<PostOp> ops;
    if (first >= step.ints.size()) return ops;
    const auto count = static_cast<size_t>(step.ints[first]);
    for (size_t k = 0; k < count && first + 1 + k < step.ints.size(); ++k) {
        PostOp op;
        op.kind = step.ints[first + 1 + k];
        // An operation without a full pair of floats keeps zero for both.
        if (2 * k + 1 < step.floats.size()) {
            op.alpha = step.floats[2 * k];
            op.beta = step.floats[2 * k + 1];
        }
        ops.push_back(op);
    }
    return ops;
}

}  // namespace lexicore
