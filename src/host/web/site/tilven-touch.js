// Touch: a finger works the game's mouse, through Pointer Events.
//
// - A tap on the picture is a click of the LEFT button where the finger
//   lifts (the press and the release together); touching and holding still
//   is the RIGHT button.
// - While a menu works by the mouse, the pointer follows a finger that
//   touches and moves, so the highlight bar follows it row by row, and
//   lifting the finger chooses; a tap outside the menu closes it, as the
//   right button does.
// - The controls beside the picture are the RIGHT and MIDDLE buttons and the
//   keys Esc and V, for the game's prompts ("LEFT BUTTON TO START, RIGHT TO
//   CANCEL") and for play (RIGHT: the menu; MIDDLE: the solved picture).
//
// A mouse or a pen keeps the page's mouse handling (tilven-page.js).
'use strict';

(function () {
  const input = window.tilven.input;
  const stage = document.getElementById('stage');
  const holdMs = 600;   // touching still this long is the right button
  const slop = 12;      // CSS pixels a finger may wander and still tap

  function touchMode() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    input.layout();
  }
  if (navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches) touchMode();

  // The box a mouse menu keeps the pointer in (screen pixels), with the frame.
  function inMenu(p) {
    const s = window.tilven.playstate;
    const frame = 6;
    return p.x >= s.x1 - frame && p.x <= s.x2 + frame && p.y >= s.y1 - frame && p.y <= s.y2 + frame;
  }

  function click(bit) {
    input.button(bit, true);
    input.button(bit, false);
  }

  let finger = null;  // the one finger that works the mouse
  stage.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch') return;
    e.preventDefault();  // no mouse events made up from the touch
    touchMode();
    if (finger || !input.running()) return;
    const p = input.screenPoint(e.clientX, e.clientY);
    if (!p) return;
    const menu = window.tilven.playstate.menu;
    finger = { id: e.pointerId, x: e.clientX, y: e.clientY, menu, moved: false, held: false,
               outside: menu ? !inMenu(p) : !p.inside, timer: 0 };
    if (!finger.outside) input.pointerTo(p.x, p.y, 0);
    if (!menu) {
      finger.timer = setTimeout(() => {
        if (!finger || finger.moved) return;
        finger.held = true;
        click(2);
      }, holdMs);
    }
    stage.setPointerCapture(e.pointerId);
  });
  stage.addEventListener('pointermove', (e) => {
    if (!finger || e.pointerId !== finger.id) return;
    if (Math.hypot(e.clientX - finger.x, e.clientY - finger.y) > slop) finger.moved = true;
    if (finger.outside || finger.held) return;
    const p = input.screenPoint(e.clientX, e.clientY);
    if (p) input.pointerTo(p.x, p.y, 0);
  });
  function lift(e, cancelled) {
    if (!finger || e.pointerId !== finger.id) return;
    const f = finger;
    finger = null;
    clearTimeout(f.timer);
    if (cancelled || f.held) return;
    if (f.outside) {
      if (f.menu) click(2);
      return;
    }
    const p = input.screenPoint(e.clientX, e.clientY);
    if (!p) return;
    input.pointerTo(p.x, p.y, 1);
    input.pointerTo(p.x, p.y, 0);
  }
  stage.addEventListener('pointerup', (e) => lift(e, false));
  stage.addEventListener('pointercancel', (e) => lift(e, true));

  // The controls: buttons press while touched, keys go on a tap or click.
  for (const b of document.querySelectorAll('#controls button')) {
    if (b.dataset.button) {
      const bit = Number(b.dataset.button);
      b.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        if (!input.running()) return;
        b.setPointerCapture(e.pointerId);
        b.classList.add('held');
        input.button(bit, true);
      });
      const up = () => {
        if (!b.classList.contains('held')) return;
        b.classList.remove('held');
        input.button(bit, false);
      };
      b.addEventListener('pointerup', up);
      b.addEventListener('pointercancel', up);
    } else {
      b.addEventListener('click', () => input.key(b.dataset.key));
    }
  }
})();
