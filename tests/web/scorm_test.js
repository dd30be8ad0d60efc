// The SCORM package (trenazher-bank scorm) in Debian's chromium under a real run-time:
// scorm-again (npm, pinned in package-lock.json) is the learning platform's API object in a
// parent page that frames the package's launch page, as a platform's player does. Every call
// the package makes is recorded with its answer; the page's clock is the test's.
//
//   node scorm_test.js CASE TRENAZHER-BANK SAMPLE_DIR PAGE_DIR
//
// Exits 77 (skipped) when chromium, the npm packages or the built page is missing.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const harness = require('./harness.js');
const { serve } = require('./page_server.js');
const { kKeys, until, waiting, newPage, pauseClock } = harness;

const { paths: [bankTool, sampleDir, pageDir] } = harness.commandLine();
const kScormAgain = path.join(__dirname, 'node_modules/scorm-again/dist/scorm-again.min.js');
const kStudent = 'Иванова, Мария';

// The platform's page: scorm-again's API for the standard of ?standard=, every call on it
// recorded in window.calls as [method, arguments..., answer]. In 1.2 it closes an attempt still
// "not attempted" at LMSFinish as completed, as Moodle's player does; ?interactions=N holds N
// interactions from an earlier session.
function lmsPage() {
  return `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<script src="/scorm-again.min.js"></script>
<script>
'use strict';
const standard = new URLSearchParams(location.search).get('standard');
const is2004 = standard === '2004';
const api = is2004 ? new Scorm2004API({ autocommit: false, logLevel: 5 })
                   : new Scorm12API({ autocommit: false, logLevel: 5 });
const earlier = Number(new URLSearchParams(location.search).get('interactions') || 0);
if (earlier > 0) {
  const interactions = {};
  for (let i = 0; i < earlier; ++i) interactions[i] = { id: 'earlier' + i, type: 'choice' };
  api.loadFromJSON({ interactions });
}
if (is2004) api.cmi.learner_name = ${JSON.stringify(kStudent)};
else api.cmi.core.student_name = ${JSON.stringify(kStudent)};
window.lms = api;
window.calls = [];
const methods = is2004
  ? ['Initialize', 'Terminate', 'GetValue', 'SetValue', 'Commit', 'GetLastError', 'GetErrorString', 'GetDiagnostic']
  : ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSGetLastError', 'LMSGetErrorString', 'LMSGetDiagnostic'];
const recorder = {};
for (const method of methods) {
  recorder[method] = (...args) => {
    // Moodle's rule (its scorm_12.js; scorm-again's own would store "incomplete").
    if (method === 'LMSFinish' && api.cmi.core.lesson_status === 'not attempted') {
      api.cmi.core.lesson_status = 'completed';
    }
    const answer = api[method](...args);
    if (!/Error|Diagnostic/.test(method)) window.calls.push([method, ...args, String(answer)]);
    return answer;
  };
}
window[is2004 ? 'API_1484_11' : 'API'] = recorder;
</script></head><body>
<iframe id="sco" src="/pkg/index.html" style="width: 800px; height: 520px"></iframe>
</body></html>`;
}

function makePackage(work, options, bank = sampleDir) {
  const zip = path.join(work, 'package.zip');
  const made = childProcess.spawnSync(bankTool, ['scorm', bank, '-o', zip, '--title', 'Клавиатура',
                                                 '--page', path.join(pageDir, 'index.html'), ...options],
                                      { encoding: 'utf-8' });
  if (made.status !== 0) throw new Error('trenazher-bank scorm: ' + made.stderr);
  const unpacked = childProcess.spawnSync('/usr/bin/python3', ['-c',
    'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])', zip,
    path.join(work, 'pkg')], { encoding: 'utf-8' });
  if (unpacked.status !== 0) throw new Error('unpacking: ' + unpacked.stderr);
}

// The sample's records as export gives them.
function sampleRecords() {
  const exported = childProcess.spawnSync(bankTool, ['export', '--format', 'json',
                                                     path.join(sampleDir, 'QWEST.DBF')],
                                          { encoding: 'utf-8' });
  return JSON.parse(exported.stdout).records;
}

