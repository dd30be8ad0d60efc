// bench/editor.js PAGE_DIR: the workshop's editor in Debian's headless chromium: a question
// typed key by key into a new bank's record, each key's time from its input event to the record's
// screen drawn again (laid, drawn by the trainer's session and checked in the module), the median
// and the slowest tenth; then the same at 4x CPU slow-down (CDP Emulation.setCPUThrottlingRate);
// then a 10 000-record .xlsx (its header in words, its texts shared strings, deflated, as
// spreadsheet programs write it) given to the workshop and opened in the editor (Править записи):
// the time from the file given to the records listed, and what it adds to the module's memory.
// Goals: median under 50 ms, under 150 ms slowed down 4x; the .xlsx in the editor under 2 s,
// the module's memory tens of MB, not hundreds.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));
const { serve } = require(path.join(__dirname, '../tests/web/page_server.js'));

const pageDir = path.resolve(process.argv[2] || 'build/web');
const kText = 'Какая клавиша стирает символ слева от курсора, а какая справа от него?';

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const tenth = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length * 0.9)];
};

async function typed(page, field) {
  await page.evaluate(() => { window.workshop.editor.keystrokes.length = 0; });
  await page.fill(field, '');
  await page.focus(field);
  await page.keyboard.type(kText);
  return page.evaluate(() => window.workshop.editor.keystrokes.slice(1));
}

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
};

// A zip of the parts {name: text}, each deflated.
function zip(parts) {
  const locals = [], directory = [];
  let offset = 0;
  for (const [name, text] of Object.entries(parts)) {
    const data = Buffer.from(text), packed = zlib.deflateRawSync(data), raw = Buffer.from(name);
    // From the version needed to the name's length, as both headers have them.
    const fields = Buffer.alloc(26);
    fields.writeUInt16LE(20, 0);
    fields.writeUInt16LE(0x800, 2);
    fields.writeUInt16LE(8, 4);
    fields.writeUInt32LE(crc32(data), 10);
    fields.writeUInt32LE(packed.length, 14);
    fields.writeUInt32LE(data.length, 18);
    fields.writeUInt16LE(raw.length, 22);
    locals.push(Buffer.from('PK\x03\x04', 'latin1'), fields, raw, packed);
    // The lengths of the extra field and the comment, the disk, the attributes, the local header.
    const tail = Buffer.alloc(16);
    tail.writeUInt32LE(offset, 12);
    directory.push(Buffer.from('PK\x01\x02', 'latin1'), Buffer.from([20, 0]), fields.subarray(0, 24), tail, raw);
    offset += 30 + raw.length + packed.length;
  }
  const size = directory.reduce((n, b) => n + b.length, 0), count = Object.keys(parts).length;
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(count, 8);
  end.writeUInt16LE(count, 10);
  end.writeUInt32LE(size, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, ...directory, end]);
}

// A workbook of `count` questions, the header in words, every text a shared string.
function largeWorkbook(count) {
  const strings = [], index = new Map();
  const shared = (text) => {
    if (!index.has(text)) {
      index.set(text, strings.length);
      strings.push(text);
    }
    return index.get(text);
  };
  const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const rows = [['Вопрос', 'Вариант 1', 'Вариант 2', 'Вариант 3', 'Правильный', 'Пояснение']];
  for (let i = 1; i <= count; ++i) {
    rows.push([`Вопрос номер ${i}: какое из этих устройств служит для ввода текста в компьютер?`,
               'Клавиатура', 'Монитор', 'Принтер', String(1 + (i % 3)), `Пояснение к вопросу ${i}.`]);
  }
  const letters = 'ABCDEF';
  const cell = (text, r, c) => (r > 0 && c === 4
    ? `<c r="${letters[c]}${r + 1}" t="n"><v>${text}</v></c>`
    : `<c r="${letters[c]}${r + 1}" t="s"><v>${shared(text)}</v></c>`);
  const sheet = rows.map((row, r) => `<row r="${r + 1}">` + row.map((text, c) => cell(text, r, c)).join('') + '</row>');
  return zip({
    '[Content_Types].xml': '<Types/>',
    'xl/workbook.xml': '<workbook xmlns:r="r"><sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels': '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>',
    'xl/sharedStrings.xml': `<sst count="${strings.length}">` +
      strings.map((text) => `<si><t>${escape(text)}</t></si>`).join('') + '</sst>',
    'xl/worksheets/sheet1.xml': `<worksheet><sheetData>${sheet.join('')}</sheetData></worksheet>`,
  });
}

// The 10 000-record .xlsx given to a fresh workshop and opened in the editor.
async function largeWorkbookInEditor(browser, url) {
  const kRecords = 10000;
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'trenazher-editor-bench-'));
  const file = path.join(work, 'large.xlsx');
  fs.writeFileSync(file, largeWorkbook(kRecords));
  const context = await browser.newContext();
  const page = await context.newPage();
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.workshop && window.workshop.ready);
    const memory = () => page.evaluate(() => window.Module.HEAPU8.length);
    const before = await memory();
    const started = Date.now();
    await page.setInputFiles('#files-input', file);
    await page.waitForFunction(() => window.workshop.done > 0 && !window.workshop.busy, null, { timeout: 300000 });
    const made = await page.evaluate(() => ({ status: window.workshop.status, timings: window.workshop.timings }));
    const madeMs = Date.now() - started;
    if (made.status !== 0) {
      throw new Error('the bank was not made: ' + (await page.evaluate(() => window.workshop.problems.join('\n'))));
    }
    await page.click('#edit-bank');
    await page.waitForFunction((n) => window.workshop.editor.open &&
                                      document.getElementById('records').children.length === n, kRecords,
                               { timeout: 300000 });
    const openMs = Date.now() - started;
    const after = await memory();
    const mb = (bytes) => (bytes / 1e6).toFixed(1);
    const parts = Object.entries(made.timings).map(([part, ms]) => part + ' ' + ms.toFixed(0)).join(', ');
    console.log(`a ${kRecords}-record .xlsx (${fs.statSync(file).size} bytes) in the editor: ${openMs} ms ` +
                `(the bank made in ${madeMs} ms: ${parts} ms); module memory ${mb(before)} -> ${mb(after)} MB`);
  } finally {
    await context.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

(async () => {
  const server = await serve(pageDir);
  const url = 'http://127.0.0.1:' + server.address().port + '/workshop.html';
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.workshop && window.workshop.ready);
    await page.click('#new-bank');
    await page.waitForFunction(() => window.workshop.editor.open);
    await page.fill('#e-variant1', 'Delete');
    await page.fill('#e-variant2', 'Backspace');
    await page.check('input[name="e-right"][value="2"]');
    const cdp = await context.newCDPSession(page);
    for (const rate of [1, 4]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      const times = await typed(page, '#e-question');
      console.log(`a key in the editor to its redrawn screen, CPU slowed ${rate}x: median ` +
                  `${median(times).toFixed(1)} ms, 90% within ${tenth(times).toFixed(1)} ms (${times.length} keys)`);
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    if (process.env.EDITOR_BENCH !== 'keys') await largeWorkbookInEditor(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
