// The text on the emulated screen as text, for a screen reader: each row that the program has
// written (GSAY), decoded from CP866 by the program, in a visually hidden region that announces
// what changes. A row becomes text only (textContent): a bank's texts are never markup.
'use strict';

window.trenazherReader = (function () {
  const kRows = 25;
  let rows = [];
  let menuLine = null;  // where the waiting menu's highlight is: the items are a picture
  const pending = new Map();

  function setUp() {
    const region = document.getElementById('screen-text');
    rows = [];
    for (let i = 0; i < kRows; ++i) {
      const row = document.createElement('div');
      region.appendChild(row);
      rows.push(row);
    }
    menuLine = document.createElement('div');
    region.appendChild(menuLine);
  }

  return {
    setUp,
    // A row's new text, shown at the program's next wait (one announcement for a whole screen).
    row(row, text) {
      if (row >= 0 && row < kRows) pending.set(row, text);
    },
    flush() {
      for (const [row, text] of pending) {
        if (rows[row] && rows[row].textContent !== text) rows[row].textContent = text;
      }
      pending.clear();
    },
    // The menu waits with `count` items, `highlighted` (from 1) chosen by Enter; no items: none.
    menu(count, highlighted) {
      if (!menuLine) return;
      menuLine.textContent = count > 0
        ? 'Меню: пункт ' + highlighted + ' из ' + count + '. Стрелки выбирают пункт, Enter — выбор.'
        : '';
    },
    // A new run of the program: its screen starts empty.
    clear() {
      pending.clear();
      for (const row of rows) row.textContent = '';
      if (menuLine) menuLine.textContent = '';
    },
    // Every row as it is now.
    text() { return rows.map((row) => row.textContent); },
  };
})();
