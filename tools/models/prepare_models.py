#!/usr/bin/python3
"""Rewrites the PP-OCRv4 ONNX models so that OpenCV 4.6's importer loads them.

OpenCV 4.6 cannot import the models as published: dynamic input shapes,
shape arithmetic computed at run time, Clip limits given as inputs, Squeeze.
The rewrite gives the inputs static sizes and folds every shape computation
into constants, then adapts the few layers OpenCV reads differently. The
networks compute the same numbers; one loaded net serves every input size by
re-setting its input shape, since the size-dependent reshape entries become -1.

Usage: prepare_models.py SOURCE_DIR TARGET_DIR
"""
import os
import shutil
import sys

import numpy as np
import onnx
from onnx import helper, numpy_helper, shape_inference

MODELS = {
    # name: (input height, two widths whose comparison shows the width-bound entries)
    "det": ("ch_PP-OCRv4_det_infer.onnx", (640, 640), (640, 960)),
    "cls": ("ch_ppocr_mobile_v2.0_cls_infer.onnx", (48, 192), (48, 192)),
    "rec": ("ch_PP-OCRv4_rec_infer.onnx", (48, 320), (48, 640)),
}
KEYS = "ppocr_keys_v1.txt"


class Graph:
    """A model with its constants in one table for folding."""

    def __init__(self, model):
        self.model = model
        self.g = model.graph
        self.consts = {i.name: numpy_helper.to_array(i) for i in self.g.initializer}
        self._counter = 0

    def fresh(self, base):
        self._counter += 1
        return "%s.prep%d" % (base, self._counter)

    def constants_to_initializers(self):
        kept = []
        for node in self.g.node:
            if node.op_type == "Constant":
                self.consts[node.output[0]] = numpy_helper.to_array(node.attribute[0].t)
            else:
                kept.append(node)
        self._replace_nodes(kept)

    def _replace_nodes(self, nodes):
        del self.g.node[:]
        self.g.node.extend(nodes)

    def set_input_shape(self, dims):
        shape = self.g.input[0].type.tensor_type.shape
        for dim, value in zip(shape.dim, dims):
            dim.Clear()
            dim.dim_value = value
        for output in self.g.output:
            output.type.tensor_type.ClearField("shape")

    def inferred_shapes(self):
        self.sync_initializers()
        del self.g.value_info[:]
        inferred = shape_inference.infer_shapes(self.model)
        shapes = {}
        for info in list(inferred.graph.value_info) + list(inferred.graph.input) + list(
                inferred.graph.output):
            dims = info.type.tensor_type.shape.dim
            if all(d.HasField("dim_value") for d in dims) and len(dims) > 0:
                shapes[info.name] = [d.dim_value for d in dims]
        return shapes

    def sync_initializers(self):
        used = {name for node in self.g.node for name in node.input}
        del self.g.initializer[:]
        for name, value in self.consts.items():
            if name in used:
                self.g.initializer.append(numpy_helper.from_array(np.asarray(value), name))
        # Initialisers must not stay listed as graph inputs.
        keep = [i for i in self.g.input if i.name not in self.consts]
        del self.g.input[:]
        self.g.input.extend(keep)

    def fold(self):
        """Evaluates every node whose inputs are known, until none is left."""
        while True:
            shapes = self.inferred_shapes()
            kept, changed = [], False
            for node in self.g.node:
                value = self._evaluate(node, shapes)
                if value is None:
                    kept.append(node)
                else:
                    self.consts[node.output[0]] = value
                    changed = True
            self._replace_nodes(kept)
            if not changed:
                return shapes

    def _evaluate(self, node, shapes):
        op, ins = node.op_type, list(node.input)
        attrs = {a.name: helper.get_attribute_value(a) for a in node.attribute}
        if op == "Shape":
            known = self.consts.get(ins[0])
            if known is not None:
                return np.array(known.shape, dtype=np.int64)
            if ins[0] in shapes:
                return np.array(shapes[ins[0]], dtype=np.int64)
            return None
        if op not in FOLDERS or not all(i in self.consts for i in ins if i):
            return None
        values = [self.consts[i] if i else None for i in ins]
        return np.asarray(FOLDERS[op](values, attrs))


