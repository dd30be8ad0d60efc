// The page for every student, in Debian's chromium: a phone and a tablet played by taps alone
// against the headless run of the same keys, a layout without sideways scrolling, the screen's
// text for a screen reader, an accessibility audit with the keyboard alone, and the page's own
// faults (settings changed at the menu, a bank that cannot be opened, an empty journal).
//
//   node device_test.js CASE TRENAZHER SAMPLE_DIR PAGE_DIR
//
// As browser_test.js, whose helpers it uses; TRENAZHER_BANK_TOOL names trenazher-bank.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const trainerTest = require('./browser_test.js');
const { kKeys, pageErrors, press, until, waiting } = require('./harness.js');
const { serve } = require('./page_server.js');
const { headlessShots, openPage, checkShot, copyBank, journalRows, sampleDir } = trainerTest;

const kPhone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const kTablet = { viewport: { width: 1024, height: 768 }, hasTouch: true };

async function afterInput(session) {
  await until(session.page, 'the program to wait again', waiting);
  await session.page.clock.runFor(500);
  await until(session.page, 'the program to wait', waiting);
}

// A tap on item `item` of the waiting menu, where the program's own menu says it is.
async function tapMenuItem(session, item) {
  const point = await session.page.evaluate((n) => {
    const box = window.trenazher.touch.items[n - 1];
    if (!box) return null;
    const view = document.getElementById('view').getBoundingClientRect();
    const screen = document.getElementById('screen');
    return { x: view.left + ((box.x1 + box.x2) / 2) * view.width / screen.width,
             y: view.top + ((box.y1 + box.y2) / 2) * view.height / screen.height };
  }, item);
  if (!point) throw new Error('the menu reports no item ' + item);
  await session.page.touchscreen.tap(point.x, point.y);
  await afterInput(session);
}

// A tap on the middle of variant `variant` of the waiting answer entry, where the program says
// its lines are; or with `variant` 0 on the screen's top row.
async function tapVariant(session, variant) {
  const point = await session.page.evaluate((n) => {
    const view = document.getElementById('view').getBoundingClientRect();
    const screen = document.getElementById('screen');
    const box = n === 0 ? { x1: 0, y1: 0, x2: 639, y2: 13 } : window.trenazher.touch.variants[n - 1];
    if (!box) return null;
    return { x: view.left + ((box.x1 + box.x2) / 2) * view.width / screen.width,
             y: view.top + ((box.y1 + box.y2) / 2) * view.height / screen.height };
  }, variant);
  if (!point) throw new Error('the answer entry reports no variant ' + variant);
  await session.page.touchscreen.tap(point.x, point.y);
  await afterInput(session);
}

async function tapKey(session, code) {
  await session.page.tap(`#keys button[data-code="${code}"]`);
  await afterInput(session);
}

const shot = (session, shots, name, failures) => checkShot(session, shots[name], name, failures);

// The on-screen keys: large enough for a finger, and beside or below the screen, never over it.
async function checkKeys(session, device, failures) {
  const layout = await session.page.evaluate(() => {
    const view = document.getElementById('view').getBoundingClientRect();
    const keys = [...document.querySelectorAll('#keys button')].map((b) => {
      const r = b.getBoundingClientRect();
      return { name: b.dataset.code, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
               width: r.width, height: r.height };
    });
    return { hidden: document.getElementById('keys').hidden, keys,
             view: { left: view.left, top: view.top, right: view.right, bottom: view.bottom, width: view.width },
             width: window.innerWidth, height: window.innerHeight };
  });
  if (layout.hidden) {
    failures.push(device + ': no keys on the screen of a touch device');
    return;
  }
  const portrait = layout.height > layout.width;
  if (portrait && Math.abs(layout.view.width - layout.width) > 1) {
    failures.push(device + ': the screen is ' + layout.view.width + ' px wide of ' + layout.width);
  }
  for (const key of layout.keys) {
    if (key.width < 44 || key.height < 44) failures.push(device + ': ' + key.name + ' is ' + key.width + 'x' + key.height);
    const beside = portrait ? key.top >= layout.view.bottom - 0.5 : key.left >= layout.view.right - 0.5;
    if (!beside) failures.push(device + ': ' + key.name + ' is not ' + (portrait ? 'below' : 'beside') + ' the screen');
    if (key.right > layout.width + 0.5 || key.bottom > layout.height + 0.5) failures.push(device + ': ' + key.name + ' is off the page');
  }
}