async function open(browser, url, errors) {
  const { context, page } = await newPage(browser, { viewport: { width: 900, height: 640 } }, errors);
  await pauseClock(page, new Date(2026, 11, 25, 10, 0, 0));
  await page.goto(url);
  const frame = url.includes('lms.html')
    ? await (await page.waitForSelector('#sco')).contentFrame()
    : page.mainFrame();
  await until(frame, 'the first menu', waiting);
  await frame.locator('#stage').focus();
  const cdp = await context.newCDPSession(page);
  return { page, frame, cdp };
}

// The keys of kKeys named, each pressed until the trainer waits again.
async function keys(session, ...names) {
  for (const name of names) await harness.press(session, kKeys[name]);
}

const calls = (session) => session.page.evaluate(() => window.calls);

function check(failures, what, got, want) {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    failures.push(what + ': ' + JSON.stringify(got) + ', not ' + JSON.stringify(want));
  }
}

// What each standard names the calls and values.
const kNames = {
  '1.2': { initialize: 'LMSInitialize', finish: 'LMSFinish', set: 'LMSSetValue', get: 'LMSGetValue',
           commit: 'LMSCommit', status: 'cmi.core.lesson_status', score: 'cmi.core.score.',
           sessionTime: 'cmi.core.session_time', response: 'student_response', wrong: 'wrong',
           time: 'time', latency2s: '0000:00:02.00', latency3s: '0000:00:03.00',
           timeForm: /^\d\d:\d\d:\d\d$/, spanForm: /^\d{4}:\d\d:\d\d\.\d\d$/ },
  '2004': { initialize: 'Initialize', finish: 'Terminate', set: 'SetValue', get: 'GetValue',
            commit: 'Commit', status: 'cmi.completion_status', score: 'cmi.score.',
            sessionTime: 'cmi.session_time', response: 'learner_response', wrong: 'incorrect',
            time: 'timestamp', latency2s: 'PT0H0M2.00S', latency3s: 'PT0H0M3.00S',
            timeForm: /^2026-12-25T\d\d:\d\d:\d\d$/, spanForm: /^PT\d+H\d+M\d+\.\d\dS$/ },
};

