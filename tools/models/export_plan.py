#!/usr/bin/python3
"""Lowers a PP-OCR ONNX model to the engine's own execution plan (NAME.plan).

The engine runs the nets on oneDNN primitives in NHWC layout. The ONNX graph
is folded at one probe size (shape arithmetic becomes constants), then walked
once: every convolution takes the per-channel and scalar affine steps after it
into its weights, and the activations and residual additions after it as
oneDNN post-ops (hard-swish, swish, clip, linear, add). The attention and
layer-norm subgraphs of the recogniser's neck become one step each. Reshapes
and transposes between [N, C, 1, W] and [N, W, C] cost nothing in NHWC and
become aliases; a transposed convolution whose kernel equals its stride becomes a 1x1
convolution and a depth-to-space step. Nothing in the plan depends on the input size or
batch.

Plan format (text, one step a line, then raw little-endian float32 weights):
  lexicore-plan 1 <tensor count> <input id> <output id> <step count> <weight floats>
  <kind> <output> <n> <inputs...> <n> <ints...> <n> <floats...> <n> <weight offset count...>
  ...
  weights
"""
import struct
import sys

import numpy as np
import onnx
from onnx import helper

import prepare_models as pm

# Post-operation codes, shared with the engine (neural_plan.h).
RELU, CLIP, HARDSWISH, LINEAR, LOGISTIC, SWISH, ADD = 1, 2, 3, 4, 5, 6, 7


def attrs_of(node):
    return {a.name: helper.get_attribute_value(a) for a in node.attribute}


