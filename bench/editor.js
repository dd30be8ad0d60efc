// bench/editor.js PAGE_DIR: the workshop's editor in Debian's headless chromium: a question
// typed key by key into a new bank's record, each key's time from its input event to the record's
// screen drawn again (laid, drawn by the trainer's session and checked in the module), the median
// and the slowest tenth; then the same at 4x CPU slow-down (CDP Emulation.setCPUThrottlingRate).
// Goals: median under 50 ms, under 150 ms slowed down 4x.
'use strict';

const path = require('path');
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
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