// A lesson package: training first (the lesson is incomplete), a test of three questions, two
// right and one wrong (66.67, passed at 60), training again (which lowers nothing), then Выход.
async function playLesson(standard, browser, url, work, failures, errors) {
  makePackage(work, ['--standard', standard]);
  const n = kNames[standard];
  const records = sampleRecords();
  const session = await open(browser, url + '/lms.html?standard=' + standard, errors);
  const start = await calls(session);
  check(failures, 'the first call', start[0], [n.initialize, '', 'true']);
  check(failures, 'the student for the journal', await session.frame.evaluate(() =>
    document.getElementById('student').value), kStudent);

  const incomplete = [[n.set, n.status, 'incomplete', 'true'], [n.commit, '', 'true']];
  // 1.2: the attempt is under way from the start; 2004: from the first session.
  check(failures, 'the start', start.filter((c) => c[0] !== n.get).slice(1),
        standard === '1.2' ? incomplete : []);
  await keys(session, 'Enter', 'Esc');  // training (the menu's first choice), left at once
  const afterTraining = (await calls(session)).slice(start.length);
  check(failures, 'after training', afterTraining.filter((c) => c[0] !== n.get),
        standard === '1.2' ? [] : incomplete);

  const before = (await calls(session)).length;
  await keys(session, 'Up', 'Enter');  // the test: from record 1, each question once
  await session.page.clock.runFor(2000);
  await keys(session, '1', 'Enter', 'Enter');  // record 1: RNQ 1, right
  check(failures, 'calls while the test goes on', (await calls(session)).length, before);
  await session.page.clock.runFor(3000);
  await keys(session, '1', 'Enter', 'Enter');  // record 2: RNQ 2, wrong
  await keys(session, '1', 'Enter', 'Enter');  // record 3: RNQ 1, right
  await keys(session, 'Esc');  // the fourth question not counted: the report shows
  const test = (await calls(session)).slice(before);
  await keys(session, 'Enter');  // the result was committed before the report, not after it
  check(failures, 'calls after the report', (await calls(session)).length, before + test.length);
  const sets = Object.fromEntries(test.filter((c) => c[0] === n.set).map((c) => [c[1], c[2]]));
  check(failures, 'every value set was taken', test.filter((c) => c[c.length - 1] !== 'true'), []);
  check(failures, 'the commit ends the report', test[test.length - 1], [n.commit, '', 'true']);
  check(failures, 'commits of the test', test.filter((c) => c[0] === n.commit).length, 1);
  check(failures, 'score', [sets[n.score + 'raw'], sets[n.score + 'min'], sets[n.score + 'max']],
        ['66.67', '0', '100']);
  if (standard === '1.2') {
    check(failures, 'lesson status', sets['cmi.core.lesson_status'], 'passed');
  } else {
    check(failures, 'scaled score', sets['cmi.score.scaled'], '0.6667');
    check(failures, 'success status', sets['cmi.success_status'], 'passed');
    check(failures, 'completion status', sets['cmi.completion_status'], 'completed');
  }
  const answered = [['1', '1', 'correct', n.latency2s], ['2', '1', n.wrong, n.latency3s],
                    ['1', '1', 'correct', null]];
  answered.forEach(([right, given, result, latency], i) => {
    const base = 'cmi.interactions.' + i + '.';
    check(failures, 'interaction ' + i, [sets[base + 'id'], sets[base + 'type'],
                                         sets[base + 'correct_responses.0.pattern'],
                                         sets[base + n.response], sets[base + 'result']],
          ['q' + (i + 1), 'choice', right, given, result]);
    if (latency !== null) check(failures, 'latency ' + i, sets[base + 'latency'], latency);
    if (!n.timeForm.test(sets[base + n.time])) failures.push(base + n.time + ': ' + sets[base + n.time]);
    if (standard === '2004') {
      check(failures, 'description ' + i, sets[base + 'description'], records[i].QWEST1.trim());
    }
  });
  check(failures, 'no fourth interaction', sets['cmi.interactions.3.id'], undefined);
  const ids = test.filter((c) => c[0] === n.set && /\.id$/.test(c[1])).map((c) => c[1]);
  check(failures, 'interactions in order', ids, ['cmi.interactions.0.id', 'cmi.interactions.1.id',
                                                 'cmi.interactions.2.id']);

  const beforeSecond = (await calls(session)).length;
  await keys(session, 'Down', 'Enter', 'Esc');  // training after a result: nothing is lowered
  check(failures, 'calls of training after a test', (await calls(session)).slice(beforeSecond), []);

  await keys(session, 'Down');
  await session.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code: 'Enter', key: 'Enter',
                                                     windowsVirtualKeyCode: 13 });
  await until(session.frame, 'the end of the lesson', () => window.trenazher.status === 0);
  const end = (await calls(session)).slice(beforeSecond);
  check(failures, 'the end', end.map((c) => c.slice(0, 2)), [[n.set, n.sessionTime], [n.finish, '']]);
  if (!n.spanForm.test(end[0][2])) failures.push('session time ' + end[0][2]);
  check(failures, 'the end taken', end.map((c) => c[c.length - 1]), ['true', 'true']);
  check(failures, 'the page after Выход', await session.frame.evaluate(() => [
    document.getElementById('notice').textContent, document.getElementById('ended').hidden,
    getComputedStyle(document.getElementById('open-bank')).display,
    getComputedStyle(document.getElementById('lesson')).display]),
        ['Результат сохранён в системе обучения. Окно можно закрыть.', true, 'none', 'none']);
  // pagehide after the end: nothing more is sent.
  await session.frame.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
  check(failures, 'calls after the end', (await calls(session)).length, beforeSecond + 2);
}

// The student leaves (the page closes) after `names` keys: the attempt stays open, with no
// score, under the platform's own rule for an attempt still "not attempted".
async function leaveEarly(names, browser, url, work, failures, errors) {
  makePackage(work, []);
  const session = await open(browser, url + '/lms.html?standard=1.2', errors);
  await keys(session, ...names);
  await session.frame.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
  check(failures, 'the attempt the platform keeps', await session.page.evaluate(() => [
    window.lms.cmi.core.lesson_status, window.lms.cmi.core.score.raw,
    window.calls.some((c) => c[0] === 'LMSFinish')]), ['incomplete', '', true]);
}

