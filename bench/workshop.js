// bench/workshop.js PAGE_DIR: the teacher's workshop's figures in Debian's headless chromium.
//   - import: a 200-question CSV with 50 drawings (PNG, 160 x 120, 16 colours) given through
//     the file input, until the bank is made (import, the drawings decoded and encoded, the
//     check), measured in the page; the median of several runs on a fresh page each;
//     with the first contact sheet of the preview drawn after it (the rest are drawn when they are
//     turned to); its parts' medians too;
//   - size: workshop.js + workshop.wasm before compression;
//   - a 10 000-question bank: what it adds to the page's memory, its last sheet's drawing time.
// Goals: import under 2 s, the module under 1 MB, the large bank's memory tens of MB, not hundreds.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));
const { serve } = require(path.join(__dirname, '../tests/web/page_server.js'));
const { png } = require(path.join(__dirname, '../tests/web/png_file.js'));

const pageDir = path.resolve(process.argv[2] || 'build/web');
const runs = Number(process.env.RUNS || 5);
const kQuestions = 200;
const kDrawings = 50;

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

// A 10 000-question bank in the page: what its import and its sheets add to the page's memory
// (the module's and the script's heap), and how long the last of its sheets takes to draw.
async function largeBank(browser, url, work) {
  const kLarge = 10000;
  const lines = ['QWEST1,VAR11,VAR21,VAR31,RNQ'];
  for (let i = 1; i <= kLarge; ++i) lines.push(`"Вопрос ${i}",1. Первый,2. Второй,3. Третий,${1 + (i % 3)}`);
  const file = path.join(work, 'large.csv');
  fs.writeFileSync(file, lines.join('\n') + '\n');
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.workshop && window.workshop.ready);
  const memory = () => page.evaluate(() => ({ module: window.Module.HEAPU8.length,
                                              script: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
  const before = await memory();
  await page.setInputFiles('#files-input', file);
  await page.waitForFunction(() => window.workshop.done > 0 && !window.workshop.busy, null, { timeout: 300000 });
  const made = await page.evaluate(() => ({ timings: window.workshop.timings, sheets: window.workshop.sheetCount,
                                            status: window.workshop.status }));
  const last = await page.evaluate(() => {
    const started = performance.now();
    window.workshop.turnTo(window.workshop.sheetCount - 1);
    return { ms: performance.now() - started, page: window.workshop.sheet && window.workshop.sheet.page };
  });
  const after = await memory();
  const mb = (bytes) => (bytes / 1e6).toFixed(1);
  console.log(`${kLarge} questions: import ${made.timings.total.toFixed(0)} ms (status ${made.status}), ` +
              `${made.sheets} sheets; sheet ${last.page + 1} drawn in ${last.ms.toFixed(0)} ms; memory ` +
              `module ${mb(before.module)} -> ${mb(after.module)} MB, script heap ${mb(before.script)} -> ` +
              `${mb(after.script)} MB`);
  await context.close();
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
    const parts = [];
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
      parts.push(result.timings);
      await context.close();
    }
    console.log(`import of ${kQuestions} questions with ${kDrawings} drawings: median ` +
                `${median(times).toFixed(1)} ms (${times.map((t) => t.toFixed(0)).join(' ')})`);
    for (const part of ['import', 'pictures', 'check', 'preview']) {
      const each = parts.map((timings) => timings[part] || 0);
      console.log(`  ${part}: median ${median(each).toFixed(1)} ms`);
    }
    await largeBank(browser, url, work);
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
