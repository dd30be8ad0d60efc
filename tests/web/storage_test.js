// What the trainer's page keeps in the browser, against other tabs and hostile contents: the
// results journal (localStorage) and the bank kept for the next start (IndexedDB).
//
//   node storage_test.js CASE TRENAZHER SAMPLE_DIR PAGE_DIR
//
// The arguments are browser_test.js's.
'use strict';

const fs = require('fs');
const path = require('path');

const trainerTest = require('./browser_test.js');
const { kKeys, press, until, waiting } = require('./harness.js');
const { openPage, sampleDir } = trainerTest;

// The journal the page downloads, as text.
async function downloadedJournal(session) {
  const [download] = await Promise.all([session.page.waitForEvent('download'), session.page.click('#journal')]);
  const file = path.join(session.work, 'journal-' + Date.now() + '.csv');
  await download.saveAs(file);
  return fs.readFileSync(file, 'utf8');
}

// The cells of a CSV row (',' between them, '"' around those that hold one).
function csvCells(row) {
  const cells = [];
  let cell = '', quoted = false;
  for (let i = 0; i < row.length; ++i) {
    const c = row[i];
    if (quoted) {
      if (c === '"' && row[i + 1] === '"') { cell += '"'; ++i; } else if (c === '"') quoted = false; else cell += c;
    } else if (c === '"') {
      quoted = true;
    } else if (c === ',') {
      cells.push(cell);
      cell = '';
    } else {
      cell += c;
    }
  }
  cells.push(cell);
  return cells;
}

const cases = {
  // Two tabs appending 30 rows each at once keep all 60, each tab's in its order, after a
  // journal an older page kept whole under one key.
  async journal_rows_from_two_tabs(browser, url, work, failures) {
    const first = await openPage(browser, url, work);
    const header = '\ufeffДата,Ученик\r\n';
    await first.page.evaluate((text) => localStorage.setItem('trenazher.journal', text), header + 'прежняя,строка\r\n');
    const second = await first.context.newPage();
    await second.goto(url);
    await until(second, 'the second tab', waiting);
    await Promise.all([first.page, second].map((page, tab) => page.evaluate(async ([head, n]) => {
      const kept = [];
      for (let i = 0; i < 30; ++i) {
        kept.push(window.trenazher.program.journalAppend(head, 'вкладка ' + n + ',строка ' + i + '\r\n'));
        // A task of its own, so that the other tab's appends come between (the clock stands still).
        await new Promise((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = resolve;
          channel.port2.postMessage(0);
        });
      }
      return kept;
    }, [header, tab])));
    const rows = (await downloadedJournal(first)).split('\r\n').filter((line) => line !== '');
    console.log('journal: ' + rows.length + ' lines');
    if (rows[0] !== header.slice(0, -2) || rows[1] !== 'прежняя,строка') failures.push('the journal begins ' + rows.slice(0, 2).join(' | '));
    for (const tab of [0, 1]) {
      const own = rows.filter((row) => row.startsWith('вкладка ' + tab + ','));
      const inOrder = own.every((row, i) => row === 'вкладка ' + tab + ',строка ' + i);
      if (own.length !== 30 || !inOrder) failures.push('tab ' + tab + ': ' + own.length + ' rows of 30' + (inOrder ? '' : ', out of order'));
    }
    if (rows.length !== 62) failures.push(rows.length + ' lines instead of 62');
    await first.page.evaluate(() => { window.confirm = () => true; });
    await first.page.click('#clear-journal');
    const left = await first.page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('trenazher.journal')));
    if (left.length !== 0) failures.push('cleared, the journal leaves ' + left.join(' '));
  },

  // A student's name that a spreadsheet splitting on ';' (a Russian locale's separator), ',' or
  // a tab would read as formulas: the cell is quoted, and each piece such a split would begin
  // with = + - @ begun with an apostrophe.
  async journal_names_no_formulas(browser, url, work, failures) {
    for (const student of ['Иванов;=1+1;', 'Петров;+1', 'Сидоров;@SUM(1)', 'Кузнецов\t-2']) {
      const session = await openPage(browser, url + '?student=' + encodeURIComponent(student), work);
      for (const key of ['Up', 'Enter', '1', 'Enter', 'Enter', 'Esc', 'Enter']) {
        await press(session, kKeys[key]);
        await session.page.clock.runFor(500);
        await until(session.page, 'the trainer to wait', waiting);
      }
      const rows = (await downloadedJournal(session)).split('\r\n').filter((line) => line !== '');
      const cell = rows.length === 2 ? csvCells(rows[1])[2] : '';
      const formula = cell.split(/[;,\t]/).find((piece) => /^[=+\-@]/.test(piece));
      if (formula !== undefined || cell.replace(/(^|[;,\t])'/g, '$1') !== student || !rows[1].includes(',"' + cell + '",')) {
        failures.push(JSON.stringify(student) + ': the row ' + JSON.stringify(rows[1]));
      }
      await session.context.close();
    }
  },

  // A kept bank whose paths would leave its folder (a page of another version, or storage
  // written by hand) writes nothing outside it: the sample stays the sample, and the page says
  // what it left out.
  async kept_bank_stays_in_its_folder(browser, url, work, failures) {
    const session = await openPage(browser, url, work);
    const files = fs.readdirSync(sampleDir).filter((name) => /\.(dbf|pic)$/i.test(name))
      .map((name) => ({ path: name, data: [...fs.readFileSync(path.join(sampleDir, name))] }));
    files.push({ path: '../sample/QWEST.DBF', data: [1, 2, 3] }, { path: 'a/../../sample/tren.pic', data: [4] });
    await session.page.evaluate((list) => window.trenazher.files.keepBank({
      name: 'Чужой', files: list.map(({ path: name, data }) => ({ path: name, data: new Uint8Array(data).buffer })) }), files);
    await session.page.reload();
    await until(session.page, 'the kept bank', () => window.trenazher.bankName === 'Чужой' && window.trenazher.waiting);
    const seen = await session.page.evaluate(() => ({
      outside: window.trenazher.bankOutside,
      notice: document.getElementById('program-notice').textContent,
      table: window.Module.FS.readFile('/sample/QWEST.DBF').length,
      screen: window.Module.FS.readFile('/sample/tren.pic').length,
    }));
    console.log('kept bank: ' + JSON.stringify(seen));
    const sample = (name) => fs.statSync(path.join(sampleDir, name)).size;
    if (seen.table !== sample('QWEST.DBF') || seen.screen !== sample('tren.pic')) failures.push('the sample was written over: ' + JSON.stringify(seen));
    if (seen.outside !== 2 || !seen.notice.includes('2 файлов с путём вне папки банка')) failures.push('the page said ' + JSON.stringify(seen));
  },
};

trainerTest.main(cases);
