// The files the trainer's page and the teacher's workshop take in, keep and give out: a dropped
// folder's files, a download, and the bank kept in the browser for the trainer's next start, in
// IndexedDB (database "trenazher", store "banks", key "chosen"). localStorage
// "trenazher.bankKept" says whether one is kept ('1' or '0'; nothing from a page older than the
// flag), so that a page with none kept starts without waiting for IndexedDB.
'use strict';

window.trenazherFiles = (function () {
  const kKeptKey = 'trenazher.bankKept';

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

  return { keepBank, keptBank, bankKept, children, collect, save, insidePath, removeTree };
})();
