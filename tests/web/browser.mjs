// What the browser tests and the figures share: a server of the page on 127.0.0.1, headless Chromium on
// SwiftShader driven by puppeteer-core, the console's messages, and pictures measured in the browser itself.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {createRequire} from 'node:module';

// puppeteer-core comes from the npm folder the scripts install it in (VB_NPM_FOLDER).
const require = createRequire(path.resolve(process.env.VB_NPM_FOLDER || '.', 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');

export {serve} from './serve.mjs';

// Headless Chromium with WebGL on SwiftShader, in a fresh profile, cut off from the network.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vollenbrak3d-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.VB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-background-timer-throttling', '--window-size=800,600'],
    defaultViewport: {width: 800, height: 600},
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A new tab whose console messages and page errors are gathered in tab.messages ({type, text}).
export async function open(browser) {
  const tab = await browser.newPage();
  tab.messages = [];
  tab.on('console', (message) => tab.messages.push({type: message.type(), text: message.text()}));
  tab.on('pageerror', (error) => tab.messages.push({type: 'pageerror', text: error.message}));
  return tab;
}

export const sleep = (milliseconds) => new Promise((done) => setTimeout(done, milliseconds));

// Waits until the game has presented this many frames more than it had.
export async function framesPass(tab, count, timeout = 30000) {
  const from = await tab.evaluate(() => (window.Module && Module.vbFrames) || 0);
  await tab.waitForFunction((target) => window.Module && Module.vbFrames >= target, {timeout}, from + count);
}

// Holds a key for at least this long and for three frames at least, so that the game's poll sees it however busy
// the machine is.
export async function hold(tab, key, milliseconds = 300) {
  await tab.keyboard.down(key);
  await Promise.all([sleep(milliseconds), framesPass(tab, 3).catch(() => {})]);
  await tab.keyboard.up(key);
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced): {width, height, rgba}.
export function decodePng(png) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const chunks = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0)
        throw new Error('a PNG of a kind the tests do not read');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      chunks.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      rows[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let i = 0; i < width * height; i++)
    rows.copy(rgba, i * 4, i * channels, i * channels + 3);
  return {width, height, rgba};
}

// Takes a screenshot into file and counts its pixels in rectangles given as fractions of the page (x, y, width,
// height), by kind: lit (a channel above 16), and of the lit ones those mostly red, green, blue or grey.
export async function measure(tab, file, regions) {
  const {width, height, rgba} = decodePng(Buffer.from(await tab.screenshot({path: file})));
  const counts = {};
  for (const [name, [x, y, w, h]] of Object.entries(regions)) {
    const count = {lit: 0, red: 0, green: 0, blue: 0, grey: 0};
    for (let row = Math.round(y * height); row < Math.round((y + h) * height); row++) {
      for (let column = Math.round(x * width); column < Math.round((x + w) * width); column++) {
        const i = 4 * (row * width + column);
        const [r, g, b] = [rgba[i], rgba[i + 1], rgba[i + 2]];
        if (Math.max(r, g, b) <= 16)
          continue;
        count.lit++;
        if (Math.max(r, g, b) - Math.min(r, g, b) < 24)
          count.grey++;
        else if (r >= g && r >= b)
          count.red++;
        else if (g >= r && g >= b)
          count.green++;
        else
          count.blue++;
      }
    }
    counts[name] = count;
  }
  return counts;
}
