// The teacher's workshop (workshop.html) in Debian's chromium against the command-line tools
// run on the same files.
//
//   node workshop_test.js CASE BANK PICTURE SAMPLE_DRAW TRENAZHER SAMPLE_DIR PAGE_DIR LOCALE_DIR
//
// BANK, PICTURE, SAMPLE_DRAW and TRENAZHER are the native trenazher-bank, trenazher-picture,
// trenazher-sample-draw and trenazher; LOCALE_DIR their compiled catalogs (the tools are run in
// Russian, as the page speaks). Exits 77 (skipped) when chromium, playwright-core or the built page is missing.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const harness = require('./harness.js');
const { serve } = require('./page_server.js');
const { png, blackPng } = require('./png_file.js');
const { kKeys, pageErrors, skip, until, waiting, newPage, pauseClock, press, compareImage } = harness;

const { paths: [bankTool, pictureTool, drawTool, trainer, sampleDir, pageDir, localeDir] } =
  harness.commandLine();
const tool = (name) => ({ 'trenazher-bank': bankTool, 'trenazher-picture': pictureTool,
                          'trenazher-sample-draw': drawTool, trenazher: trainer })[name];

// A native tool in `cwd`, in Russian: its status and its lines, stdout's then stderr's, each
// without the tool's "trenazher-bank: " in front.
function runTool(name, args, cwd) {
  const result = childProcess.spawnSync(tool(name), args, {
    cwd,
    env: { ...process.env, LC_ALL: 'ru_RU.UTF-8', TRENAZHER_LOCALEDIR: localeDir },
    encoding: 'utf8',
  });
  const lines = (text) => text.split('\n').filter((line) => line !== '')
    .map((line) => line.replace(/^trenazher-(bank|picture): /, ''));
  return { status: result.status, out: lines(result.stdout), err: lines(result.stderr) };
}

// The sample's source as the teacher has it: its table exported as CSV, and its drawings.
function sampleSource(work) {
  const folder = path.join(work, 'source');
  fs.mkdirSync(folder);
  const exported = childProcess.spawnSync(tool('trenazher-bank'),
    ['export', path.join(sampleDir, 'QWEST.DBF')], { encoding: 'utf8' });
  if (exported.status !== 0) throw new Error('export failed: ' + exported.stderr);
  fs.writeFileSync(path.join(folder, 'questions.csv'), exported.stdout);
  const drawn = childProcess.spawnSync(tool('trenazher-sample-draw'), [folder], { encoding: 'utf8' });
  if (drawn.status !== 0) throw new Error('trenazher-sample-draw failed: ' + drawn.stderr);
  return folder;
}

// What the tools make of it: the drawings encoded (the screen from tren.png), then the import
// and its check. Returns the bank folder and the tools' lines.
function nativeBank(source, work, sourceName) {
  const bank = path.join(work, 'native');
  fs.mkdirSync(bank);
  const lines = [];
  for (const name of fs.readdirSync(source).filter((n) => n.endsWith('.png')).sort()) {
    const screen = name === 'tren.png';
    const encoded = runTool('trenazher-picture', ['encode', name, '-o', path.join(bank, screen ? 'tren.pic' : name.replace(/\.png$/, '.pic')),
                                                  '--kind', screen ? 'screen' : 'question'], source);
    if (encoded.status !== 0) throw new Error('encode ' + name + ': ' + encoded.err.join('\n'));
    lines.push(...encoded.err);
  }
  fs.copyFileSync(path.join(source, sourceName), path.join(bank, sourceName));
  const imported = runTool('trenazher-bank', ['import', sourceName, 'QWEST.DBF'], bank);
  fs.unlinkSync(path.join(bank, sourceName));
  return { bank, imported, lines };
}

// The sample exported as Moodle XML, its pictures inside as PNG.
function sampleAsMoodleXml() {
  return childProcess.spawnSync(tool('trenazher-bank'),
    ['export', '--format', 'moodle-xml', path.join(sampleDir, 'QWEST.DBF')], { encoding: 'utf8' }).stdout;
}

// The source `name` holding `text` imported by the native tool (in work/native) and by a fresh
// workshop; the page's lines must begin with the native ones. The bank folder, the workshop's
// session and the page's result.
async function importedBothWays(browser, url, work, name, text, failures) {
  const folder = fs.mkdtempSync(path.join(work, 'source-'));
  fs.writeFileSync(path.join(folder, name), text);
  const bank = path.join(work, 'native');
  fs.mkdirSync(bank);
  fs.copyFileSync(path.join(folder, name), path.join(bank, name));
  const native = runTool('trenazher-bank', ['import', name, 'QWEST.DBF'], bank);
  fs.unlinkSync(path.join(bank, name));
  const session = await openWorkshop(browser, url);
  // The bank's menu screen is drawn from its title (native import leaves it to the teacher).
  await session.page.fill('#bank-title', 'Из Moodle');
  const result = await give(session.page, [path.join(folder, name)]);
  console.log(name + ': native ' + native.status + ', page ' + result.status + ', files ' + result.files.join(' '));
  compareLines('the import\'s lines', result.problems.slice(0, native.err.length + native.out.length),
               [...native.err, ...native.out], failures);
  return { bank, session, result };
}

async function openWorkshop(browser, url) {
  const { context, page } = await newPage(browser, { viewport: { width: 900, height: 700 }, acceptDownloads: true });
  // No request leaves the page's own files: the teacher's files go nowhere.
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(url);
  await until(page, 'the workshop', () => window.workshop && window.workshop.ready);
  return { context, page, requests };
}

// Gives the files to the workshop through its file input; resolves to the page's state after
// (waiting up to timeoutMs for it).
async function give(page, files, timeoutMs = 30000) {
  const before = await page.evaluate(() => window.workshop.done);
  await page.setInputFiles('#files-input', files);
  await until(page, 'the bank', (n) => window.workshop.done > n && !window.workshop.busy, before, timeoutMs);
  return page.evaluate(() => ({ status: window.workshop.status, problems: window.workshop.problems,
                                files: window.workshop.files, timings: window.workshop.timings }));
}

// A new context (with `options`) after one visit to the trainer's served page, its service worker
// in charge, and the network gone: {context, page}, the page still the trainer's.
async function offlineAfterTheTrainer(browser, url, options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(url.replace(/workshop\.html$/, 'index.html'));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await until(page, 'the service worker in charge', () => navigator.serviceWorker.controller !== null);
  await context.setOffline(true);
  return { context, page };
}

// Drops the files on the page's drop zone, as a file manager would; the page's state after.
async function drop(page, files) {
  const before = await page.evaluate(() => window.workshop.done);
  await harness.dropFiles(page, 'drop', files);
  await until(page, 'the bank', (n) => window.workshop.done > n && !window.workshop.busy, before);
  return page.evaluate(() => ({ status: window.workshop.status, problems: window.workshop.problems,
                                files: window.workshop.files, timings: window.workshop.timings }));
}

// Downloads the zip and opens it with Python's zipfile: the folder it was extracted into and
// its names.
async function downloadZip(page, work, button = '#download') {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const zip = path.join(work, download.suggestedFilename());
  await download.saveAs(zip);
  const out = path.join(work, 'unzipped');
  const listed = childProcess.spawnSync('/usr/bin/python3', ['-c',
    'import sys, zipfile\n' +
    'z = zipfile.ZipFile(sys.argv[1])\n' +
    'bad = z.testzip()\n' +
    'if bad: sys.exit("damaged: " + bad)\n' +
    'z.extractall(sys.argv[2])\n' +
    'print("\\n".join(z.namelist()))', zip, out], { encoding: 'utf8' });
  if (listed.status !== 0) throw new Error('zipfile: ' + listed.stderr);
  return { out, names: listed.stdout.split('\n').filter((n) => n !== ''), zipName: download.suggestedFilename() };
}

function compareFolders(got, want, names, failures) {
  for (const name of names) {
    const a = path.join(got, name), b = path.join(want, name);
    if (!fs.existsSync(a)) failures.push(name + ': not in the zip');
    else if (!fs.existsSync(b)) failures.push(name + ': the native tools made none');
    else if (!fs.readFileSync(a).equals(fs.readFileSync(b))) failures.push(name + ': differs from the native file');
  }
}

