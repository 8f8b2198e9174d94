/*
 * Runs the layer arithmetic of a network on tensors that keep the channels of a pixel side by
 * side, pixels row by row and images one after another. Each step gives its output dimensions
 * through Shape and then fills it, in most steps with an OpenMP loop whose iterations write
 * separate slices. The steps share no state beyond the tensors passed in. Shape changes the output
 * before the inputs are read, so a step that alters dimensions needs an output distinct from its
 * inputs.
 */
#include "plan_steps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace lexicore {

namespace {

// Grows the buffer but does not shrink it, so a reused output keeps its allocation and data.size()
// may exceed size(). Old values stay in place until the step overwrites them.
void Shape(Tensor &t, int n, int h, int w, int c) {
    t.n = n, t.h = h, t.w = w, t.c = c;
    if (t.data.size() < t.size()) t.data.resize(t.size());
}

long Pixels(const Tensor &t) {
    // The cast widens the first factor, so the whole product is computed in long rather than int.
    return static_cast<long>(t.n) * t.h * t.w;
}

}  // namespace

float ApplyPostOp(const PostOp &op, float x) {
    switch (op.kind) {
        case kPostRelu:
            return std::max(x, 0.0f);
        case kPostClip:
            return std::clamp(x, op.alpha, op.beta);
        case kPostHardSwish:
            // Zero up to -3 and x itself from 3 on; between them a smooth bend, so x = 1 gives 1 *
            // 4 / 6, about 0.67.
            return x * std::clamp(x + 3.0f, 0.0f, 6.0f) / 6.0f;
        case kPostLinear:
            return op.alpha * x + op.beta;
        case kPostLogistic:
            return 1.0f / (1.0f + std::exp(-x));
        case kPostSwish:
            return x / (1.0f + std::exp(-op.alpha * x));
        default:
            return x;
    }
}

float ApplyPostOps(const std::vector<PostOp> &ops, float x) {
    // List order matters, as each result feeds the next operation: 2x + 1 followed by ReLU turns
    // -3 into -5 and then 0.
    for (const PostOp &op : ops) x = ApplyPostOp(op, x);
    return x;
}

void GlobalAveragePool(const Tensor &in, Tensor &out) {
    Shape(out, in.n, 1, 1, in.c);
    const long area = static_cast<long>(in.h) * in.w;
    for (int b = 0; b < in.n; ++b) {
        float *sum = out.data.data() + static_cast<long>(b) * in.c;
        // Summed in double because a float total over a large area would lose the low bits of late
        // addends.
        std::vector<double> total(static_cast<size_t>(in.c), 0.0);
        const float *p = in.data.data() + b * area * in.c;
        for (long i = 0; i < area; ++i, p += in.c)
            for (int c = 0; c < in.c; ++c) total[static_cast<size_t>(c)] += p[c];
        for (int c = 0; c < in.c; ++c)
            sum[c] = static_cast<float>(total[static_cast<size_t>(c)] / static_cast<double>(area));
    }
}

void Pool(const Tensor &in, const std::vector<int> &g, bool max, Tensor &out) {
    const int kh = g[0], kw = g[1], sh = g[2], sw = g[3], pt = g[4], pl = g[5], pb = g[6],
              pr = g[7];
    // Integer division drops a last window that does not fit: height 5, pads 1 and 1, kernel 3 and
    // stride 2 give (5 + 2 - 3) / 2 + 1 = 3 rows.
    const int oh = (in.h + pt + pb - kh) / sh + 1, ow = (in.w + pl + pr - kw) / sw + 1;
    if (oh <= 0 || ow <= 0) throw std::runtime_error("pooling input too small");
    Shape(out, in.n, oh, ow, in.c);
#pragma omp parallel for
    for (long row = 0; row < static_cast<long>(in.n) * oh; ++row) {
        const int b = static_cast<int>(row / oh), y = static_cast<int>(row % oh);
        for (int x = 0; x < ow; ++x) {
            float *o = out.data.data() + ((row * ow) + x) * in.c;
            // The window is cut to the input, so padding is not read. With pad 1 and kernel 3,
            // output row 0 covers input rows 0 and 1 only.
            const int y0 = std::max(0, y * sh - pt), y1 = std::min(in.h, y * sh - pt + kh);
            const int x0 = std::max(0, x * sw - pl), x1 = std::min(in.w, x * sw - pl + kw);
            // The maximum starts at minus infinity, since a start of 0 would win over a window of
            // negative values.
            for (int c = 0; c < in.c; ++c) o[c] = max ? -INFINITY : 0.0f;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    const float *p =
                        in.data.data() + ((static_cast<long>(b) * in.h + yy) * in.w + xx) * in.c;
                    for (int c = 0; c < in.c; ++c) o[c] = max ? std::max(o[c], p[c]) : o[c] + p[c];
                }
            if (!max) {
                // Counts the pixels left after cutting: a 3 x 3 window at a corner with padding 1
                // divides by 4, not 9.
                const float count = static_cast<float>((y1 - y0) * (x1 - x0));
                for (int c = 0; c < in.c; ++c) o[c] /= count;
            }
        }
    }
}

