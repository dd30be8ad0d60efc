// The trainer's web page in Debian's chromium against the headless run of the same keys.
//
//   node browser_test.js CASE TRENAZHER SAMPLE_DIR PAGE_DIR
//
// CASE is one of the names in `cases` below; TRENAZHER the native program (for its headless
// shots), SAMPLE_DIR the bundled bank, PAGE_DIR the built page (scripts/web build). Exits 77
// (skipped) when chromium, playwright-core or the built page is missing.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const harness = require('./harness.js');
const { serve } = require('./page_server.js');
const { kKeys, kStart, until, waiting, press, compareImage, newPage, pauseClock } = harness;

const { paths: [trenazher, sampleDir, pageDir] } = harness.commandLine();

// A walk through the sample bank: each step is a key, a wait in seconds or a shot to compare.
const kWalk = [
  { shot: 'menu' },
  { key: 'Up' }, { key: 'Enter' }, { shot: 'test_question_with_picture' },
  { key: '1' }, { key: 'Enter' }, { shot: 'verdict' },
  { wait: 3 }, { shot: 'next_question_after_3_s' },
  { key: 'Esc' }, { shot: 'report' },
  { key: 'Enter' }, { key: 'Down' }, { key: 'Enter' }, { shot: 'training_question' },
  { key: 'keypad 2' }, { key: 'Enter' }, { shot: 'training_explanation' },
];
const kTimeOut = [{ wait: 10.5 }, { shot: 'menu_chose_by_itself_after_10_s' }];
// The plain page's lesson: nothing goes on by itself, at the menu, the verdict or the report.
const kLesson = [
  { wait: 60 }, { shot: 'menu_after_a_minute' },
  { key: 'Up' }, { key: 'Enter' }, { key: '1' }, { key: 'Enter' }, { wait: 3 }, { shot: 'verdict_after_3_s' },
  { key: 'Esc' }, { wait: 3 }, { shot: 'report_after_3_s' },
];

// The native trainer's shots of `steps` (as harness.headlessShots).
const headlessShots = (steps, folder, work, lesson = []) => harness.headlessShots(trenazher, steps, folder, work, lesson);

// `device`: the browser context's options over the desktop's (a phone's viewport and touch).
async function openPage(browser, url, work, device = {}) {
  const { context, page } = await newPage(browser, { viewport: { width: 800, height: 600 }, acceptDownloads: true,
                                                    ...device });
  // The page's clock stands still from the start of the first menu: the test moves it.
  await pauseClock(page, kStart);
  await page.goto(url);
  await until(page, 'the first menu', waiting);
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, errors: harness.pageErrors, work };
}

async function saveCanvas(page, file) {
  const data = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  fs.writeFileSync(file, Buffer.from(data.split(',')[1], 'base64'));
}

// The canvas #screen against `pngBase64`, the headless run's shot `name`: said, and when it
// differs a failure, the canvas kept beside the shots.
async function checkShot(session, pngBase64, name, failures) {
  const result = await compareImage(session.page, pngBase64);
  console.log((result.size || result.differing ? 'DIFFERS ' : 'same    ') + name);
  if (result.size || result.differing !== 0) {
    failures.push(name + ': ' + JSON.stringify(result));
    await saveCanvas(session.page, path.join(session.work, name + '.browser.png'));
  }
}

async function walk(session, steps, shots, failures) {
  for (const step of steps) {
    if (step.key) {
      await press(session, kKeys[step.key]);
      await session.page.clock.runFor(500);
    }
    if (step.wait) await session.page.clock.runFor(step.wait * 1000);
    if (step.shot) {
      await until(session.page, 'the program to wait', waiting);
      await checkShot(session, shots[step.shot], step.shot, failures);
    }
  }
}

function copyBank(from, to, names) {
  fs.mkdirSync(to, { recursive: true });
  for (const name of names) fs.copyFileSync(path.join(from, name), path.join(to, name));
}

// The rows of a journal, without its line ends, each split into its cells (no cell here holds a
// comma or a quote).
function journalRows(text) {
  return text.split('\r\n').filter((line) => line !== '').map((line) => line.split(','));
}

