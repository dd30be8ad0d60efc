// bench/web.js PAGE_DIR: the web page's figures in Debian's headless chromium.
//   - start-up: from navigation to the first menu frame shown, over the folder served on
//     127.0.0.1 and over trenazher.html from disk (median of several fresh pages), and over the
//     folder on an emulated phone (390 x 844, touch) with the CPU four times slower (CDP
//     Emulation.setCPUThrottlingRate). The page's first frame is the program's screen put into
//     the page's hidden screen canvas; beside it, when that frame is drawn into the view the
//     student sees (scaled to the window, smoothed where the screen is not enlarged by whole
//     factors), which is later by the scaling's time;
//   - size: trenazher.js + trenazher.wasm, and the one-file page, before compression;
//   - idle: the page's main-thread task time (CDP Performance.getMetrics TaskDuration) while
//     the menu waits, over 8 s of real time from 1 s after the menu is shown (the first second
//     holds the browser's clean-up after loading, such as collecting the page's start-up
//     garbage; the page is a lesson, whose menu waits for a key).
// Goals: start-up under 1 s, under 0.5 s on the slowed phone, size at most 600 KiB, idle under
// 1 % of one core.
'use strict';

const fs = require('fs');
const path = require('path');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));
const { serve } = require(path.join(__dirname, '../tests/web/page_server.js'));

const pageDir = path.resolve(process.argv[2] || 'build/web');
const runs = Number(process.env.RUNS || 10);
const kIdleSeconds = 8;
const kSettleMs = 1000;

// The page's own time of its first frame; the polling is slow enough to take little of the
// page's thread (each poll is a task there, four times longer on the slowed phone).
async function firstMenu(page) {
  for (;;) {
    const shown = await page.evaluate(() => window.trenazher && window.trenazher.waiting &&
                                            window.trenazher.firstFrameMs);
    if (shown) return shown;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Notes, before the page's scripts run, when the page first draws into its view canvas: the
// first frame as the student sees it.
function noteViewDrawn() {
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (...args) {
    const result = draw.apply(this, args);
    if (this.canvas.id === 'view' && window.benchViewDrawnMs === undefined) {
      window.benchViewDrawnMs = performance.now();
    }
    return result;
  };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const kPhone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

// `device`: the context's options; `slowDown`: how many times slower the CPU runs. The first
// frames' times and, in `drawn`, when each was drawn into the view.
async function startUp(browser, url, device = {}, slowDown = 1) {
  const times = [];
  times.drawn = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext(device);
    const page = await context.newPage();
    await page.addInitScript(noteViewDrawn);
    if (slowDown > 1) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowDown });
    }
    await page.goto(url);
    // performance.now() counts from the start of the navigation.
    times.push(await firstMenu(page));
    times.drawn.push(await page.evaluate(() => window.benchViewDrawnMs));
    await context.close();
  }
  return times;
}

function startUpLine(what, times) {
  const list = (values) => values.map((t) => t.toFixed(0)).join(' ');
  return `start-up, ${what}: median ${median(times).toFixed(1)} ms (${list(times)}),` +
         ` in the view ${median(times.drawn).toFixed(1)} ms (${list(times.drawn)})`;
}

async function idle(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await firstMenu(page);
  await new Promise((resolve) => setTimeout(resolve, kSettleMs));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'TaskDuration').value;
  const before = await taskTime();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
  const seconds = (Date.now() - start) / 1000;
  const busy = (await taskTime()) - before;
  const stillWaiting = await page.evaluate(() => window.trenazher.waiting);
  await context.close();
  return { busy, seconds, stillWaiting };
}

async function main() {
  const size = (name) => fs.statSync(path.join(pageDir, name)).size;
  const program = size('trenazher.js') + size('trenazher.wasm');
  console.log(`size: trenazher.js + trenazher.wasm ${program} bytes (${(program / 1e6).toFixed(3)} MB),` +
              ` trenazher.html ${size('trenazher.html')} bytes`);
  const server = await serve(pageDir);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    console.log(startUpLine('folder over http', await startUp(browser, url)));
    console.log(startUpLine('phone, 4x CPU slow-down', await startUp(browser, url, kPhone, 4)));
    const fromDisk = 'file://' + path.join(pageDir, 'trenazher.html');
    console.log(startUpLine('trenazher.html from disk', await startUp(browser, fromDisk)));
    const { busy, seconds, stillWaiting } = await idle(browser, url);
    console.log(`idle in the menu over ${seconds.toFixed(1)} s: ${(busy * 1000).toFixed(1)} ms of tasks,` +
                ` ${(100 * busy / seconds).toFixed(3)} % of one core` +
                (stillWaiting ? '' : ' (the menu stopped waiting before the end)'));
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