// Rows of the hidden text region.
const readerRows = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#screen-text > div')].map((row) => row.textContent));

function makeBank(folder, csv) {
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'questions.csv'), csv);
  const tool = process.env.TRENAZHER_BANK_TOOL;
  const made = childProcess.spawnSync(tool, ['import', path.join(folder, 'questions.csv'), path.join(folder, 'QWEST.DBF')],
                                      { encoding: 'utf8' });
  if (made.status !== 0) throw new Error('trenazher-bank import: ' + made.stderr);
  fs.unlinkSync(path.join(folder, 'questions.csv'));
  fs.copyFileSync(path.join(sampleDir, 'tren.pic'), path.join(folder, 'tren.pic'));
}

async function chooseFolder(session, folder) {
  const name = path.basename(folder);
  await session.page.setInputFiles('#bank-input', folder);
  await until(session.page, 'the bank ' + name, (n) => window.trenazher.bankName === n &&
              window.trenazher.running && window.trenazher.waiting, name);
}

async function audit(page, where, failures) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  // axe waits on timers, which run on the test's clock.
  await page.evaluate(() => {
    window.axeFound = null;
    window.axe.run(document, { resultTypes: ['violations'] }).then((result) => {
      window.axeFound = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => v.id + ' (' + v.impact + '): ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
    }, (error) => { window.axeFound = ['axe failed: ' + error]; });
  });
  let found = null;
  for (let i = 0; i < 500 && found === null; ++i) {
    await page.clock.runFor(10);
    found = await page.evaluate(() => window.axeFound);
  }
  if (found === null) found = ['axe did not finish'];
  console.log('axe     ' + where + ': ' + (found.length === 0 ? 'no serious or critical violation' : found.join('; ')));
  for (const violation of found) failures.push(where + ': ' + violation);
}