// The native tools' lines as the page words them: each option the messages name (optionWord)
// as the page's control, by the page's own table of them; the longest option first.
async function inPageWords(page, lines) {
  const names = (await page.evaluate(() => window.workshop.controlNames)).sort((a, b) => b[0].length - a[0].length);
  return lines.map((line) => names.reduce((text, [option, control]) => text.split(option).join(control), line));
}

// The lines of the page that still speak the command line.
const commandLineWords = (lines) => lines.filter((line) => /(^|[\s(])--[a-z]/.test(line));

function compareLines(what, got, want, failures) {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    failures.push(what + ':\n    page:   ' + got.join('\n            ') +
                  '\n    native: ' + want.join('\n            '));
  }
}

// The sample's CSV and drawings given to the workshop: the zip's files are the native ones.
async function sampleThroughWorkshop(browser, url, work, failures) {
  const source = sampleSource(work);
  const native = nativeBank(source, work, 'questions.csv');
  const session = await openWorkshop(browser, url);
  const files = fs.readdirSync(source).map((name) => path.join(source, name));
  const result = await give(session.page, files);
  console.log('workshop: status ' + result.status + ', ' + result.files.length + ' files, ' +
              JSON.stringify(result.timings));
  if (result.status !== 0) failures.push('status ' + result.status + ': ' + result.problems.join('\n'));
  compareLines('the report', result.problems, [...native.lines, ...native.imported.out, ...native.imported.err], failures);
  // Each line in its severity's colour: the clean summary is no error.
  const colours = await session.page.evaluate(() => [...document.querySelectorAll('#problems li')]
    .map((item) => [item.textContent, item.classList.contains('ok') ? 'ok' : item.classList.contains('warning') ? 'warning' : 'error']));
  for (const [line, colour] of colours) {
    const clean = / 0 ошибок, 0 предупреждений/.test(line);
    if ((colour === 'ok') !== clean) failures.push('"' + line + '" shown as ' + colour);
  }
  const zip = await downloadZip(session.page, work);
  const wanted = fs.readdirSync(native.bank).sort();
  compareLines('the zip\'s names', [...zip.names].sort(), wanted, failures);
  compareFolders(zip.out, native.bank, wanted, failures);
  const foreign = session.requests.filter((address) => !address.startsWith(url.replace(/[^/]*$/, '')) &&
                                                        !address.startsWith('blob:') && !address.startsWith('data:'));
  if (foreign.length > 0) failures.push('requests outside the page: ' + foreign.join(', '));
  return { session, native, source };
}

// A headless run of the trainer in `folder` with the options `options`: the shot after `keys`,
// as base64 PNG.
function headlessShot(folder, keys, work, options = []) {
  return harness.headlessShots(tool('trenazher'), [...keys.map((key) => ({ key })), { shot: 'first' }], folder, work,
                               options).first;
}

// The pixels of the canvas #screen that differ from `pngBase64`; -1 when the sizes differ.
async function screenDiffers(page, pngBase64) {
  const result = await compareImage(page, pngBase64);
  return result.size ? -1 : result.differing;
}

// How many pixels of `pngBase64` differ from the page's picture `which` ("sheet", the one shown,
// or "large"); -1 when the sizes differ. Decoded pixels, not the PNG's bytes.
async function pictureDiffers(page, which, pngBase64) {
  const result = await compareImage(page, pngBase64, ['workshop', which === 'large' ? 'large' : 'sheet']);
  return result.size ? -1 : result.differing;
}

// The sheets of the native preview in `folder` (sheet.png, or sheet-001.png ...) against the
// page's, turned to in the order `order` with its buttons: each drawn when it is turned to, as
// the native one, pixel for pixel.
async function sheetsAsNative(page, folder, order, failures) {
  const sheets = fs.readdirSync(folder).filter((name) => /^sheet(-\d+)?\.png$/.test(name)).sort();
  const count = await page.evaluate(() => window.workshop.sheetCount);
  if (count !== sheets.length) failures.push('sheets: ' + count + ', native ' + sheets.length);
  for (const wanted of order) {
    for (;;) {
      const at = await page.evaluate(() => window.workshop.sheet && window.workshop.sheet.page);
      if (at === wanted || at === null) break;
      await page.click(at < wanted ? '#next-sheet' : '#previous-sheet');
    }
    const differing = await pictureDiffers(page, 'sheet', fs.readFileSync(path.join(folder, sheets[wanted])).toString('base64'));
    console.log(sheets[wanted] + ': ' + differing + ' pixels differ');
    if (differing !== 0) failures.push(sheets[wanted] + ': ' + differing + ' pixels differ (-1: the size)');
  }
}

// Clicks the second screen of the first sheet, which shows record 2 large.
async function showSecondScreen(page, failures) {
  await page.evaluate(() => {
    const canvas = document.querySelector('#sheets canvas');
    const box = canvas.getBoundingClientRect();
    const scale = box.width / canvas.width;
    canvas.dispatchEvent(new MouseEvent('click', { bubbles: true,
      clientX: box.left + (8 + 328 + 100) * scale, clientY: box.top + (8 + 100) * scale }));
  });
  const record = await page.evaluate(() => window.workshop.large && window.workshop.large.record);
  if (record !== 2) failures.push('the click showed record ' + record + ', not 2');
}

// Faulty sources: the problems the page lists are the native tool's, in its order, with the
// options given (`args`: the page's switches for --keep-faults, --strict and --encoding).
const kMissingPicture = 'QWEST1,VAR11,VAR21,RNQ,PICT\n"Что на рисунке?",1. Дом,2. Сад,1,NONE.PIC\n';
const kTwoPlusTwo = '::Q1:: Сколько будет 2 + 2? {=4 ~3 ~5}\n';
const kFaulty = [
  {
    // The screen's rules: an RNQ that names no variant, a blank one, a line wider than the
    // screen; and a value longer than its field.
    name: 'faults.csv',
    text: 'QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22,VAR31,VAR32,ANSW1,ANSW2,ANSW3,ANSW4,ANSW5,RNQ,PICT:C:8\n' +
          '"Вопрос один",,1. да,,2. нет,,,,,,,,,3,\n' +
          '"Вопрос два",,1. да,,2. нет,,,,,,,,,,\n' +
          '"' + 'Очень '.repeat(15) + 'длинный",,1. да,,2. нет,,,,,,,,,1,\n' +
          '"Вопрос",,1. да,,2. нет,,,,,,,,,1,длинное-имя.pic\n',
  },
  { name: 'windows.csv', text: 'QWEST1,VAR11,VAR21,RNQ\nВопрос,1. Да,2. Нет,1\n', page: 'windows-1251' },
  {
    name: 'mixed.gift',
    text: '::Q1:: Сколько будет 2 + 2? {=4 ~3 ~5}\n\n::Q2:: Земля круглая. {T}\n\n' +
          '::Q3:: Выберите {=один ~два ~три ~четыре}\n',
  },
  // The check that import makes before writing finds an error (a picture named that is not
  // there): not written, and not offered; with --keep-faults written, status 4, and offered.
  { name: 'missing.csv', text: kMissingPicture },
  { name: 'missing.csv', text: kMissingPicture, args: ['--keep-faults'] },
  // A word processor's typography: replaced and said so, or with --strict refused.
  { name: 'typography.csv', text: 'QWEST1,VAR11,VAR21,RNQ\n«Ёлка» — это…,1. Да,2. Нет,1\n' },
  { name: 'typography.csv', text: 'QWEST1,VAR11,VAR21,RNQ\n«Ёлка» — это…,1. Да,2. Нет,1\n', args: ['--strict'] },
  // GIFT saved as .txt, told from Aiken by its text; GIFT in Windows-1251 with --encoding.
  { name: 'gift.txt', text: kTwoPlusTwo },
  { name: 'windows.gift', text: kTwoPlusTwo, page: 'windows-1251', args: ['--encoding', 'CP1251'] },
  // Moodle XML names its own encoding: --encoding is wrong usage.
  { name: 'named.xml', text: '<?xml version="1.0" encoding="UTF-8"?>\n<quiz>\n</quiz>\n', args: ['--encoding', 'CP1251'] },
  { name: 'broken.json', text: '{"records": [{"QWEST1": "Вопрос", "RNQ": 1}, ' },
];