// A test of two questions, one right, at a pass mark of 50: exactly the mark passes.
async function passMarkExactly(standard, browser, url, work, failures, errors) {
  makePackage(work, ['--standard', standard, '--mastery', '50']);
  const n = kNames[standard];
  const session = await open(browser, url + '/lms.html?standard=' + standard, errors);
  await keys(session, 'Up', 'Enter', '1', 'Enter', 'Enter', '1', 'Enter', 'Enter', 'Esc');
  const sets = Object.fromEntries((await calls(session)).filter((c) => c[0] === n.set)
                                                         .map((c) => [c[1], c[2]]));
  check(failures, 'the result', standard === '1.2'
    ? [sets[n.score + 'raw'], sets['cmi.core.lesson_status']]
    : [sets[n.score + 'raw'], sets['cmi.success_status'], sets['cmi.score.scaled']],
        standard === '1.2' ? ['50', 'passed'] : ['50', 'passed', '0.5']);
}

// The interactions a test writes, by index: [index, id] of every id set.
async function interactionIds(session) {
  return (await calls(session)).filter((c) => c[0] === 'LMSSetValue' && /\.id$/.test(c[1]))
    .map((c) => [Number(c[1].split('.')[2]), c[2]]);
}

// The sample's first `count` records repeated into a bank of `size`, with its pictures.
function bankOf(work, size, count = Infinity) {
  const bank = path.join(work, 'bank' + size);
  fs.mkdirSync(bank);
  const csv = childProcess.spawnSync(bankTool, ['export', '--format', 'csv',
                                                path.join(sampleDir, 'QWEST.DBF')],
                                     { encoding: 'utf-8' }).stdout.split('\r\n').filter((l) => l);
  const rows = [csv[0]];
  while (rows.length <= size) rows.push(...csv.slice(1, 1 + count));
  fs.writeFileSync(path.join(work, 'bank.csv'), rows.slice(0, size + 1).join('\r\n') + '\r\n');
  // The pictures first: import checks the table it makes against the folder it goes into.
  for (const name of fs.readdirSync(sampleDir)) {
    if (name.endsWith('.pic')) fs.copyFileSync(path.join(sampleDir, name), path.join(bank, name));
  }
  const imported = childProcess.spawnSync(bankTool, ['import', path.join(work, 'bank.csv'),
                                                     path.join(bank, 'QWEST.DBF')],
                                          { encoding: 'utf-8' });
  if (imported.status !== 0) throw new Error('import: ' + imported.stderr);
  return bank;
}