const cases = {
  // A test session by taps alone, on a phone in portrait and a tablet in landscape: the menu
  // item tapped, the answer and Enter on the on-screen keys; each screen as the headless run of
  // the same keys shows it.
  async taps_on_phone_and_tablet(browser, url, work, failures) {
    const steps = [{ shot: 'menu' }, { key: 'Up' }, { key: 'Enter' }, { shot: 'question' },
                   { key: '1' }, { key: 'Enter' }, { shot: 'verdict' }, { wait: 3 }, { shot: 'next_question' },
                   { key: 'Esc' }, { shot: 'report' }, { key: 'Enter' }, { shot: 'menu_again' }];
    const shots = headlessShots(steps, sampleDir, fs.mkdtempSync(path.join(work, 'taps-')));
    for (const [device, options] of [['phone', kPhone], ['tablet', kTablet]]) {
      console.log(device);
      const session = await openPage(browser, url + '?designed', work, options);
      await checkKeys(session, device, failures);
      await shot(session, shots, 'menu', failures);
      // A tap beside the items does nothing.
      const frames = await session.page.evaluate(() => window.trenazher.frames);
      const view = await session.page.evaluate(() => {
        const r = document.getElementById('view').getBoundingClientRect();
        return { x: r.left + r.width * 0.3, y: r.top + r.height * 0.95 };
      });
      await session.page.touchscreen.tap(view.x, view.y);
      if (await session.page.evaluate(() => window.trenazher.lastKey) !== null ||
          await session.page.evaluate(() => window.trenazher.frames) !== frames) {
        failures.push(device + ': a tap beside the menu items reached the program');
      }
      await tapMenuItem(session, 1);
      await shot(session, shots, 'question', failures);
      await tapKey(session, 'Digit1');
      await tapKey(session, 'Enter');
      await shot(session, shots, 'verdict', failures);
      await session.page.clock.runFor(3000);
      await until(session.page, 'the program to wait', waiting);
      await shot(session, shots, 'next_question', failures);
      await tapKey(session, 'Escape');
      await shot(session, shots, 'report', failures);
      await tapKey(session, 'Enter');
      await shot(session, shots, 'menu_again', failures);
      await session.context.close();
    }
  },

  // A whole lesson of two questions by taps on the screen alone: the menu's item, a variant's
  // lines (its number), the same variant again (Enter), another variant (its number over the
  // first), the screen where any key goes on; a tap beside the variants types nothing. Each
  // screen as the headless lesson of the same keys shows it.
  async lesson_by_taps_on_the_screen(browser, url, work, failures) {
    const folder = path.join(work, 'two');
    makeBank(folder, 'QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22,VAR31,VAR32,ANSW1,ANSW2,ANSW3,ANSW4,ANSW5,RNQ,PICT\n' +
                     'Сколько будет 2 + 2?,,1. Четыре,,2. Пять,,3. Три,,,,,,,1,\n' +
                     'Столица Франции?,,1. Лион,,2. Париж,,,,,,,,,2,\n');
    // Each tap with the keys it stands for, and a shot after it.
    const taps = [
      ['item 1', ['Up', 'Enter'], 'question_1'], ['variant 1', ['1'], 'typed_1'],
      ['variant 1', ['Enter'], 'verdict_1'], ['screen', ['Enter'], 'question_2'],
      ['variant 2', ['2'], 'typed_2'], ['variant 1', ['1'], 'typed_1_over_2'],
      ['variant 1', ['Enter'], 'verdict_2'], ['screen', ['Enter'], 'report'], ['screen', ['Enter'], 'menu_again'],
    ];
    const steps = [{ shot: 'menu' }];
    for (const [, keys, name] of taps) steps.push(...keys.map((key) => ({ key })), { shot: name });
    const shots = headlessShots(steps, folder, fs.mkdtempSync(path.join(work, 'lesson-')), ['--patient', '--once']);
    const session = await openPage(browser, url, work, kPhone);
    await session.page.evaluate(() => document.getElementById('large-text').click());  // the picture
    await chooseFolder(session, folder);
    await shot(session, shots, 'menu', failures);
    for (const [tap, , name] of taps) {
      if (tap === 'item 1') await tapMenuItem(session, 1);
      else if (tap === 'screen') await tapVariant(session, 0);
      else await tapVariant(session, Number(tap.split(' ')[1]));
      await shot(session, shots, name, failures);
      if (name === 'question_1') {
        const typed = () => session.page.evaluate(() => JSON.stringify(window.trenazher.lastKey) + ' ' + window.trenazher.frames);
        const before = await typed();
        await tapVariant(session, 0);  // the title row, no variant
        if (await typed() !== before) failures.push('a tap beside the variants reached the program');
      }
    }
  },

  // Крупный текст, on by default on a narrow phone: the menu stays a picture; the question, its
  // variants and the verdict are text there (the verdict in its colour on the screen), with the
  // question's picture, sharp; the text follows the page's root font size; axe finds nothing
  // serious; a tap on it goes on; Показать экран brings the picture back.
  async large_text_on_a_phone(browser, url, work, failures) {
    const session = await openPage(browser, url, work,
                                   { viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    const { page } = session;
    const large = () => page.evaluate(() => {
      const box = document.getElementById('large');
      const picture = box.querySelector('canvas');
      return { hidden: box.hidden, view: getComputedStyle(document.getElementById('view')).visibility,
               rows: [...box.querySelectorAll('p')].map((p) => [p.textContent, getComputedStyle(p).color]),
               picture: picture.hidden ? null : [picture.width, picture.height, getComputedStyle(picture).imageRendering],
               size: parseFloat(getComputedStyle(box).fontSize) };
    });
    const atMenu = await large();
    if (!atMenu.hidden || atMenu.view !== 'visible') failures.push('at the menu: ' + JSON.stringify(atMenu));
    await press(session, kKeys.Up);
    await press(session, kKeys.Enter);
    const question = await large();
    console.log('large   ' + question.rows.map((r) => r[0]).join(' | ') + '; picture ' + JSON.stringify(question.picture));
    if (question.hidden || question.view !== 'hidden') failures.push('at the question the text is not shown');
    const records = JSON.parse(childProcess.spawnSync(process.env.TRENAZHER_BANK_TOOL,
      ['export', '--format', 'json', path.join(sampleDir, 'QWEST.DBF')], { encoding: 'utf8' }).stdout).records;
    for (const part of [records[0].QWEST1.trim(), records[0].VAR11.trim(), records[0].VAR21.trim()]) {
      if (!question.rows.some(([text]) => text.includes(part))) failures.push('the large text has no ' + part);
    }
    if (!question.picture || question.picture[2] !== 'pixelated') failures.push('the question\'s picture: ' + JSON.stringify(question.picture));
    if (question.size < 18) failures.push('the large text is ' + question.size + ' px');
    await press(session, kKeys[1]);
    await press(session, kKeys.Enter);
    const verdict = (await large()).rows.find(([text]) => text.includes('ОТВЕТ ПРАВИЛЬНЫЙ'));
    if (!verdict || verdict[1] !== 'rgb(255, 255, 85)') failures.push('the verdict: ' + JSON.stringify(verdict));
    await audit(page, 'Крупный текст', failures);
    await page.tap('#large .rows p');  // goes on, as a key would
    await until(page, 'the next question', () => window.trenazher.waiting &&
                /Вопрос :\s+2/.test(document.getElementById('large').textContent));
    await page.evaluate(() => { document.documentElement.style.fontSize = '24px'; });
    const bigger = (await large()).size;
    if (!(bigger > question.size)) failures.push('the root font size did not apply: ' + bigger + ' px');
    await page.tap('#whole-screen');
    const shown = await large();
    if (!shown.hidden || shown.view !== 'visible') failures.push('Показать экран: ' + JSON.stringify(shown));
  },

  // In Крупный текст a tap on a variant's line types its number, a tap on another variant's its
  // number over the first, and a second tap on the same variant Enter, as on the screen; a tap on
  // the question's line types nothing.
  async variants_by_taps_on_the_large_text(browser, url, work, failures) {
    const session = await openPage(browser, url, work,
                                   { viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    const { page } = session;
    await press(session, kKeys.Up);
    await press(session, kKeys.Enter);
    const records = JSON.parse(childProcess.spawnSync(process.env.TRENAZHER_BANK_TOOL,
      ['export', '--format', 'json', path.join(sampleDir, 'QWEST.DBF')], { encoding: 'utf8' }).stdout).records;
    const typed = () => page.evaluate(() => JSON.stringify(window.trenazher.lastKey));
    const tapLine = async (text) => {
      await page.locator('#large .rows p').filter({ hasText: text }).first().tap();
      await afterInput(session);
    };
    const before = await typed();
    await tapLine(records[0].QWEST1.trim());
    if (await typed() !== before) failures.push('a tap on the question\'s line reached the program');
    for (const [variant, expected] of [[2, '2'], [1, '1']]) {
      await tapLine(records[0]['VAR' + variant + '1'].trim());
      const key = JSON.parse(await typed());
      if (!key || key.character !== expected.charCodeAt(0)) {
        failures.push('a tap on variant ' + variant + '\'s line typed ' + JSON.stringify(key));
      }
    }
    await tapLine(records[0].VAR11.trim());
    await until(page, 'the verdict of variant 1', () => window.trenazher.waiting &&
                document.getElementById('large').textContent.includes('ОТВЕТ ПРАВИЛЬНЫЙ'));
  },

  // The smallest phones, upright and sideways: every key whole and beside or below the screen,
  // the folded toolbar's button no taller than it must be sideways, and the toolbar opened over
  // the screen, which stays where it was, as do the keys.
  async every_key_whole_on_small_phones(browser, url, work, failures) {
    for (const [width, height] of [[320, 568], [568, 320]]) {
      const device = width + 'x' + height;
      const session = await openPage(browser, url, work,
                                     { viewport: { width, height }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
      await checkKeys(session, device, failures);
      const places = () => session.page.evaluate(() => ['bar', 'view', 'keys'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left, r.top, r.width, r.height].map(Math.round).join(',');
      }));
      const closed = await places();
      console.log(device + ': bar, screen, keys ' + closed.join(' | '));
      const barHeight = Number(closed[0].split(',')[3]);
      if (width > height && barHeight > 40) failures.push(device + ': the toolbar\'s button takes ' + barHeight + ' px');
      await session.page.tap('#bar-toggle');
      const open = await places();
      if (open[1] !== closed[1] || open[2] !== closed[2]) {
        failures.push(device + ': opening the toolbar moved the screen or the keys: ' + open.slice(1).join(' | '));
      }
      const menu = await session.page.evaluate(() => {
        const r = document.getElementById('bar-items').getBoundingClientRect();
        return r.height > 0 && r.bottom <= window.innerHeight + 0.5;
      });
      if (!menu) failures.push(device + ': the opened toolbar is not on the page');
      await session.context.close();
    }
  },

  // From 320 px up nothing reaches past the right edge, the folded toolbar open or not.
  async no_sideways_scroll(browser, url, work, failures) {
    for (const width of [320, 390, 800, 1366]) {
      const touch = width < 800;
      const session = await openPage(browser, url, work,
                                     { viewport: { width, height: touch ? 740 : 700 }, hasTouch: touch, isMobile: touch });
      for (const open of [false, true]) {
        if (open && !(await session.page.isVisible('#bar-toggle'))) continue;
        if (open) await session.page.click('#bar-toggle');
        const wide = await session.page.evaluate(() => {
          const out = [];
          if (document.documentElement.scrollWidth > window.innerWidth) {
            out.push('the page is ' + document.documentElement.scrollWidth + ' px wide');
          }
          for (const element of document.querySelectorAll('body *')) {
            const r = element.getBoundingClientRect();
            if (r.width === 0 || element.closest('.visually-hidden')) continue;
            if (r.right > window.innerWidth + 0.5 || r.left < -0.5) out.push((element.id || element.tagName) + ' reaches ' + r.left + '..' + r.right);
          }
          return out;
        });
        console.log(width + ' px' + (open ? ', toolbar open' : '') + ': ' + (wide.length === 0 ? 'fits' : wide.join('; ')));
        for (const what of wide) failures.push(width + ' px' + (open ? ', toolbar open' : '') + ': ' + what);
      }
      await session.context.close();
    }
  },

  // The hidden text region holds the question and its variants, then the verdict; a bank's
  // markup is text there and runs nothing.
  async screen_text_for_a_reader(browser, url, work, failures) {
    const folder = path.join(work, 'markup');
    const question = '<img src=x onerror="window.hacked=1">';
    makeBank(folder, 'QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22,VAR31,VAR32,ANSW1,ANSW2,ANSW3,ANSW4,ANSW5,RNQ,PICT\n' +
                     '"<img src=x onerror=""window.hacked=1"">",,1. <b>да</b>,,2. нет,,,,,,,,,1,\n');
    const session = await openPage(browser, url, work);
    const region = await session.page.evaluate(() => {
      const r = document.getElementById('screen-text');
      const view = document.getElementById('view');
      return [r.getAttribute('aria-live'), view.getAttribute('role'), view.getAttribute('aria-label')];
    });
    if (region[0] !== 'polite' || region[1] !== 'img' || !/Экран/.test(region[2] || '')) {
      failures.push('region and screen: ' + JSON.stringify(region));
    }
    await chooseFolder(session, folder);
    // The menu's items are a picture: the region says which one is highlighted.
    const menuLine = async () => (await readerRows(session.page)).find((row) => row.startsWith('Меню:')) || null;
    if (!/пункт 2 из 3/.test(await menuLine())) failures.push('at the menu the region says ' + await menuLine());
    await press(session, kKeys.Up);
    if (!/пункт 1 из 3/.test(await menuLine())) failures.push('after Up the region says ' + await menuLine());
    await press(session, kKeys.Enter);
    const rows = await readerRows(session.page);
    if (await menuLine() !== null) failures.push('during the question the region still names the menu');
    for (const part of [question, '1. <b>да</b>', '2. нет', 'ВВЕДИТЕ НОМЕР ПРАВИЛЬНОГО ОТВЕТА:']) {
      if (!rows.some((row) => row.includes(part))) failures.push('during the question no row holds ' + part);
    }
    const markup = await session.page.evaluate(() => [document.querySelectorAll('#screen-text *:not(div)').length,
                                                      window.hacked === undefined]);
    if (markup[0] !== 0 || !markup[1]) failures.push('the bank\'s markup became markup: ' + JSON.stringify(markup));
    await press(session, kKeys[1]);
    await press(session, kKeys.Enter);
    const verdict = await readerRows(session.page);
    if (!verdict.some((row) => row.includes('ОТВЕТ ПРАВИЛЬНЫЙ'))) failures.push('no verdict in ' + JSON.stringify(verdict));
    console.log('reader  ' + verdict.filter((row) => row.trim() !== '').join(' | '));
  },

  // axe-core on the menu, a question and the settings; Tab leaves the screen and comes back,
  // the zoom keys stay the browser's, a cancelled folder dialog gives the focus back.
  async audit_and_keyboard(browser, url, work, failures) {
    const session = await openPage(browser, url, work);
    const { page } = session;
    await audit(page, 'the menu', failures);
    const active = () => page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.tagName));
    await page.focus('#stage');
    await page.keyboard.press('Shift+Tab');
    if (await active() === 'stage') failures.push('Shift+Tab stayed on the screen');
    await page.keyboard.press('Tab');
    if (await active() !== 'stage') failures.push('Tab from the toolbar went to ' + await active());
    await page.keyboard.press('Tab');
    if (await active() === 'stage') failures.push('Tab stayed on the screen');
    if (await page.evaluate(() => window.trenazher.lastKey) !== null) failures.push('Tab reached the program');
    // Ctrl with =, - and 0: the page leaves them to the browser.
    await page.focus('#stage');
    await page.evaluate(() => {
      window.zoomKeys = [];
      window.addEventListener('keydown', (event) => {
        if (event.key !== 'Control') window.zoomKeys.push(event.code + (event.defaultPrevented ? ' held back' : ''));
      });
    });
    for (const key of ['Control+Equal', 'Control+Minus', 'Control+Digit0']) await page.keyboard.press(key);
    const zoom = await page.evaluate(() => window.zoomKeys);
    if (JSON.stringify(zoom) !== JSON.stringify(['Equal', 'Minus', 'Digit0'])) {
      failures.push('zoom keys held back: ' + JSON.stringify(zoom));
    }
    // The folder dialog, cancelled.
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open-bank')]);
    if (!chooser) failures.push('no folder dialog');
    await page.evaluate(() => document.getElementById('bank-input').dispatchEvent(new Event('cancel')));
    if (await active() !== 'stage') failures.push('after a cancelled folder dialog the focus is on ' + await active());
    await press(session, kKeys.Up);
    await press(session, kKeys.Enter);
    await audit(page, 'a question', failures);
    await session.context.close();
    const phone = await openPage(browser, url, work, kPhone);
    await phone.page.click('#bar-toggle');
    await audit(phone.page, 'the settings (phone, toolbar open)', failures);
  },

  // Settings ticked at the menu hold from the next session; a bank that cannot be opened is said
  // beside the screen; an empty journal is said; leaving during a session asks first.
  async page_faults(browser, url, work, failures) {
    const student = 'Петров Пётр';
    const session = await openPage(browser, url + '?designed', work);
    const { page } = session;
    await page.click('#journal');
    const empty = await page.evaluate(() => document.getElementById('notice').textContent);
    if (empty !== 'Журнал пуст') failures.push('the empty journal says ' + JSON.stringify(empty));
    await page.click('#patient');
    await page.fill('#student', student);
    await page.press('#student', 'Enter');
    const before = await page.evaluate(() => window.trenazher.frames);
    await page.clock.runFor(60000);
    if (await page.evaluate(() => window.trenazher.frames) !== before) failures.push('ticked at the menu, Ждать клавишу did not hold');
    const leave = () => page.evaluate(() => {
      const event = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    });
    if (await leave()) failures.push('leaving the menu asks');
    await press(session, kKeys.Up);
    await press(session, kKeys.Enter);
    if (!(await leave())) failures.push('leaving during a session does not ask');
    await page.click('#once');
    const note = await page.evaluate(() => (document.getElementById('lesson-note') || {}).textContent || '');
    if (!/следующего занятия/.test(note)) failures.push('a setting changed during a session says ' + JSON.stringify(note));
    await page.click('#once');
    for (const key of ['1', 'Enter', 'Enter', 'Esc', 'Enter']) await press(session, kKeys[key]);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#journal')]);
    const file = path.join(work, 'journal.csv');
    await download.saveAs(file);
    const rows = journalRows(fs.readFileSync(file, 'utf8'));
    if (rows.length !== 2 || rows[1][2] !== student) failures.push('the journal: ' + JSON.stringify(rows));
    // A bank without its table.
    const noTable = path.join(work, 'Без таблицы');
    copyBank(sampleDir, noTable, ['tren.pic']);
    await chooseFolder(session, noTable);
    const fault = await page.evaluate(() => {
      const box = document.getElementById('page-fault');
      return box.hidden ? null : box.textContent;
    });
    console.log('fault   ' + fault);
    for (const part of ['QWEST.DBF', 'Без таблицы', 'Y', 'N', 'латинскими', 'Образец']) {
      if (!fault || !fault.includes(part)) failures.push('the bank fault does not say ' + part + ': ' + fault);
    }
    await page.click('#page-fault button:last-child');
    await until(page, 'the sample again', () => window.trenazher.bankName === null && window.trenazher.waiting &&
                document.getElementById('page-fault').hidden);
  },
};

// The served folder after one visit: offline, it reloads and a session runs; a newly published
// version is offered and taken.
cases.offline_after_one_visit = async function (browser, url, work, failures) {
  const folder = path.join(work, 'published');
  fs.cpSync(trainerTest.pageDir, folder, { recursive: true });
  const server = await serve(folder);
  try {
    const steps = [{ shot: 'menu' }, { key: 'Up' }, { key: 'Enter' }, { key: '1' }, { key: 'Enter' }, { shot: 'verdict' }];
    const shots = headlessShots(steps, sampleDir, fs.mkdtempSync(path.join(work, 'offline-')));
    const session = await openPage(browser, 'http://127.0.0.1:' + server.address().port + '/index.html?once', work);
    const { page, context } = session;
    await until(page, 'the service worker to keep the page', () => navigator.serviceWorker.controller !== null);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return link ? (await fetch(link.href)).json() : null;
    });
    if (!manifest || manifest.display !== 'standalone' || manifest.name !== 'Тренажёр' || manifest.icons.length < 2) {
      failures.push('manifest: ' + JSON.stringify(manifest));
    }
    const before = await page.evaluate(() => caches.keys());
    await context.setOffline(true);
    await page.reload();
    await until(page, 'the menu, offline', waiting);
    await shot(session, shots, 'menu', failures);
    for (const key of ['Up', 'Enter', '1', 'Enter']) await press(session, kKeys[key]);
    await shot(session, shots, 'verdict', failures);
    for (const key of ['Esc', 'Enter']) await press(session, kKeys[key]);
    // A new version is published.
    await context.setOffline(false);
    const worker = path.join(folder, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const kVersion = "([0-9a-f]+)"/, 'const kVersion = "$1-next"'));
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await until(page, 'the notice of a new version', () => {
      const box = document.getElementById('update');
      return box && box.textContent === 'Доступна новая версия — обновить';
    });
    await page.click('#update button');
    await until(page, 'the new version', async () => {
      const keys = await caches.keys();
      return window.trenazher && window.trenazher.waiting && !document.getElementById('update') && keys;
    });
    const after = await page.evaluate(() => caches.keys());
    console.log('caches  ' + JSON.stringify(before) + ' -> ' + JSON.stringify(after));
    if (after.length !== 1 || after[0] === before[0]) failures.push('caches after the update: ' + JSON.stringify(after));
  } finally {
    server.close();
  }
};