const cases = {
  // ?designed: each screen of a walk through both sessions as the headless run of the trainer's
  // own run shows it, and the menu's 10 s time-out on the page's clock.
  async screens_match_headless(browser, url, work, failures) {
    const shots = headlessShots(kWalk, sampleDir, fs.mkdtempSync(path.join(work, 'walk-')));
    const session = await openPage(browser, url + '?designed', work);
    await walk(session, kWalk, shots, failures);
    const timeOutShots = headlessShots(kTimeOut, sampleDir, fs.mkdtempSync(path.join(work, 'timeout-')));
    const again = await openPage(browser, url + '?designed', work);
    await walk(again, kTimeOut, timeOutShots, failures);
  },

  // The plain page is a lesson, as `trenazher --patient --once`: its menu waits a minute of the
  // page's clock without a new frame, the verdict and the report stay; Демонстрация turns both
  // settings off.
  async default_page_is_a_lesson(browser, url, work, failures) {
    const shots = headlessShots(kLesson, sampleDir, fs.mkdtempSync(path.join(work, 'lesson-')),
                                ['--patient', '--once']);
    const session = await openPage(browser, url, work);
    const settings = () => session.page.evaluate(() => ['patient', 'once', 'designed'].map((id) =>
      document.getElementById(id).checked));
    const first = await settings();
    if (JSON.stringify(first) !== '[true,true,false]') failures.push('the settings: ' + JSON.stringify(first));
    const frames = await session.page.evaluate(() => window.trenazher.frames);
    await walk(session, kLesson.slice(0, 1), shots, failures);
    if (await session.page.evaluate(() => window.trenazher.frames) !== frames) failures.push('the menu changed in a minute');
    await walk(session, kLesson.slice(1), shots, failures);
    await press(session, kKeys.Enter);
    await session.page.click('#designed');
    const designed = await settings();
    if (JSON.stringify(designed) !== '[false,false,true]') failures.push('after Демонстрация: ' + JSON.stringify(designed));
  },

  // The keys reach the program as the PC keyboard gives them: a Cyrillic letter of a Russian
  // layout as its CP866 code, the keypad's digits with NumLock on and its keys with it off;
  // the screenshot button saves both forms.
  async keys_as_the_pc_keyboard(browser, url, work, failures) {
    const session = await openPage(browser, url, work);
    const keys = [
      ['Russian ф on KeyA', { code: 'KeyA', key: 'ф', text: 'ф', keyCode: 65 }, 0, { character: 0xE4, scanCode: 0x1E }],
      ['Russian Ж with Shift', { code: 'Semicolon', key: 'Ж', text: 'Ж', keyCode: 186 }, 8, { character: 0x86, scanCode: 0x27 }],
      ['keypad 7, NumLock on', { code: 'Numpad7', key: '7', text: '7', keyCode: 103 }, 0, { character: 0x37, scanCode: 0x47 }],
      ['keypad 7, NumLock off', { code: 'Numpad7', key: 'Home', keyCode: 36 }, 0, { character: 0, scanCode: 0x47 }],
      ['keypad 0, NumLock off', { code: 'Numpad0', key: 'Insert', keyCode: 45 }, 0, { character: 0, scanCode: 0x52 }],
      ['F5 goes to the program', { code: 'F5', key: 'F5', keyCode: 116 }, 0, { character: 0, scanCode: 0x3F }],
    ];
    for (const [name, event, modifiers, expected] of keys) {
      await press(session, event, modifiers);
      const got = await session.page.evaluate(() => window.trenazher.lastKey);
      if (JSON.stringify(got) !== JSON.stringify(expected)) {
        failures.push(name + ': got ' + JSON.stringify(got) + ', expected ' + JSON.stringify(expected));
      }
      if (!(await session.page.evaluate(() => window.trenazher.running))) failures.push(name + ': the page reloaded');
    }
    // The screenshot button downloads both forms, named by the page's (the test's) clock.
    const downloads = [];
    session.page.on('download', (download) => downloads.push(download));
    await session.page.click('#save-screen');
    const end = Date.now() + 10000;
    while (downloads.length < 2 && Date.now() < end) await new Promise((resolve) => setTimeout(resolve, 20));
    const saved = [];
    for (const download of downloads) {
      const file = path.join(work, download.suggestedFilename());
      await download.saveAs(file);
      const png = fs.readFileSync(file);
      saved.push(download.suggestedFilename() + ' ' + png.readUInt32BE(16) + 'x' + png.readUInt32BE(20));
    }
    console.log('saved   ' + saved.join(', '));
    const expected = ['trenazher-20240102-100000.png 640x350', 'trenazher-20240102-100000-4x3.png 640x480'];
    if (JSON.stringify(saved.sort()) !== JSON.stringify(expected.sort())) {
      failures.push('screenshots: got ' + JSON.stringify(saved) + ', expected ' + JSON.stringify(expected));
    }
  },

  // A bank folder chosen through the file input runs as the headless run shows it, damaged
  // ones and ones with their names in other letter cases too, and is still the chosen one after
  // a reload; one click goes back to the sample.
  async bank_folder_kept_after_reload(browser, url, work, failures) {
    const noTable = path.join(work, 'no-table');
    copyBank(sampleDir, noTable, ['tren.pic']);
    const tableOnly = path.join(work, 'Мой банк');
    copyBank(sampleDir, tableOnly, ['QWEST.DBF']);
    // The whole sample with its names in other letter cases, found as the desktop finds them.
    const otherCase = path.join(work, 'other-case');
    fs.mkdirSync(otherCase);
    for (const name of fs.readdirSync(sampleDir).filter((n) => /\.(dbf|pic)$/i.test(n))) {
      const renamed = name === name.toUpperCase() ? name.toLowerCase() : name.toUpperCase();
      fs.copyFileSync(path.join(sampleDir, name), path.join(otherCase, renamed));
    }
    const first = [{ shot: 'start' }];
    const session = await openPage(browser, url, work);
    for (const folder of [noTable, otherCase, tableOnly]) {
      const shots = headlessShots(first, folder, fs.mkdtempSync(path.join(work, 'bank-')));
      await session.page.setInputFiles('#bank-input', folder);
      const name = path.basename(folder);
      await until(session.page, 'the bank ' + name, (n) => window.trenazher.bankName === n &&
                  window.trenazher.running && window.trenazher.waiting, name);
      await checkShot(session, shots.start, name, failures);
    }
    await session.page.reload();
    await until(session.page, 'the page after the reload', waiting);
    const kept = await session.page.evaluate(() => window.trenazher.bankName);
    if (kept !== path.basename(tableOnly)) failures.push('after the reload the bank is ' + kept);
    await session.page.click('#sample-bank');
    await until(session.page, 'the sample', () => window.trenazher.bankName === null && window.trenazher.waiting);
    await session.page.reload();
    await until(session.page, 'the page after the second reload', waiting);
    const sample = await session.page.evaluate(() => window.trenazher.bankName);
    if (sample !== null) failures.push('after going back to the sample and a reload the bank is ' + sample);
  },

  // The lesson's settings from the address: with ?patient the menu does not choose by itself
  // over a minute, and the test session that the keys then run on a chosen copy of the sample
  // is the one row of the downloaded journal, with the student's name, the chosen folder's name
  // and the cells the desktop trainer writes for the same keys.
  async lesson_settings_and_journal(browser, url, work, failures) {
    const student = 'Иванова Анна';
    const minute = [{ wait: 60 }];
    const keys = ['Up', 'Enter', '1', 'Enter', 'Enter', 'Esc', 'Enter'].map((key) => ({ key }));
    const nativeJournal = path.join(work, 'native.csv');
    headlessShots([...minute, ...keys], sampleDir, fs.mkdtempSync(path.join(work, 'lesson-')),
                  ['--patient', '--student', student, '--journal', nativeJournal]);
    const session = await openPage(browser, url + '?patient&student=' + encodeURIComponent(student), work);
    const settings = await session.page.evaluate(() => [document.getElementById('patient').checked,
      document.getElementById('once').checked, document.getElementById('student').value]);
    if (JSON.stringify(settings) !== JSON.stringify([true, false, student])) {
      failures.push('settings from the address: ' + JSON.stringify(settings));
    }
    const canvas = () => [window.trenazher.frames, document.getElementById('screen').toDataURL()];
    const before = await session.page.evaluate(canvas);
    await walk(session, minute, {}, failures);
    const after = await session.page.evaluate(canvas);
    if (after[0] !== before[0] || after[1] !== before[1]) {
      failures.push('the menu changed over a minute with ?patient (' + before[0] + ' -> ' + after[0] + ' frames)');
    }
    const chosen = path.join(work, 'Физика 9');
    copyBank(sampleDir, chosen, fs.readdirSync(sampleDir).filter((n) => /\.(dbf|pic)$/i.test(n)));
    await session.page.setInputFiles('#bank-input', chosen);
    await until(session.page, 'the chosen bank', () => window.trenazher.bankName === 'Физика 9' &&
                window.trenazher.running && window.trenazher.waiting);
    await walk(session, keys, {}, failures);
    const [download] = await Promise.all([session.page.waitForEvent('download'), session.page.click('#journal')]);
    const file = path.join(work, download.suggestedFilename());
    await download.saveAs(file);
    const got = journalRows(fs.readFileSync(file, 'utf8'));
    const want = journalRows(fs.readFileSync(nativeJournal, 'utf8'));
    console.log('journal ' + download.suggestedFilename() + ': ' + got.length + ' rows');
    if (download.suggestedFilename() !== 'trenazher-journal.csv') failures.push('journal named ' + download.suggestedFilename());
    if (got.length !== 2 || want.length !== 2) {
      failures.push('journal rows: ' + got.length + ' in the page, ' + want.length + ' from the desktop trainer');
      return;
    }
    if (got[0].join(',') !== want[0].join(',')) failures.push('header: ' + got[0].join(','));
    const row = got[1];
    if (row[0] !== '2024-01-02' || row[2] !== student || row[3] !== 'Физика 9' || row[4] !== 'тестирование') {
      failures.push('row: ' + row.slice(0, 7).join(','));
    }
    // The date is the page's and the bank's folder differs; the rest is the same.
    const same = (cells) => [cells[1], ...cells.slice(4)].join(',');
    if (same(row) !== same(want[1])) {
      failures.push('row ' + row.join(',') + '\n  instead of ' + want[1].join(','));
    }
  },

  // ?bank=bank.zip, a zip of the sample beside the page, runs as the headless run on the sample;
  // a zip of another site is refused, and so is one whose names lead out of the bank's folder,
  // each said above the screen; a zip chosen as a file (a phone's picker) runs too.
  async bank_zip_by_link_or_file(browser, url, work, failures) {
    const zip = (file, names) => {
      const made = childProcess.spawnSync('/usr/bin/python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[3:]:
        z.write(sys.argv[2] + "/" + name.split(":")[0], name.split(":")[-1])`,
        file, sampleDir, ...names], { encoding: 'utf-8' });
      if (made.status !== 0) throw new Error('zip: ' + made.stderr);
      return fs.readFileSync(file);
    };
    const names = fs.readdirSync(sampleDir).filter((n) => /\.(dbf|pic)$/i.test(n));
    const sample = zip(path.join(work, 'Физика.zip'), names);
    const outside = zip(path.join(work, 'outside.zip'), ['QWEST.DBF:../QWEST.DBF']);
    const server = await serve(pageDir, { routes: { '/bank.zip': () => sample, '/outside.zip': () => outside } });
    const site = 'http://127.0.0.1:' + server.address().port + '/index.html';
    const steps = [{ shot: 'menu' }, { key: 'Up' }, { key: 'Enter' }, { shot: 'question' }];
    const shots = headlessShots(steps, sampleDir, fs.mkdtempSync(path.join(work, 'zip-')));
    const problem = (page) => page.evaluate(() => {
      const line = document.getElementById('bank-problem');
      return line && !line.hidden ? line.textContent : null;
    });
    try {
      const session = await openPage(browser, site + '?bank=bank.zip', work);
      await until(session.page, 'the linked bank', () => window.trenazher.bankName === 'bank' && window.trenazher.waiting);
      await walk(session, steps, shots, failures);
      for (const [address, why] of [['http://localhost:' + server.address().port + '/bank.zip', /только со своего сайта/],
                                    ['outside.zip', /«\.\.\/QWEST\.DBF» ведёт из папки банка/]]) {
        const refused = await openPage(browser, site + '?bank=' + encodeURIComponent(address), work);
        await until(refused.page, 'the refusal', () => document.getElementById('bank-problem') !== null);
        const said = await problem(refused.page);
        console.log('refused ' + said);
        if (!why.test(said || '')) failures.push('?bank=' + address + ' says ' + JSON.stringify(said));
        if (await refused.page.evaluate(() => window.trenazher.bankName) !== null) failures.push('?bank=' + address + ' opened a bank');
        await refused.context.close();
      }
      await session.page.setInputFiles('#bank-file-input', path.join(work, 'Физика.zip'));
      await until(session.page, 'the zip chosen as a file', () => window.trenazher.bankName === 'Физика' &&
                  window.trenazher.running && window.trenazher.waiting);
      await checkShot(session, shots.menu, 'menu of the chosen zip', failures);
      if (await problem(session.page) !== null) failures.push('a problem shown for a good zip');
      // Dropped on the screen: the zip, and then the bank's files themselves.
      const dropOnScreen = (files) => harness.dropFiles(session.page, 'stage', files);
      fs.copyFileSync(path.join(work, 'Физика.zip'), path.join(work, 'Химия.zip'));
      await dropOnScreen([path.join(work, 'Химия.zip')]);
      await until(session.page, 'the zip dropped', () => window.trenazher.bankName === 'Химия' &&
                  window.trenazher.running && window.trenazher.waiting);
      await dropOnScreen(names.map((name) => path.join(sampleDir, name)));
      await until(session.page, 'the files dropped', () => window.trenazher.bankName === 'банк' &&
                  window.trenazher.running && window.trenazher.waiting);
      await checkShot(session, shots.menu, 'menu of the dropped files', failures);
    } finally {
      server.close();
    }
  },

  // ?question=99 of the sample's 26 records: the menu comes first, and what the program says of
  // it on its standard error stands in the page's status line, above the screen, for 5 s of the
  // page's clock.
  async question_beyond_the_table_noticed(browser, url, work, failures) {
    const shots = headlessShots([{ shot: 'menu' }], sampleDir, fs.mkdtempSync(path.join(work, 'menu-')));
    const { context, page } = await newPage(browser, { viewport: { width: 800, height: 600 } });
    const said = [];
    page.on('console', (message) => { if (message.type() === 'warning') said.push(message.text()); });
    await pauseClock(page, kStart);
    await page.goto(url + '?question=99');
    await until(page, 'the menu', waiting);
    await checkShot({ context, page, work }, shots.menu, 'menu after ?question=99', failures);
    if (await page.evaluate(() => window.trenazher.inSession)) failures.push('?question=99 began a session');
    const line = () => page.evaluate(() => {
      const status = document.getElementById('program-notice');
      const box = status.getBoundingClientRect(), view = document.getElementById('view').getBoundingClientRect();
      return { hidden: status.hidden, text: status.textContent, height: box.height,
               over: box.bottom > view.top && box.top < view.bottom && box.right > view.left && box.left < view.right };
    });
    const warning = said.find((text) => /not record 99/.test(text));
    const shown = await line();
    if (!warning || !/ 26 records/.test(warning)) failures.push('the program said ' + JSON.stringify(said));
    else if (shown.text !== warning.replace(/^trenazher: /, '')) failures.push('the status line says ' + JSON.stringify(shown.text));
    if (shown.hidden || shown.height === 0) failures.push('the status line is not shown');
    if (shown.over) failures.push('the status line covers the screen');
    await page.clock.runFor(4900);
    if ((await line()).hidden) failures.push('the status line went before 5 s');
    await page.clock.runFor(200);
    if (!(await line()).hidden) failures.push('the status line stayed after 5 s');
    await context.close();
  },

  // trenazher.html opened from disk shows the menu; leaving through Выход says the trainer has
  // ended and starts it again on request.
  async single_file_from_disk(browser, url, work, failures) {
    const shots = headlessShots([{ shot: 'menu' }], sampleDir, fs.mkdtempSync(path.join(work, 'menu-')));
    const session = await openPage(browser, 'file://' + path.resolve(pageDir, 'trenazher.html'), work);
    await checkShot(session, shots.menu, 'menu from file://', failures);
    await press(session, kKeys.End);
    await session.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code: 'Enter', key: 'Enter', windowsVirtualKeyCode: 13 });
    await until(session.page, 'the end of the program', () => window.trenazher.status === 0 &&
                !document.getElementById('ended').hidden);
    await session.page.click('#restart');
    await until(session.page, 'the menu again', waiting);
  },
};

function main(allCases = cases) {
  harness.main(allCases, { prefix: 'trenazher-web-', serve: () => serve(pageDir), page: '/index.html',
                           needed: [[path.join(pageDir, 'trenazher.html'), pageDir + ' has no built page (web.build_page builds it)']] });
}

// device_test.js runs its own cases with these.
module.exports = { main, headlessShots, openPage, checkShot, copyBank, journalRows, sampleDir, pageDir };

if (require.main === module) main();