def _slice(values, attrs):
    data = values[0]
    if len(values) > 1:
        starts, ends = values[1], values[2]
        axes = values[3] if len(values) > 3 and values[3] is not None else range(len(starts))
        steps = values[4] if len(values) > 4 and values[4] is not None else [1] * len(starts)
    else:
        starts, ends = attrs["starts"], attrs["ends"]
        axes = attrs.get("axes", range(len(starts)))
        steps = [1] * len(starts)
    index = [slice(None)] * data.ndim
    for axis, start, end, step in zip(axes, starts, ends, steps):
        index[int(axis)] = slice(int(start), int(end), int(step))
    return data[tuple(index)]


ONNX_TO_NUMPY = {1: np.float32, 6: np.int32, 7: np.int64, 9: np.bool_, 11: np.float64}

FOLDERS = {
    "Cast": lambda v, a: v[0].astype(ONNX_TO_NUMPY[a["to"]]),
    "Slice": _slice,
    "Concat": lambda v, a: np.concatenate([np.atleast_1d(x) for x in v], axis=a["axis"]),
    "Gather": lambda v, a: np.take(v[0], v[1], axis=a.get("axis", 0)),
    "Unsqueeze": lambda v, a: np.expand_dims(v[0], tuple(a["axes"])),
    "Squeeze": lambda v, a: np.squeeze(v[0], tuple(a["axes"])),
    "Reshape": lambda v, a: v[0].reshape([int(x) for x in v[1]]),
    "Add": lambda v, a: v[0] + v[1],
    "Sub": lambda v, a: v[0] - v[1],
    "Mul": lambda v, a: v[0] * v[1],
    "Div": lambda v, a: v[0] / v[1] if v[0].dtype.kind == "f" else v[0] // v[1],
}


def clip_limits_to_attributes(graph):
    for node in graph.g.node:
        if node.op_type == "Clip" and len(node.input) > 1:
            low = float(graph.consts[node.input[1]]) if node.input[1] else -3.4e38
            high = float(graph.consts[node.input[2]]) if len(node.input) > 2 else 3.4e38
            del node.input[1:]
            node.attribute.extend([helper.make_attribute("min", low),
                                   helper.make_attribute("max", high)])


def consumers(graph, name):
    return [n for n in graph.g.node if name in n.input]


def node_key(node):
    return node.op_type, tuple(node.input), tuple(node.output)


def fold_conv_transpose(graph):
    """Merges the bias Add and the BatchNormalization after each ConvTranspose.

    OpenCV fuses them itself, but its fused weights go wrong when one net is
    run again at another input size.
    """
    drop = set()
    for node in graph.g.node:
        if node.op_type != "ConvTranspose":
            continue
        weight = graph.consts[node.input[1]].astype(np.float32)
        out_channels = weight.shape[1]
        bias = graph.consts[node.input[2]] if len(node.input) > 2 else np.zeros(out_channels)
        bias = bias.astype(np.float32)
        tail = node
        following = consumers(graph, tail.output[0])
        if (len(following) == 1 and following[0].op_type == "Add"
                and following[0].input[1] in graph.consts):
            bias = bias + graph.consts[following[0].input[1]].reshape(-1).astype(np.float32)
            tail = following[0]
            drop.add(node_key(tail))
            following = consumers(graph, tail.output[0])
        if len(following) == 1 and following[0].op_type == "BatchNormalization":
            bn = following[0]
            gamma, beta, mean, var = (graph.consts[i].astype(np.float32) for i in bn.input[1:5])
            eps = next((a.f for a in bn.attribute if a.name == "epsilon"), 1e-5)
            scale = gamma / np.sqrt(var + eps)
            weight = weight * scale.reshape(1, -1, 1, 1)
            bias = (bias - mean) * scale + beta
            tail = bn
            drop.add(node_key(tail))
        weight_name, bias_name = graph.fresh(node.input[1]), graph.fresh("convtranspose_bias")
        graph.consts[weight_name] = weight
        graph.consts[bias_name] = bias
        del node.input[1:]
        node.input.extend([weight_name, bias_name])
        node.output[0] = tail.output[0]
    graph._replace_nodes([n for n in graph.g.node if node_key(n) not in drop])