// After one visit the worker keeps to the page's own files: other pages of the folder, a missing
// one and a bank's zip come from the network, as they would without it; offline, the folder's
// own address is still the page.
cases.worker_serves_only_the_page = async function (browser, url, work, failures) {
  const folder = path.join(work, 'published');
  fs.cpSync(trainerTest.pageDir, folder, { recursive: true });
  const zip = Buffer.from('PK\x05\x06' + '\0'.repeat(18), 'binary');
  const server = await serve(folder, { routes: {
    '/other.html': () => '<meta charset="utf-8"><title>Другая</title>другая страница',
    '/sub/page.html': () => '<meta charset="utf-8"><title>Вложенная</title>вложенная страница',
    '/banks/physics.zip': () => zip,
  } });
  try {
    const site = 'http://127.0.0.1:' + server.address().port + '/';
    const { page, context } = await openPage(browser, site + 'index.html', work);
    await until(page, 'the service worker to keep the page', () => navigator.serviceWorker.controller !== null);
    for (const [name, text] of [['other.html', 'другая страница'], ['sub/page.html', 'вложенная страница']]) {
      const response = await page.goto(site + name);
      const body = await page.evaluate(() => document.body.textContent);
      if (response.status() !== 200 || body !== text) failures.push(name + ': ' + response.status() + ' «' + body.slice(0, 60) + '»');
    }
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 10000 }).catch(() => null),
      // The old worker's page in its place ends the context.
      page.evaluate((address) => { location.href = address; }, site + 'banks/physics.zip').catch(() => {}),
    ]);
    const got = download ? fs.readFileSync(await download.path()) : null;
    if (!got || !got.equals(zip)) failures.push('banks/physics.zip is not the zip: ' + (got ? got.length + ' bytes' : 'no download'));
    // In a tab of its own: the browser's page for a 404 without a body fails the navigation.
    const tab = await context.newPage();
    const statuses = [];
    tab.on('response', (response) => { if (response.url().endsWith('/missing.html')) statuses.push(response.status()); });
    await tab.goto(site + 'missing.html').catch(() => {});
    await tab.close();
    if (statuses.join() !== '404') failures.push('missing.html: ' + statuses.join());
    // What the browser said of the missing page is no fault of the page's.
    pageErrors.splice(0, pageErrors.length, ...pageErrors.filter((text) => !/status of 404/.test(text)));
    await context.setOffline(true);
    await page.goto(site);
    await until(page, 'the page at the folder\'s address, offline', waiting);
  } finally {
    server.close();
  }
};

