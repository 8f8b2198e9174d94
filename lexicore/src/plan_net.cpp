/*
 * Executes a plan step by step, with oneDNN for convolutions and products and the functions of
 * plan_steps.h for the rest. Load reads the plan and has Prepare parse each step once; Run then
 * puts the input among the tensors and calls RunStep in plan order. Convolutions and products make
 * a primitive the first time they meet an input shape and look it up afterwards. Tensors that have
 * been read for the last time hand their buffers to a shared spare list, from which Output serves
 * later steps. All this state changes during a run, so a net takes one Run at a time.
 */
#include "plan_net.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <oneapi/dnnl/dnnl.hpp>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "plan_steps.h"

namespace lexicore {

namespace {

using dnnl::memory;
using Tag = memory::format_tag;
constexpr memory::data_type kF32 = memory::data_type::f32;

// Convolution primitives are made for one input shape each (making one costs about a
// millisecond); the most recently used shapes of each step are kept.
constexpr size_t kShapesKept = 64;

enum class Kind {
    DepthToSpace,
    Conv,
    Deconv,
    Linear,
    Gap,
    AvgPool,
    MaxPool,
    ChanScale,
    Add,
    Upsample,
    Concat,
    LayerNorm,
    Attention,
    Softmax,
    Eltwise
};

// Throws on a name outside the table. Prepare calls this for each step, so Load returns false for
// a plan with an unknown step.
Kind KindOf(const std::string &name) {
    static const std::map<std::string, Kind> kinds = {{"conv", Kind::Conv},
                                                      {"depth2space", Kind::DepthToSpace},
                                                      {"deconv", Kind::Deconv},
                                                      {"linear", Kind::Linear},
                                                      {"gap", Kind::Gap},
                                                      {"avgpool", Kind::AvgPool},
                                                      {"maxpool", Kind::MaxPool},
                                                      {"chanscale", Kind::ChanScale},
                                                      {"add", Kind::Add},
                                                      {"upsample", Kind::Upsample},
                                                      {"concat", Kind::Concat},
                                                      {"layernorm", Kind::LayerNorm},
                                                      {"attention", Kind::Attention},
                                                      {"softmax", Kind::Softmax},
                                                      {"eltwise", Kind::Eltwise}};
    const auto found = kinds.find(name);
    if (found == kinds.end()) throw std::runtime_error("unknown step " + name);
    return found->second;
}

// Has no case for kPostAdd, which Attributes turns into a binary operation before it gets here.
dnnl::algorithm EltwiseAlgorithm(int kind) {
    switch (kind) {
        case kPostRelu:
            return dnnl::algorithm::eltwise_relu;
        case kPostClip:
            return dnnl::algorithm::eltwise_clip;
        case kPostHardSwish:
            return dnnl::algorithm::eltwise_hardswish;
        case kPostLinear:
            return dnnl::algorithm::eltwise_linear;
        case kPostLogistic:
            return dnnl::algorithm::eltwise_logistic;
        case kPostSwish:
            return dnnl::algorithm::eltwise_swish;
        default:
            throw std::runtime_error("unknown post-operation");
    }
}

struct Compiled {
    dnnl::primitive primitive;
    // The weight layout the primitive was built for; a convolution has to be given weights in
    // exactly this layout, which WeightsFor provides.
    memory::desc weightsDesc;
    uint64_t lastUse = 0;
};

// A step as the executor holds it: parsed parameters and, for the oneDNN steps, the
// weights and the primitives per input shape.
struct Step {
    // The memories below point into the weight vectors of the plan, without a copy, so those
    // vectors must neither move nor change while the step exists.
    Kind kind = Kind::Eltwise;
    std::vector<PostOp> post;
    std::vector<int> addInputs;  // tensors added by kPostAdd, in post-operation order
    int outChannels = 0;
    // For a product this is set in Prepare; for a convolution it stays empty until the first run,
    // because its shape needs the input's channel count.
    memory userWeights, bias;
    // Reordered convolution weights, one copy per layout. Shapes whose primitives want the same
    // layout share a copy, and evicting a shape leaves the copy here.
    std::vector<std::pair<memory::desc, memory>> weightsByFormat;
    // Keyed by batch, height and width for convolutions, and by row count followed by two zeros
    // for products.
    std::map<std::array<int, 3>, Compiled> compiled;
};

// Evicts the least recently used shape when the step holds kShapesKept of them.
void MakeRoom(Step &step) {
    // Called just before an insertion, so a step never holds more than kShapesKept primitives.
    if (step.compiled.size() < kShapesKept) return;
    auto oldest = step.compiled.begin();
    for (auto it = step.compiled.begin(); it != step.compiled.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    step.compiled.erase(oldest);
}

// Appends the operations in the order of step.post, without skipping one, because the run methods
// address the tensor of an addition by its position in that list. Added tensors are described
// exactly like the output.
dnnl::primitive_attr Attributes(const Step &step, const memory::desc &dst) {
    dnnl::post_ops ops;
    for (const PostOp &op : step.post) {
        if (op.kind == kPostAdd)
            ops.append_binary(dnnl::algorithm::binary_add, dst);
        else
            ops.append_eltwise(1.0f, EltwiseAlgorithm(op.kind), op.alpha, op.beta);
    }
    dnnl::primitive_attr attr;
    attr.set_post_ops(ops);
    return attr;
}

// Makes a oneDNN view of the tensor's buffer without copying. The view is good only until the
// buffer is resized or handed on; the const_cast is there because the constructor takes a plain
// pointer, also for tensors that are only read.
memory Wrap(const Tensor &t, const memory::desc &desc, const dnnl::engine &engine) {
    return memory(desc, engine, const_cast<float *>(t.data.data()));
}

}  // namespace

// Held through a pointer, so moving a PlanNet leaves the plan where it is and the weight views in
// the steps stay valid.
struct PlanNet::Impl {
    Plan plan;
    dnnl::engine engine{dnnl::engine::kind::cpu, 0};
    dnnl::stream stream{engine};
    std::vector<Step> steps;
    // Indexed by tensor id. It gets its full length in Prepare and is not resized during a run, so
    // references to tensors hold while a step works.
    std::vector<Tensor> values;
    std::vector<size_t> lastUse;  // per tensor, the last step that reads it
    // Buffers of released tensors, kept across runs so that later steps need not allocate and
    // touch fresh memory.
    std::vector<TensorData> spare;
    // A counter raised at each use of a primitive; its value serves as the time stamp that
    // MakeRoom compares.
    uint64_t uses = 0;

