// The served page as an installed web app that works offline: it registers the service worker
// (sw.js, made with the page), which keeps the page, the program and the sample bank from the
// first visit, and offers a new version when one is published. No service worker from disk
// (file://), in a frame, in a SCORM package (package.js sets window.trenazherPackage), or when
// the page that loads this says so first with `window.trenazherNoServiceWorker = true`.
'use strict';

// page.js calls start() once the first screen is shown, so that keeping the files does not slow
// the start.
(window.trenazher = window.trenazher || {}).offline = (function () {
  function wanted() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return false;
    if (window.trenazherNoServiceWorker === true || window.trenazherPackage) return false;
    try {
      return window.self === window.top;
    } catch (error) {
      return false;  // a frame of another site
    }
  }

  function offerUpdate(worker) {
    if (document.getElementById('update')) return;
    const box = document.createElement('div');
    box.id = 'update';
    box.setAttribute('role', 'status');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Доступна новая версия — обновить';
    button.addEventListener('click', () => worker.postMessage('update'));
    box.appendChild(button);
    document.body.appendChild(box);
  }

  // A waiting worker is a new version once a worker already runs the page.
  function watch(registration) {
    if (registration.waiting && navigator.serviceWorker.controller) offerUpdate(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offerUpdate(worker);
      });
    });
  }

  let started = false;
  function register() {
    const hadController = Boolean(navigator.serviceWorker.controller);
    let reloading = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      // The first worker takes the page over quietly; a new version reloads it.
      if (!hadController || reloading) return;
      reloading = true;
      location.reload();
    });
    navigator.serviceWorker.register('sw.js').then(watch).catch((error) => {
      console.warn('trenazher: the page works without offline use: ' + error);
    });
  }

  return {
    // What start() decided: 'declined' (no service worker for this page) or 'registering'.
    decision: null,
    start() {
      if (started) return;
      started = true;
      this.decision = wanted() ? 'registering' : 'declined';
      if (this.decision === 'declined') return;
      if (document.readyState === 'complete') register();
      else window.addEventListener('load', register);
    },
  };
})();
