// Plays the browser build in Debian's chromium the way a person would, with
// real key presses and mouse clicks, from a script of the game's own format:
//
//   node play.js SITE_DIR SCRIPT EXPECTED.png
//
// Lines (any may start with "now": sent at once, as into a tune that a
// key or button cuts short, instead of when the game waits): key NAME, wait MS, press BUTTON [X Y], release BUTTON [X Y] (as in
// a script: left, right or middle, after a move to X, Y in mouse units),
// banner (the canvas must now show exactly EXPECTED.png), quit (the game
// must end with status 0), add FILE (chosen with the page's file button),
// reload (the page again, started anew), has NAME (the game's picture
// folder holds NAME), mine (the page's list of own pictures, and what it
// refused), remove NAME (with the page's own remove button), printed PNG (the first PRINT download must have the
// pixels of PNG), save NAME FILE (the game's picture NAME, as the page
// keeps it, written to FILE), ended (the game must have ended: what the
// page then shows in the picture's place and of its controls, and its "Play
// again" must bring the page back),
// screenshot FILE (the whole page as a PNG, as for the docs), click
// SELECTOR (clicks that element of the page), viewport W H (the window
// resized to W x H pixels), hint (how often the page has shown its hint
// about keys at a mouse menu, and whether it shows now), places (where the
// page's own buttons are, which must be where the first places found them,
// and whether its panel holds more than it shows),
// silence MS (waits so long that the audio clock stops), hidden MS (the
// page told it is hidden for MS, as a browser tells a page in a tab behind
// others; the rests it makes in the last half of that are counted),
// transcript FILE (the game's transcript so far, from /t.txt, written to FILE),
// sound (what the game plays next must still be heard), stray key NAME and
// stray click X Y (input the game's wait may not take, such as a key in a
// menu worked by the mouse: the page must answer within a second). Like a
// script line, each input is sent only once the game has taken the one
// before and is idle again; after a stray key, once it rests again with
// that key unread.
//
// With TILVEN_TOUCH=WxH the page is a phone's (that viewport, touch only, no
// mouse) and fingers act: tap X Y (beside X Y: a tap beside a menu), drag X1
// Y1 X2 Y2 (with the loupe looked at before the finger lifts), hold X Y (a long press), control NAME (a tap on the page's control: right, middle, esc or
// v), screen PNG (the canvas must now show exactly PNG, a path beside
// EXPECTED.png), asks yes|no (whether leaving the page now would ask
// first), clear (no control or note of the page lies over the picture, every
// control is in the window, and a touch screen has the touch controls), offline (once the service worker keeps
// the site, the network goes away), kept (once the service worker has kept
// the site or failed to: which build the page is, whether a worker controls
// it, and any cache holding another build's page).
//
// No console line may hold a control byte.
//
// Prints one JSON line with what it saw; exits 0 when every check held.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');
const hidepage = require('./hidepage');

const [site, scriptFile, expectedFile] = process.argv.slice(2);
const lines = fs.readFileSync(scriptFile, 'utf8').split('\n').map((l) => l.trim())
  .filter((l) => l && !l.startsWith('#'));

const keys = {
  esc: 'Escape', enter: 'Enter', space: 'Space', tab: 'Tab', backspace: 'Backspace',
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', home: 'Home',
  end: 'End', pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete',
};

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.data': 'application/octet-stream', '.svg': 'image/svg+xml',
                '.webmanifest': 'application/manifest+json' };