def split_depthwise_5x5(graph):
    """Replaces each 5x5 depthwise convolution by the sum of four 3x3 ones.

    OpenCV 4.6 has fast code for 3x3 depthwise convolution only; the 5x5 case
    runs many times slower. Rows 0-2 and 2-4 (and the same for columns) are
    covered by two 3x3 kernels whose shared middle row is taken once; their
    asymmetric padding keeps every output at the same place.
    """
    nodes = []
    for node in graph.g.node:
        attrs = {a.name: helper.get_attribute_value(a) for a in node.attribute}
        weight = graph.consts.get(node.input[1]) if node.op_type == "Conv" else None
        if (weight is None or list(attrs.get("kernel_shape", [])) != [5, 5]
                or attrs.get("group", 1) != weight.shape[0] or weight.shape[1] != 1
                or list(attrs.get("pads", [])) != [2, 2, 2, 2]
                or any(d != 1 for d in attrs.get("dilations", [1, 1]))):
            nodes.append(node)
            continue
        parts = []
        for row in (0, 2):
            for col in (0, 2):
                kernel = np.zeros_like(weight[:, :, :3, :3])
                kernel[:, :, :, :] = weight[:, :, row:row + 3, col:col + 3]
                if row == 2:
                    kernel[:, :, 0, :] = 0  # the middle row belongs to the first half
                if col == 2:
                    kernel[:, :, :, 0] = 0
                pads = [2 - row, 2 - col, row, col]
                inputs = [node.input[0], graph.fresh(node.input[1])]
                graph.consts[inputs[1]] = kernel
                if not parts and len(node.input) > 2:
                    inputs.append(node.input[2])
                out = graph.fresh(node.output[0])
                nodes.append(helper.make_node(
                    "Conv", inputs, [out], kernel_shape=[3, 3], pads=pads,
                    strides=attrs.get("strides", [1, 1]), group=attrs["group"]))
                parts.append(out)
        total = parts[0]
        for index, part in enumerate(parts[1:]):
            out = node.output[0] if index == len(parts) - 2 else graph.fresh(node.output[0])
            nodes.append(helper.make_node("Add", [total, part], [out]))
            total = out
    graph._replace_nodes(nodes)


def squeeze_to_reshape(graph, shapes):
    for node in graph.g.node:
        if node.op_type == "Squeeze" and node.output[0] in shapes:
            target = graph.fresh("squeeze_shape")
            graph.consts[target] = np.array(shapes[node.output[0]], dtype=np.int64)
            node.op_type = "Reshape"
            del node.attribute[:]
            del node.input[1:]
            node.input.append(target)


def reshape_targets_to_shapes(graph, shapes):
    """Writes every Reshape target as the full static shape (no 0 entries)."""
    for node in graph.g.node:
        if node.op_type == "Reshape" and node.output[0] in shapes:
            graph.consts[node.input[1]] = np.array(shapes[node.output[0]], dtype=np.int64)