// The page's switches as `args` gives the options.
async function setOptions(page, args = []) {
  await page.setChecked('#keep-faults', args.includes('--keep-faults'));
  await page.setChecked('#strict', args.includes('--strict'));
  const encoding = args.indexOf('--encoding');
  await page.selectOption('#encoding', encoding < 0 ? '' : args[encoding + 1]);
}

function encodeText(text, page) {
  if (!page) return Buffer.from(text, 'utf8');
  // Windows-1251 for the Cyrillic letters used here.
  const out = [];
  for (const ch of text) {
    const code = ch.codePointAt(0);
    if (code >= 0x410 && code <= 0x44F) out.push(code - 0x410 + 0xC0);
    else if (code === 0x401) out.push(0xA8);
    else if (code === 0x451) out.push(0xB8);
    else out.push(code);
  }
  return Buffer.from(out);
}

const cases = {
  async sample_bank_as_native(browser, url, work, failures) {
    await sampleThroughWorkshop(browser, url, work, failures);
  },

  // The workshop's preview of the sample is the native preview's, sheet by sheet; a screen
  // clicked on the sheet is shown large as `preview --pages` draws it.
  async preview_as_native(browser, url, work, failures) {
    const { session, native } = await sampleThroughWorkshop(browser, url, work, failures);
    const sheet = path.join(work, 'sheet.png');
    const pages = path.join(work, 'pages');
    fs.mkdirSync(pages);
    const drawn = runTool('trenazher-bank', ['preview', '.', '-o', sheet], native.bank);
    const large = runTool('trenazher-bank', ['preview', '.', '--pages', pages], native.bank);
    if (drawn.status !== 0 || large.status !== 0) {
      failures.push('native preview: ' + [...drawn.err, ...large.err].join('\n'));
      return;
    }
    await sheetsAsNative(session.page, work, [0], failures);
    // The second screen of the first sheet, clicked.
    await showSecondScreen(session.page, failures);
    const differing = await pictureDiffers(session.page, 'large', fs.readFileSync(path.join(pages, '002.png')).toString('base64'));
    if (differing !== 0) failures.push('record 2 large: ' + differing + ' pixels differ (-1: the size)');
  },

  async faulty_source_messages(browser, url, work, failures) {
    const session = await openWorkshop(browser, url);
    for (const fault of kFaulty) {
      const folder = fs.mkdtempSync(path.join(work, 'fault-'));
      fs.writeFileSync(path.join(folder, fault.name), encodeText(fault.text, fault.page));
      // The bank's menu screen drawn from the same title both ways.
      runTool('trenazher-bank', ['title', 'Ошибки', '.'], folder);
      const args = fault.args || [];
      const what = [fault.name, ...args].join(' ');
      const native = runTool('trenazher-bank', ['import', ...args, fault.name, 'QWEST.DBF'], folder);
      const written = fs.existsSync(path.join(folder, 'QWEST.DBF'));
      const want = [...native.err, ...native.out];
      // After a learning platform's questions the workshop checks the bank, as `check` does.
      if (!/\.(csv|json)$/.test(fault.name) && written) {
        want.push(...runTool('trenazher-bank', ['check', 'QWEST.DBF'], folder).out);
      }
      await setOptions(session.page, args);
      await session.page.fill('#bank-title', 'Ошибки');
      // Each given through the file input, the last one dropped.
      const result = await (fault === kFaulty[kFaulty.length - 1] ? drop : give)(
        session.page, [path.join(folder, fault.name)]);
      console.log(what + ': native status ' + native.status + ', ' + want.length + ' lines; page ' +
                  result.status + ', ' + result.problems.length + ' lines');
      if (result.status !== native.status) failures.push(what + ': status ' + result.status + ', native ' + native.status);
      compareLines(what, result.problems, await inPageWords(session.page, want), failures);
      const optionWords = commandLineWords(result.problems);
      if (optionWords.length > 0) failures.push(what + ': the page speaks of options: ' + optionWords.join(' | '));
      // The bank is offered as native import writes it, or not at all.
      const offered = await session.page.evaluate(() => ['download', 'scorm', 'open-trainer']
        .map((id) => !document.getElementById(id).disabled));
      if (offered.some((on) => on !== written) || (result.files.length > 0) !== written) {
        failures.push(what + ': native ' + (written ? 'wrote' : 'did not write') + ' the table; the page offers ' +
                      JSON.stringify({ offered, files: result.files }));
      }
      if (written && offered[0]) {
        const zip = await downloadZip(session.page, work);
        compareFolders(zip.out, folder, ['QWEST.DBF'], failures);
      }
      // A problem with a place shows its line of the source.
      const placed = await session.page.$('#problems li[title]');
      if (placed) {
        await placed.click();
        const shown = await session.page.evaluate(() => document.getElementById('source-line').textContent);
        const line = Number(/строка (\d+)/.exec(await placed.textContent())[1]);
        const sourceLine = fault.text.split('\n')[line - 1];
        if (!shown.includes(sourceLine)) failures.push(fault.name + ': clicking shows ' + JSON.stringify(shown));
      }
    }
  },

  // The bank handed to the trainer's page runs there: its first test question is the native
  // bank's.
  async open_in_trainer(browser, url, work, failures) {
    const { session, native } = await sampleThroughWorkshop(browser, url, work, failures);
    const keys = ['Up', 'Enter'];
    const want = headlessShot(native.bank, keys, fs.mkdtempSync(path.join(work, 'trainer-')));
    await pauseClock(session.page);
    await session.page.click('#open-trainer');
    await session.page.waitForURL(/index\.html/);
    await until(session.page, 'the trainer', waiting);
    const name = await session.page.evaluate(() => window.trenazher.bankName);
    if (name !== 'questions') failures.push('the trainer runs the bank ' + name);
    const trainerPage = { page: session.page, cdp: await session.context.newCDPSession(session.page) };
    for (const key of keys) {
      await press(trainerPage, kKeys[key]);
      await session.page.clock.runFor(500);
    }
    await until(session.page, 'the trainer to wait', waiting);
    const differing = await screenDiffers(session.page, want);
    console.log((differing ? 'DIFFERS ' : 'same    ') + 'first test question in the trainer');
    if (differing !== 0) failures.push('the first question differs from the headless run in ' + differing + ' pixels');
  },

  // Запустить under a screen shown large, in a new tab: the trainer's page trains from that record at once, as
  // `trenazher --question N` does, and Esc brings its menu. The record is taken once: the page
  // reloaded starts at the menu. The trainer's page last ran the sample, as a teacher's may have.
  async run_from_the_large_screen(browser, url, work, failures) {
    const { session, native } = await sampleThroughWorkshop(browser, url, work, failures);
    const shot = (keys, options) => headlessShot(native.bank, keys, fs.mkdtempSync(path.join(work, 'trainer-')), options);
    const atRecord = shot([], ['--question', '2']);
    const menuAfter = shot(['Esc'], ['--question', '2']);
    const menu = shot([], []);
    if (atRecord === menu) failures.push('the headless run at record 2 shows the menu');
    await pauseClock(session.page);
    await session.page.evaluate(() => localStorage.setItem('trenazher.bankKept', '0'));
    // The second screen of the first sheet, shown large.
    await showSecondScreen(session.page, failures);
    // In a new tab: the workshop stays as it was, its screen shown large.
    const [trainer] = await Promise.all([session.context.waitForEvent('page'), session.page.click('#run')]);
    await trainer.waitForURL(/index\.html/);
    const stayed = await session.page.evaluate(() => ({ address: window.location.pathname,
      large: !document.getElementById('large').hidden && window.workshop.large.record }));
    if (stayed.address !== '/workshop.html' || stayed.large !== 2) failures.push('the workshop after Запустить: ' + JSON.stringify(stayed));
    await until(trainer, 'the trainer', waiting);
    const compare = async (what, want) => {
      const differing = await screenDiffers(trainer, want);
      console.log((differing ? 'DIFFERS ' : 'same    ') + what);
      if (differing !== 0) failures.push(what + ': ' + differing + ' pixels differ from the headless run');
    };
    const seen = await trainer.evaluate(() => ({ bank: window.trenazher.bankName,
      inSession: window.trenazher.inSession, search: window.location.search }));
    if (seen.bank !== 'questions') failures.push('the trainer runs the bank ' + seen.bank);
    if (!seen.inSession) failures.push('the page does not count the training as a session');
    if (seen.search.includes('question')) failures.push('the address keeps ' + seen.search);
    await compare('training at record 2', atRecord);
    await press({ page: trainer, cdp: await session.context.newCDPSession(trainer) }, kKeys.Esc);
    await trainer.clock.runFor(500);
    await until(trainer, 'the menu', waiting);
    await compare('the menu after Esc', menuAfter);
    if (await trainer.evaluate(() => window.trenazher.inSession)) failures.push('the session is still on after Esc');
    await trainer.reload();
    await until(trainer, 'the trainer again', waiting);
    await compare('the menu after reloading', menu);
    const again = await trainer.evaluate(() => window.trenazher.bankName);
    if (again !== 'questions') failures.push('reloaded, the trainer runs the bank ' + again);
    // Only the record leaves the address; the lesson's settings stay as written.
    await trainer.goto(trainer.url().replace(/\?.*$/, '') + '?patient&question=3&once');
    await until(trainer, 'the trainer at record 3', waiting);
    const kept = await trainer.evaluate(() => window.location.search);
    if (kept !== '?patient&once') failures.push('the address after ?patient&question=3&once: ' + kept);
  },

  // "Пакет SCORM…" packs the bank made here with the trainer's page, as the trainer's page does:
  // the package's bank is the native one.
  async scorm_package_of_the_bank(browser, url, work, failures) {
    const { session, native } = await sampleThroughWorkshop(browser, url, work, failures);
    const answers = ['Образец из мастерской', '2004', '70'];
    session.page.on('dialog', (dialog) => dialog.accept(answers.shift()));
    const [download] = await Promise.all([session.page.waitForEvent('download'), session.page.click('#scorm')]);
    const zip = path.join(work, download.suggestedFilename());
    await download.saveAs(zip);
    const out = path.join(work, 'package');
    const listed = childProcess.spawnSync('/usr/bin/python3', ['-c',
      'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nz.extractall(sys.argv[2])\n' +
      'print("\\n".join(z.namelist()))', zip, out], { encoding: 'utf8' });
    if (listed.status !== 0) throw new Error('zipfile: ' + listed.stderr);
    const names = listed.stdout.split('\n');
    console.log('package ' + download.suggestedFilename() + ': ' + names.filter((n) => n).length + ' files');
    for (const name of ['imsmanifest.xml', 'index.html', 'trenazher.wasm', 'package.js']) {
      if (!names.includes(name)) failures.push('the package has no ' + name);
    }
    const manifest = fs.readFileSync(path.join(out, 'imsmanifest.xml'), 'utf8');
    if (!manifest.includes('Образец из мастерской') || !manifest.includes('2004')) {
      failures.push('the manifest has not the title and standard given');
    }
    compareFolders(path.join(out, 'bank'), native.bank, fs.readdirSync(native.bank), failures);
  },

  // A bank folder given as it is: checked as `trenazher-bank check` checks it, and zipped as it is.
  async bank_folder_checked(browser, url, work, failures) {
    const names = fs.readdirSync(sampleDir).filter((name) => /\.(dbf|pic)$/i.test(name)).sort();
    const native = runTool('trenazher-bank', ['check', 'QWEST.DBF'], sampleDir);
    const session = await openWorkshop(browser, url);
    const result = await give(session.page, names.map((name) => path.join(sampleDir, name)));
    compareLines('the check', result.problems, native.out, failures);
    const zip = await downloadZip(session.page, work);
    compareLines('the zip\'s names', [...zip.names].sort(), names, failures);
    compareFolders(zip.out, sampleDir, names, failures);
  },

  // A BMP drawing is read by the tool's own reader, in the page as on the command line; with
  // "Рисунки в квадратных точках" it is encoded as with --aspect 4:3.
  async bmp_drawing_with_aspect(browser, url, work, failures) {
    const folder = fs.mkdtempSync(path.join(work, 'bmp-'));
    const [width, height] = [64, 48];
    const row = Math.ceil(width * 3 / 4) * 4;
    const bmp = Buffer.alloc(54 + row * height);
    bmp.write('BM', 0, 'ascii');
    bmp.writeUInt32LE(bmp.length, 2);
    bmp.writeUInt32LE(54, 10);
    bmp.writeUInt32LE(40, 14);
    bmp.writeInt32LE(width, 18);
    bmp.writeInt32LE(height, 22);
    bmp.writeUInt16LE(1, 26);
    bmp.writeUInt16LE(24, 28);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const at = 54 + y * row + x * 3;
        bmp[at] = (x * 4) & 0xFF;
        bmp[at + 1] = (y * 5) & 0xFF;
        bmp[at + 2] = ((x + y) % 2) * 255;
      }
    }
    fs.writeFileSync(path.join(folder, 'pattern.bmp'), bmp);
    fs.writeFileSync(path.join(folder, 'bmp.csv'),
                     'QWEST1,VAR11,VAR21,RNQ,PICT\n"Что на рисунке?",1. Узор,2. Пусто,1,PATTERN.PIC\n');
    const bank = path.join(work, 'native');
    fs.mkdirSync(bank);
    const encoded = runTool('trenazher-picture', ['encode', 'pattern.bmp', '-o', path.join(bank, 'PATTERN.PIC'),
                                                  '--kind', 'question', '--aspect', '4:3'], folder);
    runTool('trenazher-bank', ['title', 'Узоры', '.', '--subtitle', 'в квадратных точках'], bank);
    fs.copyFileSync(path.join(folder, 'bmp.csv'), path.join(bank, 'bmp.csv'));
    const imported = runTool('trenazher-bank', ['import', 'bmp.csv', 'QWEST.DBF'], bank);
    fs.unlinkSync(path.join(bank, 'bmp.csv'));
    const session = await openWorkshop(browser, url);
    await session.page.check('#aspect');
    await session.page.fill('#bank-title', 'Узоры');
    await session.page.fill('#bank-subtitle', 'в квадратных точках');
    const result = await give(session.page, [path.join(folder, 'bmp.csv'), path.join(folder, 'pattern.bmp')]);
    compareLines('the report', result.problems, await inPageWords(session.page, [...encoded.err, ...imported.out]), failures);
    const zip = await downloadZip(session.page, work);
    compareFolders(zip.out, bank, fs.readdirSync(bank), failures);
  },

  // After one visit to the trainer's served page its service worker keeps the workshop too:
  // Мастерская opens and makes a bank without a network.
  async offline_after_the_trainer(browser, url, work, failures) {
    const { context, page } = await offlineAfterTheTrainer(browser, url, {});
    await page.click('#workshop');
    await page.waitForURL(/workshop\.html/);
    await until(page, 'the workshop offline', () => window.workshop && window.workshop.ready);
    const source = sampleSource(work);
    const result = await give(page, fs.readdirSync(source).map((name) => path.join(source, name)));
    console.log('offline: status ' + result.status + ', ' + result.files.length + ' files');
    if (result.status !== 0 || result.files.length !== 11) failures.push('offline: ' + JSON.stringify(result));
    await context.close();
  },

  // "Как сделать банк": reached from the trainer's page and from the workshop, clean for axe, and
  // kept by the service worker after one visit to the trainer, as the pages are.
  async help_from_both_pages_offline(browser, url, work, failures) {
    const { context, page } = await offlineAfterTheTrainer(browser, url, { viewport: { width: 1280, height: 800 } });
    const heading = () => page.evaluate(() => document.querySelector('h1') && document.querySelector('h1').textContent);
    await page.click('#help');
    await page.waitForURL(/help\.html/);
    if ((await heading()) !== 'Как сделать банк') failures.push('the trainer\'s link offline shows ' + await heading());
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
      .violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => v.id + ' (' + v.nodes.length + ')'));
    if (found.length > 0) failures.push('axe on the help page: ' + found.join('; '));
    const words = await page.evaluate(() => document.body.textContent);
    for (const needed of ['Добавить элемент или ресурс', 'Пакет SCORM', '?bank=bank.zip', 'Название банка', 'Оценка']) {
      if (!words.includes(needed)) failures.push('the help page says nothing of ' + needed);
    }
    await page.click('header a[href="workshop.html"]');
    await page.waitForURL(/workshop\.html/);
    await until(page, 'the workshop offline', () => window.workshop && window.workshop.ready);
    await page.click('#help-link');
    await page.waitForURL(/help\.html/);
    if ((await heading()) !== 'Как сделать банк') failures.push('the workshop\'s link offline shows ' + await heading());
    await context.close();
  },

  // workshop-single.html opened from disk makes the same bank.
  async single_file_from_disk(browser, url, work, failures) {
    const single = 'file://' + path.join(pageDir, 'workshop-single.html');
    const { session } = await sampleThroughWorkshop(browser, single, work, failures);
    // Handed on to the one-file trainer beside it.
    await session.page.click('#open-trainer');
    await session.page.waitForURL(/trenazher\.html/);
    await until(session.page, 'the trainer', waiting);
    const name = await session.page.evaluate(() => window.trenazher.bankName);
    if (name !== 'questions') failures.push('trenazher.html runs the bank ' + name);
  },

  // A bank of three sheets: only the first is drawn after the import; each is drawn when it is
  // turned to, as the native preview's, and a screen clicked on the last is its record's.
  async preview_pages_on_demand(browser, url, work, failures) {
    const folder = fs.mkdtempSync(path.join(work, 'pages-'));
    const lines = ['QWEST1,VAR11,VAR21,RNQ'];
    for (let i = 1; i <= 90; ++i) lines.push(`"Вопрос ${i}",1. Да,2. Нет,${1 + (i % 2)}`);
    fs.writeFileSync(path.join(folder, 'many.csv'), lines.join('\n') + '\n');
    const bank = path.join(work, 'native');
    fs.mkdirSync(bank);
    fs.copyFileSync(path.join(sampleDir, 'tren.pic'), path.join(bank, 'tren.pic'));
    fs.copyFileSync(path.join(folder, 'many.csv'), path.join(bank, 'many.csv'));
    runTool('trenazher-bank', ['import', 'many.csv', 'QWEST.DBF'], bank);
    fs.unlinkSync(path.join(bank, 'many.csv'));
    const drawn = runTool('trenazher-bank', ['preview', '.', '-o', path.join(work, 'sheet.png')], bank);
    if (drawn.status !== 0) failures.push('native preview: ' + drawn.err.join('\n'));
    const session = await openWorkshop(browser, url);
    const result = await give(session.page, [path.join(folder, 'many.csv')]);
    console.log('90 questions: ' + JSON.stringify(result.timings));
    await sheetsAsNative(session.page, work, [0, 2, 1], failures);
    const record = await session.page.evaluate(() => {
      document.getElementById('next-sheet').click();
      const canvas = document.getElementById('sheet');
      const box = canvas.getBoundingClientRect();
      const scale = box.width / canvas.width;
      canvas.dispatchEvent(new MouseEvent('click', { bubbles: true,
        clientX: box.left + (8 + 100) * scale, clientY: box.top + (8 + 100) * scale }));
      return window.workshop.large && window.workshop.large.record;
    });
    if (record !== 81) failures.push('the first screen of the third sheet showed record ' + record);
  },

  // "Уменьшить, чтобы поместился" is encode's --fit: drawings larger than the space beside the
  // variants (one a question picture may be, one wider than any) are listed as encode lists them
  // without it, and with it are encoded as `encode --fit` encodes them.
  async fit_switch_as_encode_fit(browser, url, work, failures) {
    const folder = fs.mkdtempSync(path.join(work, 'fit-'));
    const drawings = { 'big.png': [400, 300], 'wide.png': [2400, 600] };
    for (const [name, [width, height]] of Object.entries(drawings)) {
      fs.writeFileSync(path.join(folder, name), png(width, height, (x, y) => ((x >> 5) + (y >> 5)) % 2 ? 0xFFFF55 : 0x0000AA));
    }
    fs.writeFileSync(path.join(folder, 'fit.csv'), 'QWEST1,VAR11,VAR21,RNQ,PICT\n' +
                     '"Большой рисунок",1. Да,2. Нет,1,BIG.PIC\n"Широкий рисунок",1. Да,2. Нет,1,WIDE.PIC\n');
    const session = await openWorkshop(browser, url);
    for (const fit of [false, true]) {
      const bank = path.join(work, fit ? 'native-fit' : 'native');
      fs.mkdirSync(bank);
      const told = [];
      for (const name of Object.keys(drawings)) {
        const encoded = runTool('trenazher-picture', ['encode', name, '-o', path.join(bank, name.replace('.png', '.pic').toUpperCase()),
                                                      '--kind', 'question', ...(fit ? ['--fit'] : [])], folder);
        told.push(...encoded.err);
      }
      runTool('trenazher-bank', ['title', 'Рисунки', '.'], bank);
      fs.copyFileSync(path.join(folder, 'fit.csv'), path.join(bank, 'fit.csv'));
      const imported = runTool('trenazher-bank', ['import', 'fit.csv', 'QWEST.DBF'], bank);
      fs.unlinkSync(path.join(bank, 'fit.csv'));
      await session.page.setChecked('#fit', fit);
      await session.page.fill('#bank-title', 'Рисунки');
      const result = await give(session.page, ['fit.csv', ...Object.keys(drawings)].map((name) => path.join(folder, name)));
      console.log('fit ' + fit + ': ' + result.problems.join(' | '));
      if (!fit) {
        // What encode says of each drawing comes first; the check's findings of the pictures
        // follow, as import's flow gives them.
        compareLines('encode\'s lines without --fit', result.problems.slice(0, told.length),
                     await inPageWords(session.page, told), failures);
        if (told.length !== 2 || !/--fit/.test(told[0])) failures.push('native encode: ' + told.join('\n'));
        continue;
      }
      compareLines('the report with --fit', result.problems,
                   await inPageWords(session.page, [...told, ...imported.out, ...imported.err]), failures);
      const unzipped = path.join(work, 'zip');
      fs.mkdirSync(unzipped);
      const zip = await downloadZip(session.page, unzipped);
      compareLines('the zip\'s names with --fit', [...zip.names].sort(), fs.readdirSync(bank).sort(), failures);
      compareFolders(zip.out, bank, fs.readdirSync(bank), failures);
    }
  },

  // A picture named by a path that would leave the bank's folder: the bank is refused with the
  // record named, and neither the zip nor the trainer's page is given such a name.
  async picture_paths_stay_in_the_bank(browser, url, work, failures) {
    const session = await openWorkshop(browser, url);
    for (const name of ['../bank/mouse.pic', '/work/bank/mouse.pic', '..\\bank\\mouse.pic', 'C:\\bank\\mouse.pic']) {
      const folder = fs.mkdtempSync(path.join(work, 'outside-'));
      fs.writeFileSync(path.join(folder, 'outside.csv'), 'QWEST1,VAR11,VAR21,RNQ,PICT\n' +
                       'Первый,1. Да,2. Нет,1,mouse.pic\nВторой,1. Да,2. Нет,1,"' + name + '"\n');
      fs.copyFileSync(path.join(sampleDir, 'mouse.pic'), path.join(folder, 'mouse.pic'));
      const result = await give(session.page, ['outside.csv', 'mouse.pic'].map((file) => path.join(folder, file)));
      const offered = await session.page.evaluate(() => ['download', 'scorm', 'open-trainer']
        .filter((id) => !document.getElementById(id).disabled));
      // The page names the record; a bank the import's own check refused names it there, at its
      // line of the source.
      const told = result.problems.some((line) => line.includes(name) &&
                                        /^(outside\.csv: строка 3 \(запись 2\)|запись 2): /i.test(line));
      console.log(name + ': files ' + JSON.stringify(result.files) + ', offered ' + offered.join(' '));
      if (!told || offered.length > 0 || result.files.length > 0) {
        failures.push(name + ': offered ' + JSON.stringify(offered) + ', files ' + JSON.stringify(result.files) +
                      ', said:\n    ' + result.problems.join('\n    '));
      }
    }
  },

  // The page's limits (4096 files, 64 MB) leave out a file too large and take the next ones,
  // saying which: a small source after an unused large file is still made into a bank.
  async large_file_before_the_source(browser, url, work, failures) {
    const folder = fs.mkdtempSync(path.join(work, 'large-'));
    fs.writeFileSync(path.join(folder, 'unused.bin'), Buffer.alloc(65 * 1024 * 1024));
    fs.writeFileSync(path.join(folder, 'small.csv'), 'QWEST1,VAR11,VAR21,RNQ\nВопрос,1. Да,2. Нет,1\n');
    const session = await openWorkshop(browser, url);
    const result = await give(session.page, ['unused.bin', 'small.csv'].map((name) => path.join(folder, name)));
    const said = result.problems.filter((line) => /64 МБ/.test(line));
    if (result.status !== 0 || !result.files.includes('QWEST.DBF') || said.length !== 1 ||
        !said[0].includes('1 файлов не взято (unused.bin)')) {
      failures.push('status ' + result.status + ', files ' + result.files.join(' ') + ':\n    ' + result.problems.join('\n    '));
    }
  },

  // A problem on a line of millions of characters shows the part of it around its place, at once.
  async long_source_line_cut(browser, url, work, failures) {
    const folder = fs.mkdtempSync(path.join(work, 'long-'));
    const line = '"Вопрос",1. Да,2. ' + 'н'.repeat(2000000) + ',1';
    fs.writeFileSync(path.join(folder, 'long.csv'), 'QWEST1,VAR11,VAR21,RNQ\n"Вопрос",1. Да,2. Нет,1\n' + line + '\n');
    const session = await openWorkshop(browser, url);
    await give(session.page, [path.join(folder, 'long.csv')]);
    const placed = await session.page.$('#problems li[title]');
    if (!placed) {
      failures.push('no problem with a place');
      return;
    }
    const column = Number(/столбец (\d+)/.exec(await placed.textContent())[1]);
    await placed.click();
    const [, shown, caret] = (await session.page.evaluate(() => document.getElementById('source-line').textContent)).split('\n');
    console.log('shown ' + shown.length + ' characters of ' + line.length + ', the place at ' + column);
    const at = caret.indexOf('^');
    if (shown.length > 300 || !shown.endsWith('…') || shown[at] !== line[column - 1] ||
        !line.startsWith(shown.slice(0, at + 1).replace(/^…/, '').slice(-20))) {
      failures.push('line shown (' + shown.length + ' characters): ' + shown.slice(0, 200) + ' / caret at ' + at);
    }
  },

  // The teacher's template as LibreOffice saved it (data/example: template.xlsx and .ods, which
  // scripts/make-spreadsheet-fixtures remakes): the page reads each as the native import does,
  // inflating its parts with the browser's own inflater, and makes of it the table its CSV makes.
  async spreadsheets_read_as_their_csv(browser, url, work, failures) {
    const example = path.join(sampleDir, '..', 'data', 'example');
    const session = await openWorkshop(browser, url);
    await session.page.fill('#bank-title', 'Шаблон');
    let fromCsv = null;
    for (const name of ['template.csv', 'template.xlsx', 'template.ods']) {
      const folder = fs.mkdtempSync(path.join(work, 'template-'));
      fs.copyFileSync(path.join(example, name), path.join(folder, name));
      // The workshop draws the menu screen from Название банка, as trenazher-bank title does.
      runTool('trenazher-bank', ['title', 'Шаблон', '.'], folder);
      const native = runTool('trenazher-bank', ['import', name, 'QWEST.DBF'], folder);
      const result = await give(session.page, [path.join(folder, name)]);
      console.log(name + ': native ' + native.status + ', page ' + result.status + ': ' + result.problems.join(' | '));
      if (native.status !== 0 || result.status !== 0) failures.push(name + ': status ' + result.status + ', native ' + native.status);
      compareLines(name, result.problems, [...native.err, ...native.out], failures);
      if (!result.files.includes('QWEST.DBF')) continue;
      const zip = await downloadZip(session.page, fs.mkdtempSync(path.join(work, 'zip-')));
      compareFolders(zip.out, folder, ['QWEST.DBF'], failures);
      const table = fs.readFileSync(path.join(zip.out, 'QWEST.DBF'));
      if (fromCsv === null) fromCsv = table;
      else if (!table.equals(fromCsv)) failures.push(name + ': the table differs from template.csv\'s');
    }
  },

  // Hostile spreadsheets (hostile_spreadsheets.py: a zip bomb, an entry named with "..", a
  // million shared strings) are refused with the native import's reasons, and the module's
  // memory stays far below what the bomb would inflate to.
  async hostile_spreadsheets_refused(browser, url, work, failures) {
    const folder = fs.mkdtempSync(path.join(work, 'hostile-'));
    const made = childProcess.spawnSync('/usr/bin/python3', [path.join(__dirname, 'hostile_spreadsheets.py'), folder],
                                        { encoding: 'utf8' });
    if (made.status !== 0) throw new Error('hostile_spreadsheets.py: ' + made.stderr);
    const session = await openWorkshop(browser, url);
    const reasons = { 'bomb.xlsx': 'распаковывается больше чем в 1000 байт', 'outside.xlsx': '(..)',
                      'strings.xlsx': 'больше 262144 общих строк' };
    for (const [name, reason] of Object.entries(reasons)) {
      const native = runTool('trenazher-bank', ['import', name, 'QWEST.DBF'], folder);
      const result = await give(session.page, [path.join(folder, name)]);
      console.log(name + ': native ' + native.status + ', page ' + result.status + ': ' + result.problems.join(' | '));
      if (result.status !== native.status || native.status === 0) failures.push(name + ': status ' + result.status + ', native ' + native.status);
      compareLines(name, result.problems, [...native.err, ...native.out], failures);
      if (!result.problems.some((line) => line.startsWith(name + ': ') && line.includes(reason))) {
        failures.push(name + ': no line says ' + reason);
      }
    }
    const memory = await session.page.evaluate(() => window.Module.HEAPU8.length);
    console.log('the module\'s memory after them: ' + (memory >> 20) + ' MiB');
    if (memory > 128 * 1024 * 1024) failures.push('the module\'s memory grew to ' + (memory >> 20) + ' MiB');
  },

  // A drawing of 16000 x 16000 with "Уменьшить, чтобы поместился" is first made smaller by the
  // browser, said so, then fitted: no bare number of a failing module.
  async very_large_drawing_fitted(browser, url, work, failures) {
    const folder = fs.mkdtempSync(path.join(work, 'huge-'));
    fs.writeFileSync(path.join(folder, 'huge.png'), blackPng(16000, 16000));
    fs.writeFileSync(path.join(folder, 'huge.csv'), 'QWEST1,VAR11,VAR21,RNQ,PICT\n"Огромный рисунок",1. Да,2. Нет,1,HUGE.PIC\n');
    const session = await openWorkshop(browser, url);
    await session.page.setChecked('#fit', true);
    // Decoding a gigabyte of pixels takes the browser half a minute on a busy machine.
    const result = await give(session.page, ['huge.csv', 'huge.png'].map((name) => path.join(folder, name)), 240000);
    console.log('huge: status ' + result.status + ': ' + result.problems.join(' | '));
    if (result.status !== 0 || !result.files.includes('HUGE.PIC') ||
        !result.problems.some((line) => line.startsWith('huge.png: рисунок 16000x16000 больше'))) {
      failures.push('status ' + result.status + ', files ' + result.files.join(' ') + ':\n    ' + result.problems.join('\n    '));
    }
  },

  // A Moodle XML export of the sample, its pictures inside as PNG: the browser decodes them,
  // the import makes the same table and pictures as the native one.
  async moodle_xml_pictures(browser, url, work, failures) {
    const { bank, session } = await importedBothWays(browser, url, work, 'sample.xml', sampleAsMoodleXml(), failures);
    const zip = await downloadZip(session.page, work);
    const made = fs.readdirSync(bank).sort();
    compareFolders(zip.out, bank, made, failures);
  },

  // The same export with two of its pictures turned into a GIF and a JPEG (by ImageMagick's
  // convert, as the picture tests make theirs): the browser decodes them in the page as libjpeg
  // and giflib do natively. The table and the GIF's question picture are the native ones byte
  // for byte; the JPEG's picture is made and named as natively (the browser's JPEG decoder may
  // round a pixel otherwise than libjpeg, and a colour then map to another).
  async moodle_xml_jpeg_and_gif(browser, url, work, failures) {
    let xml = sampleAsMoodleXml();
    const files = [...xml.matchAll(/<file name="([^"]+)\.png"[^>]*>([^<]*)<\/file>/g)];
    if (files.length < 2) throw new Error('the export holds ' + files.length + ' pictures');
    const turned = [[files[0], 'gif'], [files[1], 'jpg']];
    for (const [[element, stemName, data], kind] of turned) {
      const made = childProcess.spawnSync('convert', ['png:-', kind + ':-'], { input: Buffer.from(data.trim(), 'base64') });
      if (made.status !== 0 || made.stdout.length === 0) skip('ImageMagick\'s convert made no ' + kind);
      xml = xml.replace(element, element.replace(stemName + '.png', stemName + '.' + kind).replace(data, made.stdout.toString('base64')))
        .split(stemName + '.png').join(stemName + '.' + kind);
    }
    const { bank, session, result } = await importedBothWays(browser, url, work, 'turned.xml', xml, failures);
    const made = fs.readdirSync(bank).sort();
    // The page adds the sample's screen picture, which native import leaves to the teacher.
    compareLines('the bank\'s files', result.files.filter((name) => name !== 'tren.pic').sort(), made, failures);
    const zip = await downloadZip(session.page, work);
    const [gifPicture, jpegPicture] = turned.map(([[, stemName]]) => stemName.toUpperCase().slice(0, 8) + '.PIC');
    compareFolders(zip.out, bank, made.filter((name) => name !== jpegPicture), failures);
    for (const picture of [gifPicture, jpegPicture]) {
      if (!made.includes(picture)) failures.push('native import made no ' + picture + ': ' + made.join(' '));
    }
    const jpegSame = fs.existsSync(path.join(zip.out, jpegPicture)) &&
      fs.readFileSync(path.join(zip.out, jpegPicture)).equals(fs.readFileSync(path.join(bank, jpegPicture)));
    console.log(jpegPicture + ' from the JPEG: ' + (jpegSame ? 'the same bytes as natively' : 'made, differs from the native one'));
  },
};

