// The same PP-OCRv4 pipeline on ONNX Runtime (@gutenye/ocr-node): time per picture and
// lines read exactly, on the pictures that neural_bench --write-pictures wrote.
// Usage: node onnxruntime_reference.mjs PICTURE_FOLDER [ROUNDS]
import fs from 'node:fs'
import path from 'node:path'
import Ocr from '@gutenye/ocr-node'

const folder = process.argv[2]
const rounds = Number(process.argv[3] || 3)
const expected = new Map()
for (const row of fs.readFileSync(path.join(folder, 'expected.txt'), 'utf8').split('\n')) {
  if (!row) continue
  const [name, text] = row.split('\t')
  if (!expected.has(name)) expected.set(name, [])
  expected.get(name).push(text)
}
const ocr = await Ocr.create()
let exact = 0
let lines = 0
const times = []
const cpuTimes = []
for (let round = 0; round < rounds; round++) {
  let total = 0
  const cpuStart = process.cpuUsage()
  exact = 0
  lines = 0
  for (const [name, texts] of expected) {
    const start = performance.now()
    const result = await ocr.detect(path.join(folder, name))
    total += performance.now() - start
    const read = new Set(result.map((line) => line.text))
    exact += texts.filter((text) => read.has(text)).length
    lines += texts.length
  }
  times.push(total)
  const cpu = process.cpuUsage(cpuStart)
  cpuTimes.push((cpu.user + cpu.system) / 1000)
}
cpuTimes.sort((a, b) => a - b)
times.sort((a, b) => a - b)
console.log(`onnxruntime reference: ${expected.size} pictures, median ${times[times.length >> 1].toFixed(0)} ms per set (cpu ${cpuTimes[cpuTimes.length >> 1].toFixed(0)} ms), lines_exact=${exact} lines=${lines}`)
