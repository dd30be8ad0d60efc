// What the browser tests (browser_test.js, device_test.js, scorm_test.js, workshop_test.js) share:
// one case run from the command line in Debian's chromium through playwright-core, waits polled
// from here, keys sent as the PC keyboard gives them, the page's clock stood still, pictures
// compared pixel for pixel with a PNG, and the headless trainer's shots of the same keys.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const kSkip = 77;
const kChromium = '/usr/bin/chromium';
const kInstalledBy = ' is not installed (scripts/test and scripts/web prepare install it)';

// The start of the headless run and the moment the page's clock stands still at.
const kStartTime = '10:00:00';
const kStart = new Date(2024, 0, 2, ...kStartTime.split(':').map(Number));

// The keys as the headless script names them and as the browser's keydown reports them.
const kKeys = {
  Enter: { code: 'Enter', key: 'Enter', keyCode: 13 },
  Esc: { code: 'Escape', key: 'Escape', keyCode: 27 },
  Up: { code: 'ArrowUp', key: 'ArrowUp', keyCode: 38 },
  Down: { code: 'ArrowDown', key: 'ArrowDown', keyCode: 40 },
  End: { code: 'End', key: 'End', keyCode: 35 },
  1: { code: 'Digit1', key: '1', text: '1', keyCode: 49 },
  2: { code: 'Digit2', key: '2', text: '2', keyCode: 50 },
  3: { code: 'Digit3', key: '3', text: '3', keyCode: 51 },
  // The same digit from the keypad with NumLock on.
  'keypad 2': { code: 'Numpad2', key: '2', text: '2', keyCode: 98, native: '2' },
};

// What the pages reported as errors; each case fails with them.
const pageErrors = [];

function skip(reason) {
  console.log('skipped: ' + reason);
  process.exit(kSkip);
}

// The case's name and the paths after it, made absolute.
function commandLine() {
  const [caseName, ...paths] = process.argv.slice(2);
  return { caseName, paths: paths.map((p) => path.resolve(p || '.')) };
}

// A new context and its page, whose errors go to `errors`.
async function newPage(browser, options, errors = pageErrors) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  return { context, page };
}

// Polls from here, not in the page, whose timers run on the test's clock.
async function until(page, what, test, arg = null, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    // A page that reloads itself (a new version of the page) has no context for a moment.
    const value = await page.evaluate(test, arg).catch((error) => {
      if (/context was destroyed|navigation/i.test(error.message)) return null;
      throw error;
    });
    if (value) return value;
    if (Date.now() > end) {
      const state = await page.evaluate(() => JSON.stringify(window.trenazher || null));
      throw new Error('timed out waiting for ' + what + '; page state ' + state);
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// The trainer waits for a key, its screen drawn.
const waiting = () => window.trenazher && window.trenazher.ready && window.trenazher.waiting &&
                      window.trenazher.frames > 0;

// The page's clock stands still at `start` from the page's first moment: the test moves it.
async function pauseClock(page, start = kStart) {
  await page.clock.install({ time: new Date(start.getTime() - 1000) });
  await page.clock.pauseAt(start);
}

// A key of kKeys pressed and let go through `session.cdp`; resolves when the trainer in
// `session.frame` (else `session.page`) waits again.
async function press(session, event, modifiers = 0) {
  const base = { code: event.code, key: event.key, modifiers, windowsVirtualKeyCode: event.keyCode,
                 nativeVirtualKeyCode: event.keyCode };
  if (event.code.startsWith('Numpad')) base.location = 3;
  await session.cdp.send('Input.dispatchKeyEvent',
                         { ...base, type: event.text ? 'keyDown' : 'rawKeyDown', text: event.text });
  await session.cdp.send('Input.dispatchKeyEvent', { ...base, type: 'keyUp' });
  await until(session.frame || session.page, 'the program to wait again', waiting);
}

// A PNG against a picture of the page: the canvas #screen, or with `where` the {width, height,
// pixels (RGBA)} at that path of names from window. {size} when the sizes differ, else the number
// of pixels that differ and the first of them.
async function compareImage(page, pngBase64, where = null) {
  return page.evaluate(async ([data, from]) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, image.width, image.height).data;
    let got;
    if (from === null) {
      const screen = document.getElementById('screen');
      got = { width: screen.width, height: screen.height,
              pixels: screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data };
    } else {
      got = from.reduce((object, name) => (object ? object[name] : undefined), window);
      if (!got) return { size: 'no picture at ' + from.join('.') };
    }
    if (got.width !== image.width || got.height !== image.height) {
      return { size: got.width + 'x' + got.height + ' instead of ' + image.width + 'x' + image.height };
    }
    let differing = 0, first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (got.pixels[i] !== want[i] || got.pixels[i + 1] !== want[i + 1] || got.pixels[i + 2] !== want[i + 2]) {
        if (first === null) first = { x: (i / 4) % image.width, y: Math.floor(i / 4 / image.width) };
        ++differing;
      }
    }
    return { differing, first };
  }, [pngBase64, where]);
}

