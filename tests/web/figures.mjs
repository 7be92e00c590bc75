// Figures of the web build: what a first visit transfers, compressed; the time from navigation to the first frame in
// headless Chromium; and a demo timed in the browser against the same demo timed by the native program.
//   node figures.mjs <page folder> <demos folder> <demo> <native frames/s>
// puppeteer-core is taken from the npm folder in VB_NPM_FOLDER.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {launch, open, serve} from './browser.mjs';

const [pageFolder, demoFolder, demo, nativeRate] = process.argv.slice(2);

// A first visit loads the page, the program, its data set, the manifest and the icon; the service worker keeps
// them and the larger icons.
const FILES = ['index.html', 'page.js', 'vollenbrak3d.js', 'vollenbrak3d.wasm', 'vollenbrak3d.data',
               'manifest.webmanifest', 'sw.js', 'icon-64.png', 'icon-128.png', 'icon-256.png'];
let plain = 0;
let gzipped = 0;
for (const file of FILES) {
  const bytes = fs.readFileSync(path.join(pageFolder, file));
  plain += bytes.length;
  gzipped += zlib.gzipSync(bytes, {level: 9}).length;
}
const kb = (bytes) => (bytes / 1024).toFixed(0) + ' KiB';
console.log(`transfer: ${kb(gzipped)} gzip-compressed (${kb(plain)} as they are); goal at most 1024 KiB`);

const server = await serve({'/': pageFolder, '/demos/': demoFolder});
// Each visit in a fresh browser: nothing cached, the service worker not yet installed.
const firsts = [];
for (let visit = 0; visit < 3; visit++) {
  const browser = await launch();
  const tab = await open(browser);
  await tab.goto(server.url);
  await tab.waitForFunction(() => window.Module && Module.vbFirstFrame !== undefined, {timeout: 60000});
  firsts.push(await tab.evaluate(() => Module.vbFirstFrame));
  await browser.close();
}
firsts.sort((a, b) => a - b);
console.log(`first frame: ${(firsts[1] / 1000).toFixed(2)} s after navigation (median of ` +
            `${firsts.map((t) => (t / 1000).toFixed(2)).join(', ')}); goal at most 1.5 s`);

const browser = await launch();
const tab = await open(browser);
await tab.goto(`${server.url}?timedemo=demos/${demo}`);
await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 300000});
const line = (await tab.$eval('#output', (element) => element.textContent)).trim();
await browser.close();
server.close();
const rate = Number((/([0-9.]+) frames\/s/.exec(line) || [])[1]);
console.log(`timedemo ${demo}: ${rate} frames/s in the browser, ${nativeRate} natively: ` +
            `${(rate / Number(nativeRate)).toFixed(2)} of the native rate; goal at least 0.5`);
