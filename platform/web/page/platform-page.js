// The platform's half of the page, the one platform/web/web_platform.cpp calls: it wakes the
// program from its waits, shows its screen as a monitor shows it, hands it the page's keys, saves
// its screenshots and shows its notices. The trainer's page (app/web/page/page.js) sets it up
// with the page's elements and what it does around them.
'use strict';

window.trenazherPlatformPage = (function () {
  // What web_platform.cpp and this script agree on (platform/web/page_contract.h, written in by
  // assemble.py).
  const contract = { /* @contract platform/web/page_contract.h */ };
  const kProgramNoticeMs = 5000;

  const prescaled = document.createElement('canvas');
  let page = null;        // what the trainer's page offers: see setUp
  let platform = 0;       // the running program's page platform
  let wakeUp = null, wakeTimer = null;
  let stringBuffers = null;
  let presentationBuffer = 0;
  let printScreenDown = false;
  // The program's notices still to show in the status line, and the timer of the one shown.
  const programNotices = [];
  let programNoticeTimer = null;

  const shown = {
    waiting: false,   // the program waits for a key or its deadline
    frames: 0,        // screens shown so far
    lastKey: null,    // the last key handed to the program: {character, scanCode}
    firstFrameMs: null,
  };

  function wake() {
    if (wakeTimer !== null) clearTimeout(wakeTimer);
    wakeTimer = null;
    const resume = wakeUp;
    wakeUp = null;
    shown.waiting = false;
    if (resume) resume();
  }

  function nextProgramNotice() {
    const line = page.programNotice;
    const text = programNotices.shift();
    line.textContent = text === undefined ? '' : text;
    line.hidden = text === undefined;
    programNoticeTimer = text === undefined ? null : setTimeout(nextProgramNotice, kProgramNoticeMs);
    redraw();
  }

  // A key of the page's own (the on-screen keys, a tap on the menu): as its physical keydown.
  function press(code, key) {
    if (!platform) return;
    const result = Module._trenazher_web_key(platform, heapString(0, code), heapString(1, key), 0);
    if (result & contract.kPageHoldBack) wake();
  }

  // The screen in the largest 4:3 rectangle that fits (or whole multiples of square pixels):
  // enlarged by whole factors without blur, and only the last small step smoothed.
  function redraw() {
    if (page === null || shown.frames === 0) return;  // nothing shown yet
    const { stage, view, screen } = page;
    const ratio = window.devicePixelRatio || 1;
    const outputWidth = Math.max(1, Math.round(stage.clientWidth * ratio));
    const outputHeight = Math.max(1, Math.round(stage.clientHeight * ratio));
    Module._trenazher_web_presentation(screen.width, screen.height, outputWidth, outputHeight,
                                       page.squarePixels() ? 0 : 1, presentationBuffer);
    const layout = contract.PagePresentation;
    const at = (field) => Module.HEAP32[(presentationBuffer >> 2) + layout[field]];
    const w = at('width'), h = at('height'), smooth = at('smooth');
    if (w <= 0 || h <= 0) return;
    if (view.width !== w || view.height !== h) {
      view.width = w;
      view.height = h;
    }
    view.style.left = (at('x') / ratio) + 'px';
    view.style.top = (at('y') / ratio) + 'px';
    view.style.width = (w / ratio) + 'px';
    view.style.height = (h / ratio) + 'px';
    const context = view.getContext('2d');
    let picture = screen;
    if (smooth) {
      const pw = screen.width * at('prescaleX'), ph = screen.height * at('prescaleY');
      if (prescaled.width !== pw || prescaled.height !== ph) {
        prescaled.width = pw;
        prescaled.height = ph;
      }
      const step = prescaled.getContext('2d');
      step.imageSmoothingEnabled = false;
      step.drawImage(screen, 0, 0, pw, ph);
      picture = prescaled;
    }
    context.imageSmoothingEnabled = smooth !== 0;
    context.imageSmoothingQuality = 'high';
    context.drawImage(picture, 0, 0, w, h);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    page.fullscreenTarget().requestFullscreen().then(() => {
      // Esc and the browser's own shortcuts go to the program while the page fills the screen.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
    }).catch(() => {});
  }

  function saveScreen() {
    if (platform) Module._trenazher_web_save_screen(platform);
  }

  function heapString(index, text) {
    Module.stringToUTF8(text, stringBuffers[index], 64);
    return stringBuffers[index];
  }

  function onKeyDown(event) {
    if (event.target instanceof HTMLButtonElement || event.target instanceof HTMLInputElement) return;
    if (event.code === 'PrintScreen') printScreenDown = true;
    if (!platform) return;
    // Tab, which no screen of the trainer uses, moves the focus between the screen and the
    // page's controls; Ctrl with +, - or 0 zooms the page.
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) return;
    if ((event.ctrlKey || event.metaKey) && !event.altKey &&
        (['+', '-', '=', '0', '_'].includes(event.key) ||
         ['NumpadAdd', 'NumpadSubtract', 'Equal', 'Minus', 'Digit0', 'Numpad0'].includes(event.code))) {
      return;
    }
    // The browser keeps its developer tools and its own full screen key.
    const browsers = event.code === 'F11' || event.code === 'F12' || event.metaKey;
    const held = [[event.shiftKey, contract.kKeyShift], [event.ctrlKey, contract.kKeyControl],
                  [event.altKey, contract.kKeyAlt],
                  [event.getModifierState('AltGraph'), contract.kKeyAltGraph],
                  [event.metaKey, contract.kKeyMeta],
                  [event.getModifierState('NumLock'), contract.kKeyNumLock],
                  [event.repeat, contract.kKeyRepeat]];
    const flags = held.reduce((bits, [on, bit]) => (on ? bits | bit : bits), 0);
    const result = Module._trenazher_web_key(platform, heapString(0, event.code),
                                             heapString(1, event.key), flags);
    if (!browsers) event.preventDefault();
    if (result & contract.kPageFullscreen) toggleFullscreen();
    if (result & contract.kPageHoldBack) wake();
  }

  // Some systems keep Print Screen's keydown to themselves and let only its keyup through.
  function onKeyUp(event) {
    if (event.code !== 'PrintScreen') return;
    if (!printScreenDown) saveScreen();
    printScreenDown = false;
  }

  return {
    shown,

    // What web_platform.cpp calls.
    attach(address) { platform = address; },
    sleep(timeoutMs, resume) {
      wakeUp = resume;
      shown.waiting = true;
      page.sleeping();
      if (timeoutMs >= 0) wakeTimer = setTimeout(wake, timeoutMs);
    },
    show(rgba, width, height) {
      const screen = page.screen;
      if (screen.width !== width || screen.height !== height) {
        screen.width = width;
        screen.height = height;
      }
      screen.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      if (shown.frames++ === 0) {
        shown.firstFrameMs = performance.now();
        page.firstFrame();
      }
      page.framed();
      redraw();
    },
    typed(character, scanCode) { shown.lastKey = { character, scanCode }; },
    download(name, rgba, width, height) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      canvas.toBlob((blob) => page.save(name, blob), 'image/png');
    },
    // What the program has also said on its standard error, for the student to see: a table's
    // texts it shows otherwise than they were written, a question beyond the table. Each stays
    // 5 s in the status line (beside the screen, not in the page's notice, which every frame
    // hides), one after another.
    notice(text) {
      programNotices.push(text);
      if (programNoticeTimer === null) nextProgramNotice();
    },

    // What the trainer's page calls. `offered`: the page's stage, view and screen canvases and
    // its status line (programNotice); squarePixels() and fullscreenTarget() as its controls say;
    // sleeping(), firstFrame() and framed() as the program waits and shows; save(name, blob).
    setUp(offered) {
      page = offered;
      stringBuffers = [Module._malloc(64), Module._malloc(64)];
      presentationBuffer = Module._malloc(contract.PagePresentation.size * 4);
      window.addEventListener('keydown', onKeyDown);
      window.addEventListener('keyup', onKeyUp);
      window.addEventListener('resize', redraw);
      if (window.ResizeObserver) new ResizeObserver(redraw).observe(page.stage);
      page.stage.addEventListener('mousedown', () => page.stage.focus());
      document.addEventListener('fullscreenchange', () => {
        if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) {
          navigator.keyboard.unlock();
        }
        redraw();
      });
    },
    running: () => platform !== 0,
    press,
    redraw,
    toggleFullscreen,
    saveScreen,
    // The run ends at its next wait: the program is woken to see it.
    stop() {
      Module._trenazher_web_stop(platform);
      wake();
    },
    ended() {
      platform = 0;
      shown.waiting = false;
    },
    // The wait going on now ends at a key alone, not at its deadline.
    keepWaiting() {
      if (shown.waiting && wakeTimer !== null) {
        clearTimeout(wakeTimer);
        wakeTimer = null;
      }
    },
    // The last run's notices are of its own bank.
    clearNotices() {
      programNotices.length = 0;
      if (programNoticeTimer !== null) {
        clearTimeout(programNoticeTimer);
        nextProgramNotice();
      }
    },
  };
})();