def last_axis_constants_between_transposes(graph, shapes):
    """Applies Mul/Add constants along the last axis of 3-d tensors on axis 1.

    OpenCV broadcasts a per-channel constant over axis 1 only, so the tensor is
    turned so that its last axis is axis 1 and turned back afterwards.
    """
    nodes = []
    for node in graph.g.node:
        const = graph.consts.get(node.input[1]) if node.op_type in ("Mul", "Add") else None
        shape = shapes.get(node.input[0])
        if const is None or const.size == 1 or shape is None or len(shape) != 3 \
                or const.shape != (shape[-1],):
            nodes.append(node)
            continue
        turned, applied = graph.fresh(node.input[0]), graph.fresh(node.output[0])
        column = graph.fresh(node.input[1])
        graph.consts[column] = const.reshape(1, -1, 1)
        nodes.append(helper.make_node("Transpose", [node.input[0]], [turned], perm=[0, 2, 1]))
        nodes.append(helper.make_node(node.op_type, [turned, column], [applied]))
        nodes.append(helper.make_node("Transpose", [applied], [node.output[0]], perm=[0, 2, 1]))
    graph._replace_nodes(nodes)


def last_axis_means_to_matmul(graph, shapes):
    """Turns each mean over the last axis of a 3-d tensor into a product.

    OpenCV builds ReduceMean from reshapes fixed at the import-time size; a
    product with a constant column of 1/n follows any sequence length.
    """
    for node in graph.g.node:
        shape = shapes.get(node.input[0]) if node.op_type == "ReduceMean" else None
        attrs = {a.name: helper.get_attribute_value(a) for a in node.attribute}
        if shape is None or len(shape) != 3 or list(attrs.get("axes", [])) not in ([-1], [2]) \
                or attrs.get("keepdims", 1) != 1:
            continue
        column = graph.fresh("mean_column")
        graph.consts[column] = np.full((shape[-1], 1), 1.0 / shape[-1], dtype=np.float32)
        node.op_type = "MatMul"
        del node.attribute[:]
        node.input.append(column)


def prepare(path, dims):
    graph = Graph(onnx.load(path))
    graph.constants_to_initializers()
    graph.set_input_shape([1, 3] + list(dims))
    shapes = graph.fold()
    clip_limits_to_attributes(graph)
    fold_conv_transpose(graph)
    squeeze_to_reshape(graph, shapes)
    reshape_targets_to_shapes(graph, shapes)
    last_axis_constants_between_transposes(graph, shapes)
    last_axis_means_to_matmul(graph, shapes)
    split_depthwise_5x5(graph)
    graph.sync_initializers()
    for output in graph.g.output:
        output.type.tensor_type.shape.Clear()
        for value in shapes[output.name]:
            output.type.tensor_type.shape.dim.add().dim_value = value
    return graph


def free_width_bound_entries(first, second):
    """Sets -1 where the reshape targets of the same net at two input sizes differ."""
    reshapes_a = [n for n in first.g.node if n.op_type == "Reshape"]
    reshapes_b = [n for n in second.g.node if n.op_type == "Reshape"]
    assert len(reshapes_a) == len(reshapes_b)
    for a, b in zip(reshapes_a, reshapes_b):
        ta, tb = first.consts[a.input[1]], second.consts[b.input[1]]
        free = ta != tb
        assert free.sum() <= 1, "more than one size-bound entry in %s" % a.output[0]
        first.consts[a.input[1]] = np.where(free, -1, ta).astype(np.int64)
    # The declared input and output sizes stay those of the first width: the
    # importer needs them to follow the shapes through the graph.
    first.sync_initializers()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    os.makedirs(target, exist_ok=True)
    for file_name, dims_a, dims_b in MODELS.values():
        first = prepare(os.path.join(source, file_name), dims_a)
        second = prepare(os.path.join(source, file_name), dims_b)
        free_width_bound_entries(first, second)
        onnx.save(first.model, os.path.join(target, file_name) + ".part")
        os.replace(os.path.join(target, file_name) + ".part", os.path.join(target, file_name))
    shutil.copyfile(os.path.join(source, KEYS), os.path.join(target, KEYS))


if __name__ == "__main__":
    main()
