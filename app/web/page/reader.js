// The text on the emulated screen as text, for a screen reader: each row that the program has
// written (GSAY), decoded from CP866 by the program, in a visually hidden region that announces
// what changes. A row becomes text only (textContent): a bank's texts are never markup.
'use strict';

(window.trenazher = window.trenazher || {}).reader = (function () {
  const kRows = 25;
  const kPictureRow = 5;  // the first row the question's picture covers
  let rows = [];
  let menuLine = null;  // where the waiting menu's highlight is: the items are a picture
  const pending = new Map();
  const largeRows = [];  // each row's text as the large view last showed it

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

  // The commonest colour of the letters in the band of rows from `top`, `height` high, left of
  // `right` (a row's text, not the picture beside it); null when none is bright enough to read
  // on black.
  function rowColour(pixels, width, top, height, right) {
    const counts = new Map();
    for (let y = top; y < top + height; ++y) {
      for (let x = 0; x < right; ++x) {
        const at = (y * width + x) * 4;
        const rgb = (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
        if (rgb !== 0) counts.set(rgb, (counts.get(rgb) || 0) + 1);
      }
    }
    let best = 0, most = 0;
    for (const [rgb, count] of counts) if (count > most) { best = rgb; most = count; }
    const channel = (shift) => {
      const c = ((best >> shift) & 255) / 255;
      return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
    };
    const luminance = 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
    if (most === 0 || (luminance + 0.05) / 0.05 < 4.5) return null;
    return '#' + best.toString(16).padStart(6, '0');
  }

  // The question's picture: what is drawn in its place right of the variants (from x 320, rows
  // 5 to 16 of the 640 x 350 screen), trimmed to its drawn part; null when nothing is there.
  function drawing(pixels, width, height) {
    const cell = height / kRows;
    const left = width / 2, top = Math.round(kPictureRow * cell), bottom = Math.round(17 * cell);
    let x1 = width, y1 = height, x2 = -1, y2 = -1;
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < width; ++x) {
        const at = (y * width + x) * 4;
        if (pixels[at] || pixels[at + 1] || pixels[at + 2]) {
          if (x < x1) x1 = x;
          if (x > x2) x2 = x;
          if (y < y1) y1 = y;
          if (y > y2) y2 = y;
        }
      }
    }
    return x2 < 0 ? null : { x: x1, y: y1, w: x2 - x1 + 1, h: y2 - y1 + 1 };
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
    // The large text view `box` (#large): each row with text as a paragraph that reflows, in
    // the colour its letters have on `screen` (the emulated pixels) when that reads on black,
    // and the question's picture (the screen's drawing right of the variants) scaled, sharp.
    large(box, screen, aspect) {
      const text = box.querySelector('.rows');
      const picture = box.querySelector('canvas');
      text.textContent = '';
      const pixels = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
      const cell = Math.floor(screen.height / kRows);
      // The first row that changed since the last time is scrolled into view: a new question
      // from its top, a verdict at once.
      let changed = null;
      rows.forEach((row, index) => {
        if (index === kPictureRow) text.appendChild(picture);  // after the question
        const words = row.textContent.trim();
        const news = largeRows[index] !== words;
        largeRows[index] = words;
        if (words === '') return;
        const line = document.createElement('p');
        line.textContent = words;
        line.dataset.row = index;  // a tap on it chooses the variant of that row (touch.js)
        const colour = rowColour(pixels, screen.width, index * cell, cell, screen.width / 2);
        if (colour) line.style.color = colour;
        text.appendChild(line);
        if (news && changed === null) changed = line;
      });
      if (changed) changed.scrollIntoView({ block: 'nearest' });
      const found = drawing(pixels, screen.width, screen.height);
      picture.hidden = found === null;
      if (found === null) return;
      picture.width = found.w;
      picture.height = found.h;
      picture.getContext('2d').drawImage(screen, found.x, found.y, found.w, found.h, 0, 0, found.w, found.h);
      // A screen pixel to a CSS pixel at the usual font size: it grows with the text.
      picture.style.aspectRatio = found.w + ' / ' + (found.h * aspect);
      picture.style.width = (found.w / 16) + 'rem';
    },
  };
})();
