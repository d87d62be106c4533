// What keeps the game for its player: the browser asks before the page is
// left while a puzzle is in play (a reload or a closed tab would lose it),
// and a service worker (sw.js) keeps the site, so that after one visit the
// game starts and plays without the network.
//
// The game tells the page (src/host/web/playstate.cpp) whether a puzzle
// is in play and, while a menu works by the mouse, the box the menu keeps
// the pointer in; tilven-touch.js reads the latter.
'use strict';

(function () {
  const state = { inplay: 0, menu: 0, x1: 0, y1: 0, x2: 0, y2: 0 };
  window.tilven.playstate = state;
  Module.tilvenPage.playstate = (inplay, menu, x1, y1, x2, y2) => {
    Object.assign(state, { inplay, menu, x1, y1, x2, y2 });
  };

  window.addEventListener('beforeunload', (e) => {
    if (!state.inplay || window.tilven.stats.exitStatus !== null) return;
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
