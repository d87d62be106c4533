// Measures the browser build in Debian's headless chromium:
//
//   node measure.js SITE_DIR
//
// the bytes the page transfers, the time from navigation to the start
// overlay (everything loaded) and from the start to the title's first frame,
// and the CPU the browser uses while the first menu waits for the player
// (all of chromium's processes, and the page's main thread alone).
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const site = path.resolve(process.argv[2]);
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

async function main() {
  let served = 0;
  const server = http.createServer((req, res) => {
    const file = path.join(site, new URL(req.url, 'http://x').pathname);
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    served += fs.statSync(file).size;
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  let transferred = 0;
  cdp.send('Network.enable');
  cdp.on('Network.loadingFinished', (e) => { transferred += e.encodedDataLength; });

  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?arg=--no-mouse`);
  await page.waitForFunction(() => window.tilven.stats.ready > 0, null, { timeout: 20000 });
  await page.keyboard.press('Space');  // the start gesture
  await page.waitForFunction(() => window.tilven.stats.firstFrame > 0, null, { timeout: 20000 });
  await page.waitForTimeout(1500);
  await page.keyboard.press('Space');  // cuts the title tune short: the picker's menu waits
  await page.waitForTimeout(2000);
  const s = await page.evaluate(() => window.tilven.stats);

  const seconds = 10;
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const a = cputicks(), ma = await metric();
  await page.waitForTimeout(seconds * 1000);
  const b = cputicks(), mb = await metric();

  const r = {
    bytes: transferred,
    bytesServed: served,
    readyMs: Math.round(s.ready),
    startToFirstFrameMs: Math.round(s.firstFrame - s.started),
    loadToFirstFrameMs: Math.round(s.ready + (s.firstFrame - s.started)),
    menuCpuAllProcessesPercent: +((b - a) * 100 / (hz * seconds)).toFixed(1),
    menuCpuPageMainThreadPercent: +((mb.TaskDuration - ma.TaskDuration) * 100 / seconds).toFixed(1),
  };
  await browser.close();
  server.close();
  console.log(JSON.stringify(r));
}

main().catch((e) => { console.error(e); process.exit(1); });
