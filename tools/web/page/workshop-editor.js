// The workshop's editor: a bank as a list of records and, for the chosen one, a form (the
// question, the variants, the right one, the explanation, the picture) beside its question
// screen, which the module lays, draws with the trainer's own session and checks in one call
// (trenazher_workshop_edit_record) at every edit. Every edit is kept in the browser (IndexedDB
// "trenazher-workshop", store "work", key "editor") as it is made, for Продолжить; a tab edits
// only while it holds the lock "trenazher-workshop-editor", so that a second tab is told of the
// first and keeps nothing over it. The bank is made of the records by the import's own code: the
// table is what `trenazher-bank import` makes of the spreadsheet Скачать таблицу gives.
'use strict';

(function () {
  const kDatabase = 'trenazher-workshop';
  const kStore = 'work';
  const kKey = 'editor';
  const kLock = 'trenazher-workshop-editor';
  // A record's fields, in the order the module gives them.
  const kFields = ['QWEST1', 'QWEST2', 'VAR11', 'VAR12', 'VAR21', 'VAR22', 'VAR31', 'VAR32',
                   'ANSW1', 'ANSW2', 'ANSW3', 'ANSW4', 'ANSW5', 'PICT', 'RNQ'];
  const kParts = ['question', 'variant1', 'variant2', 'variant3', 'explanation'];
  // The steps of undo kept, and how long typing in one field is one step (ms).
  const kUndoSteps = 200;
  const kTypingStep = 1500;
  // The keystrokes' times kept for tests and bench/editor.js.
  const kKeptTimes = 1000;

  const $ = (id) => document.getElementById(id);
  let api = null;       // what workshop-page.js gives: the module and its calls
  let work = null;      // {name, records: [record], chosen, pictures: {name: Uint8Array}, screen}
  let undone = [];      // snapshots to go back to, and forward to
  let redone = [];
  let lastStep = null;  // {part, record, time} of the last edit kept as a step
  let owner = null;     // true: this tab holds the lock; false: another tab edits
  let saving = null;    // the save under way, and whether another is wanted after it
  let saveWanted = false;

  // What tests and the user's scripts may read.
  const state = {
    open: false,
    saved: 0,           // edits kept in the browser
    redrawn: 0,         // screens drawn
    keystrokes: [],     // ms from an input event to its redrawn screen
    otherTab: false,
    lines: [],          // the chosen record's lines as laid
    notes: {},          // part -> [{severity, text}]
    screen: null,       // {width, height, pixels}
  };

  // A record: the form's texts, and the table's fields as the screen lays them (null until the
  // module has laid it); a record read from a table keeps its lines as stored (`kept`) until it
  // is edited.
  const emptyRecord = () => ({ question: '', variants: ['', '', ''], right: 0, explanation: '', picture: '',
                               fields: null });

  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(kDatabase, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(kStore);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  async function storeRequest(mode, act) {
    const db = await openDatabase();
    try {
      return await new Promise((resolve, reject) => {
        const transaction = db.transaction(kStore, mode);
        const request = act(transaction.objectStore(kStore));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onerror = () => reject(transaction.error);
      });
    } finally {
      db.close();
    }
  }

  const savedWork = () => storeRequest('readonly', (store) => store.get(kKey)).catch(() => null);

  // Keeps the work; one save at a time, the last edit always kept.
  function save() {
    if (!owner || !work) return;
    if (saving) {
      saveWanted = true;
      return;
    }
    const value = { name: work.name, records: work.records, chosen: work.chosen, pictures: work.pictures,
                    screen: work.screen };
    saving = storeRequest('readwrite', (store) => store.put(value, kKey)).then(() => {
      state.saved += 1;
    }, (error) => {
      tell('Браузер не сохранил правку: ' + error, 'error');
    }).finally(() => {
      saving = null;
      if (saveWanted) {
        saveWanted = false;
        save();
      }
    });
  }

  const whenIdle = (act) => (window.requestIdleCallback ? window.requestIdleCallback(act, { timeout: 1000 })
    : setTimeout(act, 0));

  function tell(text, severity) {
    const out = $('editor-status');
    out.textContent = text;
    out.className = severity || '';
  }

  // The lock that makes this tab the editing one; false when another tab holds it.
  function takeLock() {
    if (owner !== null) return Promise.resolve(owner);
    if (!navigator.locks) return Promise.resolve(owner = true);
    return new Promise((resolve) => {
      navigator.locks.request(kLock, { ifAvailable: true }, (lock) => {
        owner = lock !== null;
        resolve(owner);
        // Held while the tab lives.
        return lock ? new Promise(() => {}) : undefined;
      });
    });
  }

  // The bank's pictures into the module's bank folder, where the module draws and packs them.
  function writeFiles() {
    api.freshFolders();
    const M = api.M;
    // Without a screen of its own, the bank's is drawn from its title when it is given out.
    if (work.screen) M.FS.writeFile(api.kBank + '/tren.pic', work.screen);
    for (const [name, data] of Object.entries(work.pictures)) {
      api.writeInside(api.kBank, name, data);
    }
  }

  async function begin(next) {
    const mine = await takeLock();
    state.otherTab = !mine;
    work = next;
    $('result').hidden = true;
    $('continue').hidden = true;
    undone = [];
    redone = [];
    lastStep = null;
    writeFiles();
    $('editor').hidden = false;
    state.open = true;
    $('bank-name').value = work.name;
    $('bank-subtitle-e').value = work.subtitle || '';
    choose(Math.min(work.chosen || 0, work.records.length - 1));
    if (!mine) {
      tell('Этот банк уже правится в другой вкладке мастерской: правки здесь не сохраняются. ' +
           'Продолжайте в той вкладке или закройте её и откройте мастерскую снова.', 'error');
    } else {
      tell('Правки сохраняются в браузере, как только сделаны.', 'ok');
      // Copying a large bank into the store holds the page for a while: the list and the record
      // are shown first, and an edit before then saves at once.
      const kept = state.saved;
      whenIdle(() => {
        if (state.saved === kept) save();
      });
    }
    updateButtons();
  }

  // "Новый банк": one empty record.
  function newBank() {
    return begin({ name: '', subtitle: '', records: [emptyRecord()], chosen: 0, pictures: {}, screen: null });
  }

  // The bank the workshop made (a source, a bank folder) as the editor's records: the table's
  // records, with the pictures and tren.pic of the bank folder.
  function editBuilt(name, files, subtitle) {
    const table = files.find((file) => file.path.toUpperCase() === 'QWEST.DBF');
    if (!table) return Promise.resolve();
    const lines = api.call('trenazher_workshop_records', api.kBank + '/' + table.path);
    const records = lines.split('\n').filter((line) => line !== '').map((line) => {
      const f = line.split('\t');
      return { question: f[0], variants: [f[1], f[2], f[3]], right: Number(f[4]), explanation: f[5],
               picture: f[6], fields: f.slice(7, 22), kept: true };
    });
    const pictures = {};
    let screen = null;
    for (const file of files) {
      if (file.path === table.path) continue;
      if (file.path.toLowerCase() === 'tren.pic') screen = file.data;
      else pictures[file.path] = file.data;
    }
    return begin({ name, subtitle, records: records.length > 0 ? records : [emptyRecord()], chosen: 0, pictures,
                   screen });
  }

  async function continueWork() {
    const saved = await savedWork();
    if (saved) await begin(saved);
  }

  // --- the list ---------------------------------------------------------------------------

  const recordTitle = (record, index) =>
    (index + 1) + '. ' + (record.question.trim() || '(пустой вопрос)').slice(0, 60);

  function matches(record, word) {
    if (!word) return true;
    const all = [record.question, ...record.variants, record.explanation, record.picture].join(' ').toLowerCase();
    return all.includes(word.toLowerCase());
  }

  // The list of the records, made anew (one fragment, one button per record; a click is taken
  // by the list, which finds the record by the button's place), or, with `only`, the filter
  // and the chosen record shown again on the items there are.
  function showList(only = false) {
    const list = $('records');
    const word = $('find').value.trim();
    let found = 0;
    if (!only || list.children.length !== work.records.length) {
      const items = document.createDocumentFragment();
      work.records.forEach((record, index) => {
        const item = document.createElement('li');
        const button = item.appendChild(document.createElement('button'));
        button.type = 'button';
        button.textContent = recordTitle(record, index);
        items.appendChild(item);
      });
      list.textContent = '';
      list.appendChild(items);
    }
    const items = list.children;
    for (const current of list.querySelectorAll('[aria-current]')) current.removeAttribute('aria-current');
    if (items[work.chosen]) items[work.chosen].firstChild.setAttribute('aria-current', 'true');
    work.records.forEach((record, index) => {
      const hidden = !matches(record, word);
      if (items[index].hidden !== hidden) items[index].hidden = hidden;
      if (!hidden) found += 1;
    });
    $('found').textContent = word ? 'Найдено записей: ' + found : '';
  }

  // The record of the list's item holding `node`, -1 for none.
  function listed(node) {
    const item = node.closest && node.closest('#records li');
    return item ? Array.prototype.indexOf.call($('records').children, item) : -1;
  }

  // The next record from the chosen one holding the word to find.
  function findNext() {
    const word = $('find').value.trim();
    if (!word) return;
    const count = work.records.length;
    for (let step = 1; step <= count; ++step) {
      const index = (work.chosen + step) % count;
      if (matches(work.records[index], word)) {
        choose(index, false);
        return;
      }
    }
  }

  // --- the form -----------------------------------------------------------------------------

  const chosen = () => work.records[work.chosen];
  // The screen shown: a test's ("Проверка") or training's.
  const testView = () => $('view-test').checked;

  // The record at `index` in the form; the list made anew unless `listAgain` is false (the
  // records are the same).
  function choose(index, listAgain = true) {
    work.chosen = Math.max(0, Math.min(index, work.records.length - 1));
    const record = chosen();
    $('e-question').value = record.question;
    for (let v = 0; v < 3; ++v) $('e-variant' + (v + 1)).value = record.variants[v];
    for (const radio of document.querySelectorAll('input[name="e-right"]')) radio.checked = Number(radio.value) === record.right;
    $('e-explanation').value = record.explanation;
    $('record-title').textContent = 'Запись ' + (work.chosen + 1) + ' из ' + work.records.length;
    showList(!listAgain);
    redraw(!record.fields);
    updateButtons();
  }

  // The form's texts into the chosen record.
  function fromForm() {
    const record = chosen();
    record.question = $('e-question').value;
    for (let v = 0; v < 3; ++v) record.variants[v] = $('e-variant' + (v + 1)).value;
    const right = document.querySelector('input[name="e-right"]:checked');
    record.right = right ? Number(right.value) : 0;
    record.explanation = $('e-explanation').value;
  }

  const snapshot = () => JSON.stringify({ records: work.records, chosen: work.chosen });

  // Keeps the state before an edit as a step of undo; typing on in one field is one step.
  function step(part) {
    const now = performance.now();
    if (part && lastStep && lastStep.part === part && lastStep.record === work.chosen &&
        now - lastStep.time < kTypingStep) {
      lastStep.time = now;
      return;
    }
    undone.push(snapshot());
    if (undone.length > kUndoSteps) undone.shift();
    redone = [];
    lastStep = part ? { part, record: work.chosen, time: now } : null;
  }

  function restore(from, to) {
    if (from.length === 0) return;
    to.push(snapshot());
    const back = JSON.parse(from.pop());
    work.records = back.records;
    lastStep = null;
    choose(back.chosen);
    save();
  }
  const undo = () => restore(undone, redone);
  const redo = () => restore(redone, undone);

  // An edit of the form: kept as a step, laid, drawn and checked, and saved.
  function edited(part, event) {
    if (!work) return;
    step(part);
    fromForm();
    redraw(true);
    const titles = $('records').children[work.chosen];
    if (titles) titles.firstChild.textContent = recordTitle(chosen(), work.chosen);
    if (event && event.timeStamp) {
      state.keystrokes.push(performance.now() - event.timeStamp);
      if (state.keystrokes.length > kKeptTimes) state.keystrokes.shift();
    }
    save();
    updateButtons();
  }

  // The page's words for the table's fields in the tools' messages.
  function pageWords(text) {
    return text
      .replace(/\bQWEST([12])\b/g, (m, n) => (n === '1' ? 'первая' : 'вторая') + ' строка вопроса')
      .replace(/\bVAR([123])([12])\b/g, (m, v, n) => (n === '1' ? 'первая' : 'вторая') + ' строка варианта ' + v)
      .replace(/\bANSW([1-5])\b/g, (m, n) => 'строка ' + n + ' пояснения')
      .replace(/\bRNQ пусто\b/g, 'Верный вариант не отмечен')
      .replace(/\bRNQ\b/g, 'Верный вариант')
      .replace(/\bPICT\b/g, 'Рисунок');
  }

  const kRoom = {
    question: 'две строки экрана (78 и 80 знаков)',
    variant: 'две строки по 80 знаков',
    besidePicture: 'две строки по 39 знаков рядом с рисунком',
    explanation: 'пять строк по 80 знаков',
  };

  // What the module makes of `record`: its lines laid, its notes (part -> [{severity, text}])
  // and its screen (the module's picture index, -1 with the reason when it was not drawn).
  function laidOut(record, stored = false) {
    const answer = api.call('trenazher_workshop_edit_record', api.kBank, record.question, ...record.variants,
                            record.right, record.explanation, record.picture,
                            stored ? record.fields.join('\t') : '', testView() ? 1 : 0);
    const notes = { question: [], variant1: [], variant2: [], variant3: [], explanation: [], right: [],
                    picture: [], record: [] };
    const made = { lines: [], notes, screen: -1, failure: '' };
    for (const line of answer.split('\n')) {
      const f = line.split('\t');
      if (f[0] === 'line') made.lines[Number(f[1])] = f[2];
      else if (f[0] === 'fit') {
        const part = f[1];
        if (f[4]) notes[part].push({ severity: 'error', text: 'Знак не показывается на экране и пропущен: ' + f[4] });
        if (Number(f[2]) > 0) {
          const room = part === 'question' ? kRoom.question : part === 'explanation' ? kRoom.explanation
            : record.picture ? kRoom.besidePicture : kRoom.variant;
          notes[part].push({ severity: 'error', text: 'Не помещается в ' + room + ': не видно слов ' + f[2] +
                             ' из ' + f[3] + '. Сократите текст.' });
        }
      } else if (f[0] === 'finding') {
        notes[f[1]].push({ severity: f[2], text: pageWords(f[3]) });
      } else if (f[0] === 'screen') {
        made.screen = Number(f[1]);
        made.failure = f[2] || '';
      }
    }
    return made;
  }

  // The record's fields as laid: the 13 lines, PICT and RNQ.
  const laidFields = (record, lines) => [...lines, record.picture, record.right > 0 ? String(record.right) : ''];

  // The chosen record laid, drawn and checked by the module; its lines become the record's
  // when `lay` (a record read from a table keeps its own until it is edited); its notes shown
  // on their fields and its screen beside the form.
  function redraw(lay) {
    const record = chosen();
    const made = laidOut(record, !lay && record.kept === true);
    if (lay) {
      record.fields = laidFields(record, made.lines);
      record.kept = false;
    }
    state.lines = made.lines;
    state.notes = made.notes;
    showNotes(made.notes);
    if (made.screen >= 0) {
      state.screen = api.modulePicture(made.screen);
      api.drawn(state.screen, $('edit-screen'));
      $('screen-note').textContent = '';
    } else {
      state.screen = null;
      $('screen-note').textContent = 'Экран не нарисован: ' + made.failure;
    }
    $('e-picture-name').textContent = record.picture || 'нет';
    state.redrawn += 1;
  }

  function showNotes(notes) {
    let errors = 0, warnings = 0;
    for (const [part, list] of Object.entries(notes)) {
      const out = $('n-' + part);
      out.textContent = '';
      for (const note of list) {
        const item = document.createElement('li');
        item.textContent = (note.severity === 'warning' ? 'Предупреждение: ' : '') + note.text;
        item.className = note.severity;
        out.appendChild(item);
        if (note.severity === 'error') errors += 1; else warnings += 1;
      }
      const field = part === 'right' ? null : $('e-' + part);
      if (field) field.setAttribute('aria-invalid', list.some((note) => note.severity === 'error') ? 'true' : 'false');
    }
    const summary = $('record-summary');
    summary.textContent = errors > 0 ? 'Ошибок в записи: ' + errors + (warnings ? ', предупреждений: ' + warnings : '')
      : warnings > 0 ? 'Ошибок нет, предупреждений: ' + warnings : 'Запись в порядке.';
    summary.className = errors > 0 ? 'error' : warnings > 0 ? 'warning' : 'ok';
  }

  // --- records ---------------------------------------------------------------------------

  function changeRecords(change) {
    step(null);
    change();
    choose(work.chosen);
    save();
  }

  const addRecord = () => changeRecords(() => {
    work.records.splice(work.chosen + 1, 0, emptyRecord());
    work.chosen += 1;
  });
  const duplicateRecord = () => changeRecords(() => {
    const copy = JSON.parse(JSON.stringify(chosen()));
    work.records.splice(work.chosen + 1, 0, copy);
    work.chosen += 1;
  });
  const deleteRecord = () => changeRecords(() => {
    work.records.splice(work.chosen, 1);
    if (work.records.length === 0) work.records.push(emptyRecord());
    work.chosen = Math.min(work.chosen, work.records.length - 1);
  });
  const moveRecord = (by) => changeRecords(() => {
    const to = work.chosen + by;
    if (to < 0 || to >= work.records.length) return;
    const [record] = work.records.splice(work.chosen, 1);
    work.records.splice(to, 0, record);
    work.chosen = to;
  });

  function updateButtons() {
    if (!work) return;
    $('undo').disabled = undone.length === 0;
    $('redo').disabled = redone.length === 0;
    $('move-up').disabled = work.chosen === 0;
    $('move-down').disabled = work.chosen + 1 >= work.records.length;
  }

  // --- the picture ------------------------------------------------------------------------

  // The picture's name for the chosen record: q007.pic for record 7, unless another record
  // names it already.
  function pictureName() {
    const taken = new Set(work.records.filter((record) => record !== chosen()).map((record) => record.picture.toLowerCase()));
    for (let n = work.chosen + 1; ; ++n) {
      const name = 'q' + String(n).padStart(3, '0') + '.pic';
      if (!taken.has(name)) return name;
    }
  }

  // A drawing given for the chosen record becomes its picture at once, made smaller to fit
  // beside the variants when it is larger (said so).
  async function takeDrawing(file) {
    if (!work || !file) return;
    const data = new Uint8Array(await file.arrayBuffer());
    const name = pictureName();
    const output = api.kBank + '/' + name;
    const size = await api.drawingSize(data);
    const fit = size !== null && api.call('trenazher_workshop_beyond_variants', size.width, size.height) !== 0;
    const made = await api.encode(file.name, data, output, false, fit);
    const told = api.takeReport().concat(api.takePageLines());
    if (!made) {
      if (api.M.FS.analyzePath(output).exists && !work.pictures[name]) api.M.FS.unlink(output);
      tell('Рисунок ' + file.name + ' не стал рисунком записи: ' + told.join(' '), 'error');
      return;
    }
    step(null);
    work.pictures[name] = api.M.FS.readFile(output);
    chosen().picture = name;
    redraw(true);
    save();
    updateButtons();
    const said = fit ? 'Рисунок ' + file.name + ' (' + size.width + ' x ' + size.height + ') больше места рядом ' +
      'с вариантами (320 x 168): он уменьшен, чтобы поместился, и стал рисунком записи ' + name + '.'
      : 'Рисунок ' + file.name + ' стал рисунком записи ' + name + '.';
    tell([said, ...told].join(' '), told.length > 0 ? 'warning' : 'ok');
  }

  function removePicture() {
    if (!chosen().picture) return;
    step(null);
    chosen().picture = '';
    redraw(true);
    save();
  }

  // --- the bank out -----------------------------------------------------------------------

  // A CSV cell: quoted when it holds what the separator, a quote, a line break or an edge
  // blank would change.
  const cell = (value) => (/[",\r\n]|^ | $/.test(value) ? '"' + value.replace(/"/g, '""') + '"' : value);

  // The records as the spreadsheet the import reads (UTF-8, comma-separated, the fields named
  // in the first row), each record as its lines are laid.
  function table() {
    const rows = [kFields.join(',')];
    for (const record of work.records) {
      if (!record.fields) record.fields = laidFields(record, laidOut(record).lines);
      rows.push(record.fields.map((value) => cell(value || '')).join(','));
    }
    return rows.join('\r\n') + '\r\n';
  }

  // The bank of the records in the module's bank folder, by `trenazher-bank import`; true when
  // it was written, else its lines are told.
  function makeTable() {
    const csv = table();
    const name = bankName() + '.csv';
    const M = api.M;
    M.FS.chdir(api.kBank);
    for (const entry of M.FS.readdir(api.kBank)) {
      if (entry.toUpperCase() === 'QWEST.DBF') M.FS.unlink(api.kBank + '/' + entry);
    }
    M.FS.writeFile(api.kBank + '/' + name, new TextEncoder().encode(csv));
    const today = new Date();
    const status = api.call('trenazher_workshop_import', name, '', '', '', 0, 0, 'QWEST.DBF',
                            today.getFullYear(), today.getMonth() + 1, today.getDate());
    M.FS.unlink(api.kBank + '/' + name);
    M.FS.chdir('/');
    const told = api.takeReport();
    if (status !== 0 && status !== 3) {
      tell('Банк ещё не готов: ' + told.map(importWords).join(' '), 'error');
      return false;
    }
    api.setBuilt(bankName());
    return true;
  }

  // A line of the import of the editor's spreadsheet in the editor's words: its rows and the
  // table's records are the editor's records, the table's fields the form's.
  function importWords(line) {
    return pageWords(line
      .replace(/^[^:]*\.csv: (предупреждение: )?строка \d+ \(запись (\d+)\)(?:, столбец \d+)?: /,
               (m, warning, n) => 'Запись ' + n + ': ' + (warning || ''))
      .replace(/^[^:]*\.csv: строка (\d+)(?:, столбец \d+)?: /, (m, row) => 'Запись ' + (Number(row) - 1) + ': ')
      .replace(/^QWEST\.DBF: (предупреждение: )?запись (\d+): /, (m, warning, n) => 'Запись ' + n + ': ' + (warning || ''))
      .replace(/ или дайте --keep-faults, чтобы записать её как есть/, ''));
  }

  function bankName() {
    const name = $('bank-name').value.trim().replace(/[\\/:*?"<>|]/g, '_');
    return name || 'bank';
  }

  function downloadTable() {
    api.pageFiles.save(bankName() + '.csv', new Blob([table()], { type: 'text/csv' }));
  }

  // The bank made, then given out by `giveOut`; what went wrong said here.
  const madeAnd = (giveOut) => async () => {
    if (!makeTable()) return;
    const failed = await giveOut();
    if (failed) tell(failed, 'error');
  };
  const downloadZip = madeAnd(() => api.download());
  const scormPackage = madeAnd(() => api.scormPackage());
  // In a new tab, opened while the click allows it: nothing waits before it.
  const run = madeAnd(() => api.openInTrainer(work.chosen + 1, true));

  // --- setting up ---------------------------------------------------------------------------

  function attach(given) {
    api = given;
    const on = (id, event, action) => $(id).addEventListener(event, action);
    on('new-bank', 'click', () => {
      // The work kept in the browser is not given up unasked.
      if (!work && !$('continue').hidden &&
          !window.confirm('Начать новый банк? Начатый банк, сохранённый в браузере, будет заменён ' +
                          '(чтобы не потерять его, нажмите «Продолжить» и скачайте его).')) {
        return;
      }
      if (work && owner) {
        step(null);
        work.name = '';
        work.subtitle = '';
        $('bank-name').value = work.name;
        $('bank-subtitle-e').value = '';
        work.records = [emptyRecord()];
        work.chosen = 0;
        choose(0);
        save();
        return;
      }
      api.guarded(newBank)();
    });
    on('continue', 'click', api.guarded(continueWork));
    on('edit-bank', 'click', api.guarded(() => api.editBuilt(editBuilt)));
    for (const part of kParts) on('e-' + part, 'input', (event) => edited(part, event));
    for (const radio of document.querySelectorAll('input[name="e-right"]')) {
      radio.addEventListener('change', () => edited('right'));
    }
    on('bank-name', 'input', () => {
      if (!work) return;
      work.name = $('bank-name').value;
      save();
    });
    on('bank-subtitle-e', 'input', () => {
      if (!work) return;
      work.subtitle = $('bank-subtitle-e').value;
      save();
    });
    on('add-record', 'click', addRecord);
    on('duplicate-record', 'click', duplicateRecord);
    on('delete-record', 'click', deleteRecord);
    on('move-up', 'click', () => moveRecord(-1));
    on('move-down', 'click', () => moveRecord(1));
    on('undo', 'click', undo);
    on('redo', 'click', redo);
    on('find', 'input', () => work && showList(true));
    on('records', 'click', (event) => {
      const index = listed(event.target);
      if (index >= 0 && event.target.closest('button')) choose(index, false);
    });
    on('find', 'keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        findNext();
      }
    });
    on('find-next', 'click', findNext);
    on('e-picture-choose', 'click', () => $('e-picture-input').click());
    on('e-picture-input', 'change', (event) => {
      const [file] = event.target.files;
      event.target.value = '';
      api.guarded(() => takeDrawing(file))();
    });
    on('e-picture-remove', 'click', removePicture);
    for (const id of ['view-training', 'view-test']) on(id, 'change', () => work && redraw(false));
    api.pageFiles.dropTarget($('editor-body'), (transfer, event) => {
      // A drawing dropped on a record of the list is that record's.
      const index = listed(event.target);
      if (index >= 0) choose(index, false);
      api.guarded(() => takeDrawing(transfer.files[0]))();
    });
    on('e-download', 'click', api.guarded(downloadZip));
    on('e-scorm', 'click', api.guarded(scormPackage));
    on('e-table', 'click', api.guarded(downloadTable));
    on('e-run', 'click', api.guarded(run));
    // Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) are the editor's undo and redo, in its fields too.
    document.addEventListener('keydown', (event) => {
      if (!work || $('editor').hidden || !(event.ctrlKey || event.metaKey)) return;
      const key = event.key.toLowerCase();
      if (key === 'z' && !event.shiftKey) undo();
      else if (key === 'y' || (key === 'z' && event.shiftKey)) redo();
      else return;
      event.preventDefault();
    });
    savedWork().then((saved) => {
      if (!saved || !saved.records) return;
      $('continue').hidden = false;
      $('continue').textContent = 'Продолжить: «' + saved.name + '», записей: ' + saved.records.length;
    });
  }

  state.undo = undo;
  state.redo = redo;
  // The workshop's one object (workshop-page.js fills in the rest): the editor's state, and how
  // the page hands the editor its calls.
  const workshop = window.workshop = window.workshop || {};
  workshop.editor = state;
  workshop.attachEditor = attach;
})();