class Lowering:
    def __init__(self, graph):
        self.g = graph
        self.consts = graph.consts
        self.nodes = list(graph.g.node)
        self.consumers = {}
        for node in self.nodes:
            for name in node.input:
                self.consumers.setdefault(name, []).append(node)
        self.ids = {}  # onnx tensor name -> plan tensor id
        self.tensor_count = 0
        self.steps = []  # [kind, out, inputs, ints, floats, weights(list of arrays)]
        self.done = set()

    def new_tensor(self):
        self.tensor_count += 1
        return self.tensor_count - 1

    def scalar(self, name):
        value = self.consts.get(name)
        if value is None or value.size != 1:
            return None
        return float(value.reshape(-1)[0])

    def single_consumer(self, name):
        users = self.consumers.get(name, [])
        return users[0] if len(users) == 1 else None

    def other_input(self, node, name):
        return node.input[1] if node.input[0] == name else node.input[0]

    # Activation patterns that start at tensor `name`: (post-ops, last node, nodes used).
    def activation_at(self, name):
        users = self.consumers.get(name, [])
        kinds = sorted(u.op_type for u in users)
        if kinds == ["Add", "Mul"]:  # x * clip(x + 3, 0, 6) / 6
            add = next(u for u in users if u.op_type == "Add")
            mul = next(u for u in users if u.op_type == "Mul")
            if self.scalar(self.other_input(add, name)) == 3.0:
                clip = self.single_consumer(add.output[0])
                if clip is not None and clip.op_type == "Clip" and list(mul.input).count(
                        clip.output[0]) == 1:
                    div = self.single_consumer(mul.output[0])
                    if div is not None and div.op_type == "Div" and self.scalar(div.input[1]) == 6.0:
                        return [(HARDSWISH, 0.0, 0.0)], div, [add, clip, mul, div]
        if kinds == ["Mul", "Mul"]:  # x * sigmoid(1 * x)
            one = next((u for u in users if self.scalar(self.other_input(u, name)) == 1.0), None)
            if one is not None:
                sig = self.single_consumer(one.output[0])
                gate = next((u for u in users if u is not one), None)
                if sig is not None and sig.op_type == "Sigmoid" and gate is not None and \
                        sig.output[0] in gate.input:
                    return [(SWISH, 1.0, 0.0)], gate, [one, sig, gate]
        return None

    def chain(self, name, weights, bias, allow_fold, shape_axis_channels):
        """Follows single-consumer element-wise steps after `name`.

        Returns (post-ops, final onnx name). weights/bias are modified in place
        while no post-op was added yet (allow_fold)."""
        post = []
        while True:
            act = self.activation_at(name)
            if act is not None:
                ops, last, used = act
                post += ops
                self.done.update(id(n) for n in used)
                name = last.output[0]
                continue
            node = self.single_consumer(name)
            if node is None:
                return post, name
            op = node.op_type
            other = self.other_input(node, name) if len(node.input) > 1 else None
            c = self.scalar(other) if other is not None else None
            folded = allow_fold and not post and weights is not None
            if op == "Mul" and c is not None:
                if folded:
                    weights *= c
                    bias *= c
                else:
                    post.append((LINEAR, c, 0.0))
            elif op == "Add" and c is not None:
                if folded:
                    bias += c
                else:
                    post.append((LINEAR, 1.0, c))
            elif op == "Div" and c is not None and node.input[0] == name:
                if folded:
                    weights /= c
                    bias /= c
                else:
                    post.append((LINEAR, 1.0 / c, 0.0))
            elif op == "Add" and other in self.consts and folded and \
                    self.consts[other].size == bias.size:
                bias += self.consts[other].reshape(-1)
            elif op == "BatchNormalization" and folded:
                gamma, beta, mean, var = (self.consts[i].astype(np.float64)
                                          for i in node.input[1:5])
                eps = attrs_of(node).get("epsilon", 1e-5)
                scale = gamma / np.sqrt(var + eps)
                shape = [1] * weights.ndim
                shape[shape_axis_channels] = -1
                weights *= scale.reshape(shape)
                bias[:] = (bias - mean) * scale + beta
            elif op == "Relu":
                post.append((RELU, 0.0, 0.0))
            elif op == "Clip":
                a = attrs_of(node)
                low = a.get("min", self.scalar(node.input[1]) if len(node.input) > 1 else -3.4e38)
                high = a.get("max", self.scalar(node.input[2]) if len(node.input) > 2 else 3.4e38)
                post.append((CLIP, float(low), float(high)))
            elif op == "HardSigmoid":
                a = attrs_of(node)
                post.append((LINEAR, float(a.get("alpha", 0.2)), float(a.get("beta", 0.5))))
                post.append((CLIP, 0.0, 1.0))
            elif op == "Sigmoid":
                post.append((LOGISTIC, 0.0, 0.0))
            elif op == "Add" and other in self.ids and other not in self.consts:
                post.append((ADD, float(self.ids[other]), 0.0))
            else:
                return post, name
            self.done.add(id(node))
            name = node.output[0]

    @staticmethod
    def merged(post):
        out = []
        for code, a, b in post:
            if code == LINEAR and out and out[-1][0] == LINEAR:
                _, a0, b0 = out.pop()
                out.append((LINEAR, a0 * a, b0 * a + b))
            else:
                out.append((code, a, b))
        return out

    def emit(self, kind, out_name, inputs, ints, floats, weights):
        out = self.new_tensor()
        self.ids[out_name] = out
        self.steps.append([kind, out, inputs, ints, floats, weights])
        return out

    def post_floats(self, post):
        post = self.merged(post)
        floats, ints = [], [len(post)]
        for code, a, b in post:
            ints.append(code)
            floats += [a, b]
        return ints, floats

    def add_inputs(self, post):
        return [int(a) for code, a, _ in post if code == ADD]

    def lower(self):
        self.ids[self.g.g.input[0].name] = self.new_tensor()
        for node in self.nodes:
            if id(node) in self.done:
                continue
            self.done.add(id(node))
            getattr(self, "op_" + node.op_type)(node)
        outputs = [o.name for o in self.g.g.output]
        return self.ids[self.g.g.input[0].name], self.ids[outputs[0]]

    def alias(self, node, source=None):
        self.ids[node.output[0]] = self.ids[source or node.input[0]]

    def op_Conv(self, node, transposed=False):
        a = attrs_of(node)
        weight = self.consts[node.input[1]].astype(np.float64).copy()
        channels = weight.shape[1] if transposed else weight.shape[0]
        if transposed:
            channels *= a.get("group", 1)
        bias = (self.consts[node.input[2]].astype(np.float64).copy() if len(node.input) > 2
                else np.zeros(channels))
        post, last = self.chain(node.output[0], weight, bias, True, 1 if transposed else 0)
        kh, kw = a["kernel_shape"]
        pads = list(a.get("pads", [0, 0, 0, 0]))
        strides = list(a.get("strides", [1, 1]))
        dil = list(a.get("dilations", [1, 1]))
        ints, floats = self.post_floats(post)
        if transposed and [kh, kw] == strides and not any(pads) and a.get("group", 1) == 1 \
                and dil == [1, 1] and not self.add_inputs(post):
            # Kernel equal to stride: every output pixel takes exactly one tap, so the layer is
            # a 1x1 convolution to kh * kw * O channels, each pixel's channels then spread over
            # its kh x kw block (depth to space). The post-operations are per element.
            channels_in, channels_out = weight.shape[0], weight.shape[1]
            pointwise = weight.transpose(2, 3, 1, 0).reshape(kh * kw * channels_out,
                                                             channels_in, 1, 1)
            tiled = np.tile(bias, kh * kw)
            packed = self.new_tensor()
            self.steps.append(["conv", packed, [self.ids[node.input[0]]],
                               [1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1] + ints, floats,
                               [pointwise.astype(np.float32), tiled.astype(np.float32)]])
            self.emit("depth2space", last, [packed], [kh, kw], [], [])
            return
        ints = [kh, kw, strides[0], strides[1], pads[0], pads[1], pads[2], pads[3],
                a.get("group", 1), dil[0], dil[1]] + ints
        inputs = [self.ids[node.input[0]]] + self.add_inputs(post)
        self.emit("deconv" if transposed else "conv", last, inputs, ints, floats,
                  [weight.astype(np.float32), bias.astype(np.float32)])

    def op_ConvTranspose(self, node):
        self.op_Conv(node, True)

    def op_GlobalAveragePool(self, node):
        self.emit("gap", node.output[0], [self.ids[node.input[0]]], [], [], [])

    def pool(self, node, kind):
        a = attrs_of(node)
        kh, kw = a["kernel_shape"]
        sh, sw = a.get("strides", [1, 1])
        pads = list(a.get("pads", [0, 0, 0, 0]))
        self.emit(kind, node.output[0], [self.ids[node.input[0]]],
                  [kh, kw, sh, sw] + pads, [], [])

    def op_AveragePool(self, node):
        assert attrs_of(node).get("count_include_pad", 0) == 0 or \
            not any(attrs_of(node).get("pads", [0]))
        self.pool(node, "avgpool")

    def op_MaxPool(self, node):
        self.pool(node, "maxpool")

    def op_Mul(self, node):
        # x * s with s of shape N x C x 1 x 1 (squeeze-excitation); x + x * s is one step.
        x, s = node.input
        plus_one = 0
        out = node.output[0]
        users = self.consumers.get(out, [])
        if len(users) == 1 and users[0].op_type == "Add" and x in users[0].input:
            plus_one = 1
            self.done.add(id(users[0]))
            out = users[0].output[0]
        self.emit("chanscale", out, [self.ids[x], self.ids[s]], [plus_one], [], [])

    def op_Add(self, node):
        a, b = node.input
        if a in self.consts or b in self.consts:
            raise ValueError("unfolded constant addition " + node.output[0])
        post, last = self.chain(node.output[0], None, None, False, 0)
        ints, floats = self.post_floats(post)
        self.emit("add", last, [self.ids[a], self.ids[b]] + self.add_inputs(post), ints, floats,
                  [])

    def op_Resize(self, node):
        scales = self.consts[node.input[2]] if len(node.input) > 2 else None
        assert scales is not None and scales[2] == scales[3] and float(scales[2]).is_integer()
        assert attrs_of(node).get("mode", b"nearest") in (b"nearest", "nearest")
        self.emit("upsample", node.output[0], [self.ids[node.input[0]]], [int(scales[2])], [], [])

    def op_Concat(self, node):
        assert attrs_of(node)["axis"] == 1
        self.emit("concat", node.output[0], [self.ids[i] for i in node.input], [], [], [])

    def op_Sigmoid(self, node):
        self.emit("eltwise", node.output[0], [self.ids[node.input[0]]], [1, LOGISTIC],
                  [0.0, 0.0], [])

    def op_Relu(self, node):
        self.emit("eltwise", node.output[0], [self.ids[node.input[0]]], [1, RELU], [0.0, 0.0], [])

    def op_Reshape(self, node):
        target = self.consts[node.input[1]]
        if len(target) == 5:
            self.attention(node)
        else:
            self.alias(node)  # [N,C,1,W] <-> [N,W,C] <-> [N,C]: the same NHWC memory

    def op_Transpose(self, node):
        self.alias(node)

    def op_Squeeze(self, node):
        self.alias(node)

    def op_MatMul(self, node):
        weight = self.consts.get(node.input[1])
        assert weight is not None and weight.ndim == 2, node.output[0]
        weight = weight.astype(np.float64).copy()  # K x N
        bias = np.zeros(weight.shape[1])
        post, last = self.chain(node.output[0], weight.T, bias, True, 0)
        ints, floats = self.post_floats(post)
        self.emit("linear", last, [self.ids[node.input[0]]] + self.add_inputs(post), ints,
                  floats, [weight.astype(np.float32), bias.astype(np.float32)])

    def op_Softmax(self, node):
        self.emit("softmax", node.output[0], [self.ids[node.input[0]]], [], [], [])

    def op_ReduceMean(self, node):
        # Layer norm: (x - mean) / sqrt(var + eps) * gamma + beta, over the channels.
        x = node.input[0]
        sub = next(u for u in self.consumers[x] if u.op_type == "Sub")
        power = next(u for u in self.consumers[sub.output[0]] if u.op_type == "Pow")
        mean2 = self.single_consumer(power.output[0])
        add_eps = self.single_consumer(mean2.output[0])
        sqrt = self.single_consumer(add_eps.output[0])
        div = self.single_consumer(sqrt.output[0])
        mul = self.single_consumer(div.output[0])
        add = self.single_consumer(mul.output[0])
        eps = self.scalar(add_eps.input[1])
        gamma = self.consts[mul.input[1]].reshape(-1).astype(np.float32)
        beta = self.consts[add.input[1]].reshape(-1).astype(np.float32)
        for used in (sub, power, mean2, add_eps, sqrt, div, mul, add):
            self.done.add(id(used))
        self.emit("layernorm", add.output[0], [self.ids[x]], [], [eps], [gamma, beta])

    def attention(self, reshape):
        # qkv [N, T, 3 * heads * dim] -> softmax(q k^T * scale) v -> [N, T, heads * dim]
        heads, dim = int(self.consts[reshape.input[1]][3]), int(self.consts[reshape.input[1]][4])
        seen, frontier, scale, end = set(), [reshape], None, None
        while frontier:
            node = frontier.pop()
            if id(node) in seen:
                continue
            seen.add(id(node))
            self.done.add(id(node))
            if node.op_type == "Mul":
                scale = self.scalar(node.input[1])
                if scale is None:
                    scale = self.scalar(node.input[0])
            if node.op_type == "Reshape" and node is not reshape:
                end = node
                continue
            for user in self.consumers.get(node.output[0], []):
                frontier.append(user)
        assert end is not None and scale is not None
        self.emit("attention", end.output[0], [self.ids[reshape.input[0]]], [heads, dim],
                  [scale], [])


