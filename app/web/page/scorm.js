// The trainer as a graded activity of a learning platform (SCORM 1.2 or 2004): the run-time API
// side of the page. In a package (package.js sets window.trenazherPackage) it finds the
// platform's API object, reports each test that a key began (score, pass or fail, every answer)
// and ends the platform's session once; on the plain page it only makes packages for the
// "Пакет SCORM…" button. page.js calls it as window.trenazher.scorm.
'use strict';

(function () {
  const settings = window.trenazherPackage || null;
  const kMaxParents = 7;  // the frames the standards' own search climbs
  const kVersions = {
    '1.2': { api: 'API', initialize: 'LMSInitialize', finish: 'LMSFinish', get: 'LMSGetValue',
             set: 'LMSSetValue', commit: 'LMSCommit', lastError: 'LMSGetLastError',
             errorText: 'LMSGetErrorString' },
    '2004': { api: 'API_1484_11', initialize: 'Initialize', finish: 'Terminate', get: 'GetValue',
              set: 'SetValue', commit: 'Commit', lastError: 'GetLastError',
              errorText: 'GetErrorString' },
  };
  // The page's files a package carries (scorm/package.h's kPageFiles, written in by assemble.py).
  const contract = { /* @contract scorm/package.h: kPageFiles */ };
  const kMaxDescription = 250;  // what 2004 promises a description keeps
  // What the package's manifest, an XML file, cannot hold: the controls but the tab and the line
  // ends, U+FFFE and U+FFFF, and a half of a surrogate pair alone.
  // eslint-disable-next-line no-control-regex -- the control characters are what it finds
  const kNotInXml = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

  const version = settings ? kVersions[settings.standard] || kVersions['1.2'] : null;
  const is2004 = settings !== null && settings.standard === '2004';
  let api = null;
  let finished = false;
  let testEnded = false;   // a test has reported its result in this attempt
  let resultKept = false;  // the platform holds a result from before (never lowered)
  let interactions = 0;    // the next interaction's index
  let failed = false;      // a call failed and was named on the page
  let startedIncomplete = false;  // the attempt was marked incomplete at its start
  const startedAt = Date.now();

  // The API object as the standards look for it: this window and up to 7 parents, then the
  // window that opened this one and its parents.
  function findApi(name) {
    const climb = (start) => {
      let win = start;
      for (let step = 0; win && step <= kMaxParents; ++step) {
        try {
          if (win[name]) return win[name];
        } catch (error) {
          return null;  // a parent of another origin: no platform of ours
        }
        if (!win.parent || win.parent === win) break;
        win = win.parent;
      }
      return null;
    };
    let found = climb(window);
    try {
      if (!found && window.opener) found = climb(window.opener);
    } catch (error) {}
    return found;
  }

  function showFailure(text) {
    failed = true;
    let line = document.getElementById('lms-error');
    if (!line) {
      line = document.createElement('div');
      line.id = 'lms-error';
      line.setAttribute('role', 'alert');
      document.body.insertBefore(line, document.body.firstChild);
    }
    line.textContent = 'Результат не передан в систему обучения: ' + text;
    line.hidden = false;
  }

  // A call the platform answers "true" to; retried once, then named on the page.
  function call(method, ...args) {
    let reason = '';
    for (let attempt = 0; attempt < 2; ++attempt) {
      try {
        if (String(api[method](...args)) === 'true') return true;
        let code = '';
        try { code = String(api[version.lastError]()); } catch (error) {}
        let text = '';
        try { text = String(api[version.errorText](code)); } catch (error) {}
        reason = 'ошибка ' + code + (text ? ' (' + text + ')' : '');
      } catch (error) {
        reason = String(error);
      }
    }
    showFailure(method + (args.length && args[0] !== '' ? ' ' + args[0] : '') + ': ' + reason);
    return false;
  }

  function get(element) {
    try {
      const value = api[version.get](element);
      return value === undefined || value === null ? '' : String(value);
    } catch (error) {
      return '';
    }
  }

  function set(element, value) { return call(version.set, element, String(value)); }

  const two = (n) => String(n).padStart(2, '0');
  const decimal = (n) => String(Math.round(n * 100) / 100);

  // 1.2 time spans: HHHH:MM:SS.SS; 2004 durations: PT#H#M#S.
  function timeSpan(ms) {
    const hundredths = Math.max(0, Math.round(ms / 10));
    const seconds = Math.floor(hundredths / 100) % 60, minutes = Math.floor(hundredths / 6000) % 60;
    const hours = Math.min(9999, Math.floor(hundredths / 360000));
    if (is2004) {
      return 'PT' + hours + 'H' + minutes + 'M' + seconds + '.' + two(hundredths % 100) + 'S';
    }
    return String(hours).padStart(4, '0') + ':' + two(minutes) + ':' + two(seconds) + '.' +
           two(hundredths % 100);
  }

  // 1.2: the time of day HH:MM:SS; 2004: the local date and time YYYY-MM-DDThh:mm:ss.
  function moment(date) {
    const time = two(date.getHours()) + ':' + two(date.getMinutes()) + ':' + two(date.getSeconds());
    if (!is2004) return time;
    return date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' + two(date.getDate()) + 'T' +
           time;
  }

  function reportQuestion(question, now) {
    const base = 'cmi.interactions.' + interactions++ + '.';
    const right = question.verdict === 'right';
    set(base + 'id', 'q' + question.record);
    set(base + 'type', 'choice');
    set(base + (is2004 ? 'timestamp' : 'time'), moment(new Date(now - question.answeredMsAgo)));
    if (is2004) {
      const text = question.text.trim();
      if (text !== '') set(base + 'description', text.slice(0, kMaxDescription));
    }
    set(base + 'correct_responses.0.pattern', question.rightAnswer);
    set(base + (is2004 ? 'learner_response' : 'student_response'), question.answer);
    set(base + 'result', right ? 'correct' : is2004 ? 'incorrect' : 'wrong');
    set(base + 'latency', timeSpan(question.shownMsAgo - question.answeredMsAgo));
  }

  // The end of a test that a key began: the score as a percentage of the questions asked, pass
  // or fail by the pass mark, each answer; committed at once, the moment that counts.
  function reportTest(session) {
    const now = Date.now();
    for (const question of session.questions) {
      if (question.verdict === 'right' || question.verdict === 'wrong') reportQuestion(question, now);
    }
    const raw = Math.round(session.right * 10000 / session.asked) / 100;
    const passed = raw >= settings.mastery;
    const score = is2004 ? 'cmi.score.' : 'cmi.core.score.';
    set(score + 'min', 0);
    set(score + 'max', 100);
    set(score + 'raw', decimal(raw));
    if (is2004) {
      set('cmi.score.scaled', String(Math.round(raw * 100) / 10000));
      set('cmi.success_status', passed ? 'passed' : 'failed');
      set('cmi.completion_status', 'completed');
    } else {
      set('cmi.core.lesson_status', passed ? 'passed' : 'failed');
    }
    call(version.commit, '');
    testEnded = true;
  }

  // Training says the lesson is under way, unless a result is there already.
  function reportTraining() {
    if (testEnded || resultKept || startedIncomplete) return;
    resultKept = true;  // once is enough
    set(is2004 ? 'cmi.completion_status' : 'cmi.core.lesson_status', 'incomplete');
    call(version.commit, '');
  }

  function finish() {
    if (!api || finished) return;
    finished = true;
    set(is2004 ? 'cmi.session_time' : 'cmi.core.session_time', timeSpan(Date.now() - startedAt));
    call(version.finish, '');
  }

  // Files the page fetches beside itself, as {path, data}.
  async function fetchFiles(paths, folder) {
    const files = [];
    for (const path of paths) {
      const address = folder + path.split('/').map(encodeURIComponent).join('/');
      const response = await fetch(address);
      if (!response.ok) throw new Error(address + ': ' + response.status + ' ' + response.statusText);
      files.push({ path, data: await response.arrayBuffer() });
    }
    return files;
  }

  const scorm = (window.trenazher = window.trenazher || {}).scorm = {
    // The package's settings (package.js), null on the plain page.
    settings,

    // Looks for the platform and begins its session; what the page needs to know of it.
    begin() {
      if (!settings) return { inPlatform: false, student: '' };
      api = findApi(version.api);
      if (!api) return { inPlatform: false, student: '' };
      if (!call(version.initialize, '')) {
        api = null;
        return { inPlatform: false, student: '' };
      }
      // A 1.2 platform closes an attempt left "not attempted" as completed at its end (Moodle
      // grades it 0): the attempt is under way from the start, so that leaving early keeps it
      // open and ungraded.
      if (!is2004 && ['not attempted', ''].includes(get('cmi.core.lesson_status'))) {
        set('cmi.core.lesson_status', 'incomplete');
        call(version.commit, '');
        startedIncomplete = true;
      }
      const count = parseInt(get('cmi.interactions._count'), 10);
      interactions = Number.isFinite(count) && count > 0 ? count : 0;
      const status = is2004 ? get('cmi.completion_status') : get('cmi.core.lesson_status');
      resultKept = ['passed', 'failed', 'completed'].includes(status) ||
                   (is2004 && ['passed', 'failed'].includes(get('cmi.success_status')));
      window.addEventListener('pagehide', finish);
      return { inPlatform: true,
               student: get(is2004 ? 'cmi.learner_name' : 'cmi.core.student_name') };
    },

    // The package's bank, from bank/ beside the page.
    async bank() {
      return { name: settings.title, files: await fetchFiles(settings.bank, 'bank/') };
    },

    // The sessions the program has ended, for scripts and tests.
    sessions: [],

    // Each session the program ends (page_sessions.cpp's record).
    sessionEnded(session) {
      scorm.sessions.push(session);
      if (!api || finished || !session.chosenByKey) return;
      if (session.training) reportTraining();
      else if (session.asked > 0) reportTest(session);
    },

    // The student left the trainer (Выход): the platform's session ends. True when everything
    // reached the platform.
    runEnded() {
      finish();
      return !failed;
    },

    // The "Пакет SCORM…" button: the package of the bank in `bankFolder` of the program's file
    // system, made by the program (the same writer as trenazher-bank scorm) and downloaded.
    async makePackage(Module, bankFolder, defaultTitle) {
      const title = window.prompt('Название занятия в системе обучения:', defaultTitle);
      if (title === null) return null;
      const unwritable = kNotInXml.exec(title);
      if (unwritable) {
        const code = unwritable[0].charCodeAt(0).toString(16).toUpperCase().padStart(4, '0');
        return 'В названии занятия знак U+' + code + ' (' + (unwritable.index + 1) + '-й): такого знака не ' +
               'примет ни одна система обучения. Уберите его из названия.';
      }
      const standard = window.prompt('Стандарт SCORM: 1.2 или 2004', '1.2');
      if (standard === null) return null;
      if (standard.trim() !== '1.2' && standard.trim() !== '2004') {
        return 'Стандарт SCORM — 1.2 или 2004, а не «' + standard + '».';
      }
      const mark = window.prompt('Проходной балл, % правильных ответов (0–100):', '60');
      if (mark === null) return null;
      const mastery = Number(mark.trim());
      if (!Number.isInteger(mastery) || mastery < 0 || mastery > 100) {
        return 'Проходной балл — целое число от 0 до 100, а не «' + mark + '».';
      }
      let files;
      try {
        files = await fetchFiles(contract.kPageFiles, '');
      } catch (error) {
        return 'Пакет SCORM собирает страница, открытая с веб-сервера (index.html): ' + error.message;
      }
      const FS = Module.FS, folder = '/package-page', out = '/package.zip';
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
      for (const file of files) FS.writeFile(folder + '/' + file.path, new Uint8Array(file.data));
      // A direct call, not ccall: the program is in one of its waits, and ccall would take this
      // call for part of that wait.
      const texts = [folder, bankFolder, title, out].map((text) => {
        const size = text.length * 3 + 1, at = Module._malloc(size);
        Module.stringToUTF8(text, at, size);
        return at;
      });
      const reason = Module.UTF8ToString(Module._trenazher_web_package(
        texts[0], texts[1], standard.trim() === '2004' ? 1 : 0, texts[2], mastery, 0, texts[3]));
      texts.forEach((at) => Module._free(at));
      if (reason) return 'Пакет SCORM не собран: ' + reason;
      const zip = FS.readFile(out);
      FS.unlink(out);
      // eslint-disable-next-line no-control-regex -- no control character in a file's name
      const name = (title.replace(/[\\/:*?"<>|\u0000-\u001f]/g, '_').trim() || 'trenazher') +
                   '-scorm.zip';
      return { name, blob: new Blob([zip], { type: 'application/zip' }) };
    },
  };
})();
