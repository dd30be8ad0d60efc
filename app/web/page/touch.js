// The page for a finger: the trainer's keys on the screen, a tap on a menu item choosing it, a
// tap on the screen going on where any key would, and a tap on a variant's lines, on the screen
// or in the large text, typing its number (a second tap on it, Enter). The keys go in as the physical keyboard's keydown events
// do; where the menu's items and the variants are, and what a wait asks for, come from the
// program each time it waits (page.js hands them over).
'use strict';

(window.trenazher = window.trenazher || {}).touch = (function () {
  const kStored = 'trenazher.screenKeys';
  let page = null;        // what page.js offers: press(code, key), stage, view, screen, focusStage()
  let items = [];         // the waiting menu's items, {x1, y1, x2, y2} in screen pixels
  let highlighted = 0;
  // What a session's wait asks for (app/machine.h's WaitFor, written in by assemble.py).
  const contract = { /* @contract app/machine.h: WaitFor */ };
  const kAnyKey = contract.WaitFor.AnyKey, kVariant = contract.WaitFor.Variant;
  const kRows = 25;      // the screen's text rows
  let waitFor = 0;
  let variants = [];      // the answer entry's variants, {x1, y1, x2, y2} from variant 1
  let typed = 0;          // the variant whose number a tap typed in this entry

  function touchDevice() {
    return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
           navigator.maxTouchPoints > 0;
  }

  function showKeys(on) {
    document.getElementById('keys').hidden = !on;
    document.body.classList.toggle('keys-on', on);
    window.dispatchEvent(new Event('resize'));
  }

  // The box of `boxes` under a point of the page, from 1, or 0.
  function boxAt(boxes, clientX, clientY) {
    const box = page.view.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return 0;
    const x = (clientX - box.left) * page.screen.width / box.width;
    const y = (clientY - box.top) * page.screen.height / box.height;
    for (let i = 0; i < boxes.length; ++i) {
      const item = boxes[i];
      if (x >= item.x1 && x <= item.x2 + 1 && y >= item.y1 && y <= item.y2 + 1) return i + 1;
    }
    return 0;
  }
  const itemAt = (clientX, clientY) => boxAt(items, clientX, clientY);

  // A tap on variant `variant`: its number, and on the variant just typed Enter.
  function chooseVariant(variant) {
    if (variant === typed) {
      page.press('Enter', 'Enter');
    } else {
      page.press('Digit' + variant, String(variant));
      typed = variant;
    }
  }

  // A tap where a session waits: any key goes on as Enter would; on a variant's lines it
  // chooses the variant.
  function answerTap(event) {
    if (waitFor === kAnyKey) {
      page.press('Enter', 'Enter');
      return;
    }
    const variant = waitFor === kVariant ? boxAt(variants, event.clientX, event.clientY) : 0;
    if (variant !== 0) chooseVariant(variant);
  }

  // The variant whose lines hold the screen's text row `row`, from 1, or 0.
  function variantOfRow(row) {
    const middle = (row + 0.5) * page.screen.height / kRows;
    const found = variants.findIndex((box) => middle >= box.y1 && middle <= box.y2 + 1);
    return found + 1;
  }

  // A tap on an item: the arrows from the highlighted item to it, then Enter, as a student at the
  // keyboard would choose it.
  function tap(event) {
    // The large text (Крупный текст) goes on where any key would, and chooses the variant of
    // the line tapped, as the screen does.
    const large = event.target.closest && event.target.closest('#large');
    if (large && !event.target.closest('button')) {
      const line = event.target.closest('[data-row]');
      const variant = waitFor === kVariant && line ? variantOfRow(Number(line.dataset.row)) : 0;
      if (waitFor === kAnyKey) page.press('Enter', 'Enter');
      else if (variant !== 0) chooseVariant(variant);
      return;
    }
    if (event.target !== page.view && event.target !== page.stage) return;
    if (items.length === 0) {
      answerTap(event);
      return;
    }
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
    page.stage.addEventListener('click', tap);
    page.view.addEventListener('pointermove', (event) => {
      const on = items.length > 0 ? itemAt(event.clientX, event.clientY) !== 0
        : waitFor === kAnyKey || boxAt(variants, event.clientX, event.clientY) !== 0;
      page.view.classList.toggle('pointing', on);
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
    // A session's wait asks for `what` (kAnyKey, kVariant at `shown`, 0 once it is over).
    wait(what, shown) {
      waitFor = what;
      variants = what === kVariant ? shown : [];
      if (what === kVariant) typed = 0;
    },
    get items() { return items; },
    get variants() { return variants; },
  };
})();
