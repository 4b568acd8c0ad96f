// Makes the page an installed, offline one: registers the service worker that
// keeps the page's files, and when a new release has been fetched beside the
// running one, says so and lets the player reload into it. The running game
// keeps its code until then; a reload goes on from the automatic snapshot.
'use strict';

(function () {
  const notice = document.getElementById('update');
  const reload = document.getElementById('update-reload');
  // A page opened from a file, or from a host without HTTPS, has none.
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;

  let asked = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!asked) return;
    // The game goes on after the reload from its snapshot: once it is stored.
    const stored = window.korvPage && window.korvPage.stored ? window.korvPage.stored() : null;
    Promise.resolve(stored).then(() => location.reload());
  });

  function offer(worker) {
    notice.hidden = false;
    reload.onclick = () => {
      asked = true;
      worker.postMessage('korv: take over');
    };
  }

  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').then((registration) => {
      // With no worker in control this is the first visit: nothing to replace.
      if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
        });
      });
    }, (error) => console.warn('korv: the page cannot be kept for offline play: ' + error));
  });
})();