// The editor's form filled for the chosen record: each text typed as one, the right variant
// ticked; resolves when its screen is drawn again.
async function fillRecord(page, record) {
  for (const [id, value] of [['e-question', record.question], ['e-variant1', record.variants[0]],
                             ['e-variant2', record.variants[1]], ['e-variant3', record.variants[2] || ''],
                             ['e-explanation', record.explanation]]) {
    await page.fill('#' + id, value);
  }
  if (record.right) await page.check('input[name="e-right"][value="' + record.right + '"]');
}

// The notes the editor shows on the field `part` ('question', 'variant1', 'right' ...).
const notesOn = (page, part) => page.evaluate((id) =>
  [...document.getElementById('n-' + id).children].map((item) => item.className + ': ' + item.textContent), part);

// Opens the editor with "Новый банк" (or "Продолжить"); resolves when its first screen is drawn.
async function openEditor(page, button = '#new-bank') {
  await page.click(button);
  await until(page, 'the editor', () => window.workshop.editor.open && window.workshop.editor.screen !== null);
}

// What the browser keeps of the editor's work (IndexedDB), as the page reads it.
const keptWork = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('trenazher-workshop', 1);
  request.onsuccess = () => {
    const get = request.result.transaction('work').objectStore('work').get('editor');
    get.onsuccess = () => resolve(get.result ? get.result.records.map((record) => record.question) : null);
    get.onerror = () => reject(get.error);
  };
  request.onerror = () => reject(request.error);
}));

