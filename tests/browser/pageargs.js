// The page's address arguments that have no meaning in a page, each in
// Debian's chromium through playwright-core:
//
//   node pageargs.js SITE_DIR ARG...
//
// For each ARG the page is opened with ?arg=ARG and started with a click.
// Prints one JSON line: for each ARG, the text the page shows once the game
// has ended (or null when it did not end), its exit status, and the dialogs
// the browser opened (a prompt() for input, say).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const [site, ...args] = process.argv.slice(2);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    fs.readFile(file, (err, data) => {
      if (err || !file.startsWith(root)) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function main() {
  const server = await serve(site);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  const result = {};
  try {
    for (const arg of args) {
      const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
      const seen = { dialogs: [], ended: null, status: null };
      page.on('dialog', (d) => { seen.dialogs.push(d.type() + ': ' + d.message()); d.dismiss().catch(() => {}); });
      const url = `http://127.0.0.1:${server.address().port}/index.html?arg=${encodeURIComponent(arg)}`;
      await page.goto(url);
      await page.waitForFunction(() => window.tilven.stats.ready > 0, null, { timeout: 20000 });
      await page.mouse.click(480, 360);
      const ended = await page.waitForFunction(() => window.tilven.stats.exitStatus !== null, null, { timeout: 10000 })
        .then(() => true, () => false);
      if (ended) {
        seen.status = await page.evaluate(() => window.tilven.stats.exitStatus);
        seen.ended = await page.evaluate(() => document.getElementById('ended').innerText);
      }
      result[arg] = seen;
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify(result));
}

main().catch((e) => { console.error(e); process.exit(1); });