void ScaleChannels(const Tensor &in, const Tensor &scale, bool plusOne, Tensor &out) {
    // Checked ahead of the loop because an exception must not leave an OpenMP parallel region. The
    // loop indexes scale by image and channel alone, hence these two dimensions.
    if (scale.n != in.n || scale.c != in.c) throw std::runtime_error("channel scale shape");
    Shape(out, in.n, in.h, in.w, in.c);
    const long area = static_cast<long>(in.h) * in.w;
    const float add = plusOne ? 1.0f : 0.0f;
#pragma omp parallel for
    for (long i = 0; i < Pixels(in); ++i) {
        // i runs over the pixels of all images, so i / area is the image number and selects its
        // row of channel factors.
        const float *s = scale.data.data() + (i / area) * in.c;
        const float *p = in.data.data() + i * in.c;
        float *o = out.data.data() + i * in.c;
        for (int c = 0; c < in.c; ++c) o[c] = p[c] * (s[c] + add);
    }
}

void AddAll(const std::vector<const Tensor *> &terms, const std::vector<PostOp> &ops, Tensor &out) {
    // at(0) throws on an empty list. The check below compares element counts, and the output takes
    // the dimensions of this first term.
    const Tensor &first = *terms.at(0);
    for (const Tensor *t : terms)
        if (t->size() != first.size()) throw std::runtime_error("addition of unequal shapes");
    Shape(out, first.n, first.h, first.w, first.c);
    const long count = static_cast<long>(first.size());
#pragma omp parallel for
    for (long i = 0; i < count; ++i) {
        float sum = 0;
        for (const Tensor *t : terms) sum += t->data[static_cast<size_t>(i)];
        out.data[static_cast<size_t>(i)] = ApplyPostOps(ops, sum);
    }
}

void UpsampleNearest(const Tensor &in, int factor, Tensor &out) {
    Shape(out, in.n, in.h * factor, in.w * factor, in.c);
    const size_t bytes = static_cast<size_t>(in.c) * sizeof(float);
#pragma omp parallel for
    for (long row = 0; row < static_cast<long>(out.n) * out.h; ++row) {
        const long b = row / out.h, y = row % out.h;
        // Integer division repeats the source: with factor 2, output rows 0 and 1 both read row 0.
        // The x loop does the same for columns.
        const float *src = in.data.data() + ((b * in.h) + y / factor) * in.w * in.c;
        float *dst = out.data.data() + row * out.w * in.c;
        for (int x = 0; x < out.w; ++x)
            std::memcpy(dst + static_cast<long>(x) * in.c,
                        src + static_cast<long>(x / factor) * in.c, bytes);
    }
}

void DepthToSpace(const Tensor &in, int blockH, int blockW, Tensor &out) {
    if (blockH <= 0 || blockW <= 0 || in.c % (blockH * blockW) != 0)
        throw std::runtime_error("depth to space block");
    const int channels = in.c / (blockH * blockW);
    Shape(out, in.n, in.h * blockH, in.w * blockW, channels);
    const size_t bytes = static_cast<size_t>(channels) * sizeof(float);
#pragma omp parallel for
    for (long row = 0; row < static_cast<long>(out.n) * out.h; ++row) {
        const long b = row / out.h, y = row % out.h;
        // The position inside the block picks the channel group. With 12 channels and a 2 x 2
        // block there are 3 output channels, and the pixel at y = 1, x = 1 copies from channel 1 *
        // 2 * 3 + 1 * 3 = 9 onwards.
        const float *src = in.data.data() + ((b * in.h) + y / blockH) * in.w * in.c +
                           (y % blockH) * blockW * channels;
        float *dst = out.data.data() + row * out.w * channels;
        for (int x = 0; x < out.w; ++x)
            std::memcpy(dst + static_cast<long>(x) * channels,
                        src + static_cast<long>(x / blockW) * in.c + (x % blockW) * channels,
                        bytes);
    }
}