const cases = {
  // For scripts/bench: the platform's calls while a 40-question test runs and at its end.
  async forty_question_test_calls(browser, url, work, failures, errors) {
    makePackage(work, [], bankOf(work, 48));
    const session = await open(browser, url + '/lms.html?standard=1.2', errors);
    await keys(session, 'Up', 'Enter');
    const before = (await calls(session)).length;
    let pressed = 2;
    for (let i = 0; i < 40; ++i) {
      await keys(session, '1', 'Enter');
      pressed += 2;
      if (i === 39) break;
      await keys(session, 'Enter');
      ++pressed;
    }
    const whileAsked = (await calls(session)).length - before;
    await keys(session, 'Enter');  // the 40th verdict: the test is over, its report shows
    const during = (await calls(session)).slice(before);
    await keys(session, 'Enter');  // the report
    pressed += 2;
    const afterReport = (await calls(session)).length - before - during.length;
    const commits = during.filter((c) => c[0] === 'LMSCommit').length;
    const sets = during.filter((c) => c[0] === 'LMSSetValue');
    const interactions = new Set(sets.map((c) => c[1].split('.')[2]).filter((n) => /^\d+$/.test(n)));
    console.log('40-question test: ' + pressed + ' keys, ' + whileAsked + ' calls while asked; ' +
                'at its end ' + during.length + ' calls, ' + commits + ' commits, ' +
                interactions.size + ' interactions, the last call ' + during[during.length - 1][0] +
                '; after the report ' + afterReport);
    check(failures, 'calls after the report', afterReport, 0);
    check(failures, 'calls while the questions were asked', whileAsked, 0);
    check(failures, 'commits', commits, 1);
    check(failures, 'the commit comes last', during[during.length - 1][0], 'LMSCommit');
    check(failures, 'interactions', interactions.size, 40);
  },

  scorm12_lesson_reported: (...args) => playLesson('1.2', ...args),
  scorm2004_lesson_reported: (...args) => playLesson('2004', ...args),
  scorm12_left_at_the_first_menu: (...args) => leaveEarly([], ...args),
  scorm12_closed_mid_test: (...args) => leaveEarly(['Up', 'Enter', '1', 'Enter', 'Enter'], ...args),
  scorm12_pass_mark_exactly: (...args) => passMarkExactly('1.2', ...args),
  scorm2004_pass_mark_exactly: (...args) => passMarkExactly('2004', ...args),

  // Three interactions from an earlier session: the test's two come after them, named by their
  // records.
  async interactions_after_earlier_ones(browser, url, work, failures, errors) {
    makePackage(work, []);
    const session = await open(browser, url + '/lms.html?standard=1.2&interactions=3', errors);
    await keys(session, 'Up', 'Enter', '1', 'Enter', 'Enter', '1', 'Enter', 'Enter', 'Esc');
    check(failures, 'the interactions', await interactionIds(session), [[3, 'q1'], [4, 'q2']]);
  },

  // A test of 12 questions over a table of 10 (the design's run asks 40): the eleventh is record
  // 1 again, and its id says so.
  async interaction_ids_are_records(browser, url, work, failures, errors) {
    makePackage(work, ['--designed'], bankOf(work, 10, 10));
    const session = await open(browser, url + '/lms.html?standard=1.2', errors);
    await keys(session, 'Up', 'Enter');
    for (let i = 0; i < 12; ++i) await keys(session, '1', 'Enter', 'Enter');
    await keys(session, 'Esc');
    const ids = await interactionIds(session);
    check(failures, 'the interactions', ids.map(([index]) => index),
          [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
    check(failures, 'the ids', ids.map(([, id]) => id),
          ['q1', 'q2', 'q3', 'q4', 'q5', 'q6', 'q7', 'q8', 'q9', 'q10', 'q1', 'q2']);
  },

  // The design's own run: the menu chooses by itself after 10 s and the session answers by
  // itself; nothing is reported but the attempt under way from the start and the platform's
  // session, which pagehide ends.
  async designed_idle_reports_no_score(browser, url, work, failures, errors) {
    makePackage(work, ['--designed']);
    const session = await open(browser, url + '/lms.html?standard=1.2', errors);
    await session.page.clock.runFor(10500);  // the menu chooses by itself
    await session.page.clock.runFor(2500);   // a question answered by itself
    await until(session.frame, 'the session the menu began', waiting);
    // Esc while it answers itself ends the session.
    for (let i = 0; i < 4; ++i) {
      await harness.press(session, kKeys.Esc);
      await session.page.clock.runFor(400);
    }
    await until(session.frame, 'the end of the session',
                () => window.trenazher.scorm.sessions.length > 0);
    const told = await session.frame.evaluate(() => window.trenazher.scorm.sessions[0].chosenByKey);
    check(failures, 'the session was chosen by a key', told, false);
    await session.frame.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
    await session.frame.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
    const all = (await calls(session)).filter((c) => !/GetValue/.test(c[0]));
    check(failures, 'the calls', all.map((c) => c.slice(0, 2)),
          [['LMSInitialize', ''], ['LMSSetValue', 'cmi.core.lesson_status'], ['LMSCommit', ''],
           ['LMSSetValue', 'cmi.core.session_time'], ['LMSFinish', '']]);
  },

  // The plain page's button makes the package of the bank it shows with the same writer as
  // trenazher-bank scorm: the same files, the title and pass mark asked for.
  async page_button_makes_the_package(browser, url, work, failures, errors) {
    fs.mkdirSync(path.join(work, 'web'));
    for (const name of fs.readdirSync(pageDir)) {
      fs.copyFileSync(path.join(pageDir, name), path.join(work, 'web', name));
    }
    makePackage(work, []);
    const session = await open(browser, url + '/web/index.html', errors);
    const answers = ['Образец & <тест>', '2004', '75'];
    session.page.on('dialog', (dialog) => dialog.accept(answers.shift()));
    const [download] = await Promise.all([session.page.waitForEvent('download'),
                                          session.page.click('#scorm-package')]);
    const zip = path.join(work, 'from-page.zip');
    await download.saveAs(zip);
    const listed = childProcess.spawnSync('/usr/bin/python3', ['-c', `
import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print(json.dumps([z.namelist(), z.read("imsmanifest.xml").decode(), z.read("package.js").decode()]))`,
      zip], { encoding: 'utf-8' });
    if (listed.status !== 0) throw new Error('the page\'s zip: ' + listed.stderr);
    const [names, manifest, settings] = JSON.parse(listed.stdout);
    check(failures, 'the files', [...names].sort(),
          [...fs.readdirSync(path.join(work, 'pkg')).filter((n) => n !== 'bank'),
           ...fs.readdirSync(path.join(work, 'pkg', 'bank')).map((n) => 'bank/' + n)].sort());
    check(failures, 'the manifest', [manifest.includes('<title>Образец &amp; &lt;тест&gt;</title>'),
                                     manifest.includes('<schemaversion>2004 4th Edition</schemaversion>'),
                                     manifest.includes('<imsss:minNormalizedMeasure>0.75<')],
          [true, true, true]);
    check(failures, 'the settings', settings.includes('"designed": false'), true);
    check(failures, 'the file name', download.suggestedFilename(), 'Образец & _тест_-scorm.zip');
  },

  // A title the manifest cannot hold (U+FFFE, U+FFFF, a control, half a surrogate pair) is
  // refused by the page's button in words, with no package.
  async page_button_refuses_unwritable_titles(browser, url, work, failures, errors) {
    fs.mkdirSync(path.join(work, 'web'));
    for (const name of fs.readdirSync(pageDir)) fs.copyFileSync(path.join(pageDir, name), path.join(work, 'web', name));
    const session = await open(browser, url + '/web/index.html', errors);
    let downloads = 0;
    session.page.on('download', () => { ++downloads; });
    for (const code of ['FFFE', 'FFFF', '0001', 'D800']) {
      // The page's prompts answered in the page: the browser's protocol would mend such a text.
      await session.page.evaluate((unit) => {
        const answers = ['Урок ' + String.fromCharCode(parseInt(unit, 16)), '1.2', '60'];
        window.prompt = () => answers.shift();
        document.getElementById('notice').textContent = '';
      }, code);
      await session.page.click('#scorm-package');
      const said = await until(session.page, 'the page to answer', () => document.getElementById('notice').textContent);
      if (!said.includes('U+' + code) || !said.includes('названии занятия')) failures.push('U+' + code + ': ' + said);
    }
    if (downloads !== 0) failures.push(downloads + ' packages downloaded');
  },

  // The package unpacked and opened with no platform around it: the menu, with no error.
  async unpacked_without_platform(browser, url, work, failures, errors) {
    makePackage(work, []);
    const session = await open(browser, url + '/pkg/index.html', errors);
    check(failures, 'the page', await session.frame.evaluate(() => [
      window.trenazher.bankName, document.getElementById('lms-error'),
      getComputedStyle(document.getElementById('open-bank')).display,
      getComputedStyle(document.getElementById('lesson')).display,
      document.getElementById('patient').checked]),
          ['Клавиатура', null, 'none', 'flex', true]);
    await keys(session, 'Up', 'Enter', '1', 'Enter');  // a test runs without a platform
  },
};

// The work folder over HTTP: /lms.html, /scorm-again.min.js, the unpacked package under /pkg/.
harness.main(cases, {
  prefix: 'trenazher-scorm-',
  serve: (work) => serve(work, { nested: true,
                                 routes: { '/lms.html': lmsPage, '/scorm-again.min.js': () => fs.readFileSync(kScormAgain) } }),
  needed: [[kScormAgain, 'scorm-again is not installed (scripts/test installs it)'],
           [path.join(pageDir, 'trenazher.wasm'), pageDir + ' has no built page (web.build_page builds it)']],
});
