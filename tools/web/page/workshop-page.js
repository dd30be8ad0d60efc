// The teacher's workshop: a source and its drawings (or a bank folder) in, the bank out. The
// import, the check and the picture encoder are trenazher-bank's and trenazher-picture's own
// code (workshop.js, the module); the browser only decodes the drawings. Nothing is sent
// anywhere: the files stay in the page's memory until they are downloaded or handed to the
// trainer's page through the browser's storage.
'use strict';

(function () {
  const kWork = '/work';
  const kBank = '/work/bank';
  const kWanted = '/work/wanted';
  const kTable = 'QWEST.DBF';
  const kSpreadsheetKinds = ['xlsx', 'ods'];
  const kSourceKinds = ['csv', 'json', ...kSpreadsheetKinds, 'xml', 'gift', 'txt'];
  const kDrawingKinds = ['png', 'jpg', 'jpeg', 'gif', 'bmp'];
  // The exit statuses of trenazher-bank import (its import_command.h, written in by assemble.py).
  const contract = { /* @contract tools/bank/import/import_command.h: ImportStatus */ };
  const statuses = contract.ImportStatus;
  const kFaultsKept = statuses.kImportFaultsKept;
  const kWritten = (status) => status === statuses.kImportDone || status === statuses.kImportSkipped ||
                               status === kFaultsKept;
  // The module's exports (workshop_module.cpp) that the page and the editor call, each with the
  // types ccall takes: its result's, then its arguments'.
  const kExports = {
    trenazher_workshop_start: [null, []],
    trenazher_workshop_report: ['string', []],
    trenazher_workshop_clear: [null, []],
    trenazher_workshop_source_pictures: ['string', ['string', 'string', 'string', 'string', 'number', 'number', 'string']],
    trenazher_workshop_import: ['number', ['string', 'string', 'string', 'string', 'number', 'number', 'string',
                                           'number', 'number', 'number']],
    trenazher_workshop_check: ['number', ['string']],
    trenazher_workshop_pictures: ['string', ['string']],
    trenazher_workshop_picture_records: ['string', ['string']],
    trenazher_workshop_drawing_size: ['number', ['string', 'number', 'number', 'number', 'number', 'number']],
    trenazher_workshop_beyond_variants: ['number', ['number', 'number']],
    trenazher_workshop_encode: ['number', ['string', 'number', 'number', 'number', 'number', 'number', 'number',
                                           'string']],
    trenazher_workshop_encode_bmp: ['number', ['string', 'number', 'number', 'number', 'number', 'number',
                                               'string']],
    trenazher_workshop_wanted_pngs: ['number', ['string']],
    trenazher_workshop_png_decoded: [null, ['string', 'number', 'number', 'number', 'string']],
    trenazher_workshop_forget_pngs: [null, []],
    trenazher_workshop_control_names: ['string', []],
    trenazher_workshop_has_screen: ['number', ['string']],
    trenazher_workshop_title: ['number', ['string', 'string', 'string']],
    trenazher_workshop_want_sheet_parts: [null, ['string']],
    trenazher_workshop_wanted_parts: ['string', ['string']],
    trenazher_workshop_part_inflated: [null, ['string', 'number', 'number', 'number', 'number']],
    trenazher_workshop_bank_files: ['string', ['string']],
    trenazher_workshop_zip: ['number', ['string', 'string', 'number', 'number', 'number', 'number', 'number',
                                        'number']],
    trenazher_workshop_preview: ['number', ['string', 'number']],
    trenazher_workshop_sheet_layout: ['string', []],
    trenazher_workshop_preview_screen: ['number', ['string', 'number']],
    trenazher_workshop_picture_width: ['number', ['number']],
    trenazher_workshop_picture_height: ['number', ['number']],
    trenazher_workshop_picture_pixels: ['number', ['number']],
    trenazher_workshop_records: ['string', ['string']],
    trenazher_workshop_edit_record: ['string', ['string', 'string', 'string', 'string', 'string', 'number', 'string',
                                                'string', 'string', 'number']],
  };

  const $ = (id) => document.getElementById(id);
  // The trainer's page's parts the workshop loads too (app/web/page: files.js, scorm.js).
  const trainerParts = window.trenazher;
  const pageFiles = trainerParts.files;

  // The workshop's one object: what tests and the user's scripts may read (workshop-editor.js
  // puts the editor's state in it).
  const state = Object.assign(window.workshop = window.workshop || {}, {
    ready: false,       // the module is loaded
    busy: false,        // a source is being made into a bank
    done: 0,            // sources made so far (each a bank or a list of problems)
    status: null,       // the import's exit status, as trenazher-bank's
    problems: [],       // the lines of the report, as the tools print them without their name
    controlNames: [],   // [option, control]: the options the messages name, by the page's controls
    files: [],          // the bank's files, as the zip holds them
    timings: {},        // milliseconds: inflate (a spreadsheet's parts), import, pictures, check,
                        // preview (its first sheet), all; total with the reading
    previewed: 0,       // banks whose screens were drawn (or failed to be)
    sheetCount: 0,      // the bank's contact sheets
    sheet: null,        // the one shown (only it is kept): {page, width, height, pixels (RGBA)}
    large: null,        // the record shown large: {record, width, height, pixels}
  });

  let M = null;            // the module
  let built = null;        // {name, files: [{path, data: Uint8Array}]}
  let source = null;       // {name, bytes}
  let sourceLines = null;  // the source's text, a line each, for the problems' places
  let drawnScreen = false; // the bank's tren.pic is the one drawn from its title
  // The title the bank's menu screen is drawn with when it has none of its own: the fields
  // beside the options, or the editor's while it is open.
  const titleFields = () => (state.editor && state.editor.open
    ? { title: $('bank-name').value, subtitle: $('bank-subtitle-e').value }
    : { title: $('bank-title').value, subtitle: $('bank-subtitle').value });

  const extension = (name) => {
    const dot = name.lastIndexOf('.');
    return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  };
  const stem = (name) => {
    const base = name.split('/').pop();
    const dot = base.lastIndexOf('.');
    return (dot < 0 ? base : base.slice(0, dot)).toLowerCase();
  };
  const baseName = (name) => name.split('/').pop();

  function call(name, ...args) {
    const [returns, types] = kExports[name];
    if (args.length !== types.length) throw new TypeError(name + ' takes ' + types.length + ' arguments');
    return M.ccall(name, returns, types, args);
  }

  const removeTree = (path) => pageFiles.removeTree(M.FS, path);

  // Writes `data` at `path` inside `root`, making its folders; false for a path that would leave
  // it.
  const writeInside = (root, path, data) => pageFiles.writeInside(M.FS, root, path, data);

  function freshFolders() {
    M.FS.chdir('/');
    removeTree(kWork);
    drawnScreen = false;
    M.FS.mkdir(kWork);
    M.FS.mkdir(kBank);
    M.FS.mkdir(kWanted);
  }

  function takeReport() {
    const text = call('trenazher_workshop_report');
    call('trenazher_workshop_clear');
    return text.split('\n').filter((line) => line !== '');
  }

  // The drawing's pixels as the browser decodes it, composited on black (the encoder drops
  // alpha); null when the browser cannot decode it.
  async function decodedPixels(blob) {
    let bitmap;
    try {
      // As the tools read a file: no colour profile, no EXIF turn.
      bitmap = await createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none',
                                               imageOrientation: 'none' });
    } catch (error) {
      return null;
    }
    return bitmap;
  }

  function pixelsOf(bitmap) {
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, canvas.width, canvas.height).data;
  }

  // A drawing to be made smaller to fit ("Уменьшить, чтобы поместился") that has more pixels
  // than this is first made this size by the browser, keeping its shape: the picture's pixels
  // are held three times over on their way to the encoder.
  const kMostDrawingPixels = 4096 * 4096;

  // The pixels of a BMP file by its header (0 when it is too short to say).
  function bmpPixels(data) {
    if (data.length < 26) return 0;
    const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
    return Math.abs(view.getInt32(18, true)) * Math.abs(view.getInt32(22, true));
  }

  // `bitmap` made kMostDrawingPixels at most by the browser, said so in the report.
  async function reduced(name, bitmap) {
    const scale = Math.sqrt(kMostDrawingPixels / (bitmap.width * bitmap.height));
    const width = Math.max(1, Math.floor(bitmap.width * scale));
    const height = Math.max(1, Math.floor(bitmap.height * scale));
    const smaller = await createImageBitmap(bitmap, { resizeWidth: width, resizeHeight: height,
                                                      resizeQuality: 'high' });
    tellLine(name + ': рисунок ' + bitmap.width + 'x' + bitmap.height + ' больше, чем страница уменьшает сама; ' +
             'браузер сначала сделал его ' + width + 'x' + height + '.');
    bitmap.close();
    return smaller;
  }

  function withBytes(bytes, action) {
    const address = M._malloc(Math.max(1, bytes.length));
    if (address === 0) throw new RangeError(bytes.length + ' байт не поместились в память модуля');
    M.HEAPU8.set(bytes, address);
    try {
      return action(address);
    } finally {
      M._free(address);
    }
  }

  // `trenazher-picture encode NAME -o OUTPUT --kind KIND [--aspect 4:3] [--fit]`; its messages
  // go to the report. True when the picture was written.
  // `fitGiven`, when given, is --fit in place of the page's switch.
  async function encode(name, data, output, screen, fitGiven) {
    const aspect = $('aspect').checked ? 1 : 0;
    const fit = (fitGiven === undefined ? $('fit').checked : fitGiven) ? 1 : 0;
    const kind = screen ? 1 : 0;
    if (data.length >= 2 && data[0] === 0x42 && data[1] === 0x4D &&  // "BM": the tool's own reader
        !(fit && !screen && bmpPixels(data) > kMostDrawingPixels)) {
      return withBytes(data, (address) => call('trenazher_workshop_encode_bmp', name, address, data.length,
                                               kind, aspect, fit, output)) === 0;
    }
    let bitmap = await decodedPixels(new Blob([data]));
    if (!bitmap) {
      tellLine(name + ': браузер не прочёл рисунок (PNG, JPEG, GIF или BMP)');
      return false;
    }
    if (fit && !screen && bitmap.width * bitmap.height > kMostDrawingPixels) bitmap = await reduced(name, bitmap);
    if (call('trenazher_workshop_drawing_size', name, bitmap.width, bitmap.height, kind, aspect, fit) !== 0) {
      return false;
    }
    const rgba = pixelsOf(bitmap);
    return withBytes(rgba, (address) => call('trenazher_workshop_encode', name, address, bitmap.width,
                                             bitmap.height, kind, aspect, fit, output)) === 0;
  }

  // Lines the page itself adds to the report (what the tools never meet).
  let pageLines = [];
  function tellLine(line) { pageLines.push(line); }

  // A Moodle XML source's PNG, JPEG and GIF pictures, which the import left wanted: decoded
  // and handed over.
  async function handOverWantedPictures() {
    const count = call('trenazher_workshop_wanted_pngs', kWanted);
    for (let i = 0; i < count; ++i) {
      const path = kWanted + '/' + i;
      const data = M.FS.readFile(path);
      // The browser tells the format from the bytes.
      const bitmap = await decodedPixels(new Blob([data]));
      if (!bitmap) {
        call('trenazher_workshop_png_decoded', path, 0, 0, 0, 'браузер не прочёл этот рисунок');
        continue;
      }
      const rgba = pixelsOf(bitmap);
      withBytes(rgba, (address) => call('trenazher_workshop_png_decoded', path, address, bitmap.width, bitmap.height, ''));
    }
    return count;
  }

  // The parts of the spreadsheet `name` that the import's zip reader reads, inflated by the
  // browser (DecompressionStream) and handed over before the import, a round at a time (an
  // .xlsx's sheet is named by the parts of the round before).
  async function inflateSpreadsheet(name) {
    for (let round = 0; round < 4; ++round) {
      call('trenazher_workshop_want_sheet_parts', name);
      const limits = call('trenazher_workshop_wanted_parts', kWanted)
        .split('\n').filter((line) => line !== '').map(Number);
      if (limits.length === 0) return;
      for (let i = 0; i < limits.length; ++i) {
        const path = kWanted + '/part-' + i;
        const { outcome, data } = await pageFiles.inflateRaw(M.FS.readFile(path), limits[i]);
        const code = ['inflated', 'too-long', 'damaged', 'ends-early'].indexOf(outcome);
        const bytes = data || new Uint8Array(0);
        withBytes(bytes, (address) => call('trenazher_workshop_part_inflated', path, limits[i], code, address,
                                           bytes.length));
        M.FS.unlink(path);
      }
    }
  }

  // The options of `trenazher-bank import` the page's switches give for the source `name`:
  // --encoding, --separator (neither for a spreadsheet, which has neither), --keep-faults,
  // --strict (never --format: the source's name and text tell it).
  function importOptions(name) {
    const spreadsheet = kSpreadsheetKinds.includes(extension(name));
    return [spreadsheet ? '' : $('encoding').value, spreadsheet ? '' : $('separator').value,
            $('keep-faults').checked ? 1 : 0, $('strict').checked ? 1 : 0];
  }

  // `trenazher-bank import SOURCE QWEST.DBF` with those options; its lines go to the report.
  function runImport(name) {
    const today = new Date();
    return call('trenazher_workshop_import', name, '', ...importOptions(name), kTable, today.getFullYear(), today.getMonth() + 1, today.getDate());
  }

  // The pictures named in PICT by the table a CSV or JSON source builds (none for a learning
  // platform's questions or a source the import refuses), without writing it.
  function sourcePictures(name) {
    const named = call('trenazher_workshop_source_pictures', name, '', ...importOptions(name), kTable);
    return pictureList(named);
  }

  const pictureList = (named) =>
    named.split('\n').filter((line) => line !== '').map((line) => line.replace(/\\/g, '/'));

  // The records whose picture (PICT) is a path that would leave the bank's folder: {record, name}.
  function outsidePictures() {
    return call('trenazher_workshop_picture_records', kTable).split('\n')
      .filter((line) => line !== '').map((line) => line.split('\t'))
      .filter(([, name]) => !pageFiles.staysInside(name)).map(([record, name]) => ({ record: Number(record), name }));
  }

  // The bank's files as the trainer finds them (scorm::bankFiles), read from the module.
  function bankFiles() {
    const names = call('trenazher_workshop_bank_files', kBank);
    return names.split('\n').filter((name) => name !== '')
      .map((path) => ({ path, data: M.FS.readFile(kBank + '/' + path) }));
  }

  // The source's text for showing its lines, in the code page the import reads it in.
  function sourceTextLines(bytes) {
    // A source that is not UTF-8, as the import says, is shown as a Russian spreadsheet saves it.
    const page = { CP1251: 'windows-1251', CP866: 'ibm866' }[$('encoding').value] || 'utf-8';
    for (const tried of [page, 'windows-1251']) {
      try {
        return new TextDecoder(tried, { fatal: true }).decode(bytes).split(/\r\n|\n|\r/);
      } catch (error) {
        // the next one
      }
    }
    return null;
  }

  // Where the given files are: the source, drawings by their stem, picture files by their name,
  // or a bank folder.
  function sortOut(entries) {
    const given = { source: null, others: [], drawings: new Map(), pictures: new Map(), table: null,
                    all: entries };
    for (const entry of entries) {
      const name = baseName(entry.path);
      const kind = extension(name);
      if (name.toUpperCase() === kTable) given.table = given.table || entry;
      else if (kind === 'pic') given.pictures.set(name.toLowerCase(), entry);
      else if (kDrawingKinds.includes(kind)) given.drawings.set(stem(name), entry);
      else if (kSourceKinds.includes(kind)) {
        if (given.source) given.others.push(entry); else given.source = entry;
      }
    }
    return given;
  }

  // Each picture a record names, not yet in the bank, from the file of that name or the drawing
  // of that stem; tren.pic from one of its own (else it is drawn from the title when the bank is
  // given out: menuScreen).
  async function makePictures(given, pictures) {
    for (const picture of pictures) {
      if (M.FS.analyzePath(kBank + '/' + picture).exists) continue;
      // A name that would leave the bank's folder gets nothing (the check names it).
      const made = given.pictures.get(baseName(picture).toLowerCase());
      if (made) {
        writeInside(kBank, picture, made.data);
        continue;
      }
      const drawing = given.drawings.get(stem(picture));
      if (!drawing || !writeInside(kBank, picture, new Uint8Array(0))) continue;
      const output = kBank + '/' + picture;
      if (!(await encode(baseName(drawing.path), drawing.data, output, false))) M.FS.unlink(output);
    }
    if (!hasScreen()) {
      const screen = given.pictures.get('tren.pic');
      const drawing = given.drawings.get('tren');
      if (screen) M.FS.writeFile(kBank + '/tren.pic', screen.data);
      else if (drawing && !(await encode(baseName(drawing.path), drawing.data, kBank + '/tren.pic', true))) {
        M.FS.unlink(kBank + '/tren.pic');
      }
    }
    // Without one of its own, the screen drawn from the title given, for the check to see (what
    // is wrong with the title stays in the report).
    if (!hasScreen() && titleFields().title.trim() !== '') drawScreen();
  }

  const hasScreen = () => call('trenazher_workshop_has_screen', kBank) === 1;

  // tren.pic drawn from the title, as `trenazher-bank title` draws it; false, with the reason
  // in the report, when it cannot be.
  function drawScreen() {
    const { title, subtitle } = titleFields();
    if (call('trenazher_workshop_title', kBank, title, subtitle) !== 0) {
      return false;
    }
    drawnScreen = true;
    return true;
  }

  async function makeBank(entries) {
    const started = performance.now();
    freshFolders();
    call('trenazher_workshop_clear');
    call('trenazher_workshop_forget_pngs');
    pageLines = [];
    built = null;
    source = null;
    sourceLines = null;
    const given = sortOut(entries);
    if (entries.left.length > 0) tellLine(pageFiles.leftOutNotice(entries.left));
    if (given.others.length > 0) {
      tellLine('Взят источник ' + baseName(given.source.path) + '; не взяты: ' +
               given.others.map((entry) => baseName(entry.path)).join(', ') + '.');
    }
    M.FS.chdir(kBank);
    let status = 0;
    let pictures = [];
    const timings = {};
    if (given.source) {
      const name = baseName(given.source.path);
      source = { name, bytes: given.source.data };
      const spreadsheet = kSpreadsheetKinds.includes(extension(name));
      sourceLines = spreadsheet ? null : sourceTextLines(given.source.data);
      M.FS.writeFile(kBank + '/' + name, given.source.data);
      if (spreadsheet) {
        const inflateStart = performance.now();
        await inflateSpreadsheet(name);
        timings.inflate = performance.now() - inflateStart;
      }
      if (spreadsheet || ['csv', 'json'].includes(extension(name))) {
        // import checks the bank before it writes it: the pictures its records name are made
        // first, as beside the source on the command line (of the drawings and pictures given:
        // without any, there is nothing to make, and no need to read the source twice).
        if (given.drawings.size > 0 || given.pictures.size > 0) pictures = sourcePictures(name);
        const pictureStart = performance.now();
        await makePictures(given, pictures);
        timings.pictures = performance.now() - pictureStart;
        const importStart = performance.now();
        status = runImport(name);
        timings.import = performance.now() - importStart;
      } else {
        status = runImport(name);
        // A Moodle XML source's pictures in PNG, JPEG or GIF: decoded by the browser, then the
        // import once more into an empty folder.
        if ((await handOverWantedPictures()) > 0) {
          call('trenazher_workshop_clear');
          M.FS.chdir('/');
          removeTree(kBank);
          M.FS.mkdir(kBank);
          M.FS.chdir(kBank);
          M.FS.writeFile(kBank + '/' + name, given.source.data);
          status = runImport(name);
        }
        timings.import = performance.now() - started;
        if (kWritten(status)) {
          pictures = pictureList(call('trenazher_workshop_pictures', kTable));
          const pictureStart = performance.now();
          await makePictures(given, pictures);
          timings.pictures = performance.now() - pictureStart;
          // import checks no learning platform's bank: the page does, as `check` does.
          const checkStart = performance.now();
          call('trenazher_workshop_check', kTable);
          timings.check = performance.now() - checkStart;
        }
      }
      M.FS.unlink(kBank + '/' + name);
    } else if (given.table) {
      // A bank folder: its files as they are, under the table's folder, checked as `check`
      // checks it.
      const folder = given.table.path.split('/').slice(0, -1).join('/');
      for (const entry of given.all) {
        if (folder && !entry.path.startsWith(folder + '/')) continue;
        writeInside(kBank, folder ? entry.path.slice(folder.length + 1) : entry.path, entry.data);
      }
      pictures = pictureList(call('trenazher_workshop_pictures', kTable));
      await makePictures(given, pictures);
      const checkStart = performance.now();
      status = call('trenazher_workshop_check', kTable) === 0 ? 0 : 1;
      timings.check = performance.now() - checkStart;
    } else {
      tellLine('Нет источника банка: дайте CSV, таблицу (.xlsx, .ods), JSON, Moodle XML (.xml), GIFT (.gift) или Aiken (.txt), ' +
               'или папку банка с QWEST.DBF.');
      status = 2;
    }
    const lines = takeReport();
    // A picture named by a path that would leave the bank's folder refuses the bank: the zip and
    // the trainer's page are given no such name.
    const outside = outsidePictures();
    for (const { record, name } of outside) {
      tellLine('Запись ' + record + ': рисунок «' + name + '» назван путём вне папки банка. Назовите в PICT ' +
               'файл в папке банка: без «..», без «/» или «\\» в начале и без буквы диска.');
    }
    if (outside.length > 0) status = 1;
    // A bank that import did not write is not offered, and nothing of it is kept.
    if (outside.length === 0 && (kWritten(status) || (given.table && !given.source))) {
      const namedStems = new Set(pictures.map(stem));
      const unused = [...given.drawings.entries()].filter(([key]) => key !== 'tren' && !namedStems.has(key));
      if (unused.length > 0) {
        tellLine('Рисунки, которых не называет ни один PICT: ' +
                 unused.map(([, entry]) => baseName(entry.path)).join(', ') + '.');
      }
      const name = given.source ? stem(given.source.path) : (given.table.path.split('/').slice(-2, -1)[0] || 'bank');
      built = { name, files: bankFiles() };
    } else {
      freshFolders();
    }
    state.status = status;
    state.problems = lines.concat(pageLines);
    state.files = built ? built.files.map((file) => file.path) : [];
    show();
    // The first sheet of the screens, which the teacher waits for too.
    const previewStart = performance.now();
    showPreview();
    timings.preview = performance.now() - previewStart;
    timings.all = performance.now() - started;
    state.timings = timings;
  }

  // "questions.csv: line 3 (record 2), column 7: ..." as the Russian catalog gives it.
  const kPlace = /^(.+?): (?:предупреждение: )?строка (\d+)(?: \(запись \d+\))?(?:, столбец (\d+))?/;

  // The characters of a long line shown each side of the place, so that a line of millions of
  // characters is shown at once.
  const kShownAround = 100;

  function showSourceLine(line, column) {
    const out = $('source-line');
    if (!sourceLines || line < 1 || line > sourceLines.length) {
      out.hidden = true;
      return;
    }
    const text = sourceLines[line - 1];
    const at = Math.min(Math.max(0, column - 1), text.length);
    const from = Math.max(0, at - kShownAround), to = Math.min(text.length, at + kShownAround);
    const before = from > 0 ? '…' : '';
    const shown = before + text.slice(from, to) + (to < text.length ? '…' : '');
    out.textContent = 'строка ' + line + ':\n' + shown +
                      (column ? '\n' + ' '.repeat(before.length + at - from) + '^' : '');
    out.hidden = false;
  }

  // A line's colour by its severity: a summary by its counts ("0 ошибок, 0 предупреждений" is
  // clean), a warning as such, any other line of the tools an error.
  function severityOf(line) {
    const counts = /(\d+) ошиб\S*, (\d+) предупрежд/.exec(line);
    if (counts) return Number(counts[1]) > 0 ? 'error' : Number(counts[2]) > 0 ? 'warning' : 'ok';
    return /предупреждение/.test(line) ? 'warning' : 'error';
  }

  function show() {
    $('result').hidden = false;
    const list = $('problems');
    list.textContent = '';
    $('source-line').hidden = true;
    for (const line of state.problems) {
      const item = document.createElement('li');
      item.textContent = line;
      item.className = severityOf(line);
      const place = kPlace.exec(line);
      if (place && source && sourceLines && place[1] === source.name) {
        item.title = 'Показать строку источника';
        item.addEventListener('click', () => {
          for (const other of list.children) other.classList.remove('chosen');
          item.classList.add('chosen');
          showSourceLine(Number(place[2]), place[3] ? Number(place[3]) : 0);
        });
      } else {
        item.className += ' summary';
      }
      list.appendChild(item);
    }
    const ready = built !== null;
    const made = state.status === kFaultsKept ? 'Банк записан с ошибками (оставлены): '
      : kWritten(state.status) ? 'Банк готов: ' : 'Банк записан, но с ошибками: ';
    $('summary').textContent = ready ? made + built.name : 'Банк не сделан: исправьте источник.';
    $('files').textContent = ready ? 'Файлы банка: ' + built.files.map((file) => file.path).join(', ') : '';
    $('download').disabled = !ready;
    $('scorm').disabled = !ready;
    $('open-trainer').disabled = !ready;
    $('edit-bank').disabled = !ready;
    state.done += 1;
  }

  // A picture the module keeps (trenazher_workshop_picture_*), copied out of its memory.
  function modulePicture(index) {
    const width = call('trenazher_workshop_picture_width', index);
    const height = call('trenazher_workshop_picture_height', index);
    const at = call('trenazher_workshop_picture_pixels', index);
    return { width, height, pixels: M.HEAPU8.slice(at, at + width * height * 4) };
  }

  function drawn(picture, canvas) {
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext('2d').putImageData(
      new ImageData(new Uint8ClampedArray(picture.pixels.buffer), picture.width, picture.height), 0, 0);
    return canvas;
  }

  // The record under a click on page `page` of the sheets, or 0 between the screens.
  function recordAt(page, event, canvas) {
    const [perRow, perPage, gap, width, height, cellHeight] =
      call('trenazher_workshop_sheet_layout').split(' ').map(Number);
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * canvas.width / box.width - gap;
    const y = (event.clientY - box.top) * canvas.height / box.height - gap;
    const column = Math.floor(x / (width + gap)), row = Math.floor(y / (cellHeight + gap));
    if (x < 0 || y < 0 || column >= perRow || x - column * (width + gap) >= width ||
        y - row * (cellHeight + gap) >= height) {
      return 0;
    }
    return page * perPage + row * perRow + column + 1;
  }

  function showLarge(record) {
    const index = call('trenazher_workshop_preview_screen', kTable, record);
    const told = takeReport();
    if (index < 0) {
      if (told.length > 0) $('large-title').textContent = told.join(' ');
      return;
    }
    state.large = Object.assign({ record }, modulePicture(index));
    $('large-title').textContent = 'Запись ' + record;
    drawn(state.large, $('large-screen'));
    $('large').hidden = false;
  }

  // Sheet `page` of `trenazher-bank preview`, drawn by the trainer's own session in the module
  // when it is turned to; only it is kept, in the module and here. False with the reason shown
  // when it could not be drawn.
  function showSheet(page) {
    const pages = call('trenazher_workshop_preview', kTable, page);
    const told = takeReport();
    const canvas = $('sheet');
    if (pages < 0 || page >= pages) {
      state.sheet = null;
      state.sheetCount = Math.max(0, pages);
      canvas.hidden = true;
      $('sheet-pages').hidden = true;
      $('sheet-note').textContent = 'Экраны не показаны: ' + told.join(' ');
      $('sheet-note').hidden = false;
      return false;
    }
    state.sheetCount = pages;
    state.sheet = Object.assign({ page }, modulePicture(0));
    drawn(state.sheet, canvas);
    canvas.hidden = false;
    $('sheet-note').hidden = true;
    $('sheet-pages').hidden = pages < 2;
    $('sheet-number').textContent = 'Лист ' + (page + 1) + ' из ' + pages;
    $('previous-sheet').disabled = page === 0;
    $('next-sheet').disabled = page + 1 >= pages;
    return true;
  }

  // The screens of the bank just made: its first sheet.
  function showPreview() {
    $('large').hidden = true;
    state.sheet = null;
    state.sheetCount = 0;
    state.large = null;
    if (!built) {
      $('preview').hidden = true;
      state.previewed += 1;
      return;
    }
    showSheet(0);
    $('preview').hidden = false;
    state.previewed += 1;
  }

  // Turns to sheet `page` (from 0), drawing it; also for tests and the user's scripts.
  function turnTo(page) {
    if (!state.sheet || state.busy || page < 0 || page >= state.sheetCount) return false;
    $('large').hidden = true;
    return showSheet(page);
  }
  state.turnTo = turnTo;

  // The bank's menu screen: its own tren.pic, else the one `trenazher-bank title` draws from the
  // title. A bank with neither would show three empty frames for a menu, and is not given out:
  // what is wrong, in words; nothing when the bank has its screen.
  function menuScreen() {
    if (!drawnScreen && hasScreen()) return null;
    if (titleFields().title.trim() === '') {
      return 'У банка нет экрана меню tren.pic: впишите «Название банка» (и, если нужно, «Подзаголовок») — ' +
             'экран нарисуется по ним, как у банка-примера, — или дайте свой tren.pic.';
    }
    if (!drawScreen()) return 'Экран меню не нарисован: ' + takeReport().join(' ');
    built.files = bankFiles();
    state.files = built.files.map((file) => file.path);
    return null;
  }

  // The zip of the SCORM packager's zip writer, made in the module. Like scormPackage and
  // openInTrainer, it gives what went wrong, in words, when it did.
  function download() {
    if (!built) return;
    const noScreen = menuScreen();
    if (noScreen) return ($('summary').textContent = noScreen);
    const now = new Date(), out = kWork + '/bank.zip';
    if (call('trenazher_workshop_zip', kBank, out, now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(),
              now.getMinutes(), now.getSeconds()) !== 0) {
      return ($('summary').textContent = 'Архив не собран: ' + takeReport().join(' '));
    }
    const zip = M.FS.readFile(out);
    M.FS.unlink(out);
    pageFiles.save(built.name + '.zip', new Blob([zip], { type: 'application/zip' }));
  }

  // "Пакет SCORM…": the trainer's page's own packager (scorm.js), on the bank made here; it
  // takes the trainer's files from the served folder beside this page.
  async function scormPackage() {
    if (!built || !trainerParts.scorm) return;
    const noScreen = menuScreen();
    if (noScreen) return ($('summary').textContent = noScreen);
    const made = await trainerParts.scorm.makePackage(M, kBank, built.name);
    if (typeof made === 'string') return ($('summary').textContent = made);
    if (made) pageFiles.save(made.name, made.blob);
  }

  // The trainer's page starts with the bank kept for it (files.js): the bank is kept, and the
  // trainer's page opened. A `question` above 0 is the record its training begins at, at once.
  // In a new tab when `newTab`, the workshop staying as it is.
  async function openInTrainer(question = 0, newTab = false) {
    if (!built) return;
    menuScreen();  // a trial needs no menu screen: drawn when it can be
    // Opened at once, while the click allows it; its address once the bank is kept.
    const tab = newTab ? window.open('', '_blank') : null;
    if (newTab && !tab) {
      return ($('summary').textContent = 'Браузер не открыл новую вкладку: разрешите этой странице открывать окна.');
    }
    const value = {
      name: built.name,
      files: built.files.map((file) => ({ path: file.path, data: file.data.slice().buffer })),
    };
    try {
      await pageFiles.keepBank(value);
    } catch (error) {
      if (tab) tab.close();
      return ($('summary').textContent = 'Браузер не сохранил банк для тренажёра: ' + error);
    }
    const trainer = $('trainer-link').getAttribute('href');
    const address = new URL(question > 0 ? trainer + '?question=' + question : trainer, window.location.href).href;
    if (tab) tab.location.href = address;
    else window.location.href = address;
  }

  // The given files that the page takes (files.js's limits), read into memory; `left` those
  // left out.
  async function readEntries(entries) {
    const { taken, left } = pageFiles.withinLimits(entries);
    const read = [];
    for (const { path, file } of taken) read.push({ path, data: new Uint8Array(await file.arrayBuffer()) });
    read.left = left;
    return read;
  }

  // Why the page failed, in words: the module's file system gives an error number, the module
  // itself (which cannot catch its own C++ exceptions) a bare number, most often when its
  // memory ran out.
  function failureWords(error) {
    if (typeof error === 'number') return 'браузеру не хватило памяти (или сбой модуля мастерской); дайте файлы поменьше';
    if (error && error.errno !== undefined) return 'ошибка файловой системы страницы (errno ' + error.errno + ')';
    if (error instanceof RangeError) return 'браузеру не хватило памяти; дайте файлы поменьше (' + error.message + ')';
    return String(error);
  }

  // A button's action, a failure of the page's own said beside the bank in words.
  const guarded = (action) => async () => {
    try {
      await action();
    } catch (error) {
      $('summary').textContent = 'Страница не справилась: ' + failureWords(error);
      console.error(error.stack || String(error));
    }
  };

  async function take(entries) {
    if (!state.ready || state.busy || entries.length === 0) return;
    state.busy = true;
    const started = performance.now();
    try {
      await makeBank(await readEntries(entries));
      state.timings.total = performance.now() - started;  // with reading the files
    } catch (error) {
      // What went wrong in the page itself, not in the source: said, and the page stays usable.
      built = null;
      state.status = null;
      state.problems = ['Страница не смогла сделать банк: ' + failureWords(error)];
      console.error(error.stack || String(error));
      show();
    } finally {
      state.busy = false;
    }
  }

  function setUp() {
    M = window.Module;
    call('trenazher_workshop_start');
    state.ready = true;
    // The options the tools' messages name, by the controls the page names them by.
    state.controlNames = call('trenazher_workshop_control_names').split('\n')
      .filter((line) => line !== '').map((line) => line.split('\t'));
    $('choose-files').addEventListener('click', () => $('files-input').click());
    $('choose-folder').addEventListener('click', () => $('folder-input').click());
    for (const id of ['files-input', 'folder-input']) {
      $(id).addEventListener('change', (event) => {
        const entries = Array.from(event.target.files,
                                   (file) => ({ path: file.webkitRelativePath || file.name, file }));
        event.target.value = '';
        take(entries);
      });
    }
    pageFiles.dropTarget($('drop'), async (transfer) => take((await pageFiles.dropped(transfer)).entries));
    $('download').addEventListener('click', guarded(download));
    $('scorm').addEventListener('click', guarded(scormPackage));
    $('open-trainer').addEventListener('click', () => openInTrainer());
    // The bank handed over with the record shown large: the trainer's page trains from there.
    // In a new tab: the workshop stays as it is.
    $('run').addEventListener('click', () => { if (state.large) openInTrainer(state.large.record, true); });
    $('large-close').addEventListener('click', () => { $('large').hidden = true; });
    $('previous-sheet').addEventListener('click', () => state.sheet && turnTo(state.sheet.page - 1));
    $('next-sheet').addEventListener('click', () => state.sheet && turnTo(state.sheet.page + 1));
    $('sheet').addEventListener('click', (event) => {
      if (!state.sheet) return;
      const record = recordAt(state.sheet.page, event, $('sheet'));
      if (record > 0) showLarge(record);
    });
    if (state.attachEditor) {
      state.attachEditor(editorCalls());
    }
  }

  // The width and height of a drawing, by the browser (a BMP by its header); null when it
  // cannot tell.
  async function drawingSize(data) {
    if (data.length >= 26 && data[0] === 0x42 && data[1] === 0x4D) {
      const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
      return { width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true)) };
    }
    const bitmap = await decodedPixels(new Blob([data]));
    if (!bitmap) return null;
    const size = { width: bitmap.width, height: bitmap.height };
    bitmap.close();
    return size;
  }

  // What the editor (workshop-editor.js) works with: the module, the bank's folder in it, and
  // the page's own steps for the bank out.
  function editorCalls() {
    return {
      M, call, takeReport, encode, freshFolders, writeInside, modulePicture, drawn, guarded, drawingSize,
      kBank, pageFiles, download, scormPackage, openInTrainer,
      takePageLines: () => pageLines.splice(0),
      // The bank now in the bank folder is the one given out.
      setBuilt: (name) => {
        built = { name, files: bankFiles() };
      },
      // The bank the workshop made, to edit.
      editBuilt: (edit) => built && edit($('bank-title').value.trim() || built.name,
                                         built.files.filter((file) => !drawnScreen || file.path !== 'tren.pic'),
                                         $('bank-subtitle').value),
    };
  }

  window.Module = {
    onRuntimeInitialized: setUp,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
