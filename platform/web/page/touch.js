// The page for a finger: the trainer's keys on the screen, and a tap on a menu item choosing it.
// The keys go in as the physical keyboard's keydown events do; where the menu's items are comes
// from the program's own menu each time it waits (page.js hands it over).
'use strict';

window.trenazherTouch = (function () {
  const kStored = 'trenazher.screenKeys';
  let page = null;        // what page.js offers: press(code, key), stage, view, screen, focusStage()
  let items = [];         // the waiting menu's items, {x1, y1, x2, y2} in screen pixels
  let highlighted = 0;

  function touchDevice() {
    return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
           navigator.maxTouchPoints > 0;
  }

  function showKeys(on) {
    document.getElementById('keys').hidden = !on;
    document.body.classList.toggle('keys-on', on);
    window.dispatchEvent(new Event('resize'));
  }

  // The item under a point of the page, or 0.
  function itemAt(clientX, clientY) {
    const box = page.view.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return 0;
    const x = (clientX - box.left) * page.screen.width / box.width;
    const y = (clientY - box.top) * page.screen.height / box.height;
    for (let i = 0; i < items.length; ++i) {
      const item = items[i];
      if (x >= item.x1 && x <= item.x2 + 1 && y >= item.y1 && y <= item.y2 + 1) return i + 1;
    }
    return 0;
  }

  // A tap on an item: the arrows from the highlighted item to it, then Enter, as a student at the
  // keyboard would choose it.
  function tap(event) {
    const item = itemAt(event.clientX, event.clientY);
    if (item === 0 || highlighted === 0) return;
    const step = item > highlighted ? ['ArrowDown', 'ArrowDown'] : ['ArrowUp', 'ArrowUp'];
    const keys = [];
    for (let i = highlighted; i !== item; i += item > highlighted ? 1 : -1) keys.push(step);
    keys.push(['Enter', 'Enter']);
    for (const [code, key] of keys) page.press(code, key);
  }

  function setUp(offered) {
    page = offered;
    const toggle = document.getElementById('screen-keys');
    let stored = null;
    try { stored = localStorage.getItem(kStored); } catch (e) {}
    toggle.checked = stored === null ? touchDevice() : stored === '1';
    showKeys(toggle.checked);
    toggle.addEventListener('change', () => {
      try { localStorage.setItem(kStored, toggle.checked ? '1' : '0'); } catch (e) {}
      showKeys(toggle.checked);
      page.focusStage();
    });
    for (const button of document.querySelectorAll('#keys button')) {
      // The focus stays on the screen, and a finger selects nothing.
      button.addEventListener('pointerdown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        page.press(button.dataset.code, button.dataset.key);
        page.focusStage();
      });
    }
    page.view.addEventListener('click', tap);
    page.view.addEventListener('pointermove', (event) => {
      page.view.classList.toggle('pointing', itemAt(event.clientX, event.clientY) !== 0);
    });
  }

  return {
    setUp,
    // The menu waits with these items, the highlighted one from 1; no items: no menu waits.
    menu(shown, current) {
      items = shown;
      highlighted = current;
      if (page && items.length === 0) page.view.classList.remove('pointing');
    },
    get items() { return items; },
  };
})();
