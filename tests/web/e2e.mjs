// The web build end to end in headless Chromium: the title, a game, F12 and the saved best score, the committed
// demos timed in the browser, a bad demo address, a second tab, a hidden tab, and a console without errors.
//   node e2e.mjs <page folder> <demos folder> <screenshot folder>
// puppeteer-core is taken from the npm folder in VB_NPM_FOLDER.
import fs from 'node:fs';
import path from 'node:path';
import {framesPass, hold, launch, measure, open, serve, sleep} from './browser.mjs';

const [pageFolder, demoFolder, shots] = process.argv.slice(2);
fs.mkdirSync(shots, {recursive: true});
const server = await serve({'/': pageFolder, '/demos/': demoFolder});
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAIL'} - ${what}`);
  if (!ok)
    failures++;
}

// The console of a tab holds no error, bar those a case expects.
function quietConsole(tab, what, expected = []) {
  const errors = tab.messages.filter((m) => (m.type === 'error' || m.type === 'pageerror') &&
                                            !expected.some((pattern) => pattern.test(m.text)));
  check(errors.length === 0, `${what}: no error on the console` +
        (errors.length ? ` (${errors.map((m) => m.text).join(' | ')})` : ''));
}

const pageText = (tab, id) => tab.$eval('#' + id, (element) => element.textContent);
const shown = (tab, id) => tab.$eval('#' + id, (element) => !element.hidden);

// The parts of the 4:3 picture the checks look at, on the 800 x 600 page that it fills.
// The title's lines grow and shrink in turn; its best score stays at the foot.
const TITLE = {lines: [0, 0, 1, 0.88], best: [0.2, 0.9, 0.6, 0.1], sides: [0, 0.9, 0.2, 0.1]};
const GAME = {lives: [0, 0, 0.2, 0.08], forest: [0, 0.3, 1, 0.4]};

// Each case in a browser of its own; VB_WEB_TESTS (a regular expression) picks some by name.
const picked = new RegExp(process.env.VB_WEB_TESTS || '.');

// The most lit pixels each part of the title shows in a few screenshots: its lines brighten and fade in turn.
async function titleSeen(tab, file) {
  const most = {};
  for (let look = 0; look < 6; look++) {
    const counts = await measure(tab, path.join(shots, file), TITLE);
    for (const [part, count] of Object.entries(counts))
      if (!most[part] || count.lit > most[part].lit)
        most[part] = count;
    await sleep(250);
  }
  return most;
}

async function run(name, body) {
  if (!picked.test(name))
    return;
  const browser = await launch();
  try {
    await body(browser);
  } catch (error) {
    check(false, `${name}: ${error.message}`);
  } finally {
    await browser.close();
  }
}

// A game: the title, key 9 and the forest, F12 and the page that offers another game, the saves in IndexedDB. A
// best score put there then shows on the title after a reload.
await run('game', async (browser) => {
  const tab = await open(browser);
  await tab.goto(server.url);
  await framesPass(tab, 10);
  await tab.click('#start');
  await framesPass(tab, 5);
  const sound = await tab.evaluate(() => Module.vbAudioStates());
  check(sound.length > 0 && sound.every((state) => state === 'running'),
        `the click starts the sound: audio contexts ${sound.join(' ') || 'none'}`);
  const title = await titleSeen(tab, 'title.png');
  check(title.lines.lit > 5000 && title.best.grey > 500 && title.sides.lit === 0,
        `the title appears: ${JSON.stringify(title)}`);

  // The easy game, ridden round in a circle until trees come near enough to see: they are planted at random.
  await hold(tab, 'Digit9');
  await tab.keyboard.down('Digit9');
  await tab.keyboard.down('Digit1');
  let game;
  for (let tries = 0; tries < 15; tries++) {
    await sleep(700);
    game = await measure(tab, path.join(shots, 'forest.png'), GAME);
    if (game.forest.green > 50)
      break;
  }
  await tab.keyboard.up('Digit1');
  await tab.keyboard.up('Digit9');
  check(game.lives.grey > 100 && game.forest.green > 50,
        `key 9 starts the easy game in the forest: ${JSON.stringify(game)}`);

  await hold(tab, 'F12');
  await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 15000});
  check(true, 'F12 ends the game and the page offers another');
  await tab.screenshot({path: path.join(shots, 'ended.png')});
  const files = await tab.evaluate(() => new Promise((done) => {
    const request = indexedDB.open('/save');
    request.onsuccess = () => {
      const keys = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => done(keys.result.map(String).sort());
    };
  }));
  check(files.includes('/save/highscore.dat') && files.includes('/save/settings.dat'),
        `F12 saved the data files in IndexedDB: ${files.join(' ')}`);
  quietConsole(tab, 'the game');

  // 1234 as the best score, written as a save is, then the page again.
  await tab.evaluate(() => new Promise((done) => {
    FS.writeFile('/save/highscore.dat', new Uint8Array([0xd2, 0x04, 0, 0]));
    FS.syncfs(false, done);
  }));
  await tab.reload();
  await framesPass(tab, 10);
  await tab.click('#start');
  await framesPass(tab, 5);
  const again = await titleSeen(tab, 'title-saved.png');
  check(again.best.lit > title.best.lit + 500, `a reload shows the saved best score on the title: ${again.best.lit} ` +
        `pixels against ${title.best.lit} for 0`);
  await hold(tab, 'F12');
  await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 15000});
  const best = await tab.evaluate(() => Array.from(FS.readFile('/save/highscore.dat')).join(' '));
  check(best === '210 4 0 0', `the best score stays saved: ${best}`);
  quietConsole(tab, 'the reload');
});