void ConcatChannels(const std::vector<const Tensor *> &parts, Tensor &out) {
    const Tensor &first = *parts.at(0);
    int channels = 0;
    for (const Tensor *p : parts) {
        if (p->n != first.n || p->h != first.h || p->w != first.w)
            throw std::runtime_error("concatenation of unequal shapes");
        channels += p->c;
    }
    Shape(out, first.n, first.h, first.w, channels);
#pragma omp parallel for
    for (long i = 0; i < Pixels(first); ++i) {
        // o moves on by the width of each part, so the order of the parts fixes the channel order
        // of the output.
        float *o = out.data.data() + i * channels;
        for (const Tensor *p : parts) {
            std::memcpy(o, p->data.data() + i * p->c, static_cast<size_t>(p->c) * sizeof(float));
            o += p->c;
        }
    }
}

void LayerNorm(const Tensor &in, const std::vector<float> &gamma, const std::vector<float> &beta,
               float epsilon, Tensor &out) {
    Shape(out, in.n, in.h, in.w, in.c);
    for (long i = 0; i < Pixels(in); ++i) {
        const float *p = in.data.data() + i * in.c;
        float *o = out.data.data() + i * in.c;
        // Statistics are taken over the channels of one pixel, independent of its neighbours.
        // gamma and beta need at least in.c entries.
        double mean = 0, var = 0;
        for (int c = 0; c < in.c; ++c) mean += p[c];
        mean /= in.c;
        for (int c = 0; c < in.c; ++c) var += (p[c] - mean) * (p[c] - mean);
        var /= in.c;
        // epsilon keeps the root above zero when all channels are equal; such a pixel then comes
        // out as beta.
        const auto inv = static_cast<float>(1.0 / std::sqrt(var + epsilon));
        for (int c = 0; c < in.c; ++c)
            o[c] = (p[c] - static_cast<float>(mean)) * inv * gamma[static_cast<size_t>(c)] +
                   beta[static_cast<size_t>(c)];
    }
}

void Attention(const Tensor &qkv, int heads, int dim, float scale, Tensor &out) {
    // The channels hold all queries, then all keys, then all values, each width wide and split by
    // head. With 2 heads of dim 4, head 1 starts at channel 4 for its query, 12 for its key and 20
    // for its value.
    const int width = heads * dim;
    if (qkv.c != 3 * width) throw std::runtime_error("attention input width");
    const int length = qkv.h * qkv.w;
    Shape(out, qkv.n, qkv.h, qkv.w, width);
#pragma omp parallel for
    // One job is one head of one image. It has its own weights buffer and writes only its dim
    // channels of each position, so jobs do not collide.
    for (long job = 0; job < static_cast<long>(qkv.n) * heads; ++job) {
        const long b = job / heads;
        const int head = static_cast<int>(job % heads);
        const float *base = qkv.data.data() + b * length * qkv.c;
        std::vector<float> weights(static_cast<size_t>(length));
        for (int t = 0; t < length; ++t) {
            const float *q = base + static_cast<long>(t) * qkv.c + head * dim;
            float top = -INFINITY;
            for (int s = 0; s < length; ++s) {
                const float *k = base + static_cast<long>(s) * qkv.c + width + head * dim;
                float dot = 0;
                for (int i = 0; i < dim; ++i) dot += q[i] * scale * k[i];
                weights[static_cast<size_t>(s)] = dot;
                top = std::max(top, dot);
            }
            float total = 0;
            // Subtracting the largest score leaves the softmax unchanged but keeps exp from
            // overflowing: 1000 and 999 become 1 and about 0.37. The total is then at least 1.
            for (float &w : weights) total += (w = std::exp(w - top));
            float *o = out.data.data() + (b * length + t) * width + head * dim;
            for (int i = 0; i < dim; ++i) o[i] = 0;
            for (int s = 0; s < length; ++s) {
                const float *v = base + static_cast<long>(s) * qkv.c + 2 * width + head * dim;
                const float w = weights[static_cast<size_t>(s)] / total;
                for (int i = 0; i < dim; ++i) o[i] += w * v[i];
            }
        }
    }
}

void SoftmaxChannels(const Tensor &in, Tensor &out) {
    Shape(out, in.n, in.h, in.w, in.c);
#pragma omp parallel for
    for (long i = 0; i < Pixels(in); ++i) {
        const float *p = in.data.data() + i * in.c;
        float *o = out.data.data() + i * in.c;
        // Taken before the first write, which is what lets in and out be one tensor. It needs at
        // least one channel.
        const float top = *std::max_element(p, p + in.c);
        float total = 0;
        for (int c = 0; c < in.c; ++c) total += (o[c] = std::exp(p[c] - top));
        for (int c = 0; c < in.c; ++c) o[c] /= total;
    }
}

}  // namespace lexicore
