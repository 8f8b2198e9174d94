// Per-call times with the models loaded, ours and the peer's (the same PP-OCRv4 models on
// ONNX Runtime through @gutenye/ocr-node) on the same pictures, interleaved call by call so
// that both see the same machine load. Ours runs in `neural_bench --serve`, a child process
// that times each ocr() call itself; the peer is timed here around ocr.detect().
// Usage: node compare_in_process.mjs PICTURE_FOLDER NEURAL_BENCH [ROUNDS]
import { spawn } from 'node:child_process'
import fs from 'node:fs'
import path from 'node:path'
import readline from 'node:readline'
import Ocr from '@gutenye/ocr-node'

const [folder, neuralBench, roundsArg] = process.argv.slice(2)
const rounds = Number(roundsArg || 3)
const expected = new Map()
for (const row of fs.readFileSync(path.join(folder, 'expected.txt'), 'utf8').split('\n')) {
  if (!row) continue
  const [name, text] = row.split('\t')
  if (!expected.has(name)) expected.set(name, [])
  expected.get(name).push(text)
}

const child = spawn(neuralBench, ['--serve'], { stdio: ['pipe', 'pipe', 'inherit'] })
const answers = readline.createInterface({ input: child.stdout })
const waiting = []
answers.on('line', (line) => waiting.shift()(line))
function ours(command, name) {
  return new Promise((resolve) => {
    waiting.push((line) => {
      const [, ms, detect, classify, recognise] = line.split(' ', 5)
      const json = line.split(' ').slice(5).join(' ')
      resolve({ ms: +ms, detect: +detect, classify: +classify, recognise: +recognise,
                texts: JSON.parse(json).map((l) => l.text) })
    })
    child.stdin.write(`${command} ${path.join(folder, name)}\n`)
  })
}
const peer = await Ocr.create()
async function theirs(name) {
  const start = performance.now()
  const result = await peer.detect(path.join(folder, name))
  return { ms: performance.now() - start, texts: result.map((l) => l.text) }
}
const exact = (name, texts) => expected.get(name).filter((t) => texts.includes(t)).length

const names = [...expected.keys()]
for (const name of names) {  // warm-up: every shape once on both sides
  await ours('read', name)
  await theirs(name)
}
const perPicture = new Map(names.map((n) => [n, { ours: [], peer: [] }]))
const kinds = { full: { ours: [], peer: [], oursExact: 0, peerExact: 0, lines: 0, parts: [] },
                small: { ours: [], peer: [], oursExact: 0, peerExact: 0, lines: 0, parts: [] } }
for (let round = 0; round < rounds; round++) {
  for (const name of names) {
    const kind = kinds[name.startsWith('full') ? 'full' : 'small']
    const a = await ours('read', name)
    const b = await theirs(name)
    kind.ours.push(a.ms)
    kind.peer.push(b.ms)
    perPicture.get(name).ours.push(a.ms)
    perPicture.get(name).peer.push(b.ms)
    kind.parts.push([a.detect, a.classify, a.recognise])
    if (round === 0) {
      kind.oursExact += exact(name, a.texts)
      kind.peerExact += exact(name, b.texts)
      kind.lines += expected.get(name).length
    }
  }
}
const median = (values) => [...values].sort((x, y) => x - y)[values.length >> 1]
const sum = (values) => values.reduce((x, y) => x + y, 0)
for (const [label, kind] of Object.entries(kinds)) {
  const parts = [0, 1, 2].map((k) => median(kind.parts.map((p) => p[k])).toFixed(0))
  console.log(`${label}: ${kind.ours.length / rounds} pictures x ${rounds} rounds; per call ` +
    `ours median ${median(kind.ours).toFixed(1)} ms (total ${sum(kind.ours).toFixed(0)}; ` +
    `detect/classify/recognise ${parts.join('/')}), peer median ${median(kind.peer).toFixed(1)} ms ` +
    `(total ${sum(kind.peer).toFixed(0)}); speed-up ${(sum(kind.peer) / sum(kind.ours)).toFixed(2)}x; ` +
    `lines exact ours ${kind.oursExact}/${kind.lines}, peer ${kind.peerExact}/${kind.lines}`)
}

console.log('per picture, median ms ours / peer: ' + names.map((n) => {
  const p = perPicture.get(n)
  return `${n.replace('.png', '')} ${median(p.ours).toFixed(0)}/${median(p.peer).toFixed(0)}`
}).join(', '))

// Re-tuning: a first read of a full screen, then each post-processing setting moved alone.
const full = names.filter((n) => n.startsWith('full'))
const retune = { first: [] }
for (const name of full) {
  await ours('read', names.find((n) => n !== name))  // another picture in between
  retune.first.push((await ours('read', name)).ms)
  for (const setting of ['boxscore', 'anglevote', 'directiondetect', 'boxthresh', 'clipratio']) {
    if (!retune[setting]) retune[setting] = []
    retune[setting].push((await ours(`retune:${setting}`, name)).ms)
  }
}
console.log('re-run on full screens after moving one setting (median ms): ' +
  Object.entries(retune).map(([k, v]) => `${k} ${median(v).toFixed(1)}`).join(', '))
child.stdin.end()