// After a "newbuild" line the server gives another build of the site: its
// worker has another cache name, its page a mark. With
// TILVEN_DEPLOY_DURING_INSTALL set, that build is put up while the first
// visit's worker fills its cache.
let nextBuild = false;
const deployDuringInstall = !!process.env.TILVEN_DEPLOY_DURING_INSTALL;

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname))
      .replace(/^(\.\.[/\\])+/, '');
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    const base = path.basename(file);
    // The worker fills its cache with requests that ask the server again
    // (revalidating what the browser's cache holds): the first of them may
    // find the next build put up. (The browser asks for sw.js itself so
    // too, before the worker starts.)
    if (deployDuringInstall && base !== 'sw.js' && ['no-cache', 'max-age=0'].includes(req.headers['cache-control']))
      nextBuild = true;
    if (nextBuild && (base === 'sw.js' || base === 'index.html')) {
      const index = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
      const marked = index + '<!-- the next build -->\n';
      const sum = (text) => crypto.createHash('sha256').update(text).digest('hex');
      res.end(base === 'sw.js'
        ? fs.readFileSync(file, 'utf8').replace(/(const cacheName = '[^']*)'/, "$1-next'")
          .replaceAll(sum(index), sum(marked))
        : marked);
      return;
    }
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function main() {
  const server = await serve(path.resolve(site));
  const port = server.address().port;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  const result = { errors: [], checks: {} };
  let page = null;
  let lineNumber = 0;
  try {
    const touch = process.env.TILVEN_TOUCH;
    const [vw, vh] = touch ? touch.split('x').map(Number) : [960, 720];
    const context = await browser.newContext({ viewport: { width: vw, height: vh }, hasTouch: !!touch });
    page = await context.newPage();
    const cdp = touch ? await context.newCDPSession(page) : null;
    const finger = (type, x, y) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    async function tapAt(x, y) {
      await finger('touchStart', x, y);
      await finger('touchEnd');
    }
    // The start overlay: the gesture that lets sound start.
    const gesture = () => (touch ? tapAt(vw / 2, vh / 2) : page.mouse.click(480, 360));
    page.on('console', (m) => {
      if (m.type() === 'error') result.errors.push(m.text());
      // The page's console carries words, never a terminal's control bytes.
      if (/[\x00-\x08\x0b-\x1f\x7f]/.test(m.text())) result.errors.push('a control byte on the console: ' + JSON.stringify(m.text()));
    });
    page.on('pageerror', (e) => result.errors.push(String(e)));
    // The game's arguments, as the page takes them from its address.
    const query = (process.env.TILVEN_ARGS || '').split(/\s+/).filter(Boolean)
      .map((a) => 'arg=' + encodeURIComponent(a)).join('&');
    const url = `http://127.0.0.1:${port}/index.html?${query}`;
    async function open(load) {
      await load();
      await page.waitForFunction(() => window.tilven.stats.ready > 0, null, { timeout: 20000 });
    }
    await open(() => page.goto(url));

    const stats = () => page.evaluate(() => Object.assign({}, window.tilven.stats));
    // Ready for the next input: the game has taken everything sent and has
    // since found no input waiting.
    let mark = { idleRests: 0, quietRests: 0 };
    let now = false;
    let quietCount = 0;
    let loose = false;  // a stray key may wait unread
    const restCount = () => (loose ? 'quietRests' : 'idleRests');
    async function ready() {
      if (now) return;
      await page.waitForFunction(([n, m]) => {
        const s = window.tilven.stats;
        return window.tilven.pending() === 0 && s[n] > Math.max(s.taken[n], m);
      }, [restCount(), mark[restCount()]], { timeout: 20000, polling: 5 });
    }
    // The counts just before an input is sent: the rest that shows the game
    // idle again is a later one, and later than the game's taking it.
    async function sending() { mark = await stats(); }
    // Screen pixel (mx in mouse units, my) as a point on the page.
    const pointAt = (mx, my) => page.evaluate(([mx, my]) => {
      const c = document.getElementById('screen');
      const r = c.getBoundingClientRect();
      const units = c.width === 320 ? 2 : 1;
      return { x: r.left + (Math.floor(mx / units) + 0.5) * r.width / c.width,
               y: r.top + (my + 0.5) * r.height / c.height };
    }, [mx, my]);
    // The page has had its turn since `before` rests (or rests now, as a
    // page at rest for a second between two looks at its input does),
    // within a second.
    async function answers(before, orresting = false) {
      const t0 = Date.now();
      const late = new Promise((r) => setTimeout(() => r(false), 1000));
      const turn = page.waitForFunction(([n, r]) => window.tilven.stats.rests > n || (r && window.tilven.stats.resting),
                                        [before, orresting], { timeout: 1000, polling: 5 })
        .then(() => true, () => false);
      const ok = await Promise.race([turn, late]);
      return ok ? Date.now() - t0 : -1;
    }

    await gesture();
    // The title tune plays at once: its samples must be played
    // (unless the game has already ended).
    await page.waitForFunction(() => window.tilven.stats.samplesSounded > 0 || window.tilven.stats.exitStatus !== null,
                               null, { timeout: 10000 })
      .catch(() => {});
    result.checks.titleSound = (await stats()).samplesSounded;

    const controls = { right: '[data-button="2"]', middle: '[data-button="4"]', esc: '[data-key="Escape"]',
                       v: '[data-key="KeyV"]' };
    const expectedDir = path.dirname(expectedFile);
    // Waits up to 15 s for the canvas to show exactly the pixels of a PNG.
    const sameCanvas = (file) => page.evaluate(async (png) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + png;
      await img.decode();
      const e = document.createElement('canvas');
      e.width = img.width;
      e.height = img.height;
      e.getContext('2d').drawImage(img, 0, 0);
      const want = e.getContext('2d').getImageData(0, 0, img.width, img.height).data;
      const c = document.getElementById('screen');
      let best = Infinity;
      const t0 = performance.now();
      while (performance.now() - t0 < 15000) {
        if (c.width === img.width && c.height === img.height) {
          const have = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          let diff = 0;
          for (let i = 0; i < have.length; i += 4)
            if (have[i] !== want[i] || have[i + 1] !== want[i + 1] || have[i + 2] !== want[i + 2]) diff++;
          best = Math.min(best, diff);
          if (diff === 0) break;
        }
        await new Promise((r) => requestAnimationFrame(r));
      }
      return { differing: best, width: c.width, height: c.height };
    }, fs.readFileSync(file).toString('base64'));

    for (const line of lines) {
      lineNumber++;
      const w = line.split(/\s+/);
      now = w[0] === 'now';
      if (now) w.shift();
      if (w[0] === 'key') {
        await ready();
        const k = keys[w[1].toLowerCase()] || w[1];
        await sending();
        await page.keyboard.press(k);
        loose = false;
      } else if (w[0] === 'wait') {
        await page.waitForTimeout(Number(w[1]));
      } else if (w[0] === 'press' || w[0] === 'release') {
        const button = w[1];
        if (w.length >= 4) {
          const at = await pointAt(Number(w[2]), Number(w[3]));
          await ready();
          await sending();
          await page.mouse.move(at.x, at.y);
        }
        await ready();
        await sending();
        if (w[0] === 'press') await page.mouse.down({ button });
        else await page.mouse.up({ button });
        loose = false;
      } else if (w[0] === 'stray') {
        await ready();
        await sending();
        const before = mark.rests;
        // A page that does not answer does not even take the input.
        const sent = w[1] === 'key' ? page.keyboard.press(keys[w[2].toLowerCase()] || w[2])
          : pointAt(Number(w[2]), Number(w[3])).then(async (at) => {
            await page.mouse.move(at.x, at.y);
            await page.mouse.down();
            await page.mouse.up();
          });
        const taken = await Promise.race([sent.then(() => true),
                                          new Promise((r) => setTimeout(() => r(false), 1000))]);
        if (!taken) throw new Error('the page did not take the input within a second: ' + line);
        loose = loose || w[1] === 'key';
        // The page answers at once, and again a moment later, when the
        // game has surely come back to its wait with the input there.
        let ms = await answers(before);
        if (ms >= 0) {
          await page.waitForTimeout(300);
          const later = await Promise.race([stats(), new Promise((r) => setTimeout(() => r(null), 1000))]);
          const again = later ? await answers(later.rests, true) : -1;
          ms = again < 0 ? -1 : Math.max(ms, again);
        }
        result.checks.stray = (result.checks.stray || []).concat([ms]);
        if (ms < 0) throw new Error('the page did not answer within a second: ' + line);
      } else if (w[0] === 'banner') {
        result.checks.banner = await sameCanvas(expectedFile);
        if (result.checks.banner.differing !== 0)
          await page.screenshot({ path: scriptFile + '.banner.png' });
      } else if (w[0] === 'screen') {
        const seen = await sameCanvas(path.join(expectedDir, w[1]));
        result.checks.screens = Object.assign(result.checks.screens || {}, { [w[1]]: seen.differing });
        await page.screenshot({ path: path.join(expectedDir, 'page-' + w[1]) });
        if (seen.differing !== 0) result.errors.push('the canvas differs from ' + w[1] + ' in ' + seen.differing + ' pixels');
      } else if (w[0] === 'tap' || w[0] === 'beside' || w[0] === 'hold') {
        const at = await pointAt(Number(w[1]), Number(w[2]));
        await ready();
        await sending();
        await finger('touchStart', at.x, at.y);
        if (w[0] === 'hold') await page.waitForTimeout(900);
        await finger('touchEnd');
        loose = false;
      } else if (w[0] === 'drag') {
        const from = await pointAt(Number(w[1]), Number(w[2]));
        const to = await pointAt(Number(w[3]), Number(w[4]));
        await ready();
        await sending();
        for (let i = 0; i <= 8; i++) {
          await finger(i ? 'touchMove' : 'touchStart', from.x + (to.x - from.x) * i / 8,
                       from.y + (to.y - from.y) * i / 8);
          await page.waitForTimeout(15);
        }
        // Before the finger lifts: the loupe, whether it keeps to the room
        // above the picture, and the square it outlines in play.
        await page.waitForTimeout(50);
        result.checks.loupe = (result.checks.loupe || []).concat([await page.evaluate(() => {
          const l = document.getElementById('loupe').getBoundingClientRect();
          const pic = document.getElementById('area').getBoundingClientRect();
          return { shown: l.width > 0, above: l.bottom <= pic.top && l.top >= 0,
                   square: document.getElementById('loupe').dataset.square || null };
        })]);
        await finger('touchEnd');
        loose = false;
      } else if (w[0] === 'control') {
        const box = await page.locator('#controls ' + controls[w[1]]).boundingBox();
        await ready();
        await sending();
        await tapAt(box.x + box.width / 2, box.y + box.height / 2);
        loose = false;
      } else if (w[0] === 'asks') {
        const asks = await page.evaluate(() => {
          const e = new Event('beforeunload', { cancelable: true });
          window.dispatchEvent(e);
          return e.defaultPrevented;
        });
        result.checks.asks = (result.checks.asks || []).concat([asks]);
        if (asks !== (w[1] === 'yes')) result.errors.push('line ' + lineNumber + ': leaving would ' + (asks ? '' : 'not ') + 'ask');
      } else if (w[0] === 'clear') {
        const over = await page.evaluate(() => {
          const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
          const pic = document.getElementById('area').getBoundingClientRect();
          const out = [];
          for (const el of document.querySelectorAll('#panel button, #panel label, #panel #turn, #notes > *')) {
            const r = el.getBoundingClientRect();
            if (r.width === 0 || r.height === 0) continue;
            if (meet(r, pic)) out.push(el.textContent.trim() + ' over the picture');
            if (el.tagName !== 'DIV' && (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight))
              out.push(el.textContent.trim() + ' outside the window');
          }
          if (document.body.classList.contains('touch') &&
              !document.querySelector('#controls button').getBoundingClientRect().width) out.push('no controls');
          return out;
        });
        result.checks.clear = over;
        for (const o of over) result.errors.push(o);
      } else if (w[0] === 'newbuild') {
        // One visit done: the first build's worker has kept the site and
        // controls the page. A reload before that finds no worker to update
        // (the first is still installing), and none looks for the new build
        // until a later visit.
        await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null,
                                   { timeout: 20000 })
          .catch(() => { throw new Error('the first build\'s worker never took control of the page'); });
        // The next visit finds the new build: its worker takes over, the
        // older cache goes, and the page loads itself again, from the new
        // cache. That page, ready, is what is waited for, not the first one
        // the reload brings (from the older cache, marked here: the browser
        // looks for the new worker only once that page has loaded).
        nextBuild = true;
        await page.reload();
        await page.evaluate(() => { window.olderPage = true; });
        const tookOver = await page.waitForFunction(() => !window.olderPage && window.tilven &&
                                                     window.tilven.stats.ready > 0, null, { timeout: 30000 })
          .then(() => true, () => false);
        const names = await page.evaluate(() => caches.keys()).catch(() => []);
        if (!tookOver || names.length !== 1 || !names[0].endsWith('-next'))
          throw new Error('the new build never took over: ' + names);
        result.checks.newbuild = await page.evaluate(() =>
          new XMLSerializer().serializeToString(document).includes('the next build'));
      } else if (w[0] === 'kept') {
        // Once the worker has kept the site or failed to: which build the
        // page is, whether a worker controls it, and any build's cache
        // that holds another build's page.
        const settled = () => page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return !r || !r.installing;
        });
        for (let i = 0; i < 200 && !(await settled()); i++) await page.waitForTimeout(100);
        (result.checks.kept = result.checks.kept || []).push(await page.evaluate(async () => {
          const mixed = [];
          for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            for (const file of ['./', 'index.html']) {
              const hit = await cache.match(file);
              const next = hit && (await hit.text()).includes('the next build');
              if (hit && next !== name.endsWith('-next')) mixed.push(name + ' ' + file);
            }
          }
          return { page: new XMLSerializer().serializeToString(document).includes('the next build') ? 'next' : 'first',
                   controlled: !!navigator.serviceWorker.controller, mixed };
        }));
      } else if (w[0] === 'offline') {
        // The worker controls the page once it has cached the site.
        await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null,
                                   { timeout: 20000 });
        await context.setOffline(true);
        result.checks.offline = true;
      } else if (w[0] === 'hidden') {
        await hidepage(page, true);
        await page.waitForTimeout(Number(w[1]) / 2);
        const before = (await stats()).rests;
        await page.waitForTimeout(Number(w[1]) / 2);
        result.checks.hiddenRests = (result.checks.hiddenRests || []).concat([(await stats()).rests - before]);
        await hidepage(page, false);
      } else if (w[0] === 'transcript') {
        fs.writeFileSync(w.slice(1).join(' '),
                         await page.evaluate(() => Module.FS.readFile('/t.txt', { encoding: 'utf8' })));
      } else if (w[0] === 'silence') {
        await page.waitForTimeout(Number(w[1]));
        result.checks.asleep = await page.evaluate(() => window.tilven.audioState());
        quietCount = (await stats()).samplesSounded;
      } else if (w[0] === 'sound') {
        await page.waitForFunction((n) => window.tilven.stats.samplesSounded > n + 4410, quietCount,
                                   { timeout: 10000 });
        result.checks.soundAfterSilence = (await stats()).samplesSounded - quietCount;
      } else if (w[0] === 'add') {
        const began = Date.now();
        await page.setInputFiles('#files', w.slice(1).join(' '));
        await page.waitForFunction(() => document.querySelector('#notes div'), null, { timeout: 10000 });
        await page.evaluate(() => window.tilvenPictures && window.tilvenPictures.idle());
        result.checks.addMs = (result.checks.addMs || []).concat([Date.now() - began]);
      } else if (w[0] === 'places') {
        // Where the page's own controls are: each one's text and box.
        const places = await page.evaluate(() =>
          Array.from(document.querySelectorAll('#bar > label, #bar > button')).map((el) => {
            const r = el.getBoundingClientRect();
            return [el.textContent.trim(), Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
          }));
        result.checks.places = (result.checks.places || []).concat([places]);
        if (JSON.stringify(places) !== JSON.stringify(result.checks.places[0]))
          result.errors.push('line ' + lineNumber + ': the page\'s controls moved: ' + JSON.stringify(places));
        result.checks.panelOverflow = await page.evaluate(() => {
          const p = document.getElementById('panel');
          return p.scrollHeight > p.clientHeight + 1;
        });
      } else if (w[0] === 'mine') {
        result.checks.mine = await page.evaluate(() => window.tilvenPictures.list());
        result.checks.refused = (result.checks.refused || []).concat(
          await page.evaluate(() => window.tilvenPictures.stats.refused));
      } else if (w[0] === 'remove') {
        await page.click('#mine');
        await page.click(`#minelist .mine[data-name="${w[1]}"] button`);
        await page.waitForFunction((n) => !window.tilvenPictures.list().includes(n), w[1], { timeout: 10000 });
      } else if (w[0] === 'reload') {
        await open(() => page.reload());
        await gesture();
        mark = { idleRests: 0, quietRests: 0 };
      } else if (w[0] === 'has') {
        const names = await page.evaluate(() => Module.FS.readdir('/pictures'));
        result.checks.has = (result.checks.has || []).concat(names.includes(w[1]) ? [w[1]] : []);
      } else if (w[0] === 'save') {
        const bytes = await page.evaluate((n) => Array.from(Module.FS.readFile('/pictures/' + n)), w[1]);
        fs.writeFileSync(w.slice(2).join(' '), Buffer.from(bytes));
      } else if (w[0] === 'click') {
        await page.click(w.slice(1).join(' '));
      } else if (w[0] === 'viewport') {
        await page.setViewportSize({ width: Number(w[1]), height: Number(w[2]) });
      } else if (w[0] === 'screenshot') {
        await page.screenshot({ path: w.slice(1).join(' ') });
      } else if (w[0] === 'ended') {
        await page.waitForFunction(() => window.tilven.stats.exitStatus !== null, null, { timeout: 20000 });
        result.checks.ended = await page.evaluate(() => {
          const veil = document.getElementById('ended');
          const why = document.getElementById('endedwhy');
          const again = [...veil.querySelectorAll('a')].find((a) => a.textContent === 'Play again');
          return { status: window.tilven.stats.exitStatus, shown: !veil.classList.contains('hidden'),
                   message: why ? why.textContent : null, again: !!again };
        });
        // What stands in the picture's place, and any play control still shown.
        result.checks.endedPage = await page.evaluate(() => {
          const seen = (el) => el.getBoundingClientRect().width > 0;
          return { text: seen(document.getElementById('text')), canvas: seen(document.getElementById('screen')),
                   textScreen: document.getElementById('text').textContent,
                   controls: [...document.querySelectorAll('#controls > *')].filter(seen).length };
        });
        if (result.checks.ended.again) {
          await open(() => Promise.all([page.waitForNavigation(), page.click('#ended a')]));
          result.checks.ended.playsAgain = await page.evaluate(() => window.tilven.stats.exitStatus === null &&
            !document.getElementById('start').classList.contains('hidden'));
        }
      } else if (w[0] === 'hint') {
        result.checks.hint = (result.checks.hint || []).concat([await page.evaluate(() => ({
          shown: window.tilven.stats.hints, visible: document.getElementById('hint').getBoundingClientRect().width > 0 }))]);
      } else if (w[0] === 'printed') {
        await page.waitForFunction(() => window.tilven.stats.prints.length > 0, null, { timeout: 20000 });
        const png = fs.readFileSync(w[1]).toString('base64');
        result.checks.printed = await page.evaluate(async (png) => {
          const pixels = async (blob) => {
            const b = await createImageBitmap(blob);
            const c = new OffscreenCanvas(b.width, b.height);
            const x = c.getContext('2d');
            x.drawImage(b, 0, 0);
            return { w: b.width, h: b.height, d: x.getImageData(0, 0, b.width, b.height).data };
          };
          const got = await pixels(await (await fetch(document.querySelector('#notes a').href)).blob());
          const want = await pixels(await (await fetch('data:image/png;base64,' + png)).blob());
          let differing = 0;
          if (got.w !== want.w || got.h !== want.h) return { differing: -1, got: [got.w, got.h] };
          for (let i = 0; i < got.d.length; i += 4) if (got.d[i] !== want.d[i]) differing++;
          return { differing, name: window.tilven.stats.prints[0].name };
        }, png);
      } else if (w[0] === 'quit') {
        await page.waitForFunction(() => window.tilven.stats.exitStatus !== null, null, { timeout: 20000 });
      } else {
        throw new Error('unknown line: ' + line);
      }
    }
    result.stats = await stats();
    result.checks.exitStatus = result.stats.exitStatus;
  } catch (e) {
    result.errors.push('driver: ' + (e && e.message ? e.message.split('\n')[0] : String(e)));
    // What the page showed when it went wrong, beside the script; a page
    // that no longer answers shows nothing.
    if (page) {
      const within = (p) => Promise.race([p.catch(() => null), new Promise((r) => setTimeout(r, 5000))]);
      await within(page.screenshot({ path: scriptFile + '.failed.png', timeout: 5000 }));
      result.stats = (await within(page.evaluate(() => window.tilven.stats))) || null;
      result.failedAt = lineNumber;
    }
  } finally {
    await Promise.race([browser.close(), new Promise((r) => setTimeout(r, 10000))]);
    server.close();
  }
  console.log(JSON.stringify(result));
  // A game that ends on an error before its title plays no tune.
  const ok = result.errors.length === 0 && (result.checks.titleSound > 0 || lines.includes('ended')) &&
             (!lines.includes('banner') || (result.checks.banner && result.checks.banner.differing === 0)) &&
             (!lines.includes('quit') || result.checks.exitStatus === 0) &&
             (!lines.includes('ended') || (result.checks.ended && result.checks.ended.playsAgain === true)) &&
             (!result.checks.printed || result.checks.printed.differing === 0);
  process.exit(ok ? 0 : 1);
}

main();