// The one file from disk links no manifest; the served page registers no service worker in a
// frame of its own site (a learning platform's package) or when a global says so first.
cases.no_service_worker_from_disk_or_frame = async function (browser, url, work, failures) {
  const single = await openPage(browser, 'file://' + path.resolve(trainerTest.pageDir, 'trenazher.html'), work);
  if (await single.page.evaluate(() => Boolean(document.querySelector('link[rel=manifest]')))) {
    failures.push('trenazher.html links a manifest');
  }
  const registrations = (frame) => frame.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length));
  const framed = await (await browser.newContext()).newPage();
  await framed.goto(new URL('page.css', url).href);  // the site, without the page
  await framed.setContent('<iframe src="' + url + '" width="800" height="600"></iframe>');
  await until(framed, 'the frame', () => document.querySelector('iframe').contentWindow !== null);
  await until(framed.frames()[1], 'the framed page', waiting);
  // The page decides once, when its first screen is shown; declined, it registers nothing later.
  const decided = (frame) => frame.evaluate(() => window.trenazher.offline.decision);
  await until(framed.frames()[1], 'the framed page\'s decision on offline use',
              () => window.trenazher.offline.decision !== null);
  if (await decided(framed.frames()[1]) !== 'declined') failures.push('the framed page did not decline a service worker');
  if (await registrations(framed.frames()[1]) !== 0) failures.push('the framed page registered a service worker');
  const flagged = await (await browser.newContext()).newPage();
  await flagged.addInitScript(() => { window.trenazherNoServiceWorker = true; });
  await flagged.goto(url);
  await until(flagged, 'the page told to keep no service worker', waiting);
  await until(flagged, 'its decision on offline use', () => window.trenazher.offline.decision !== null);
  if (await decided(flagged) !== 'declined') failures.push('with trenazherNoServiceWorker the page did not decline a service worker');
  if (await registrations(flagged) !== 0) failures.push('with trenazherNoServiceWorker the page registered a service worker');
};

trainerTest.main(cases);
