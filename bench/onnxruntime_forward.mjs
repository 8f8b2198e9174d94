// The original model on ONNX Runtime for the model check: same arguments as model_forward.
import fs from 'node:fs'
import ort from 'onnxruntime-node'

const [model, ...groups] = process.argv.slice(2)
const session = await ort.InferenceSession.create(model)
for (let k = 0; k + 3 < groups.length; k += 4) {
  const [input, output, height, width] = groups.slice(k, k + 4)
  const bytes = fs.readFileSync(input)
  const data = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4)
  const feeds = { [session.inputNames[0]]: new ort.Tensor('float32', data, [1, 3, +height, +width]) }
  const result = await session.run(feeds)
  fs.writeFileSync(output, Buffer.from(result[session.outputNames[0]].data.buffer))
}
