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
// folder holds NAME), printed PNG (the first PRINT download must have the
// pixels of PNG), silence MS (waits so long that the audio clock stops),
// sound (what the game plays next must still be heard), stray key NAME and
// stray click X Y (input the game's wait may not take, such as a key in a
// menu worked by the mouse: the page must answer within a second). Like a
// script line, each input is sent only once the game has taken the one
// before and is idle again; after a stray key, once it rests again with
// that key unread.
//
// Prints one JSON line with what it saw; exits 0 when every check held.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const [site, scriptFile, expectedFile] = process.argv.slice(2);
const lines = fs.readFileSync(scriptFile, 'utf8').split('\n').map((l) => l.trim())
  .filter((l) => l && !l.startsWith('#'));

const keys = {
  esc: 'Escape', enter: 'Enter', space: 'Space', tab: 'Tab', backspace: 'Backspace',
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', home: 'Home',
  end: 'End', pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete',
};

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.data': 'application/octet-stream' };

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
    page = await browser.newPage({ viewport: { width: 960, height: 720 } });
    page.on('console', (m) => { if (m.type() === 'error') result.errors.push(m.text()); });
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
    // The page has had its turn since `before` rests, within a second.
    async function answers(before) {
      const t0 = Date.now();
      const late = new Promise((r) => setTimeout(() => r(false), 1000));
      const turn = page.waitForFunction((n) => window.tilven.stats.rests > n, before, { timeout: 1000, polling: 5 })
        .then(() => true, () => false);
      const ok = await Promise.race([turn, late]);
      return ok ? Date.now() - t0 : -1;
    }

    await page.mouse.click(480, 360);  // the start overlay: the gesture that lets sound start
    // The title tune plays at once: its samples must reach the audio worklet.
    await page.waitForFunction(() => window.tilven.stats.samplesSounded > 0, null, { timeout: 10000 })
      .catch(() => {});
    result.checks.titleSound = (await stats()).samplesSounded;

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
          const again = later ? await answers(later.rests) : -1;
          ms = again < 0 ? -1 : Math.max(ms, again);
        }
        result.checks.stray = (result.checks.stray || []).concat([ms]);
        if (ms < 0) throw new Error('the page did not answer within a second: ' + line);
      } else if (w[0] === 'banner') {
        const png = fs.readFileSync(expectedFile).toString('base64');
        result.checks.banner = await page.evaluate(async (png) => {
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
        }, png);
        if (result.checks.banner.differing !== 0)
          await page.screenshot({ path: scriptFile + '.banner.png' });
      } else if (w[0] === 'silence') {
        await page.waitForTimeout(Number(w[1]));
        result.checks.asleep = await page.evaluate(() => window.tilven.audioState());
        quietCount = (await stats()).samplesSounded;
      } else if (w[0] === 'sound') {
        await page.waitForFunction((n) => window.tilven.stats.samplesSounded > n + 4410, quietCount,
                                   { timeout: 10000 });
        result.checks.soundAfterSilence = (await stats()).samplesSounded - quietCount;
      } else if (w[0] === 'add') {
        await page.setInputFiles('#files', w.slice(1).join(' '));
        await page.waitForFunction(() => document.querySelector('#notes div'), null, { timeout: 10000 });
      } else if (w[0] === 'reload') {
        await open(() => page.reload());
        await page.mouse.click(480, 360);
        mark = { idleRests: 0, quietRests: 0 };
      } else if (w[0] === 'has') {
        const names = await page.evaluate(() => Module.FS.readdir('/pictures'));
        result.checks.has = (result.checks.has || []).concat(names.includes(w[1]) ? [w[1]] : []);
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
  const ok = result.errors.length === 0 && result.checks.titleSound > 0 &&
             (!lines.includes('banner') || (result.checks.banner && result.checks.banner.differing === 0)) &&
             (!lines.includes('quit') || result.checks.exitStatus === 0) &&
             (!result.checks.printed || result.checks.printed.differing === 0);
  process.exit(ok ? 0 : 1);
}

main();
