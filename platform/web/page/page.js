// The page around the game: the command line from the address, the saves in IndexedDB, the demo files, one game per
// browser, the click that starts play, and the end.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const byId = (id) => document.getElementById(id);
  const output = byId('output');
  const failure = byId('failure');

  // What the game prints goes on the page and on the console, word for word.
  function print(line) {
    output.textContent += line + '\n';
    console.log(line);
  }
  function printErr(line) {
    failure.textContent += (failure.textContent ? '\n' : '') + line;
    console.error(line);
  }

  // The options of the command line, from the address: ?window, ?play=URL, ?timedemo=URL, ?record.
  const DEMO_FOLDER = '/demo';
  const RECORDED = DEMO_FOLDER + '/recorded.demo';
  const args = [];
  let demoUrl = null;
  let demoPath = null;
  if (query.has('window'))
    args.push('-w');
  for (const option of ['play', 'timedemo']) {
    if (query.has(option)) {
      demoUrl = query.get(option);
      const name = demoUrl.split(/[?#]/)[0].split('/').pop() || 'demo';
      demoPath = DEMO_FOLDER + '/' + name;
      args.push('--' + option, demoPath);
      break;
    }
  }
  const recording = query.has('record') && demoUrl === null;
  if (recording)
    args.push('--record', RECORDED);
  // A demo plays at once; a game waits for the click that also starts the sound, full screen and the mouse.
  const waitsForClick = demoUrl === null;
  if (query.has('window'))
    document.body.classList.add('windowed');

  // One game per browser. The running tab holds the site's lock (Web Locks): a tab that finds it taken says so and
  // stops, and asks the running one to come forward (BroadcastChannel). Without Web Locks a starting tab asks the
  // others on the channel, and a running one answers.
  let running = true;
  let otherTab = false;
  let releaseLock = () => {};
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel('vollenbrak3d') : null;
  if (channel) {
    channel.onmessage = (event) => {
      if (event.data === 'who' && running)
        channel.postMessage('here');
      else if (event.data === 'here')
        otherTab = true;
      else if (event.data === 'forward' && running)
        document.title = 'Vollenbrak 3d (wanted in another tab)';
    };
  }
  let answered;
  if (navigator.locks) {
    answered = new Promise((decided) => {
      navigator.locks.request('vollenbrak3d', {ifAvailable: true}, (lock) => {
        otherTab = lock === null;
        decided();
        return lock === null ? null : new Promise((release) => { releaseLock = release; });
      }).catch(decided);
    });
  } else {
    if (channel)
      channel.postMessage('who');
    answered = new Promise((done) => setTimeout(done, channel ? 300 : 0));
  }

  // Web Audio may start only on a gesture: every audio context the game makes is resumed by the click.
  const audioContexts = [];
  const BaseAudioContext = window.AudioContext || window.webkitAudioContext;
  if (BaseAudioContext) {
    window.AudioContext = class extends BaseAudioContext {
      constructor(...options) {
        super(...options);
        audioContexts.push(this);
      }
    };
  }

  const canvas = byId('canvas');
  const start = byId('start');
  function play() {
    start.hidden = true;
    canvas.focus();
    for (const context of audioContexts)
      if (context.state === 'suspended')
        context.resume();
    // The pointer first: a browser may spend the click's permission on the full screen.
    lockPointer();
    // The mode the game asked for is realised as the page's full screen, unless it plays in a window.
    if (Module.vbFullScreen && !query.has('window') && !document.fullscreenElement &&
        document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(() => {});
  }
  // A browser that refuses the pointer (no gesture, a page without the focus) leaves the mouse unlocked: the game
  // plays on with the keyboard and the pad.
  function lockPointer() {
    if (!canvas.requestPointerLock || document.pointerLockElement)
      return;
    const request = canvas.requestPointerLock();
    if (request && request.catch)
      request.catch(() => {});
  }
  start.addEventListener('click', play);
  // Back on the page after the pointer was given back (Escape, another tab): a click takes it again.
  canvas.addEventListener('click', () => {
    if (running)
      lockPointer();
  });
  if (waitsForClick)
    start.hidden = false;

  // The end: the saves written through, then the page that offers another game.
  async function ended(code) {
    running = false;
    releaseLock();
    if (document.pointerLockElement)
      document.exitPointerLock();
    if (document.fullscreenElement)
      document.exitFullscreen().catch(() => {});
    await Module.vbSyncs;
    start.hidden = true;
    if (otherTab) {
      byId('elsewhere').hidden = false;
      return;
    }
    if (code !== 0)
      byId('ended-text').textContent = 'The game has stopped.';
    if (recording) {
      try {
        const bytes = FS.readFile(RECORDED);
        byId('download-link').href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
        byId('download').hidden = false;
      } catch (error) {
        // Nothing was recorded: the run failed before it began.
      }
    }
    byId('ended').hidden = false;
  }
  byId('again').addEventListener('click', () => location.reload());

  // The saves live in the site's IndexedDB; the demo to play comes from its address. Both are in place before
  // the game starts.
  function prepare() {
    addRunDependency('vollenbrak3d-files');
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    FS.mkdir(DEMO_FOLDER);
    const saves = new Promise((done) => FS.syncfs(true, (error) => {
      if (error)
        printErr('vollenbrak3d: cannot read the saves: IndexedDB: ' + (error.message || error));
      done();
    }));
    // A demo that cannot be fetched is left missing: the game then says which file it could not read.
    const demo = demoUrl === null ? Promise.resolve() :
      fetch(demoUrl).then((response) => response.ok ? response.arrayBuffer() : null)
        .then((bytes) => bytes && FS.writeFile(demoPath, new Uint8Array(bytes)))
        .catch(() => {});
    Promise.all([saves, demo, answered]).then(() => {
      Module.vbOtherTab = otherTab;
      removeRunDependency('vollenbrak3d-files');
    });
  }

  // The game's main gives the browser its turns (ASYNCIFY), so it returns long after it was called; when it does,
  // the program ends as it would on return: its exit routines run and onExit follows.
  function endAfterMain() {
    if (typeof Asyncify === 'undefined' || !Asyncify.currData)
      return;
    Asyncify.whenDone().then((code) => {
      try {
        exit(code);
      } catch (error) {
        if (!(error instanceof ExitStatus))
          throw error;
      }
    });
  }

  window.Module = {
    arguments: args,
    canvas: canvas,
    print: print,
    printErr: printErr,
    preRun: [prepare],
    postRun: [endAfterMain],
    onExit: ended,
    vbAskForward: () => channel && channel.postMessage('forward'),
    vbAudioStates: () => audioContexts.map((context) => context.state),
    vbSyncs: Promise.resolve(),
  };

  // Installed, the game plays offline: the service worker keeps its files.
  if ('serviceWorker' in navigator && !query.has('nosw'))
    navigator.serviceWorker.register('sw.js').catch(() => {});
})();
