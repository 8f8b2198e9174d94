// The glue steps of a lowered network, on NHWC tensors: pooling, channel scaling,
// additions, up-sampling, concatenation, layer norm, attention, softmax.
#pragma once

#include <vector>

#include "neural_plan.h"
#include "plan_net.h"

namespace lexicore {

// The value after one element-wise post-operation (kPostAdd leaves it as it is).
float ApplyPostOp(const PostOp &op, float x);
// The value after the element-wise post-operations (kPostAdd excepted).
float ApplyPostOps(const std::vector<PostOp> &ops, float x);

void GlobalAveragePool(const Tensor &in, Tensor &out);
// kernel and strides h, w; pads top, left, bottom, right; the average leaves padding out.
void Pool(const Tensor &in, const std::vector<int> &geometry, bool max, Tensor &out);
// out = in * (scale + plusOne), scale being n x 1 x 1 x c.
void ScaleChannels(const Tensor &in, const Tensor &scale, bool plusOne, Tensor &out);
// out = post(sum of the terms), all of one shape.
void AddAll(const std::vector<const Tensor *> &terms, const std::vector<PostOp> &ops, Tensor &out);
void UpsampleNearest(const Tensor &in, int factor, Tensor &out);
// n x h x w x (bh * bw * c) -> n x (h * bh) x (w * bw) x c; the channel groups of a pixel,
// row by row, fill its bh x bw block.
void DepthToSpace(const Tensor &in, int blockH, int blockW, Tensor &out);
void ConcatChannels(const std::vector<const Tensor *> &parts, Tensor &out);
void LayerNorm(const Tensor &in, const std::vector<float> &gamma, const std::vector<float> &beta,
               float epsilon, Tensor &out);
// qkv: n x 1 x T x (3 * heads * dim) -> n x 1 x T x (heads * dim).
void Attention(const Tensor &qkv, int heads, int dim, float scale, Tensor &out);
// Softmax over the channels; out may be in itself.
void SoftmaxChannels(const Tensor &in, Tensor &out);

}  // namespace lexicore
