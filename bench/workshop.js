// bench/workshop.js PAGE_DIR: the teacher's workshop's figures in Debian's headless chromium.
//   - import: a 200-question CSV with 50 drawings (PNG, 160 x 120, 16 colours) given through
//     the file input, until the bank is made (import, the drawings decoded and encoded, the
//     check), measured in the page; the median of several runs on a fresh page each;
//   - size: workshop.js + workshop.wasm before compression.
// Goals: import under 2 s, the module under 1 MB.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));
const { serve } = require(path.join(__dirname, '../tests/web/page_server.js'));

const pageDir = path.resolve(process.argv[2] || 'build/web');
const runs = Number(process.env.RUNS || 5);
const kQuestions = 200;
const kDrawings = 50;

// A PNG of 8-bit RGB pixels: `pixel(x, y)` gives 0xRRGGBB.
function png(width, height, pixel) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'ascii');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const rows = Buffer.alloc(height * (1 + width * 3));
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = y * (1 + width * 3) + 1 + x * 3, rgb = pixel(x, y);
      rows[at] = rgb >> 16;
      rows[at + 1] = (rgb >> 8) & 0xFF;
      rows[at + 2] = rgb & 0xFF;
    }
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
                        chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows)),
                        chunk('IEND', Buffer.alloc(0))]);
}

const kColours = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

function makeSource(folder) {
  const header = 'QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22,VAR31,VAR32,ANSW1,ANSW2,ANSW3,ANSW4,ANSW5,RNQ,PICT';
  const lines = [header];
  for (let i = 1; i <= kQuestions; ++i) {
    const picture = i <= kDrawings ? 'pic' + String(i).padStart(3, '0') + '.pic' : '';
    lines.push(`"Вопрос номер ${i}: что изображено на рисунке?",,1. Первый ответ,,2. Второй ответ,,` +
               `3. Третий ответ,,"Объяснение к вопросу ${i}.",,,,,${1 + (i % 3)},${picture}`);
  }
  const files = [path.join(folder, 'questions.csv')];
  fs.writeFileSync(files[0], lines.join('\r\n') + '\r\n');
  for (let i = 1; i <= kDrawings; ++i) {
    const file = path.join(folder, 'pic' + String(i).padStart(3, '0') + '.png');
    fs.writeFileSync(file, png(160, 120, (x, y) => kColours[((x >> 4) + (y >> 4) + i) % 16]));
    files.push(file);
  }
  return files;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const size = (name) => fs.statSync(path.join(pageDir, name)).size;
  const module = size('workshop.js') + size('workshop.wasm');
  console.log(`size: workshop.js + workshop.wasm ${module} bytes (${(module / 1e6).toFixed(3)} MB),` +
              ` workshop-single.html ${size('workshop-single.html')} bytes`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'trenazher-workshop-bench-'));
  const files = makeSource(work);
  const server = await serve(pageDir);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    const url = `http://127.0.0.1:${server.address().port}/workshop.html`;
    const times = [];
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.workshop && window.workshop.ready);
      await page.setInputFiles('#files-input', files);
      await page.waitForFunction(() => window.workshop.done > 0 && !window.workshop.busy);
      const result = await page.evaluate(() => ({ timings: window.workshop.timings,
                                                  files: window.workshop.files.length,
                                                  status: window.workshop.status }));
      if (result.status !== 0 || result.files !== kDrawings + 2) {
        throw new Error('the bank was not made: ' + JSON.stringify(result));
      }
      times.push(result.timings.total);
      await context.close();
    }
    console.log(`import of ${kQuestions} questions with ${kDrawings} drawings: median ` +
                `${median(times).toFixed(1)} ms (${times.map((t) => t.toFixed(0)).join(' ')})`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