    void Prepare();
    void Release(int id);
    Tensor &Output(const PlanStep &step, size_t needed);
    void RunStep(size_t index);
    void RunConvolution(size_t index, bool transposed);
    void RunLinear(size_t index);
    memory WeightsFor(Step &step, const memory::desc &wanted);
};

void PlanNet::Impl::Prepare() {
    steps.clear();
    lastUse.assign(static_cast<size_t>(plan.tensors), 0);
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const PlanStep &source = plan.steps[i];
        Step step;
        step.kind = KindOf(source.kind);
        // Later steps overwrite earlier ones, which leaves the last reader. Only listed inputs
        // count, so a tensor added by a kPostAdd has to be listed as well, or it could be released
        // before it is read.
        for (int id : source.inputs) lastUse[static_cast<size_t>(id)] = i;
        const bool dnnlStep =
            step.kind == Kind::Conv || step.kind == Kind::Deconv || step.kind == Kind::Linear;
        // The 11 matches the geometry values, ints 0 to 10, that RunConvolution reads.
        if (step.kind == Kind::Conv || step.kind == Kind::Deconv)
            step.post = PostOpsOf(source, 11);
        else if (step.kind == Kind::Linear || step.kind == Kind::Add || step.kind == Kind::Eltwise)
            step.post = PostOpsOf(source, 0);
        // For kPostAdd, alpha holds a tensor id instead of a coefficient.
        for (const PostOp &op : step.post)
            if (op.kind == kPostAdd) step.addInputs.push_back(static_cast<int>(op.alpha));
        if (dnnlStep) {
            // Both weights and bias are required, as the length of the bias is what gives the
            // number of output channels.
            if (source.weights.size() != 2 || source.inputs.empty())
                throw std::runtime_error("weights missing in step " + source.kind);
            const std::vector<float> &w = source.weights[0], &b = source.weights[1];
            step.outChannels = static_cast<int>(b.size());
            step.bias = memory({{static_cast<long>(b.size())}, kF32, Tag::x}, engine,
                               const_cast<float *>(b.data()));
            if (step.kind == Kind::Linear) {
                const long n = static_cast<long>(b.size());
                // The input width follows from the sizes: 6 weights with 2 biases give a 3 x 2
                // matrix. An empty bias gives 0 rather than a division by zero.
                const long k = n > 0 ? static_cast<long>(w.size()) / n : 0;
                step.userWeights =
                    memory({{k, n}, kF32, Tag::ab}, engine, const_cast<float *>(w.data()));
                // Replaces the one-dimensional bias set above, since matmul wants a bias with as
                // many dimensions as its output.
                step.bias = memory({{1, n}, kF32, Tag::ab}, engine, const_cast<float *>(b.data()));
            }
        }
        steps.push_back(std::move(step));
    }
    values.assign(static_cast<size_t>(plan.tensors), Tensor{});
}

// Moves the buffer to the spare list and resets the shape to zero. Releasing a tensor twice does
// no harm: the second time it has no buffer to give.
void PlanNet::Impl::Release(int id) {
    Tensor &t = values[static_cast<size_t>(id)];
    if (t.data.capacity() > 0) spare.push_back(std::move(t.data));
    t = Tensor{};
}

// Finds a buffer for a step's result but does not set its shape. Inputs of the running step are
// still in values, not in the spare list, so the result cannot land on top of them.
Tensor &PlanNet::Impl::Output(const PlanStep &step, size_t needed) {
    Tensor &out = values[static_cast<size_t>(step.output)];
    if (out.data.capacity() == 0 && !spare.empty()) {
        // The smallest spare buffer that holds the result, else the largest one to grow.
        size_t best = spare.size(), largest = 0;
        // With spares of 80, 150 and 400 values, a need of 100 takes the 150. A need of 500 finds
        // none, so the 400 is freed and the result is left without a buffer, to be allocated at
        // its real size.
        for (size_t k = 0; k < spare.size(); ++k) {
            if (spare[k].capacity() > spare[largest].capacity()) largest = k;
            if (spare[k].capacity() >= needed &&
                (best == spare.size() || spare[k].capacity() < spare[best].capacity()))
                best = k;
        }
        if (best == spare.size()) {
            // None is large enough: the largest is freed rather than grown, which would copy it.
            spare.erase(spare.begin() + static_cast<long>(largest));
        } else {
            out.data = std::move(spare[best]);
            spare.erase(spare.begin() + static_cast<long>(best));
            // Makes the whole buffer count as elements, so that a caller needing no more than this
            // does not resize. The allocator leaves new elements unset, so this costs no filling;
            // data may then be longer than the tensor's size().
            out.data.resize(out.data.capacity());
        }
    }
    return out;
}

// Returns the weights in the wanted layout, reordering them the first time that layout is asked
// for. The returned memory is a handle that shares its buffer with the kept one.
memory PlanNet::Impl::WeightsFor(Step &step, const memory::desc &wanted) {
    for (auto &[desc, mem] : step.weightsByFormat)
        if (desc == wanted) return mem;
    memory reordered(wanted, engine);
    dnnl::reorder(step.userWeights, reordered).execute(stream, step.userWeights, reordered);
    stream.wait();
    step.weightsByFormat.emplace_back(wanted, reordered);
    return reordered;
}

void PlanNet::Impl::RunConvolution(size_t index, bool transposed) {
    const PlanStep &source = plan.steps[index];
    Step &step = steps[index];
    const Tensor &in = values[static_cast<size_t>(source.inputs[0])];
    const std::vector<int> &g = source.ints;
    const int kh = g[0], kw = g[1], sh = g[2], sw = g[3], pt = g[4], pl = g[5], pb = g[6],
              pr = g[7], groups = g[8], dh = g[9], dw = g[10];
    const int cout = step.outChannels, cin = in.c;
    // The stretch of input a dilated kernel covers: size 3 with dilation 2 spans 2 * 2 + 1 = 5.
    const int spanH = dh * (kh - 1) + 1, spanW = dw * (kw - 1) + 1;
    // Height 32 with kernel 3, stride 2 and padding 1 on both sides gives (32 + 2 - 3) / 2 + 1 =
    // 16. Transposed, height 16 with kernel 2, stride 2 and no padding gives 15 * 2 + 2 = 32.
    const int oh =
        transposed ? (in.h - 1) * sh - pt - pb + spanH : (in.h + pt + pb - spanH) / sh + 1;
    const int ow =
        transposed ? (in.w - 1) * sw - pl - pr + spanW : (in.w + pl + pr - spanW) / sw + 1;
    if (oh <= 0 || ow <= 0) throw std::runtime_error("convolution input too small");
    // oneDNN lists dimensions as batch, channels, height, width whatever the layout; the tag alone
    // says that channels lie innermost.
    const memory::desc src({in.n, cin, in.h, in.w}, kF32, Tag::nhwc);
    const memory::desc dst({in.n, cout, oh, ow}, kF32, Tag::nhwc);
    // The argument true lets get return null for an empty memory instead of throwing.
    if (step.userWeights.get(true) == nullptr) {
        const std::vector<float> &w = source.weights[0];
        const memory::desc user =
            groups > 1
                ? memory::desc({groups, cout / groups, cin / groups, kh, kw}, kF32, Tag::goihw)
                : memory::desc({cout, cin, kh, kw}, kF32, transposed ? Tag::iohw : Tag::oihw);
        // The memory is a bare view, so a shape larger than the stored weights would make oneDNN
        // read past their end.
        if (user.get_size() != w.size() * sizeof(float))
            throw std::runtime_error("convolution weights do not fit the input");
        step.userWeights = memory(user, engine, const_cast<float *>(w.data()));
    }
    const std::array<int, 3> key{in.n, in.h, in.w};
    auto found = step.compiled.find(key);
    if (found == step.compiled.end()) {
        MakeRoom(step);
        // The tag any leaves the weight layout to oneDNN, which picks one that suits this shape;
        // weights_desc() below tells which.
        const memory::desc anyWeights =
            groups > 1 ? memory::desc({groups, cout / groups, cin / groups, kh, kw}, kF32, Tag::any)
                       : memory::desc({cout, cin, kh, kw}, kF32, Tag::any);
        const memory::desc biasDesc({cout}, kF32, Tag::x);
        const dnnl::primitive_attr attr = Attributes(step, dst);
        Compiled made;
        if (transposed) {
            // oneDNN counts dilation from 0 for a dense kernel while the plan counts from 1, hence
            // dh - 1 and dw - 1.
            const dnnl::deconvolution_forward::desc desc(
                dnnl::prop_kind::forward_inference, dnnl::algorithm::deconvolution_direct, src,
                anyWeights, biasDesc, dst, {sh, sw}, {dh - 1, dw - 1}, {pt, pl}, {pb, pr});
            const dnnl::deconvolution_forward::primitive_desc pd(desc, attr, engine);
            made = {dnnl::deconvolution_forward(pd), pd.weights_desc()};
        } else {
            const dnnl::convolution_forward::desc desc(
                dnnl::prop_kind::forward_inference, dnnl::algorithm::convolution_direct, src,
                anyWeights, biasDesc, dst, {sh, sw}, {dh - 1, dw - 1}, {pt, pl}, {pb, pr});
            const dnnl::convolution_forward::primitive_desc pd(desc, attr, engine);
            made = {dnnl::convolution_forward(pd), pd.weights_desc()};
        }
        found = step.compiled.emplace(key, std::move(made)).first;
    }
    found->second.lastUse = ++uses;
    const memory weights = WeightsFor(step, found->second.weightsDesc);
    Tensor &out = Output(source, static_cast<size_t>(in.n) * oh * ow * cout);
    // The shape is set first because out.size() is computed from it.
    out.n = in.n, out.h = oh, out.w = ow, out.c = cout;
    if (out.data.size() < out.size()) out.data.resize(out.size());
    // The views are made only after the resize, which may have moved the output buffer.
    std::unordered_map<int, memory> args = {{DNNL_ARG_SRC, Wrap(in, src, engine)},
                                            {DNNL_ARG_WEIGHTS, weights},
                                            {DNNL_ARG_BIAS, step.bias},
                                            {DNNL_ARG_DST, Wrap(out, dst, engine)}};
    size_t added = 0;
    // k runs over all post-operations and added over the additions alone: for a relu followed by
    // an addition, the tensor is addInputs[0] but its argument index is 1.
    for (size_t k = 0; k < step.post.size(); ++k) {
        if (step.post[k].kind != kPostAdd) continue;
        const Tensor &term = values[static_cast<size_t>(step.addInputs[added++])];
        // The term is read through the output's description, so one with fewer values would be
        // read past its end.
        if (term.size() != out.size()) throw std::runtime_error("residual of another shape");
        args[DNNL_ARG_ATTR_MULTIPLE_POST_OP(static_cast<int>(k)) | DNNL_ARG_SRC_1] =
            Wrap(term, dst, engine);
    }
    found->second.primitive.execute(stream, args);
    // Execution may be asynchronous, and Run hands on the input buffers as soon as this returns.
    stream.wait();
}

// Multiplies the channels at each position by one matrix: batch, height and width are flattened
// into rows, then restored on the output. The weights are used as they lie in the plan, so there
// is no reordering as for convolutions.
void PlanNet::Impl::RunLinear(size_t index) {
    const PlanStep &source = plan.steps[index];
    Step &step = steps[index];
    const Tensor &in = values[static_cast<size_t>(source.inputs[0])];
    const long rows = static_cast<long>(in.n) * in.h * in.w;
    const long k = in.c, n = step.outChannels;
    if (step.userWeights.get_desc().dims()[0] != k) throw std::runtime_error("product input width");
    const memory::desc src({rows, k}, kF32, Tag::ab), dst({rows, n}, kF32, Tag::ab);
    // Only the row count matters: inputs of 2 x 1 x 40 and 1 x 1 x 80 both have 80 rows and share
    // a primitive.
    const std::array<int, 3> key{static_cast<int>(rows), 0, 0};
    auto found = step.compiled.find(key);
    if (found == step.compiled.end()) {
        MakeRoom(step);
        const dnnl::matmul::desc desc(src, step.userWeights.get_desc(), step.bias.get_desc(), dst);
        const dnnl::matmul::primitive_desc pd(desc, Attributes(step, dst), engine);
        found = step.compiled.emplace(key, Compiled{dnnl::matmul(pd), pd.weights_desc()}).first;
    }
    found->second.lastUse = ++uses;
    Tensor &out = Output(source, static_cast<size_t>(rows * n));
    out.n = in.n, out.h = in.h, out.w = in.w, out.c = static_cast<int>(n);
    if (out.data.size() < out.size()) out.data.resize(out.size());
    std::unordered_map<int, memory> args = {{DNNL_ARG_SRC, Wrap(in, src, engine)},
                                            {DNNL_ARG_WEIGHTS, step.userWeights},
                                            {DNNL_ARG_BIAS, step.bias},
                                            {DNNL_ARG_DST, Wrap(out, dst, engine)}};
    size_t added = 0;
    for (size_t p = 0; p < step.post.size(); ++p) {
        if (step.post[p].kind != kPostAdd) continue;
        const Tensor &term = values[static_cast<size_t>(step.addInputs[added++])];
        if (term.size() != out.size()) throw std::runtime_error("residual of another shape");
        args[DNNL_ARG_ATTR_MULTIPLE_POST_OP(static_cast<int>(p)) | DNNL_ARG_SRC_1] =
            Wrap(term, dst, engine);
    }
    found->second.primitive.execute(stream, args);
    stream.wait();
}

// Convolutions and products go to their own methods, which size and fill their outputs. For the
// rest, this picks a buffer and passes it with the inputs to a function of plan_steps.h.
void PlanNet::Impl::RunStep(size_t index) {
    const PlanStep &source = plan.steps[index];
    const Step &step = steps[index];
    const auto input = [&](size_t k) -> const Tensor & {
        return values[static_cast<size_t>(source.inputs.at(k))];
    };
    switch (step.kind) {
        case Kind::Conv:
            RunConvolution(index, false);
            return;
        case Kind::Deconv:
            RunConvolution(index, true);
            return;
        case Kind::Linear:
            RunLinear(index);
            return;
        default:
            break;
    }
    if (step.kind == Kind::Softmax && lastUse[static_cast<size_t>(source.inputs[0])] == index &&
        source.inputs[0] != plan.input) {
        // The class scores are read for the last time: the probabilities take their place
        // (the recogniser's are its largest tensor).
        Tensor &scores = values[static_cast<size_t>(source.inputs[0])];
        Tensor &out = values[static_cast<size_t>(source.output)];
        // The buffer changes owner without a copy, so SoftmaxChannels has to work with the same
        // tensor as input and output. The scores are left empty, and the release in Run then finds
        // nothing to take.
        out = std::move(scores);
        scores = Tensor{};
        SoftmaxChannels(out, out);
        return;
    }
    // An estimate for choosing a spare buffer. Upsampling by 2 needs 4 times the input; for a
    // concatenation, the first input's size times the number of inputs is exact when they are
    // equally large.
    size_t needed = input(0).size();
    if (step.kind == Kind::Upsample)
        needed *= static_cast<size_t>(source.ints.at(0) * source.ints.at(0));
    else if (step.kind == Kind::Concat)
        needed *= source.inputs.size();
    Tensor &out = Output(source, needed);
    switch (step.kind) {
        case Kind::Gap:
            GlobalAveragePool(input(0), out);
            break;
        case Kind::AvgPool:
            Pool(input(0), source.ints, false, out);
            break;
        case Kind::MaxPool:
            Pool(input(0), source.ints, true, out);
            break;
        case Kind::ChanScale:
            ScaleChannels(input(0), input(1), source.ints.at(0) != 0, out);
            break;
        case Kind::Add:
        case Kind::Eltwise: {
            std::vector<const Tensor *> terms;
            for (size_t k = 0; k < source.inputs.size(); ++k) terms.push_back(&input(k));
            std::vector<PostOp> plain;
            // All inputs are already among the terms, so the additions are left out here, or those
            // tensors would be added twice.
            for (const PostOp &op : step.post)
                if (op.kind != kPostAdd) plain.push_back(op);
            AddAll(terms, plain, out);
            break;
        }
        case Kind::Upsample:
            UpsampleNearest(input(0), source.ints.at(0), out);
            break;
        case Kind::DepthToSpace:
            DepthToSpace(input(0), source.ints.at(0), source.ints.at(1), out);
            break;
        case Kind::Concat: {
            std::vector<const Tensor *> parts;
            for (size_t k = 0; k < source.inputs.size(); ++k) parts.push_back(&input(k));
            ConcatChannels(parts, out);
            break;
        }
        case Kind::LayerNorm:
            LayerNorm(input(0), source.weights.at(0), source.weights.at(1), source.floats.at(0),
                      out);
            break;
        case Kind::Attention:
            Attention(input(0), source.ints.at(0), source.ints.at(1), source.floats.at(0), out);
            break;
        case Kind::Softmax:
            SoftmaxChannels(input(0), out);
            break;
        default:
            throw std::runtime_error("step kind");
    }
}

// Defaulted here rather than in the header, because destroying the unique_ptr needs the complete
// Impl.
PlanNet::PlanNet() = default;
PlanNet::~PlanNet() = default;
PlanNet::PlanNet(PlanNet &&) noexcept = default;
PlanNet &PlanNet::operator=(PlanNet &&) noexcept = default;

bool PlanNet::Load(const std::string &path) {
    // Built aside and moved into impl_ only once reading and preparing have succeeded, so impl_
    // never holds a half-prepared plan.
    auto impl = std::make_unique<Impl>();
    if (!ReadPlan(path, impl->plan)) return false;
    try {
        impl->Prepare();
    } catch (const std::exception &) {
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

bool PlanNet::empty() const {
    return impl_ == nullptr;
}

// Walks from the output back along first inputs to a step with weights, whose bias length is its
// channel count. A convolution with 64 biases followed by a 2 x 2 depth-to-space gives 64 / 4 =
// 16.
int PlanNet::OutputChannels() const {
    if (impl_ == nullptr) return 0;
    const Plan &plan = impl_->plan;
    int id = plan.output, divisor = 1;
    // Back through the steps that keep the channel count, to one with weights.
    for (size_t guard = 0; guard < plan.steps.size(); ++guard) {
        const auto producer = std::find_if(plan.steps.begin(), plan.steps.end(),
                                           [&](const PlanStep &step) { return step.output == id; });
        // No step writes this tensor, as with the net's input, so the plan does not tell its
        // channels.
        if (producer == plan.steps.end()) return 0;
        const Kind kind = KindOf(producer->kind);
        if (kind == Kind::Conv || kind == Kind::Deconv || kind == Kind::Linear)
            return static_cast<int>(producer->weights.at(1).size()) / divisor;
        if (kind == Kind::DepthToSpace) divisor *= producer->ints.at(0) * producer->ints.at(1);
        // The first input alone does not settle the channels after a concatenation, and attention
        // is not followed either; both give 0.
        if (producer->inputs.empty() || kind == Kind::Concat || kind == Kind::Attention) return 0;
        id = producer->inputs[0];
    }
    return 0;
}

const Tensor &PlanNet::Run(Tensor input) {
    if (impl_ == nullptr) throw std::runtime_error("no plan loaded");
    Impl &impl = *impl_;
    // Clears what the last run left, also one that ended in an exception. The previous result goes
    // to the spare list here, which is why a caller's reference to it lasts only until this call.
    for (int id = 0; id < impl.plan.tensors; ++id) impl.Release(id);
    impl.values[static_cast<size_t>(impl.plan.input)] = std::move(input);
    for (size_t i = 0; i < impl.plan.steps.size(); ++i) {
        impl.RunStep(i);
        // Tensors read for the last time give their memory to later steps.
        for (int id : impl.plan.steps[i].inputs)
            if (impl.lastUse[static_cast<size_t>(id)] == i && id != impl.plan.output)
                impl.Release(id);
    }
    return impl.values[static_cast<size_t>(impl.plan.output)];
}

}  // namespace lexicore
