// One whole peer process, as a script that runs it once per picture: load the models, read
// the picture, print the lines. Usage: node peer_once.mjs PICTURE
import Ocr from '@gutenye/ocr-node'

const ocr = await Ocr.create()
const lines = await ocr.detect(process.argv[2])
console.log(JSON.stringify(lines.map((l) => l.text)))
