// Runs a lowered network (neural_plan.h) on the CPU: convolutions, transposed convolutions
// and products on oneDNN primitives, the small glue steps in plan_steps.cpp. Tensors are
// NHWC float; the net takes any batch and input size its layers allow.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "neural_plan.h"

namespace lexicore {

// Large activation buffers: on huge pages where the system offers them, since touching fresh
// memory page by page dominates a first run in a new process (tens of thousands of faults).
void *AllocateLarge(size_t bytes);
void FreeLarge(void *memory) noexcept;
inline constexpr size_t kLargeBuffer = size_t{2} << 20;

// Leaves new elements uninitialised: every step writes its whole output, so zero-filling
// large activations first would only cost time.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U> &) noexcept {}
    T *allocate(size_t count) {
        if (count * sizeof(T) >= kLargeBuffer)
            return static_cast<T *>(AllocateLarge(count * sizeof(T)));
        return std::allocator<T>::allocate(count);
    }
    void deallocate(T *memory, size_t count) noexcept {
        if (count * sizeof(T) >= kLargeBuffer)
            FreeLarge(memory);
        else
            std::allocator<T>::deallocate(memory, count);
    }
    template <typename U>
    void construct(U *) noexcept {}
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

using TensorData = std::vector<float, UninitialisedAllocator<float>>;

struct Tensor {
    int n = 0, h = 0, w = 0, c = 0;
    TensorData data;  // n x h x w x c, at least that many values

    size_t size() const {
        return static_cast<size_t>(n) * static_cast<size_t>(h) * static_cast<size_t>(w) *
               static_cast<size_t>(c);
    }
};

class PlanNet {
public:
    PlanNet();
    ~PlanNet();
    PlanNet(PlanNet &&) noexcept;
    PlanNet &operator=(PlanNet &&) noexcept;

    // Reads the plan file; false when it is unusable (the net is then empty).
    bool Load(const std::string &path);
    bool empty() const;

    // Channels of the net's output as the plan declares them (0 when it does not say), so that
    // a net can be checked without running it.
    int OutputChannels() const;

    // One forward pass. input: n x h x w x channels of the first layer (taken over, so
    // that its buffer is reused). The result stays valid until the next call. Throws
    // std::exception (dnnl::error among them) on a shape the net cannot take.
    const Tensor &Run(Tensor input);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lexicore
