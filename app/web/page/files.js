// The files the trainer's page and the teacher's workshop take in, keep and give out: a dropped
// folder's files, a bank zip unpacked, a download, and the bank kept in the browser for the
// trainer's next start, in IndexedDB (database "trenazher", store "banks", key "chosen").
// localStorage "trenazher.bankKept" says whether one is kept ('1' or '0'; nothing from a page
// older than the flag), so that a page with none kept starts without waiting for IndexedDB. The results
// journal is kept in localStorage too (see journalAppend).
'use strict';

(window.trenazher = window.trenazher || {}).files = (function () {
  const kKeptKey = 'trenazher.bankKept';
  // The most files, and bytes in all, that the trainer's page and the workshop take of what they
  // are given.
  const kMaxFiles = 4096;
  const kMaxBytes = 64 * 1024 * 1024;
  // The journal: "trenazher.journal" is the CSV text a page before the rows' own keys kept (its
  // header first); each row since is a key of its own, kJournalRow and its time, a count and the
  // tab's name, so that tabs appending at once never write over each other's rows (nothing is
  // read and written back); kJournalHeader is the header they were appended under.
  const kJournalKey = 'trenazher.journal';
  const kJournalHeader = 'trenazher.journal.header';
  const kJournalRow = 'trenazher.journal.row.';
  const kTab = Math.random().toString(36).slice(2, 10);
  let journalRows = 0;

  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('trenazher', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('banks');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  // Keeps the bank `value` ({name, files: [{path, data}]}), or none for null; rejects when the
  // browser keeps nothing.
  async function keepBank(value) {
    const db = await openDatabase();
    await new Promise((resolve, reject) => {
      const transaction = db.transaction('banks', 'readwrite');
      const banks = transaction.objectStore('banks');
      if (value) banks.put(value, 'chosen'); else banks.delete('chosen');
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    });
    db.close();
    try { localStorage.setItem(kKeptKey, value ? '1' : '0'); } catch (e) {}
  }

  // The kept bank; null when there is none or the browser's storage cannot be read.
  async function keptBank() {
    try {
      const db = await openDatabase();
      const value = await new Promise((resolve, reject) => {
        const request = db.transaction('banks').objectStore('banks').get('chosen');
        request.onsuccess = () => resolve(request.result || null);
        request.onerror = () => reject(request.error);
      });
      db.close();
      return value;
    } catch (error) {
      return null;
    }
  }

  // What localStorage says of a kept bank: '1', '0', or null when it says nothing.
  function bankKept() {
    try { return localStorage.getItem(kKeptKey); } catch (e) { return null; }
  }

  // Those of `entries` ({path, file}) that the page takes, in their order: a file that would go
  // over kMaxFiles files or kMaxBytes bytes in all is left out, and the next ones still taken.
  // {taken, left: the entries left out}.
  function withinLimits(entries) {
    const taken = [], left = [];
    let bytes = 0;
    for (const entry of entries) {
      if (taken.length >= kMaxFiles || bytes + entry.file.size > kMaxBytes) {
        left.push(entry);
        continue;
      }
      bytes += entry.file.size;
      taken.push(entry);
    }
    return { taken, left };
  }

  // What the page says of the entries withinLimits left out; null for none.
  function leftOutNotice(left) {
    if (left.length === 0) return null;
    const named = left.slice(0, 5).map((entry) => entry.path.split('/').pop()).join(', ');
    return 'Страница берёт не больше ' + kMaxFiles + ' файлов и ' + (kMaxBytes >> 20) + ' МБ вместе: ' +
           left.length + ' файлов не взято (' + named + (left.length > 5 ? ', …' : '') + ').';
  }

  // Adds `row` to the journal (begun with `header` when it has none); throws when the browser
  // keeps nothing.
  function journalAppend(header, row) {
    if (localStorage.getItem(kJournalHeader) !== header) localStorage.setItem(kJournalHeader, header);
    const count = String(journalRows++).padStart(9, '0');
    localStorage.setItem(kJournalRow + String(Date.now()).padStart(15, '0') + '.' + count + '.' + kTab, row);
  }

  function journalRowKeys() {
    const keys = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith(kJournalRow)) keys.push(key);
    }
    return keys.sort();
  }

  // The journal's CSV text, '' when there is none or the browser's storage cannot be read.
  function journalText() {
    try {
      const rows = journalRowKeys().map((key) => localStorage.getItem(key) || '');
      const before = localStorage.getItem(kJournalKey) || '';
      const header = before !== '' || rows.length === 0 ? before : localStorage.getItem(kJournalHeader) || '';
      return header + rows.join('');
    } catch (error) {
      return '';
    }
  }

  function clearJournal() {
    try {
      for (const key of [kJournalKey, kJournalHeader, ...journalRowKeys()]) localStorage.removeItem(key);
    } catch (error) {
      // nothing kept to clear
    }
  }

  // The entries of a dropped folder's reader, all of them.
  function children(reader) {
    return new Promise((resolve, reject) => {
      const all = [];
      const next = () => reader.readEntries((batch) => {
        if (batch.length === 0) resolve(all); else { all.push(...batch); next(); }
      }, reject);
      next();
    });
  }

  // A dropped file, or a folder's files, into `out` as {path: `prefix` and the names, file}; no
  // more once `out` holds more than `most`.
  async function collect(entry, prefix, out, most) {
    if (out.length > most) return;
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      out.push({ path: prefix + entry.name, file });
    } else if (entry.isDirectory) {
      for (const child of await children(entry.createReader())) {
        await collect(child, prefix + entry.name + '/', out, most);
      }
    }
  }

  // What a drop holds: `entries` as {path, file}, each dropped folder's files under its name
  // ("bank/QWEST.DBF"), no more than kMaxFiles and one; `folder` is the name of a folder dropped
  // alone, else null. A browser that gives no entries gives the plain files.
  async function dropped(transfer) {
    const roots = [];
    for (const item of transfer.items) {
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry) roots.push(entry);
    }
    if (roots.length === 0) {
      return { folder: null, entries: Array.from(transfer.files, (file) => ({ path: file.name, file })) };
    }
    const entries = [];
    for (const root of roots) await collect(root, '', entries, kMaxFiles);
    return { folder: roots.length === 1 && roots[0].isDirectory ? roots[0].name : null, entries };
  }

  // `element` takes drops: it has the class "dropping" while something is dragged over it, and
  // `take` gets the drop's DataTransfer and the drop event (whose target is where it fell).
  function dropTarget(element, take) {
    element.addEventListener('dragover', (event) => {
      event.preventDefault();
      element.classList.add('dropping');
    });
    element.addEventListener('dragleave', () => element.classList.remove('dropping'));
    element.addEventListener('drop', (event) => {
      event.preventDefault();
      element.classList.remove('dropping');
      return take(event.dataTransfer, event);
    });
  }

  // `blob` downloaded as the file `name`.
  function save(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The names of `path` ('/' between them) inside a folder, without empty ones and '.'; null for
  // a path that could leave the folder.
  function insidePath(path) {
    const parts = path.split('/').filter((part) => part !== '' && part !== '.');
    if (parts.length === 0 || parts.some((part) => part === '..' || part.includes('\0'))) return null;
    return parts;
  }

  // Writes `data` at `path` inside the folder `root` of a program's file system `FS`, making its
  // folders; false, with nothing written, for a path that would leave it.
  function writeInside(FS, root, path, data) {
    const parts = insidePath(path);
    if (parts === null) return false;
    let folder = root;
    for (const part of parts.slice(0, -1)) {
      folder += '/' + part;
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    }
    FS.writeFile(folder + '/' + parts[parts.length - 1], data);
    return true;
  }

  // Whether a name in a bank (a PICT), '/' or '\' between its parts, names a file inside the
  // bank's folder wherever the bank is unpacked: not absolute ('/' or '\' first, or a drive)
  // and no part '..'.
  function staysInside(name) {
    if (/^[\\/]|^[A-Za-z]:|\0/.test(name)) return false;
    return !name.split(/[\\/]/).includes('..');
  }

  // The folder `path` of a program's file system `FS`, removed with all in it.
  function removeTree(FS, path) {
    if (!FS.analyzePath(path).exists) return;
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const child = path + '/' + name;
      if (FS.isDir(FS.stat(child).mode)) removeTree(FS, child); else FS.unlink(child);
    }
    FS.rmdir(path);
  }

  // The files of the zip archive `bytes` (an ArrayBuffer) as [{path, data}], at most `most.files`
  // of them and `most.bytes` unpacked (the rest counted in `left`); inside one folder at its top,
  // the paths are those within it. Stored and deflated entries (inflated by the browser); throws
  // an Error that says, in the page's words, why a zip is not taken: not a zip, damaged, a name
  // that leads out of the bank's folder, another method or encryption.
  async function readZip(bytes, most) {
    const all = new Uint8Array(bytes), view = new DataView(bytes);
    const fail = (why) => { throw new Error(why); };
    let end = -1;
    for (let at = all.length - 22; at >= Math.max(0, all.length - 22 - 0xFFFF) && end < 0; --at) {
      if (view.getUint32(at, true) === 0x06054b50) end = at;
    }
    if (end < 0) fail('это не архив zip');
    const count = view.getUint16(end + 10, true);
    const directory = view.getUint32(end + 16, true);
    if (count === 0xFFFF || directory === 0xFFFFFFFF) fail('архив zip64 страница не читает');
    const entries = [];
    let at = directory;
    for (let i = 0; i < count; ++i) {
      if (at + 46 > end || view.getUint32(at, true) !== 0x02014b50) fail('архив повреждён');
      const flags = view.getUint16(at + 8, true), method = view.getUint16(at + 10, true);
      const packed = view.getUint32(at + 20, true), size = view.getUint32(at + 24, true);
      const nameLength = view.getUint16(at + 28, true);
      const skip = nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      if (at + 46 + nameLength > end) fail('архив повреждён');
      const raw = all.subarray(at + 46, at + 46 + nameLength);
      const name = (flags & 0x800) ? new TextDecoder().decode(raw) : String.fromCharCode(...raw);
      at += 46 + skip;
      if (name.endsWith('/')) continue;  // a folder
      const parts = insidePath(name.replace(/\\/g, '/'));
      if (parts === null || /^[/\\]/.test(name) || /^[A-Za-z]:/.test(name)) {
        fail('имя «' + name + '» ведёт из папки банка');
      }
      if (flags & 1) fail('файл ' + name + ' зашифрован');
      if (method !== 0 && method !== 8) fail('файл ' + name + ' сжат способом, которого страница не знает');
      entries.push({ parts, method, packed, size, local });
    }
    const top = entries.length > 0 && entries.every((e) => e.parts.length > 1 &&
                                                           e.parts[0] === entries[0].parts[0]);
    const files = [];
    let total = 0, left = 0;
    for (const entry of entries) {
      const path = (top ? entry.parts.slice(1) : entry.parts).join('/');
      if (files.length >= most.files || total + entry.size > most.bytes) {
        ++left;
        continue;
      }
      const local = entry.local;
      if (local + 30 > all.length || view.getUint32(local, true) !== 0x04034b50) fail('архив повреждён');
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (start + entry.packed > all.length) fail('архив повреждён');
      const packed = all.subarray(start, start + entry.packed);
      const data = entry.method === 0 ? packed.slice() : (await inflateRaw(packed, entry.size)).data;
      if (data === null || data.length !== entry.size) fail('файл ' + path + ' в архиве повреждён');
      total += entry.size;
      files.push({ path, data: data.buffer });
    }
    return { files, left };
  }

  // The raw deflate stream `packed` inflated by the browser, at most `limit` bytes of it:
  // {outcome, data}, the outcome 'inflated' (`data` its bytes), 'too-long' (more than `limit`,
  // stopped there), 'damaged' or 'ends-early', as zlib's inflater tells them natively.
  async function inflateRaw(packed, limit) {
    const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'))
      .getReader();
    const chunks = [];
    let length = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (length + value.length > limit) {
          reader.cancel().catch(() => {});
          return { outcome: 'too-long', data: null };
        }
        chunks.push(value);
        length += value.length;
      }
    } catch (error) {
      // Chromium's words. zlib stops at the stream's end and leaves what follows it alone.
      if (!/junk/i.test(String(error))) {
        return { outcome: /truncat/i.test(String(error)) ? 'ends-early' : 'damaged', data: null };
      }
    }
    const data = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      data.set(chunk, at);
      at += chunk.length;
    }
    return { outcome: 'inflated', data };
  }

  return { kMaxFiles, kMaxBytes, keepBank, keptBank, bankKept, withinLimits, leftOutNotice, journalAppend,
           journalText, clearJournal, children, collect, save, insidePath, staysInside, writeInside,
           removeTree, readZip, inflateRaw, dropped, dropTarget };
})();