def lower_model(path, probe):
    graph = pm.Graph(onnx.load(path))
    graph.constants_to_initializers()
    graph.set_input_shape([1, 3] + list(probe))
    graph.fold()
    lowering = Lowering(graph)
    return lowering, lowering.lower()


def write_plan(path, lowering, io):
    blobs, offset, lines = [], 0, []
    for kind, out, inputs, ints, floats, weights in lowering.steps:
        refs = []
        for w in weights:
            w = np.ascontiguousarray(w, dtype=np.float32)
            refs += [offset, w.size]
            offset += w.size
            blobs.append(w.tobytes())
        fields = [kind, out, len(inputs)] + inputs + [len(ints)] + list(ints)
        fields += [len(floats)] + [float(f).hex() for f in floats]
        fields += [len(refs) // 2] + refs
        lines.append(" ".join(str(f) for f in fields))
    header = "lexicore-plan 1 %d %d %d %d %d" % (lowering.tensor_count, io[0], io[1],
                                                  len(lines), offset)
    with open(path, "wb") as out:
        out.write(("\n".join([header] + lines) + "\nweights\n").encode())
        for blob in blobs:
            out.write(blob)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: export_plan.py MODEL.onnx HEIGHT,WIDTH OUT.plan")
    probe = [int(v) for v in sys.argv[2].split(",")]
    lowering, io = lower_model(sys.argv[1], probe)
    write_plan(sys.argv[3], lowering, io)


if __name__ == "__main__":
    assert struct.calcsize("<f") == 4
    main()
