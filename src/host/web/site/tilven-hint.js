// Keys at a menu worked by the mouse: the game's menus take the mouse or the
// keyboard, never both, so such a key does nothing. The first time it
// happens the page says why, beside the picture, and offers to switch: its
// control works the game's own menus as a player would (cancel back to the
// main menu, MOUSE, then KEYBOARD).
'use strict';

(function () {
  const input = window.tilven.input;
  const stats = window.tilven.stats;
  stats.hints = 0;  // times the hint was shown
  const hint = document.getElementById('hint');
  const button = document.getElementById('tokeys');

  // The menu's box as the game gives the pointer its range (playstate.cpp):
  // rows 10 pixels apart from its top; 8 pixels a character, 5 to spare.
  const rows = (s) => Math.round((s.y2 - s.y1 + 1) / 10);
  const width = (s) => Math.round((s.x2 - s.x1 - 5) / 8);
  const mainMenu = (s) => s.menu && rows(s) === 9 && width(s) === 10;
  const inputMenu = (s) => s.menu && rows(s) === 2;
  const mouseRow = 6, keyboardRow = 0;

  function waitFor(test, ms = 3000) {
    return new Promise((resolve) => {
      const t0 = performance.now();
      const look = () => {
        if (test(window.tilven.playstate)) resolve(true);
        else if (performance.now() - t0 > ms) resolve(false);
        else setTimeout(look, 20);
      };
      look();
    });
  }

  function choose(s, row) {
    const x = Math.floor((s.x1 + s.x2) / 2), y = s.y1 + row * 10 + 4;
    input.pointerTo(x, y, 0);
    input.pointerTo(x, y, 1);
    input.pointerTo(x, y, 0);
  }

  async function toKeyboard() {
    button.disabled = true;
    const s = window.tilven.playstate;
    // The right button cancels any other menu; the main menu comes back.
    for (let i = 0; i < 3 && s.menu && !mainMenu(s); i++) {
      input.button(2, true);
      input.button(2, false);
      await waitFor(mainMenu);
    }
    if (mainMenu(s)) {
      choose(s, mouseRow);
      if (await waitFor(inputMenu)) {
        choose(s, keyboardRow);
        await waitFor((now) => !now.menu);
      }
    }
    button.disabled = false;
    if (!s.menu) hint.classList.add('hidden');
  }
  button.addEventListener('click', toKeyboard);
  document.getElementById('hintclose').addEventListener('click', () => hint.classList.add('hidden'));

  const modifierKeys = ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock', 'NumLock', 'AltGraph'];
  window.addEventListener('keydown', (e) => {
    if (stats.hints || !input.running() || !window.tilven.playstate.menu || modifierKeys.includes(e.key)) return;
    stats.hints++;
    hint.classList.remove('hidden');
  });
})();
