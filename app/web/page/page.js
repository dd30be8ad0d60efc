// The trainer's page: its controls around the screen, the menu and the screen's text for
// fingers and screen readers, the lesson's settings, the sessions, the journal, the chosen
// question bank and its storage, and the hand-off to a learning platform. The platform's half
// (platform/web/page/platform-page.js) shows the screen and hands the program its keys.
'use strict';

(function () {
  const kSampleFolder = '/sample';
  const kBankFolder = '/bank';
  const kJournalFile = 'trenazher-journal.csv';
  const kMaxStudentLength = 100;

  const $ = (id) => document.getElementById(id);
  const stage = $('stage'), view = $('view'), screen = $('screen');
  const platformPage = window.trenazherPlatformPage;
  const shown = platformPage.shown;

  // The page's one object: what tests and the user's scripts may read, the page's parts
  // (scorm.js, touch.js, reader.js, files.js, offline.js) and what the program calls (program).
  const state = window.trenazher = window.trenazher || {};
  Object.assign(state, {
    ready: false,     // the program is loaded
    running: false,   // a run is going on
    status: null,     // the exit status of the last run that ended
    bankName: null,   // the chosen bank's folder, null for the sample
    readyMs: null,    // when the program was ready (performance.now())
    inSession: false, // a session (a test or training) is going on: the menu chose one
    bankOutside: 0,   // files of the bank left out: their paths would leave its folder
  });
  // As the platform's half shows them: whether the program waits for a key or its deadline, the
  // screens shown so far, the last key handed to the program ({character, scanCode}).
  for (const name of Object.keys(shown)) {
    Object.defineProperty(state, name, { get: () => shown[name], enumerable: true });
  }
  const touch = state.touch, reader = state.reader;
  const pageFiles = state.files;

  let runDone = null;     // the promise of the running run
  let bank = null;        // {name, files: [{path, data}]} or null for the sample
  // A SCORM package (scorm.js): its settings, and whether a learning platform runs it.
  const scorm = state.scorm || null;
  const packaged = scorm !== null && scorm.settings !== null;
  let inPlatform = false;
  let menuSeen = false;   // the running trainer's menu has waited at least once
  let lessonDue = false;  // lesson settings changed during a session, for its end
  let wakeLock = null;

  // What the program calls (app/web: page_mirror.cpp, page_sessions.cpp, browser_journal.cpp).
  state.program = {
    text(row, text) { if (reader) reader.row(row, text); },
    // A session's wait asks for `what` (WaitFor: nothing, any key, a variant at `variants`).
    wait(what, variants) { if (touch) touch.wait(what, variants); },
    menu(items, highlighted) {
      if (touch) touch.menu(items, highlighted);
      if (reader) reader.menu(items.length, highlighted);
      if (items.length > 0) {
        showFault(null);
        menuSeen = true;
        if (state.inSession) sessionOver();
      } else if (menuSeen && !state.inSession) {
        sessionBegins();
      }
    },
    // False when the browser does not keep the row: its storage full or closed to the page.
    journalAppend(header, row) {
      try {
        pageFiles.journalAppend(header, row);
        return true;
      } catch (error) {
        showNotice('Браузер не сохранил строку журнала: ' + error);
        return false;
      }
    },
    sessionEnded(session) { if (scorm) scorm.sessionEnded(session); },
  };

  // Крупный текст: during a session the screen's text in large reflowing text in place of the
  // screen's picture (the menu, a picture, stays a picture).
  function showLarge() {
    const on = $('large-text').checked && state.inSession && reader;
    const box = $('large');
    if (on && state.frames > 0) {
      reader.large(box, screen, $('square-pixels').checked ? 1 : 480 / 350);
    }
    if (box.hidden === !on) return;
    box.hidden = !on;
    document.body.classList.toggle('large-on', Boolean(on));
    view.style.visibility = on ? 'hidden' : '';
  }

  // The lesson's settings as the page's controls hold them.
  function lessonSettings() {
    return { patient: $('patient').checked ? 1 : 0, once: $('once').checked ? 1 : 0,
             student: $('student').value.slice(0, kMaxStudentLength) };
  }

  // A changed setting holds from the next session: the running trainer takes it at once in the
  // menu, or when the session going on ends.
  function lessonChanged() {
    if (!platformPage.running()) return;
    if (state.inSession) {
      lessonDue = true;
      showLessonNote('Действует со следующего занятия: после этого занятия, в меню.');
      return;
    }
    sendLesson();
  }

  function sendLesson() {
    lessonDue = false;
    const settings = lessonSettings();
    // Not through ccall: while the program sleeps, ccall would take over the run's promise.
    const size = settings.student.length * 4 + 1;
    const student = Module._malloc(size);
    Module.stringToUTF8(settings.student, student, size);
    Module._trenazher_web_lesson(settings.patient, settings.once, student);
    Module._free(student);
    // The menu's wait going on now ends by itself no more once the lesson is patient.
    if (settings.patient) platformPage.keepWaiting();
    showLessonNote('');
  }

  function showLessonNote(text) {
    const lesson = $('lesson');
    lesson.title = text || 'Для урока; действует со следующего занятия';
    let note = $('lesson-note');
    if (!note) {
      note = document.createElement('span');
      note.id = 'lesson-note';
      note.setAttribute('role', 'status');
      lesson.appendChild(note);
    }
    note.textContent = text;
  }

  function sessionBegins() {
    state.inSession = true;
    // On a phone or tablet a session fills the screen and keeps it awake, where the browser lets.
    if (!$('keys').hidden && !document.fullscreenElement && stage.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
    if (navigator.wakeLock && navigator.wakeLock.request) {
      navigator.wakeLock.request('screen').then((lock) => { wakeLock = lock; }).catch(() => {});
    }
  }

  function sessionOver() {
    state.inSession = false;
    showLarge();
    if (wakeLock) wakeLock.release().catch(() => {});
    wakeLock = null;
    if (lessonDue) sendLesson();
  }

  function focusStage() { stage.focus({ preventScroll: true }); }

  // The bank: written into the program's file system, kept in IndexedDB for the next visit.
  function writeBank(files) {
    const FS = Module.FS;
    FS.chdir('/');  // the last run's folder
    pageFiles.removeTree(FS, kBankFolder);
    FS.mkdir(kBankFolder);
    // A kept bank's paths as a chosen folder's: none that could leave the bank's folder.
    const outside = files.filter((file) => !pageFiles.writeInside(FS, kBankFolder, file.path, new Uint8Array(file.data)));
    state.bankOutside = outside.length;
    return outside.length === 0 ? null
      : 'Банк «' + bank.name + '»: ' + outside.length + ' файлов с путём вне папки банка не взято (' +
        outside.slice(0, 5).map((file) => file.path).join(', ') + ').';
  }

  async function readBank(name, entries) {
    // Paths inside the bank folder: none that could leave it.
    const inside = entries.filter(({ path }) => pageFiles.insidePath(path) !== null);
    const { taken, left } = pageFiles.withinLimits(inside);
    const files = [];
    for (const { path, file } of taken) {
      files.push({ path: pageFiles.insidePath(path).join('/'), data: await file.arrayBuffer() });
    }
    if (left.length > 0) showNotice(pageFiles.leftOutNotice(left));
    return { name, files };
  }

  async function storeBank(value) {
    try {
      await pageFiles.keepBank(value);
    } catch (error) {
      showNotice('Браузер не сохранил банк до следующего раза: ' + error);
    }
  }

  // Why the chosen bank cannot be opened, beside the screen, with what to do; null hides it.
  const kReasons = [
    [/no such file|cannot find|not found/i, 'такого файла в папке нет'],
    [/differ only in letter case/i, 'в папке несколько таких файлов, отличающихся только регистром букв'],
    [/permission/i, 'нет права читать файл'],
  ];
  function showFault(fault) {
    const box = $('page-fault');
    box.textContent = '';
    box.hidden = !fault;
    if (!fault) return;
    const paragraph = (text, strong) => {
      const p = document.createElement('p');
      if (strong) {
        const b = document.createElement('strong');
        b.textContent = text;
        p.appendChild(b);
      } else {
        p.textContent = text;
      }
      box.appendChild(p);
    };
    const known = kReasons.find(([pattern]) => pattern.test(fault.reason));
    const where = bank ? '«' + bank.name + '»' : 'образца';
    paragraph('Банк не открывается', true);
    paragraph('Файл ' + fault.file + ' из папки ' + where + ': ' + (known ? known[1] : 'не читается') +
              ' (' + fault.reason + ').');
    paragraph('Выберите другую папку банка (в ней QWEST.DBF и tren.pic) или вернитесь к образцу. ' +
              'На вопрос тренажёра «Retry? (Y/N)» отвечают латинскими буквами: Y — попробовать ' +
              'ещё раз, N — выйти.');
    for (const [label, id] of [['Открыть банк…', 'open-bank'], ['Образец', 'sample-bank']]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', () => $(id).click());
      box.appendChild(button);
    }
  }

  function showNotice(text) {
    const notice = $('notice');
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(() => { notice.hidden = true; }, 8000);
  }

  async function stopRun() {
    if (!runDone) return;
    platformPage.stop();
    await runDone;
  }

  // `question` above 0: the run begins with training at that record, not at the menu (the
  // program's --question).
  async function start(chosen, question = 0) {
    showBankProblem(null);
    await stopRun();
    bank = chosen;
    state.bankName = bank ? bank.name : null;
    $('bank-name').textContent = bank ? 'Банк: ' + bank.name : 'Банк: образец';
    $('ended').hidden = true;
    let folder = kSampleFolder, outside = null;
    state.bankOutside = 0;
    if (bank) {
      try {
        outside = writeBank(bank.files);
        folder = kBankFolder;
      } catch (error) {
        showNotice('Банк не записан в память страницы: ' + error);
      }
    }
    state.running = true;
    state.status = null;
    menuSeen = false;
    lessonDue = false;
    if (reader) reader.clear();
    platformPage.clearNotices();
    if (outside) platformPage.notice(outside);
    showLessonNote('');
    showFault(null);
    stage.focus();
    const { patient, once, student } = lessonSettings();
    // Inside a learning platform the platform keeps the results, the browser none.
    const journal = inPlatform ? 0 : 1;
    // A session without the menu before it: the menu's return ends it, as any session.
    if (question > 0) sessionBegins();
    runDone = Module.ccall('trenazher_web_run', 'number',
                           ['string', 'number', 'number', 'string', 'number', 'string', 'number'],
                           [folder, patient, once, student, journal, state.bankName || 'образец',
                            question],
                           { async: true });
    const status = await runDone;
    runDone = null;
    platformPage.ended();
    state.running = false;
    if (state.inSession) sessionOver();
    if (touch) {
      touch.menu([], 0);
      touch.wait(0, []);
    }
    if (status >= 0) {
      state.status = status;
      if (inPlatform) {
        // The platform's own navigation stays in view: no box over the page.
        const delivered = scorm.runEnded();
        $('notice').textContent = delivered
          ? 'Результат сохранён в системе обучения. Окно можно закрыть.'
          : 'Тренажёр завершил работу.';
        $('notice').hidden = false;
        return;
      }
      $('ended').hidden = false;
      $('restart').focus();
    }
  }

  async function chooseBank(name, entries) {
    if (entries.length === 0) return;
    const chosen = await readBank(name, entries);
    await storeBank(chosen);
    await start(chosen);
  }

  // Why a bank from a zip or a link is not open, beside the screen until another bank starts;
  // null takes it away.
  function showBankProblem(text) {
    let line = $('bank-problem');
    if (!line && text === null) return;
    if (!line) {
      line = document.createElement('div');
      line.id = 'bank-problem';
      line.setAttribute('role', 'alert');
      $('side').insertBefore(line, $('side').firstChild);
    }
    line.textContent = text || '';
    line.hidden = !text;
  }

  // The bank in the zip `bytes`, named `name`, within the page's limits.
  async function zipBank(name, bytes) {
    const read = await pageFiles.readZip(bytes, { files: pageFiles.kMaxFiles, bytes: pageFiles.kMaxBytes });
    if (read.left > 0) {
      showNotice('Банк больше, чем страница берёт (' + pageFiles.kMaxFiles + ' файлов, ' +
                 (pageFiles.kMaxBytes >> 20) + ' МБ): ' + read.left + ' файлов не взято.');
    }
    return { name, files: read.files };
  }

  // A bank zip chosen as a file (or dropped): kept and started as a chosen folder is.
  async function chooseZip(file) {
    const name = file.name.replace(/\.zip$/i, '') || 'банк';
    let chosen;
    try {
      if (file.size > pageFiles.kMaxBytes) throw new Error('он больше ' + (pageFiles.kMaxBytes >> 20) + ' МБ');
      chosen = await zipBank(name, await file.arrayBuffer());
    } catch (error) {
      showBankProblem('Банк ' + file.name + ' не открыт: ' + error.message +
                      '. Выберите другой банк (Открыть банк…) или Образец.');
      return;
    }
    await storeBank(chosen);
    await start(chosen);
  }

  // ?bank=URL: the bank zip at URL, of the page's own site only (a teacher publishes bank.zip
  // beside the page). Rejects with the reason.
  async function linkedBank(given) {
    let address;
    try {
      address = new URL(given, window.location.href);
    } catch (error) {
      throw new Error('адрес не читается');
    }
    if (!/^https?:$/.test(window.location.protocol)) {
      throw new Error('банк по ссылке открывает страница с веб-сервера (index.html), а не с диска');
    }
    if (address.origin !== window.location.origin) {
      throw new Error('страница открывает банк только со своего сайта (' + window.location.origin +
                      '), а не с ' + address.origin);
    }
    let response;
    try {
      response = await fetch(address.href);
    } catch (error) {
      throw new Error('банк не загружен (' + error.message + ')');
    }
    if (!response.ok) throw new Error('сайт ответил ' + response.status + ' ' + response.statusText);
    if (Number(response.headers.get('Content-Length')) > pageFiles.kMaxBytes) {
      throw new Error('он больше ' + (pageFiles.kMaxBytes >> 20) + ' МБ');
    }
    const bytes = await response.arrayBuffer();
    if (bytes.byteLength > pageFiles.kMaxBytes) throw new Error('он больше ' + (pageFiles.kMaxBytes >> 20) + ' МБ');
    const file = decodeURIComponent(address.pathname.split('/').pop() || '');
    return zipBank(file.replace(/\.zip$/i, '') || 'банк', bytes);
  }

  // A folder from the picker: paths under the chosen folder itself.
  function pickedEntries(fileList) {
    const entries = [];
    let name = null;
    for (const file of fileList) {
      const parts = (file.webkitRelativePath || file.name).split('/');
      if (parts.length > 1) name = name || parts[0];
      entries.push({ path: parts.length > 1 ? parts.slice(1).join('/') : parts[0], file });
    }
    return { name: name || 'банк', entries };
  }

  // A dropped folder is the bank (its files under it); dropped files are the bank's files.
  async function droppedBank(transfer) {
    const { folder, entries } = await pageFiles.dropped(transfer);
    if (folder === null) return { name: 'банк', entries };
    return { name: folder, entries: entries.map(({ path, file }) => ({ path: path.slice(folder.length + 1), file })) };
  }

  function setUp() {
    platformPage.setUp({
      stage, view, screen, programNotice: $('program-notice'),
      squarePixels: () => $('square-pixels').checked,
      // With the keys on the page, the page fills the screen, so that they stay in reach.
      fullscreenTarget: () => ($('keys').hidden ? stage : document.documentElement),
      sleeping() {
        if (reader) reader.flush();
        showLarge();
      },
      // The page keeps itself for offline use once the student sees the menu.
      firstFrame() { if (state.offline) state.offline.start(); },
      framed() { $('notice').hidden = true; },
      save: (name, blob) => pageFiles.save(name, blob),
    });
    state.ready = true;
    state.readyMs = performance.now();
    // Closing the page in the middle of a session asks first.
    window.addEventListener('beforeunload', (event) => {
      if (!state.inSession) return;
      event.preventDefault();
      event.returnValue = '';
    });
    const bar = $('bar');
    $('bar-toggle').addEventListener('click', () => {
      const open = bar.classList.toggle('open');
      $('bar-toggle').setAttribute('aria-expanded', open ? 'true' : 'false');
      platformPage.redraw();
    });
    if (reader) reader.setUp();
    if (touch) touch.setUp({ press: platformPage.press, view, screen, focusStage, stage });
    // A phone's picker chooses files (a bank zip), a computer's a folder.
    $('open-bank').addEventListener('click', () => {
      const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
      $(coarse ? 'bank-file-input' : 'bank-input').click();
    });
    $('bank-file-input').addEventListener('cancel', focusStage);
    $('bank-file-input').addEventListener('change', (event) => {
      focusStage();
      const files = Array.from(event.target.files);
      event.target.value = '';
      const zip = files.find((file) => /\.zip$/i.test(file.name));
      if (zip) chooseZip(zip);
      else chooseBank('банк', files.map((file) => ({ path: file.name, file })));
    });
    // The focus goes back to the screen after the folder dialog, chosen or cancelled.
    $('bank-input').addEventListener('cancel', focusStage);
    $('bank-input').addEventListener('change', (event) => {
      focusStage();
      const zip = event.target.files.length === 1 && /\.zip$/i.test(event.target.files[0].name);
      if (zip) {
        chooseZip(event.target.files[0]);
        event.target.value = '';
        return;
      }
      const picked = pickedEntries(event.target.files);
      event.target.value = '';
      chooseBank(picked.name, picked.entries);
    });
    $('sample-bank').addEventListener('click', async () => {
      await storeBank(null);
      await start(null);
    });
    // Крупный текст: as last chosen, else on a narrow screen (a phone upright).
    const largeText = $('large-text');
    let largeStored = null;
    try { largeStored = localStorage.getItem('trenazher.largeText'); } catch (e) {}
    largeText.checked = largeStored === null ? window.innerWidth < 480 : largeStored === '1';
    const largeChanged = () => {
      try { localStorage.setItem('trenazher.largeText', largeText.checked ? '1' : '0'); } catch (e) {}
      showLarge();
      platformPage.redraw();
      focusStage();
    };
    largeText.addEventListener('change', largeChanged);
    $('whole-screen').addEventListener('click', () => {
      largeText.checked = false;
      largeChanged();
    });
    const squarePixels = $('square-pixels');
    try { squarePixels.checked = localStorage.getItem('trenazher.squarePixels') === '1'; } catch (e) {}
    squarePixels.addEventListener('change', () => {
      try { localStorage.setItem('trenazher.squarePixels', squarePixels.checked ? '1' : '0'); } catch (e) {}
      platformPage.redraw();
      stage.focus();
    });
    $('save-screen').addEventListener('click', () => { platformPage.saveScreen(); stage.focus(); });
    $('fullscreen').addEventListener('click', () => { platformPage.toggleFullscreen(); stage.focus(); });
    // The lesson's settings, first from the address, are read at each start of the trainer: a
    // lesson (Ждать клавишу and Каждый вопрос раз) unless ?designed asks for the trainer's own
    // demonstration, or ?patient or ?once name the settings one by one.
    const address = new URLSearchParams(window.location.search);
    const named = address.has('patient') || address.has('once');
    $('patient').checked = named ? address.has('patient') : !address.has('designed');
    $('once').checked = named ? address.has('once') : !address.has('designed');
    const showDesigned = () => { $('designed').checked = !$('patient').checked && !$('once').checked; };
    showDesigned();
    $('student').value = (address.get('student') || '').slice(0, kMaxStudentLength);
    for (const id of ['patient', 'once']) {
      $(id).addEventListener('change', () => { showDesigned(); lessonChanged(); stage.focus(); });
    }
    $('designed').addEventListener('change', () => {
      $('patient').checked = $('once').checked = !$('designed').checked;
      lessonChanged();
      stage.focus();
    });
    $('student').addEventListener('change', lessonChanged);
    $('student').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') { lessonChanged(); stage.focus(); }
    });
    $('journal').addEventListener('click', () => {
      const text = pageFiles.journalText();
      // The header row alone is no journal yet.
      if (text.split('\n').filter((line) => line.trim() !== '').length <= 1) showNotice('Журнал пуст');
      else pageFiles.save(kJournalFile, new Blob([text], { type: 'text/csv;charset=utf-8' }));
      stage.focus();
    });
    $('clear-journal').addEventListener('click', () => {
      if (window.confirm('Стереть журнал результатов, хранимый браузером?')) {
        pageFiles.clearJournal();
      }
      stage.focus();
    });
    $('restart').addEventListener('click', () => start(bank));
    pageFiles.dropTarget(stage, async (transfer) => {
      const files = transfer.files;
      if (files.length === 1 && /\.zip$/i.test(files[0].name)) {
        chooseZip(files[0]);
        return;
      }
      const dropped = await droppedBank(transfer);
      chooseBank(dropped.name, dropped.entries);
    });
    $('scorm-package').addEventListener('click', async () => {
      const made = await scorm.makePackage(Module, bank ? kBankFolder : kSampleFolder,
                                           bank ? bank.name : 'Образец');
      if (typeof made === 'string') showNotice(made);
      else if (made) pageFiles.save(made.name, made.blob);
      stage.focus();
    });
    if (!packaged) {
      const question = addressQuestion(address);
      if (address.has('bank')) {
        const given = address.get('bank');
        linkedBank(given).then(async (linked) => {
          await storeBank(linked);
          start(linked, question);
        }, async (error) => {
          start(await keptBank, question);
          showBankProblem('Банк по ссылке «' + given + '» не открыт: ' + error.message + '.');
        });
        return;
      }
      // Opening IndexedDB takes a while on a slow phone: with no bank kept the sample starts at
      // once. A page that kept a bank before it said so in localStorage starts it when read; so
      // does a page asked for a question, which belongs to the bank handed over with it.
      if (said === '1' || (said === null && question > 0)) {
        keptBank.then((kept) => start(kept, question));
      } else {
        start(null, question);
        if (said === null) {
          keptBank.then((kept) => {
            const still = pageFiles.bankKept();
            if (kept && bank === null && still === null) start(kept);  // nothing chosen since
          });
        }
      }
      return;
    }
    // A package: its own bank and settings, the student named by the platform.
    const lms = scorm.begin();
    inPlatform = lms.inPlatform;
    document.body.classList.add('in-package');
    if (inPlatform) document.body.classList.add('in-platform');
    $('patient').checked = $('once').checked = !scorm.settings.designed;
    $('designed').checked = Boolean(scorm.settings.designed);
    if (lms.student) $('student').value = lms.student.slice(0, kMaxStudentLength);
    scorm.bank().then((packagedBank) => start(packagedBank),
                      (error) => showNotice('Банк пакета не загружен: ' + error.message));
  }

  // ?question=N (the workshop's Запустить): the record the first run begins at, taken once. It
  // leaves the address, so that reloading the page, or opening it again later, starts at the menu.
  function addressQuestion(address) {
    const given = address.get('question');
    if (given === null) return 0;
    // The other settings stay in the address as they were written.
    const rest = window.location.search.slice(1).split('&')
      .filter((part) => part !== '' && !/^question(=|$)/.test(part)).join('&');
    try {
      history.replaceState(history.state, '', window.location.pathname + (rest ? '?' + rest : '') +
                           window.location.hash);
    } catch (error) {
      // An address the browser will not change (some pages from disk): it is taken once all the same.
    }
    // The program's int; a larger record is no table's.
    const number = /^[1-9][0-9]{0,9}$/.test(given) ? Number(given) : 0;
    if (number === 0 || number > 0x7FFFFFFF) {
      console.warn('trenazher: question=' + given + ' in the address is no record number: the menu comes first');
      return 0;
    }
    return number;
  }

  // The kept bank is read while the program loads, unless the page knows there is none (or is a
  // package, with a bank of its own).
  const said = pageFiles.bankKept();
  const keptBank = said === '0' || packaged ? Promise.resolve(null) : pageFiles.keptBank();

  window.Module = {
    onRuntimeInitialized: setUp,
    print: (text) => console.log(text),
    // The program's standard error: its one-line reports, such as a table it cannot use.
    printErr: (text) => {
      console.warn(text);
      const table = /^trenazher: cannot use the question table (.*) in (.*?): (.*)$/.exec(text);
      if (table) showFault({ file: table[1], folder: table[2], reason: table[3] });
    },
  };
})();
