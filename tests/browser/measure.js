// Measures the browser build in Debian's headless chromium:
//
//   node measure.js SITE_DIR     (RUNS runs, default 5; SECONDS of each CPU sample, default 10)
//
// the bytes the page transfers, the time from navigation to the start
// overlay (everything loaded) and from the start to the title's first frame,
// and the CPU of all of chromium's processes together (and of the page's
// main thread) while the title tune plays, while the picker's menu waits,
// while a keyboard puzzle waits with its cursor blinking, and at the menu and
// in the puzzle with the page hidden (with the page's rests a second in
// each), and the page's longest turn while a picture prints; beside them, in the same browser, three
// yardsticks: a static page that shows a canvas of the same size and does
// nothing, the same changing a few pixels every 20 ms, as the blinking
// cursor does, and the same with a running audio context of the page's
// kind that plays nothing.
//
// Each figure is taken only when the game's transcript shows it doing what
// the figure names (the tune sounding, the picker, a puzzle under way); one
// that did not is left out and said so. Prints one JSON line: each figure's
// values over the runs.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');
const hidepage = require('./hidepage');

const site = path.resolve(process.argv[2]);
const runs = Number(process.env.RUNS || 5);
const seconds = Number(process.env.SECONDS || 10);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.data': 'application/octet-stream' };

// CPU ticks of this process's descendants (chromium and its helpers).
function descendants(pid) {
  let out = [];
  let kids = [];
  try {
    kids = execFileSync('ps', ['-o', 'pid=', '--ppid', String(pid)]).toString().trim().split(/\s+/)
      .filter(Boolean).map(Number);
  } catch (e) { /* none */ }
  for (const k of kids) out = out.concat([k], descendants(k));
  return out;
}
function cputicks() {
  let sum = 0;
  for (const pid of descendants(process.pid)) {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = f.slice(f.lastIndexOf(')') + 2).split(' ');
      sum += Number(fields[11]) + Number(fields[12]);
    } catch (e) { /* gone */ }
  }
  return sum;
}
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());

const figures = {};
const missed = [];
function record(name, value) { (figures[name] = figures[name] || []).push(value); }

// Percent of one core over `seconds`: all of chromium's processes, and the
// page's main thread (the browser's own count of its tasks).
async function cpu(cdp) {
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const a = cputicks(), ma = await metric();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = cputicks(), mb = await metric();
  return { all: +((b - a) * 100 / (hz * seconds)).toFixed(2),
           main: +((mb.TaskDuration - ma.TaskDuration) * 100 / seconds).toFixed(2) };
}

// With the game's page: its rests a second as well (each one a wake).
async function measure(cdp, name, check, page = null) {
  const rests = () => page.evaluate(() => window.tilven.stats.rests);
  const r0 = page ? await rests() : 0;
  const c = await cpu(cdp);
  const r1 = page ? await rests() : 0;
  const ok = await check();
  if (!ok) {
    missed.push(name);
    return;
  }
  record(name, c.all);
  record(name + 'MainThread', c.main);
  if (page) record(name + 'Rests', +((r1 - r0) / seconds).toFixed(1));
}