// The trainer `trenazher` run headless in `folder` through `steps` (each a key of kKeys, a wait in
// seconds or a shot), started at kStartTime with `options`: each shot as base64 PNG by its name.
function headlessShots(trenazher, steps, folder, work, options = []) {
  const lines = [];
  for (const step of steps) {
    if (step.key) lines.push('key ' + (kKeys[step.key].native || step.key), 'wait 0.5');
    if (step.wait) lines.push('wait ' + step.wait);
    if (step.shot) lines.push('shot ' + step.shot);
  }
  const script = path.join(work, 'keys.txt');
  const shots = path.join(work, 'headless');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  childProcess.spawnSync(trenazher, ['--headless', '--script', script, '--shots', shots,
                                     '--start-time', kStartTime, ...options],
                         { cwd: folder, stdio: ['ignore', 'inherit', 'inherit'] });
  const out = {};
  for (const step of steps) {
    if (!step.shot) continue;
    const file = path.join(shots, step.shot + '.png');
    if (!fs.existsSync(file)) throw new Error('the headless run wrote no ' + file);
    out[step.shot] = fs.readFileSync(file).toString('base64');
  }
  return out;
}

// Runs `cases[caseName](browser, url, work, failures, pageErrors)` in chromium and exits 0 when
// nothing failed, 1 with the failures (the work folder kept), 2 for a case that is not there and
// 77 (skipped) without playwright-core, chromium or one of `needed` ([file, the reason to give]).
// `serve(work)` resolves to the listening server; `url` is its address and `page`.
async function runCase(cases, caseName, { prefix, serve, page = '', needed = [] }) {
  let chromium;
  try {
    ({ chromium } = require('playwright-core'));
  } catch (error) {
    skip('playwright-core' + kInstalledBy);
  }
  if (!fs.existsSync(kChromium)) skip(kChromium + kInstalledBy);
  for (const [file, reason] of needed) if (!fs.existsSync(file)) skip(reason);
  const run = cases[caseName];
  if (!run) {
    console.error('unknown case ' + caseName + '; the cases: ' + Object.keys(cases).join(', '));
    process.exit(2);
  }
  const work = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), prefix)));
  const server = await serve(work);
  const url = 'http://127.0.0.1:' + server.address().port + page;
  const browser = await chromium.launch({ executablePath: kChromium, args: ['--no-sandbox'] });
  const failures = [];
  try {
    await run(browser, url, work, failures, pageErrors);
  } catch (error) {
    failures.push(error.stack || String(error));
  } finally {
    await browser.close();
    server.close();
  }
  failures.push(...pageErrors);
  if (failures.length > 0) {
    console.error('FAILED ' + caseName + ':\n  ' + failures.join('\n  ') + '\nfiles kept in ' + work);
    process.exit(1);
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log('passed ' + caseName);
}

// runCase for a test file's command line, any error it throws a failure.
function main(cases, options) {
  runCase(cases, commandLine().caseName, options).catch((error) => {
    console.error(error.stack || String(error));
    process.exit(1);
  });
}

// Drops `files` on the page's element `id`, as a file manager would (dragover, then drop).
async function dropFiles(page, id, files) {
  const given = files.map((file) => ({ name: path.basename(file), data: fs.readFileSync(file).toString('base64') }));
  await page.evaluate(([zoneId, list]) => {
    const transfer = new DataTransfer();
    for (const { name, data } of list) {
      transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    }
    const zone = document.getElementById(zoneId);
    zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [id, given]);
}

module.exports = { kKeys, kStart, kStartTime, pageErrors, skip, commandLine, newPage, until, waiting,
                   pauseClock, press, compareImage, headlessShots, dropFiles, main };