// A recorded run is offered for download at its end.
await run('record', async (browser) => {
  const tab = await open(browser);
  await tab.goto(`${server.url}?record`);
  await framesPass(tab, 10);
  await tab.click('#start');
  await hold(tab, 'Digit9');
  await hold(tab, 'Digit9', 1000);
  await hold(tab, 'F12');
  await tab.waitForFunction(() => !document.getElementById('download').hidden, {timeout: 15000});
  const size = await tab.evaluate(async () =>
    (await (await fetch(document.getElementById('download-link').href)).arrayBuffer()).byteLength);
  check(size > 100, `?record offers the recorded demo for download: ${size} bytes`);
  quietConsole(tab, 'the recording');
});

// Storage that refuses the save: the failure line on the page and the console, and the game still ends as F12 asks.
await run('failed save', async (browser) => {
  const tab = await open(browser);
  await tab.goto(server.url);
  await framesPass(tab, 10);
  await tab.click('#start');
  await tab.evaluate(() => IDBFS.dbs['/save'].close());
  await hold(tab, 'F12');
  await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 15000});
  const line = await pageText(tab, 'failure');
  check(/^vollenbrak3d: cannot keep the saves: IndexedDB: .+/.test(line) && !line.includes('\n'),
        `a refused save prints one failure line: "${line}"`);
  check(tab.messages.some((m) => m.type === 'error' && m.text === line), 'the failure line on the console too');
  quietConsole(tab, 'the refused save', [/^vollenbrak3d: cannot keep the saves: /]);
});

// Once visited, the page plays offline: its service worker keeps the files.
await run('offline', async (browser) => {
  const tab = await open(browser);
  await tab.goto(server.url);
  await tab.evaluate(() => navigator.serviceWorker.ready);
  await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
  await framesPass(tab, 10);
  await hold(tab, 'F12');
  await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 15000});
  await tab.setOfflineMode(true);
  await tab.reload();
  await framesPass(tab, 10);
  await tab.click('#start');
  const title = await titleSeen(tab, 'title-offline.png');
  check(title.lines.lit > 5000 && title.best.grey > 500, `offline, the page plays from its service worker: ` +
        JSON.stringify(title));
  quietConsole(tab, 'offline');
});

// The committed demos, timed in the browser, end where they ended on Linux.
for (const line of fs.readFileSync(path.join(demoFolder, 'expected.txt'), 'utf8').trim().split('\n')) {
  const [demo, ...state] = line.split(' ');
  await run(demo, async (browser) => {
    const tab = await open(browser);
    await tab.goto(`${server.url}?timedemo=demos/${demo}`);
    await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 120000});
    const printed = (await pageText(tab, 'output')).trim();
    const got = printed.replace(/^.*; /, '');
    check(got === state.join(' '), `${demo} timed in the browser ends at "${got}" (${printed})`);
    check(tab.messages.some((m) => m.type === 'log' && m.text === printed), `${demo}: its line on the console too`);
    quietConsole(tab, demo);
  });
}

// A demo that cannot be fetched: the failure line on the page and the console.
await run('bad demo', async (browser) => {
  const tab = await open(browser);
  await tab.goto(`${server.url}?play=demos/missing.demo`);
  await tab.waitForFunction(() => document.getElementById('failure').textContent !== '', {timeout: 30000});
  const line = await pageText(tab, 'failure');
  check(/^vollenbrak3d: .*missing\.demo: /.test(line), `a bad demo address prints the failure line: "${line}"`);
  check(tab.messages.some((m) => m.type === 'error' && m.text === line), 'the failure line on the console too');
  quietConsole(tab, 'the bad demo', [/status of 404/, /^vollenbrak3d: /]);
});

// One game per browser: a second tab says where the game runs, and stops; the first plays on.
await run('second tab', async (browser) => {
  const first = await open(browser);
  await first.goto(server.url);
  await framesPass(first, 10);
  const second = await open(browser);
  await second.goto(server.url);
  await second.waitForFunction(() => !document.getElementById('elsewhere').hidden, {timeout: 30000});
  check(true, 'a second tab says that the game runs in another tab');
  check(!(await shown(second, 'ended')), 'the second tab offers no game of its own');
  await first.bringToFront();
  await framesPass(first, 10);
  check(true, 'the first tab plays on');
  quietConsole(first, 'the first tab');
  quietConsole(second, 'the second tab', [/^vollenbrak3d: already running: /]);
});

// A hidden tab is a minimised game: no frame while another tab is in front, play again when it comes back.
await run('hidden tab', async (browser) => {
  const game = await open(browser);
  await game.goto(server.url);
  await framesPass(game, 10);
  const other = await browser.newPage();
  await other.bringToFront();
  await game.waitForFunction(() => document.hidden, {timeout: 10000});
  await sleep(300);
  const before = await game.evaluate(() => Module.vbFrames);
  await sleep(1500);
  const after = await game.evaluate(() => Module.vbFrames);
  check(after === before, `a hidden tab pauses: ${after - before} frames in 1.5 s`);
  await game.bringToFront();
  await framesPass(game, 10, 10000);
  check(true, 'shown again, it plays on');
  quietConsole(game, 'the hidden tab');
});

server.close();
console.log(failures === 0 ? 'all browser tests passed' : `${failures} browser check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