async function run(server) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    // The yardsticks: a page that shows a canvas of the game's size, scaled
    // as the game's is and with the game's context options, and then does
    // nothing; and the same page flipping a 40 x 1 strip every 20 ms.
    const yardstick = async (name, script) => {
      const still = await browser.newPage({ viewport: { width: 960, height: 720 } });
      const stillcdp = await still.context().newCDPSession(still);
      await stillcdp.send('Performance.enable');
      await still.setContent('<body style="margin:0;background:#000"><canvas id="c" width="640" height="350" ' +
        'style="width:960px;height:525px;image-rendering:pixelated"></canvas><script>' +
        'const x = document.getElementById("c").getContext("2d", { alpha: false, desynchronized: true });' +
        'x.fillStyle = "#55f"; x.fillRect(0, 0, 640, 350);' + script + '</script></body>');
      await still.waitForTimeout(1000);
      await measure(stillcdp, name, async () => true);
      await still.close();
    };
    await yardstick('staticCanvas', '');
    await yardstick('blinkCanvas', 'const strip = new ImageData(40, 1); let on = 0;' +
      'setInterval(() => { strip.data.fill((on ^= 1) ? 255 : 0); x.putImageData(strip, 100, 100); }, 20);');
    await yardstick('audioContext', 'new AudioContext({ latencyHint: "balanced" });');

    const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    let transferred = 0;
    cdp.send('Network.enable');
    cdp.on('Network.loadingFinished', (e) => { transferred += e.encodedDataLength; });
    // The page's turns of 50 ms and more (the browser's long tasks).
    await page.addInitScript(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push({ at: e.startTime, ms: e.duration });
      }).observe({ type: 'longtask', buffered: true });
    });
    const port = server.address().port;
    server.sent = 0;
    await page.goto(`http://127.0.0.1:${port}/index.html?arg=--no-mouse&arg=--transcript=/t.txt`);
    await page.waitForFunction(() => window.tilven.stats.ready > 0, null, { timeout: 20000 });
    await page.keyboard.press('Space');  // the start gesture
    await page.waitForFunction(() => window.tilven.stats.firstFrame > 0, null, { timeout: 20000 });
    const s = await page.evaluate(() => window.tilven.stats);
    record('bytes', transferred);
    // A first visit as a whole: the page's files and what its service
    // worker fetches to keep the site, as the server sent them.
    const kept = await page.evaluate(() => navigator.serviceWorker.ready.then(() => true))
      .catch(() => false);
    if (kept) record('firstVisitServerBytes', server.sent);
    else missed.push('firstVisitServerBytes');
    record('readyMs', Math.round(s.ready));
    record('startToFirstFrameMs', Math.round(s.firstFrame - s.started));
    record('loadToFirstFrameMs', Math.round(s.ready + (s.firstFrame - s.started)));

    const transcript = () => page.evaluate(() => {
      try { return Module.FS.readFile('/t.txt', { encoding: 'utf8' }); } catch (e) { return ''; }
    });
    // Whether the transcript shows text (from character `from` on), and the
    // same waited for, up to 30 s.
    const shows = async (text, from = 0) => (await transcript()).slice(from).includes(text);
    const until = async (text, from = 0) => {
      for (let i = 0; i < 300 && !(await shows(text, from)); i++) await page.waitForTimeout(100);
      return shows(text, from);
    };
    const speakerChanges = async () => ((await transcript()).match(/ speaker /g) || []).length;

    // The title tune: it plays on for over a minute unless a key cuts it.
    // Taken from 3 s after the start: in its first seconds the browser
    // compiles the game's busiest code again, optimised, on other threads
    // (about 3% of a core for a few seconds), which is the launch's cost.
    await page.waitForTimeout(3000);
    const before = await speakerChanges();
    await measure(cdp, 'tune', async () => (await speakerChanges()) > before + 10 && !(await shows('IMAGES')), page);

    await page.keyboard.press('Space');
    const picker = await until('"* IMAGES "');
    await page.waitForTimeout(3000);  // the audio clock stops after two seconds of silence
    await measure(cdp, 'menu', async () => picker && !(await shows('START')), page);
    await hidepage(page, true);
    await page.waitForTimeout(1000);
    await measure(cdp, 'hiddenMenu', async () => picker && !(await shows('START')), page);
    await hidepage(page, false);

    // A KID'S puzzle on the first picture, its cursor blinking.
    await page.keyboard.press('Enter');
    await until('START');
    await page.keyboard.press('Enter');
    await until('PRESS ANY KEY TO START');
    await page.keyboard.press('Space');
    const puzzle = await until('SCORE =1000');
    await page.waitForTimeout(1000);
    const stillPuzzle = async () => puzzle && !(await transcript()).includes('SWAPS =  1');
    await measure(cdp, 'puzzle', stillPuzzle, page);
    await hidepage(page, true);
    await page.waitForTimeout(1000);
    await measure(cdp, 'hiddenPuzzle', stillPuzzle, page);
    await hidepage(page, false);

    // PRINT from the menu that Esc opens (two rows up from START), to LPT1:
    // the longest turn of the page from the choice of the port until the
    // sheet is offered and a second after (0: none of 50 ms or more).
    const after = (await transcript()).length;  // only what is drawn from here on counts
    await page.keyboard.press('Escape');
    const menu = await until('"  PRINT"', after);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    const ports = await until('DOT-MATRIX LPT1', after);
    const from = await page.evaluate(() => performance.now());
    await page.keyboard.press('Enter');
    const printed = await page.waitForFunction(() => window.tilven.stats.prints.length > 0, null, { timeout: 30000 })
      .then(() => true, () => false);
    await page.waitForTimeout(1000);
    const longest = await page.evaluate((t) => Math.max(0, ...window.longTasks.filter((l) => l.at >= t)
      .map((l) => l.ms)), from);
    if (menu && ports && printed) record('printLongestTaskMs', Math.round(longest));
    else missed.push('printLongestTaskMs');
  } finally {
    await browser.close();
  }
}

async function main() {
  // As any static host: a folder's address is its index.html, and a file
  // asked for again with the date it was last sent is answered "not
  // modified" when it is not. It counts the bytes of the files it sends.
  const server = http.createServer((req, res) => {
    let file = path.join(site, new URL(req.url, 'http://x').pathname);
    if (file.startsWith(site) && fs.existsSync(file) && fs.statSync(file).isDirectory()) {
      file = path.join(file, 'index.html');
    }
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const stat = fs.statSync(file);
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (!Number.isNaN(since) && since >= modified.getTime()) {
      res.writeHead(304, { 'Last-Modified': modified.toUTCString() });
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Content-Length': stat.size, 'Last-Modified': modified.toUTCString() });
    server.sent += stat.size;
    fs.createReadStream(file).pipe(res);
  });
  server.sent = 0;
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  for (let i = 0; i < runs; i++) {
    process.stderr.write(`page run ${i + 1} of ${runs}\n`);
    await run(server);
  }
  server.close();
  console.log(JSON.stringify({ figures, missed }));
}

main().catch((e) => { console.error(e); process.exit(1); });