const kEditedRecords = [
  { question: 'Сколько бит в одном байте? Выберите верный ответ из трёх вариантов, которые даны ниже.',
    variants: ['2 бита', '4 бита', '8 бит'], right: 3,
    explanation: 'Байт состоит из 8 бит: «восемь» - это и есть ответ…' },
  { question: 'Что показано на рисунке?',
    variants: ['Компьютерная мышь с двумя кнопками и колёсиком',
               'Клавиатура'], right: 1,
    explanation: 'На рисунке мышь.' },
];

const editorCases = {
  // A teacher's path by the editor alone: "Новый банк", two records typed (a variant too long
  // is said on its field, the right variant missing on its own), a drawing larger than the
  // space beside the variants dropped on the second; the screen is the native preview's, the
  // table Скачать таблицу gives imports natively into the zip's QWEST.DBF byte for byte, the
  // picture is `encode --fit`'s, and the SCORM package holds the same bank.
  async editor_new_bank_to_zip(browser, url, work, failures) {
    const session = await openWorkshop(browser, url);
    const { page } = session;
    await openEditor(page);
    await page.fill('#bank-name', 'editor');
    await fillRecord(page, { ...kEditedRecords[0], right: 0 });
    const noRight = await notesOn(page, 'right');
    if (!noRight.some((note) => /^error: Верный вариант/.test(note))) failures.push('no right variant, notes: ' + noRight.join(' | '));
    await page.fill('#e-variant1', Array(40).fill('слово').join(' '));
    const tooLong = await notesOn(page, 'variant1');
    if (!tooLong.some((note) => /^error: Не помещается в две строки по 80 знаков: не видно слов \d+ из 40/.test(note))) {
      failures.push('a variant too long, notes: ' + tooLong.join(' | '));
    }
    // The test's screen of the same record: drawn, another screen, the notes kept.
    const screenSum = () => page.evaluate(() => window.workshop.editor.screen.pixels.reduce((sum, v, i) => (sum + v * (i % 251)) % 1000003, 0));
    const training = await screenSum();
    await page.check('#view-test');
    if (await screenSum() === training) failures.push('the test\'s screen is the training one');
    if ((await notesOn(page, 'variant1')).length !== tooLong.length) failures.push('the test\'s screen lost the notes');
    await page.check('#view-training');
    if (await screenSum() !== training) failures.push('back in training, another screen');
    await fillRecord(page, kEditedRecords[0]);
    for (const part of ['question', 'variant1', 'right', 'explanation']) {
      const left = await notesOn(page, part);
      if (left.length > 0) failures.push(part + ' still has notes: ' + left.join(' | '));
    }
    const summary = await page.evaluate(() => document.getElementById('record-summary').className);
    if (summary !== 'ok') failures.push('a clean record\'s summary is in the colour ' + summary);
    const lines = await page.evaluate(() => window.workshop.editor.lines);
    if (lines[2] !== '1. 2 бита' || !lines[0] || !lines[1] || lines[8].includes('«')) {
      failures.push('the record laid as ' + JSON.stringify(lines));
    }
    await page.click('#add-record');
    await fillRecord(page, kEditedRecords[1]);
    const drawing = path.join(work, 'mouse.png');
    fs.writeFileSync(drawing, png(400, 300, (x, y) => ((x >> 4) + (y >> 4)) % 2 ? 0xFFFFFF : 0x0000AA));
    await page.evaluate((data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], 'mouse.png'));
      const zone = document.getElementById('records').children[1];
      zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, fs.readFileSync(drawing).toString('base64'));
    await until(page, 'the picture', () => document.getElementById('e-picture-name').textContent === 'q002.pic');
    const said = await page.evaluate(() => document.getElementById('editor-status').textContent);
    if (!/уменьшен, чтобы поместился/.test(said)) failures.push('the drawing made to fit, said: ' + said);
    // Beside the picture the long variant runs into its second line of 39.
    const beside = await page.evaluate(() => window.workshop.editor.lines);
    if (beside[2].length > 39 || !beside[3].startsWith('   ')) failures.push('beside the picture: ' + JSON.stringify(beside.slice(2, 4)));

    const [tableDownload] = await Promise.all([page.waitForEvent('download'), page.click('#e-table')]);
    const csv = path.join(work, 'table.csv');
    await tableDownload.saveAs(csv);
    if (tableDownload.suggestedFilename() !== 'editor.csv') failures.push('the table is named ' + tableDownload.suggestedFilename());
    // Without a title or a screen of its own the bank is not given out: its menu would be three
    // empty frames.
    await page.fill('#bank-name', '');
    await page.click('#e-download');
    await until(page, 'the refusal', () => /нет экрана меню/.test(document.getElementById('editor-status').textContent));
    await page.fill('#bank-name', 'editor');
    const zip = await downloadZip(page, work, '#e-download');
    compareLines('the zip', zip.names.slice().sort(), ['QWEST.DBF', 'q002.pic', 'tren.pic'], failures);
    const native = path.join(work, 'native');
    fs.mkdirSync(native);
    fs.copyFileSync(path.join(zip.out, 'q002.pic'), path.join(native, 'q002.pic'));
    // The menu screen is the one trenazher-bank title draws from the bank's title.
    runTool('trenazher-bank', ['title', 'editor', '.'], native);
    compareFolders(zip.out, native, ['tren.pic'], failures);
    fs.copyFileSync(csv, path.join(native, 'editor.csv'));
    const imported = runTool('trenazher-bank', ['import', 'editor.csv', 'QWEST.DBF'], native);
    if (imported.status !== 0) failures.push('native import: ' + imported.err.join(' '));
    fs.unlinkSync(path.join(native, 'editor.csv'));
    compareFolders(zip.out, native, ['QWEST.DBF'], failures);
    const fitted = path.join(work, 'fitted.pic');
    runTool('trenazher-picture', ['encode', drawing, '-o', fitted, '--kind', 'question', '--fit'], work);
    if (!fs.readFileSync(fitted).equals(fs.readFileSync(path.join(zip.out, 'q002.pic')))) {
      failures.push('q002.pic is not what encode --fit makes of the drawing');
    }
    const pages = path.join(work, 'pages');
    fs.mkdirSync(pages);
    runTool('trenazher-bank', ['preview', '.', '--pages', pages], native);
    const screen = await compareImage(page, fs.readFileSync(path.join(pages, '002.png')).toString('base64'),
                                      ['workshop', 'editor', 'screen']);
    if (screen.size || screen.differing !== 0) failures.push('record 2\'s screen: ' + JSON.stringify(screen));

    const answers = ['Из редактора', '2004', '70'];
    page.on('dialog', (dialog) => dialog.accept(answers.shift()));
    const [scorm] = await Promise.all([page.waitForEvent('download'), page.click('#e-scorm')]);
    const packaged = path.join(work, 'package.zip');
    await scorm.saveAs(packaged);
    const out = path.join(work, 'package');
    const listed = childProcess.spawnSync('/usr/bin/python3', ['-c',
      'import sys, zipfile\nzipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])', packaged, out], { encoding: 'utf8' });
    if (listed.status !== 0) throw new Error('zipfile: ' + listed.stderr);
    compareFolders(path.join(out, 'bank'), native, fs.readdirSync(native), failures);
    const timings = await page.evaluate(() => window.workshop.editor.keystrokes);
    console.log('edits redrawn: ' + timings.length + ', the slowest ' + Math.max(...timings).toFixed(1) + ' ms');
  },

  // A bank the workshop made, edited: Править записи lists its records, each shown as the
  // trainer shows it (as stored, until it is edited), and found by a word.
  async editor_of_a_made_bank(browser, url, work, failures) {
    const { session, native } = await sampleThroughWorkshop(browser, url, work, failures);
    const { page } = session;
    await openEditor(page, '#edit-bank');
    const count = await page.evaluate(() => document.getElementById('records').children.length);
    const records = runTool('trenazher-bank', ['check', 'QWEST.DBF'], native.bank).out.slice(-1)[0];
    if (!records.includes(count + ' ')) failures.push(count + ' records listed; check says ' + records);
    const pages = path.join(work, 'pages');
    fs.mkdirSync(pages);
    runTool('trenazher-bank', ['preview', '.', '--pages', pages], native.bank);
    await page.click('#records li:nth-child(2) button');
    const screen = await compareImage(page, fs.readFileSync(path.join(pages, '002.png')).toString('base64'),
                                      ['workshop', 'editor', 'screen']);
    if (screen.size || screen.differing !== 0) failures.push('record 2\'s screen: ' + JSON.stringify(screen));
    const word = (await page.inputValue('#e-question')).split(' ').filter((w) => w.length > 4)[0];
    await page.click('#records li:nth-child(1) button');
    await page.fill('#find', word);
    await page.click('#find-next');
    const found = await page.evaluate(() => document.querySelector('#records [aria-current]').textContent);
    if (!found.startsWith('2. ')) failures.push('finding «' + word + '» chose ' + found);
  },

  // Undo and redo (Ctrl+Z, Ctrl+Y and the buttons) over typing and over records added; the work
  // kept as it is made: the page reloaded offers Продолжить, which brings it back.
  async editor_undo_and_reload(browser, url, work, failures) {
    const { page } = await openWorkshop(browser, url);
    await openEditor(page);
    await fillRecord(page, kEditedRecords[0]);
    await page.click('#add-record');
    await page.fill('#e-question', 'Второй вопрос');
    const count = () => page.evaluate(() => document.getElementById('records').children.length);
    await page.click('#undo');
    if (await page.inputValue('#e-question') !== '') failures.push('undo left the second question typed');
    await page.click('#undo');
    if (await count() !== 1) failures.push('undo left ' + (await count()) + ' records');
    await page.keyboard.press('Control+Y');
    await page.keyboard.press('Control+Y');
    if (await count() !== 2 || await page.inputValue('#e-question') !== 'Второй вопрос') {
      failures.push('redo gave ' + (await count()) + ' records, the question ' + (await page.inputValue('#e-question')));
    }
    await page.focus('#e-question');
    await page.keyboard.press('Control+Z');
    if (await page.inputValue('#e-question') !== '') failures.push('Ctrl+Z in the field left it ' + (await page.inputValue('#e-question')));
    await page.keyboard.press('Control+Y');
    await until(page, 'the work kept', async () => {
      const kept = await new Promise((resolve) => {
        const request = indexedDB.open('trenazher-workshop', 1);
        request.onsuccess = () => {
          const get = request.result.transaction('work').objectStore('work').get('editor');
          get.onsuccess = () => resolve(get.result);
        };
      });
      return kept && kept.records.length === 2 && kept.records[1].question === 'Второй вопрос';
    });
    await page.reload();
    await until(page, 'the workshop', () => window.workshop && window.workshop.ready);
    await until(page, 'Продолжить', () => !document.getElementById('continue').hidden);
    await openEditor(page, '#continue');
    const questions = await page.evaluate(() => [...document.getElementById('records').children].map((item) => item.textContent));
    compareLines('the records after reloading', questions, ['1. ' + kEditedRecords[0].question.slice(0, 60), '2. Второй вопрос'], failures);
  },

  // A second tab on the work another tab edits is told so, and what it types is kept nowhere:
  // the first tab's work stays as that tab left it.
  async editor_second_tab(browser, url, work, failures) {
    const { context, page } = await openWorkshop(browser, url);
    await openEditor(page);
    await page.fill('#e-question', 'Из первой вкладки');
    await until(page, 'the work kept', () => window.workshop.editor.saved >= 2);
    const second = await context.newPage();
    await second.goto(url);
    await until(second, 'the workshop', () => window.workshop && window.workshop.ready);
    await until(second, 'Продолжить', () => !document.getElementById('continue').hidden);
    await openEditor(second, '#continue');
    const told = await second.evaluate(() => ({ other: window.workshop.editor.otherTab,
      status: document.getElementById('editor-status').textContent }));
    if (!told.other || !/другой вкладке/.test(told.status)) failures.push('the second tab was told: ' + told.status);
    await second.fill('#e-question', 'Из второй вкладки');
    await second.click('#add-record');
    const kept = await keptWork(page);
    compareLines('the work kept', kept || [], ['Из первой вкладки'], failures);
    if (await second.evaluate(() => window.workshop.editor.saved) !== 0) failures.push('the second tab kept its edits');
  },
};
Object.assign(cases, editorCases);

harness.main(cases, {
  prefix: 'trenazher-workshop-',
  serve: () => serve(pageDir),
  page: '/workshop.html',
  needed: [[path.join(pageDir, 'workshop-single.html'), pageDir + ' has no built workshop (scripts/web build)']],
});
