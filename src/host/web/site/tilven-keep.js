// What keeps the game for its player: the browser asks before the page is
// left while a puzzle is in play (a reload or a closed tab would lose it),
// and a service worker (sw.js) keeps the site, so that after one visit the
// game starts and plays without the network.
'use strict';

(function () {
  window.addEventListener('beforeunload', (e) => {
    if (!window.tilven.playstate.inplay || window.tilven.stats.exitStatus !== null) return;
    e.preventDefault();
    e.returnValue = '';  // browsers show their own words
  });

  if ('serviceWorker' in navigator && window.isSecureContext) {
    // A page that came from an older build's cache is loaded again from the
    // new one when its worker takes over, unless the game has started.
    const older = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (older && !window.tilven.input.running() && window.tilven.stats.exitStatus === null) location.reload();
    });
    navigator.serviceWorker.register('sw.js').catch((err) => {
      console.info('TILVEN: the page will need the network next time (' + err + ')');
    });
  }
})();
