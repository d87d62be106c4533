// The page around the game: the canvas it draws on, the keys and mouse it
// reads, Web Audio for the speaker, and PRINT sheets as downloads (pictures
// of the player's own: tilven-pictures.js). The game's side of each call is in
// src/host/web/browser.cpp.
//
// The page's address may carry the game's arguments, one per `arg`:
// index.html?arg=--seed=7&arg=C plays on the CGA screen with seed 7.
'use strict';

(function () {
  const screenCanvas = document.getElementById('screen');
  // Desynchronized: what is put on the canvas shows at the compositor's next
  // frame, without an animation frame of the page's own (one wake a change).
  const screenCtx = screenCanvas.getContext('2d', { alpha: false, desynchronized: true });
  const pointerCanvas = document.getElementById('pointer');
  const startVeil = document.getElementById('start');
  const startMsg = document.getElementById('startmsg');
  const notes = document.getElementById('notes');

  // What tests and the measurement script read.
  const stats = {
    ready: 0,          // ms from navigation: the start overlay asks for a gesture
    started: 0,        // ms: the game was started
    firstFrame: 0,     // ms: the first frame drawn on the canvas
    frames: 0,
    idleRests: 0,      // rests taken with no input waiting
    quietRests: 0,     // rests taken with nothing new, though a key may wait unread
    rests: 0,          // every rest: the page had its turn
    resting: false,    // the game rests now, until input or its time
    taken: { idleRests: 0, quietRests: 0 },  // the counts when the game last took an event
    audioRate: 0,
    samplesPushed: 0,
    samplesSounded: 0, // frames played that were not silent
    prints: [],
    exitStatus: null,
  };

  // --- Keyboard: DOM key codes to the USB usage numbers of the game's key
  // table, the modifiers' bits and the event types; the game tells them as
  // it starts (tellnumbers in src/host/web/browser.cpp). Keys not there give
  // nothing.
  const usage = {};
  const eventType = { key: 0, mouse: 0, modifiers: { shift: 0, ctrl: 0, alt: 0, caps: 0, num: 0 } };

  // --- Events for the game, and the rest it may be taking.
  const events = [];
  let wake = null;
  function post(e) {
    events.push(e);
    if (wake) wake();
  }

  let running = false;
  let lastLines = [];  // the game's last lines of output: an error's message
  let t0 = 0;
  let audio = null;  // { ctx }
  let screenW = 640, screenH = 350;
  let pageImage = null;  // the game's page, as the canvas takes it
  let pointerState = { visible: false, x: 0, y: 0, w: 640, h: 350, units: 1 };
  let pointerW = 0, pointerH = 0;

  // The page shown or hidden: the rest ends, so the game draws what changed
  // or rests as a hidden page does.
  document.addEventListener('visibilitychange', () => { if (wake) wake(); });

  // --- Layout: the largest 4:3 picture that fits beside the page's panel
  // (its buttons and notes, never over the picture), scaled sharply. The
  // panel takes the bar at the right where that leaves the larger picture,
  // else a strip below; the picture stays centred where the room allows.
  const panel = document.getElementById('panel');
  let area = { x: 0, y: 0, w: 640, h: 480 };
  function fit(W, H) {
    W = Math.max(W, 4);
    H = Math.max(H, 3);
    return W * 3 / 4 <= H ? { w: W, h: Math.floor(W * 3 / 4) } : { w: Math.floor(H * 4 / 3), h: H };
  }
  function layout() {
    const W = window.innerWidth, H = window.innerHeight;
    const touch = document.body.classList.contains('touch');
    // The ended page's note takes a line or two of the strip; an open "Your
    // pictures" list below the picture gets room of its own.
    const note = document.getElementById('ended').offsetHeight;
    const list = document.getElementById('minelist');
    const listH = list && !list.classList.contains('hidden') ? 150 : 0;
    const sideW = touch ? 150 : 130, stripH = (touch ? 64 : 36) + (note ? note + 6 : 0) + listH;
    const side = fit(W - sideW, H), below = fit(W, H - stripH);
    let box;
    if (side.w > below.w) {
      const x = Math.min(Math.floor((W - side.w) / 2), W - sideW - side.w);
      area = { x, y: Math.floor((H - side.h) / 2), w: side.w, h: side.h };
      box = { left: area.x + area.w, top: 0, width: W - area.x - area.w, height: H };
      panel.className = 'side';
    } else {
      const y = Math.min(Math.floor((H - below.h) / 2), H - stripH - below.h);
      area = { x: Math.floor((W - below.w) / 2), y, w: below.w, h: below.h };
      box = { left: 0, top: area.y + area.h, width: W, height: H - area.y - area.h };
      panel.className = 'below';
    }
    Object.assign(document.getElementById('area').style,
                  { left: area.x + 'px', top: area.y + 'px', width: area.w + 'px', height: area.h + 'px' });
    for (const k in box) panel.style[k] = box[k] + 'px';
    // The text screen's 80 columns and 25 rows fill the picture's box.
    Object.assign(document.getElementById('text').style,
                  { fontSize: Math.min(area.h / 25, area.w / 48) + 'px', lineHeight: area.h / 25 + 'px' });
    placePointer();
  }
  window.addEventListener('resize', layout);

  function placePointer() {
    const p = pointerState;
    if (!p.visible || !pointerW) { pointerCanvas.style.display = 'none'; return; }
    const sx = area.w / p.w, sy = area.h / p.h;
    // The arrow keeps the size it had on the monitor, in the screen's own
    // pixels; in the 320-pixel mode its 16 units are 8 double-wide pixels.
    // The picture's box clips it at the edges.
    Object.assign(pointerCanvas.style, {
      display: 'block',
      left: (p.x * sx) + 'px', top: (p.y * sy) + 'px',
      width: Math.max(1, Math.round(pointerW * sx / p.units)) + 'px',
      height: Math.max(1, Math.round(pointerH * sy)) + 'px',
    });
  }

  // --- Sound: each chunk of the game's samples is an audio buffer started
  // at its own frame of the audio clock. Where no chunk plays there is
  // silence (the game was busy), so sound never holds anything up. The
  // browser mixes the buffers itself, so no script of the page's runs on its
  // audio thread, and the latency hint 'balanced' lets that thread wake less
  // often than 'interactive' would (for the few milliseconds more that the
  // sound then lags).
  async function startAudio() {
    try {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      const ctx = new AC({ latencyHint: 'balanced' });
      if (ctx.state !== 'running') await ctx.resume();
      audio = { ctx };
      stats.audioRate = ctx.sampleRate;
    } catch (e) {
      console.info('TILVEN: no sound (' + e + ')');
      audio = null;
    }
  }

  // --- A printed sheet as a PNG of grey pixels. A sheet has millions of
  // pixels, which a canvas would take in and encode in one long turn of the
  // page; here the browser's own deflate takes the rows a band a turn, so
  // that the page answers while a printout comes out.
  const crctable = Array.from({ length: 256 }, (_, n) => {
    for (let k = 0; k < 8; k++) n = n & 1 ? 0xEDB88320 ^ (n >>> 1) : n >>> 1;
    return n >>> 0;
  });
  function pngchunk(type, data) {
    const out = new Uint8Array(12 + data.length), view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    let crc = 0xFFFFFFFF;
    for (let i = 4; i < 8 + data.length; i++) crc = crctable[(crc ^ out[i]) & 255] ^ (crc >>> 8);
    view.setUint32(8 + data.length, (crc ^ 0xFFFFFFFF) >>> 0);
    return out;
  }
  async function greypng(rows, w, h) {
    const deflate = new CompressionStream('deflate');  // zlib's format, as PNG has it
    const compressed = new Response(deflate.readable).arrayBuffer();
    const writer = deflate.writable.getWriter();
    const band = 256 * 1024;
    for (let at = 0; at < rows.length; at += band) {
      await writer.write(rows.subarray(at, at + band));
      await new Promise((r) => setTimeout(r, 0));  // the page's turn
    }
    await writer.close();
    const header = new Uint8Array(13), view = new DataView(header.buffer);
    view.setUint32(0, w);
    view.setUint32(4, h);
    header[8] = 8;  // bits a pixel; the zeros after: grey, deflate, the one filter method, not interlaced
    const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
    return new Blob([signature, pngchunk('IHDR', header), pngchunk('IDAT', new Uint8Array(await compressed)),
                     pngchunk('IEND', new Uint8Array(0))], { type: 'image/png' });
  }

  // --- The calls the game makes (src/host/web/browser.cpp).
  // What the game tells of its play (src/host/web/playstate.cpp): whether a
  // puzzle is in play; while a menu works by the mouse, the box the menu
  // keeps the pointer in; the grid of the last puzzle laid out. The page's
  // other scripts read it as window.tilven.playstate.
  const playstate = { inplay: 0, menu: 0, x1: 0, y1: 0, x2: 0, y2: 0, grid: null };

  const page = {
    playstate(inplay, menu, x1, y1, x2, y2) { Object.assign(playstate, { inplay, menu, x1, y1, x2, y2 }); },
    grid(w, h, cols, rows) { playstate.grid = cols > 0 ? { w, h, cols, rows } : null; },
    showrefusal(text) {
      const ended = document.getElementById('ended');
      if (!ended) return;
      const p = document.createElement('p');
      p.className = 'refused';
      p.textContent = text;
      ended.insertBefore(p, ended.firstChild);
    },
    eventtypes(key, mouse, shift, ctrl, alt, caps, num) {
      Object.assign(eventType, { key, mouse, modifiers: { shift, ctrl, alt, caps, num } });
    },
    keyusage(code, number) { usage[code] = number; },
    nextevent(heap, at) {
      const e = events.shift();
      if (!e) return 0;
      stats.taken = { idleRests: stats.idleRests, quietRests: stats.quietRests };
      heap[at] = e[0]; heap[at + 1] = e[1]; heap[at + 2] = e[2]; heap[at + 3] = e[3];
      return 1;
    },
    rest(ms, state, resume) {
      stats.rests++;
      if ((state & 1) && !events.length) stats.quietRests++;
      if ((state & 2) && !events.length) stats.idleRests++;
      let timer = 0;
      const done = () => {
        if (wake !== done) return;
        wake = null;
        stats.resting = false;
        clearTimeout(timer);
        try {
          resume();
        } catch (e) {
          // The program ended (QUIT) while this rest was the way back in.
          if (!(e && e.name === 'ExitStatus')) throw e;
        }
      };
      wake = done;
      stats.resting = true;
      if (events.length) done();
      // Never a little early. A rest without end (a hidden page with
      // nothing to do) waits for input or the page shown again.
      else if (ms < 2147483647) timer = setTimeout(done, Math.ceil(ms));
    },
    clock() { return performance.now() - t0; },
    present(rgba, w, h, x, y, rw, rh) {
      if (screenCanvas.width !== w || screenCanvas.height !== h) {
        screenCanvas.width = w;
        screenCanvas.height = h;
        screenW = w;
        screenH = h;
      }
      // The page's pixels as the game keeps them, seen in place (made again
      // when the game's memory grows or the page is another): only the
      // rectangle that changed goes to the canvas.
      if (!pageImage || pageImage.data.buffer !== rgba.buffer || pageImage.data.byteOffset !== rgba.byteOffset ||
          pageImage.width !== w || pageImage.height !== h)
        pageImage = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, w * h * 4), w, h);
      screenCtx.putImageData(pageImage, 0, 0, x, y, rw, rh);
      stats.frames++;
      if (!stats.firstFrame) {
        stats.firstFrame = performance.now();
        performance.mark('tilven-first-frame');
      }
    },
    pointershape(argb, w, h) {
      pointerCanvas.width = w;
      pointerCanvas.height = h;
      const img = new ImageData(w, h);
      for (let i = 0; i < w * h; i++) {
        const c = argb[i];
        img.data[i * 4] = (c >>> 16) & 255;
        img.data[i * 4 + 1] = (c >>> 8) & 255;
        img.data[i * 4 + 2] = c & 255;
        img.data[i * 4 + 3] = (c >>> 24) & 255;
      }
      pointerCanvas.getContext('2d').putImageData(img, 0, 0);
      pointerW = w;
      pointerH = h;
    },
    pointer(visible, x, y, w, h, units) {
      pointerState = { visible: !!visible, x, y, w, h, units: Math.max(1, units) };
      placePointer();
    },
    audiorate() { return audio ? audio.ctx.sampleRate : 0; },
    audioframe() { return audio ? audio.ctx.currentTime * audio.ctx.sampleRate : 0; },
    audiopush(samples, start) {
      if (!audio) return;
      stats.samplesPushed += samples.length;
      const ctx = audio.ctx, rate = ctx.sampleRate;
      // Samples whose frame has passed are dropped; the rest plays from now.
      const skip = Math.max(0, Math.ceil(ctx.currentTime * rate - start));
      if (skip >= samples.length) return;
      const buffer = ctx.createBuffer(1, samples.length, rate);
      buffer.copyToChannel(samples, 0);
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      let sounded = 0;
      for (let i = skip; i < samples.length; i++) if (samples[i] !== 0) sounded++;
      source.onended = () => {
        stats.samplesSounded += sounded;
        source.disconnect();
      };
      source.start((start + skip) / rate, skip / rate);
    },
    audiosleep(sleep) {
      if (!audio) return;
      if (sleep) audio.ctx.suspend();
      else audio.ctx.resume();
    },
    offersheet(grey, w, h, name) {
      // The game's memory is used again once this returns: the rows are
      // taken now, each after its PNG filter byte (0, none).
      const rows = new Uint8Array((w + 1) * h);
      for (let y = 0; y < h; y++) rows.set(grey.subarray(y * w, (y + 1) * w), y * (w + 1) + 1);
      greypng(rows, w, h).then((blob) => {
        const url = URL.createObjectURL(blob);
        const a = document.createElement('a');
        a.href = url;
        a.download = name;
        a.textContent = 'Printed: ' + name;
        notes.appendChild(a);
        stats.prints.push({ name, size: blob.size });
        a.click();
      }).catch((e) => {  // a browser without CompressionStream (before 2023)
        const d = document.createElement('div');
        d.textContent = 'Not printed: ' + name + ' (' + e.message + ')';
        notes.appendChild(d);
      });
    },
  };

  // --- Input from the person.
  function modifiers(e) {
    const m = eventType.modifiers;
    return (e.shiftKey ? m.shift : 0) | (e.ctrlKey ? m.ctrl : 0) | (e.altKey ? m.alt : 0)
         | (e.getModifierState && e.getModifierState('CapsLock') ? m.caps : 0)
         | (e.getModifierState && e.getModifierState('NumLock') ? m.num : 0);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }

  // The gesture that lifts the start veil is the veil's alone, on every
  // input: the mouse events a browser makes up from its tap, and the key
  // that lifted it while held (its repeats), never reach the game.
  let veilGesture = false, veilKey = null;
  window.addEventListener('pointerdown', () => { veilGesture = false; }, true);
  window.addEventListener('keyup', (e) => { if (e.code === veilKey) veilKey = null; });

  window.addEventListener('keydown', (e) => {
    if (stats.exitStatus !== null) return;  // ended: the page offers to play again
    if (!running || e.code === veilKey) {
      if (!running && stats.ready) {
        veilKey = e.code;
        start();
      }
      e.preventDefault();
      return;
    }
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      if (!e.repeat) toggleFullscreen();
      e.preventDefault();
      return;
    }
    const code = usage[e.code];
    if (code === undefined || e.metaKey) return;
    e.preventDefault();
    post([eventType.key, code, modifiers(e), 0]);
  });

  let buttons = 0;
  let at = { x: 0, y: 0 };  // where the page last put the pointer, in screen pixels
  // A place in the window as a pixel of the screen; inside: on the picture.
  function screenPoint(clientX, clientY) {
    const r = screenCanvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return null;
    const x = Math.floor((clientX - r.left) * screenW / r.width);
    const y = Math.floor((clientY - r.top) * screenH / r.height);
    return { x, y, inside: x >= 0 && y >= 0 && x < screenW && y < screenH };
  }
  function pointerTo(x, y, b) {
    at = { x, y };
    post([eventType.mouse, x, y, b]);
  }
  function mouse(e) {
    const p = screenPoint(e.clientX, e.clientY);
    if (p) pointerTo(p.x, p.y, buttons);
  }
  const buttonBit = [1, 4, 2];  // DOM: 0 left, 1 middle, 2 right
  const stage = document.getElementById('stage');
  stage.addEventListener('mousemove', (e) => { if (running) mouse(e); });
  stage.addEventListener('mousedown', (e) => {
    if (!running || veilGesture) return;
    buttons |= buttonBit[e.button] || 0;
    mouse(e);
    e.preventDefault();
  });
  window.addEventListener('mouseup', (e) => {
    if (!running || veilGesture) return;
    buttons &= ~(buttonBit[e.button] || 0);
    mouse(e);
  });
  // For the touch controls (tilven-touch.js): the game's mouse and keys.
  const input = {
    running: () => running,
    screenPoint,
    pointerTo,
    button(bit, down) { pointerTo(at.x, at.y, down ? bit : 0); },
    // name: the browser's name of the key (KeyboardEvent.code).
    key(name) { if (running && usage[name] !== undefined) post([eventType.key, usage[name], 0, 0]); },
    layout,
  };
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  document.getElementById('full').addEventListener('click', toggleFullscreen);

  // Pictures of the player's own: site/tilven-pictures.js.

  // --- The text screen: what the game writes to standard output, shown
  // in the picture's place once the game has left graphics. Of a terminal's
  // control sequences it knows the clear; the rest, and any other control
  // byte, are dropped.
  const controlSequence = /\x1b\[[0-9;?]*[ -\/]*[@-~]|\x1b./g;
  const plain = (text) => text.replace(controlSequence, '').replace(/[\x00-\x08\x0b-\x1f\x7f]/g, '');
  const textScreen = {
    rows: [],
    // One line of output; returns its words for the console, or null when
    // it held nothing but control.
    write(text) {
      for (const m of text.matchAll(controlSequence)) if (m[0] === '\x1b[2J') this.rows = [];
      const words = plain(text);
      if (text && !words) return null;
      this.rows = this.rows.concat([words]).slice(-25);
      return words;
    },
    show() {
      const pre = document.getElementById('text');
      pre.textContent = this.rows.join('\n');
      pre.classList.remove('hidden');
      screenCanvas.classList.add('hidden');
    },
  };

  // --- Start: browsers let sound start only after a gesture.
  async function start() {
    if (running || stats.exitStatus !== null) return;
    running = true;
    startMsg.textContent = 'starting...';
    await startAudio();
    startVeil.classList.add('hidden');
    const args = new URLSearchParams(location.search).getAll('arg');
    t0 = performance.now();
    stats.started = t0;
    window.tilvenPictures.started();
    Module.callMain(args);
  }
  function veilTap() {
    if (!stats.ready || running) return;
    veilGesture = true;
    start();
  }
  startVeil.addEventListener('click', veilTap);
  startVeil.addEventListener('pointerup', veilTap);

  window.Module = {
    tilvenPage: page,
    canvas: screenCanvas,
    preRun: [function () {
      Module.FS.chdir('/pictures');
      window.tilvenPictures.load(Module);
    }],
    onRuntimeInitialized() {
      stats.ready = performance.now();
      startMsg.textContent = 'click or press a key';
    },
    onExit(status) {
      stats.exitStatus = status;
      running = false;
      pointerCanvas.style.display = 'none';
      if (audio) audio.ctx.close();
      // The game has left graphics: its last screen is the text screen.
      // The play controls have nothing left to work.
      textScreen.show();
      document.body.classList.add('ended');
      // A game that ends on an error shows the game's own message.
      const ended = document.getElementById('ended');
      if (status !== 0 && lastLines.length) {
        const why = document.createElement('p');
        why.id = 'endedwhy';
        why.textContent = 'The game stopped: ' + lastLines.join(' ');
        ended.insertBefore(why, ended.lastElementChild);
      }
      ended.classList.remove('hidden');
      layout();
    },
    // Standard output is the text screen's: its control sequences work
    // there, and the console gets the words alone.
    print: (text) => {
      const words = textScreen.write(text);
      if (words !== null) console.log(words);
      if (words && words.trim()) lastLines = lastLines.concat([words.trim()]).slice(-3);
    },
    printErr: (text) => {
      const words = plain(text);
      if (words || !text) console.warn(words);
    },
    stdin: () => null,  // no terminal: reading standard input finds its end, never a dialog
  };

  // pending(): input events the game has not taken yet.
  window.tilven = { stats, layout, input, playstate, pending: () => events.length,
                    audioState: () => (audio ? audio.ctx.state : 'none') };
  layout();
})();
