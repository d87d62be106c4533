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
// - While a finger is down in a menu or in play, a loupe shows the rows or
//   squares under it, magnified, above the finger (in the room above the
//   picture when the phone is upright), with the point the finger works: a
//   fingertip covers several rows, so the bar's row and the square to be
//   taken are seen there before the finger lifts.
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

  // --- The loupe: a copy of the picture around the finger's point, each
  // pixel of the screen at least `loupeScale` CSS pixels and twice its size
  // on the picture.
  const loupe = document.getElementById('loupe');
  const screenCanvas = document.getElementById('screen');
  const loupeScale = 2.5, loupeGap = 8;
  let loupeAt = null;  // the finger's place while the loupe shows

  function drawLoupe() {
    if (!loupeAt) return;
    const s = window.tilven.playstate;
    const r = screenCanvas.getBoundingClientRect();
    let p = input.screenPoint(loupeAt.x, loupeAt.y);
    if (!p || !(s.menu || s.inplay) || r.width <= 0) {
      loupe.classList.add('hidden');
      return;
    }
    // In a menu the pointer is held to the menu's box, and so is the point.
    if (s.menu) p = { x: Math.min(Math.max(p.x, s.x1), s.x2), y: Math.min(Math.max(p.y, s.y1), s.y2) };
    const cw = screenCanvas.width, ch = screenCanvas.height;
    const scale = Math.max(loupeScale, 2 * r.width / cw);
    const w = Math.min(window.innerWidth - 2 * loupeGap, 380), h = Math.round(w / 3);
    const sw = w / scale, sh = h / scale;
    const sx = Math.min(Math.max(p.x + 0.5 - sw / 2, 0), Math.max(0, cw - sw));
    const sy = Math.min(Math.max(p.y + 0.5 - sh / 2, 0), Math.max(0, ch - sh));
    const dpr = window.devicePixelRatio || 1;
    loupe.width = Math.round(w * dpr);
    loupe.height = Math.round(h * dpr);
    const ctx = loupe.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(screenCanvas, sx, sy, sw, sh, 0, 0, loupe.width, loupe.height);
    const k = loupe.width / sw;
    const at = (x, y) => [(x - sx) * k, (y - sy) * k];
    ctx.lineWidth = Math.max(2, dpr * 2);
    // In play, the square the finger would take.
    loupe.dataset.square = '';
    const grid = s.grid;  // the squares in play: { w, h, cols, rows } in screen pixels
    if (!s.menu && grid) {
      const units = screenCanvas.width === 320 ? 2 : 1;
      // As play reckons it: mouse units over the width, then over the units.
      const col = Math.floor(Math.floor(p.x * units / grid.w) / units), row = Math.floor(p.y / grid.h);
      if (col < grid.cols && row < grid.rows) {
        const [x0, y0] = at(col * grid.w, row * grid.h);
        ctx.strokeStyle = '#ff55ff';
        ctx.strokeRect(x0, y0, grid.w * k, grid.h * k);
        loupe.dataset.square = col + ',' + row;
      }
    }
    // The point the finger works, as a small cross.
    const [fx, fy] = at(p.x + 0.5, p.y + 0.5);
    ctx.strokeStyle = '#55ffff';
    ctx.beginPath();
    ctx.moveTo(fx - 8 * dpr, fy); ctx.lineTo(fx + 8 * dpr, fy);
    ctx.moveTo(fx, fy - 8 * dpr); ctx.lineTo(fx, fy + 8 * dpr);
    ctx.stroke();
    // Above the picture where there is room (a phone upright), else above
    // the finger; across, centred on the finger within the window.
    const top = r.top >= h + 2 * loupeGap ? r.top - h - loupeGap : Math.max(0, loupeAt.y - h - 60);
    const left = Math.min(Math.max(loupeAt.x - w / 2, loupeGap), window.innerWidth - w - loupeGap);
    Object.assign(loupe.style, { left: left + 'px', top: top + 'px', width: w + 'px', height: h + 'px' });
    loupe.classList.remove('hidden');
    requestAnimationFrame(drawLoupe);  // the bar follows the finger a frame later
  }
  function showLoupe(x, y) {
    const first = !loupeAt;
    loupeAt = { x, y };
    if (first) drawLoupe();
  }
  function hideLoupe() {
    loupeAt = null;
    loupe.classList.add('hidden');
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
    if (!finger.outside) {
      input.pointerTo(p.x, p.y, 0);
      showLoupe(e.clientX, e.clientY);
    }
    if (!menu) {
      finger.timer = setTimeout(() => {
        if (!finger || finger.moved) return;
        finger.held = true;
        hideLoupe();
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
    if (p) showLoupe(e.clientX, e.clientY);
  });
  function lift(e, cancelled) {
    if (!finger || e.pointerId !== finger.id) return;
    const f = finger;
    finger = null;
    clearTimeout(f.timer);
    hideLoupe();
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
