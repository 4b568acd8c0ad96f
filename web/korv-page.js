// The page around the browser module: loads the game's files, keeps the
// saves and the automatic snapshot in the browser's storage, turns the text area's
// input into keys for the game, shows the composed screen, and keeps the
// accessible log and the transcript.
'use strict';

(function () {
  const kBundledManifest = 'game/files.json';  // written by scripts/web
  const kStored = '/persist';
  const kPixelWidth = 5;  // the screen's pixels are 5 wide to 6 high (4:3 at 320 by 200)
  const kPixelHeight = 6;
  // The automatic snapshot the game writes after every command line, and
  // its two backups; and the autosave of earlier versions, no longer read.
  const kSnapshots = ['korv-resume.dat', 'korv-resume.1.dat', 'korv-resume.2.dat'];
  const kOldAutosave = 'AUTOSAVE.KRV';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const input = document.getElementById('input');
  const log = document.getElementById('log');
  const status = document.getElementById('status');
  const $ = (id) => document.getElementById(id);

  let module = null;
  let library = null;
  let saveDirectory = '';
  let transcript = '';
  let pendingLog = '';
  let audio = null;
  let frame = {width: 320, height: 200};
  let syncing = null;
  let syncAgain = false;
  // Set by the tests: how the start went, and when the last line ended, the
  // game last showed a prompt and last went idle waiting for a key.
  window.korvPage = {firstPromptMs: null, waits: 0, ended: false, lineMs: 0, promptMs: 0, idleMs: 0};

  // Storing: one syncfs at a time; a write during one asks for another.
  function store() {
    if (syncing) {
      syncAgain = true;
      return syncing;
    }
    syncing = new Promise((resolve) => {
      module.FS.syncfs(false, (error) => {
        if (error) console.error('korv: storing failed', error);
        resolve();
      });
    }).then(() => {
      syncing = null;
      if (syncAgain) {
        syncAgain = false;
        return store();
      }
    });
    return syncing;
  }
  window.korvPage.stored = () => (syncing || Promise.resolve());

  // The screen drawn sharp, every one of its pixels a whole number of device
  // pixels wide and high, so that no column of the adapter is wider than the
  // next; what the room leaves over is border. The shape is the nearest to
  // 4:3 (pixels 5 wide to 6 high) whole numbers give in the room, never
  // flatter than square pixels. 80 columns: twice as many pixels, half as
  // wide, so the width grows two device pixels a step.
  function fitScreen() {
    const dpr = window.devicePixelRatio || 1;
    const across = frame.width === 640 ? 2 : 1;
    const columns = frame.width / across;  // of the 40-column screen
    const roomX = ($('screen-box').clientWidth || window.innerWidth) * dpr;
    // The touch layout (korv-touch.js) knows the room its command bar leaves.
    const roomHeight = window.korvTouch ? window.korvTouch.roomHeight() : window.innerHeight - 150;
    const roomY = Math.max(200, roomHeight) * dpr;
    // Device pixels high for a pixel `wide` device pixels wide (40 columns).
    const highFor = (wide) => Math.max(1, Math.min(Math.round(wide * kPixelHeight / kPixelWidth),
                                                   Math.floor(roomY / frame.height)));
    const fitsIn = (wide) => columns * wide <= roomX && highFor(wide) >= wide;
    let wide = across;
    while (fitsIn(wide + across)) wide += across;
    let cssWidth = columns * wide / dpr;
    let cssHeight = frame.height * highFor(wide) / dpr;
    const fits = fitsIn(wide);
    if (!fits) {
      // Too small for one device pixel a screen pixel: shrunk, smoothed.
      const shrink = Math.min(roomX / (cssWidth * dpr), roomY / (cssHeight * dpr));
      cssWidth *= shrink;
      cssHeight *= shrink;
    }
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.classList.toggle('whole', fits);
  }

  const handlers = {
    wake: null,
    idle() {
      window.korvPage.idleMs = performance.now();
    },
    present(rgba, width, height, alt) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        frame = {width, height};
        fitScreen();
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      canvas.setAttribute('aria-label', alt || 'Game screen');
      if (window.korvTranscript) window.korvTranscript.presented(canvas, rgba, alt);
    },
    gameText(text) {
      transcript += text;
      pendingLog += text;
    },
    notice(text) {
      // Read out, but not part of the game's text or the transcript.
      pendingLog += (pendingLog && !pendingLog.endsWith('\n') ? '\n' : '') + text + '\n';
    },
    typedLine(line) {
      window.korvPage.lineMs = performance.now();
      transcript += line + '\n';
      // The player's own words are not read back; the answer is on its way.
      log.setAttribute('aria-busy', 'true');
    },
    waiting(kind) {
      window.korvPage.waits++;
      window.korvPage.kind = kind;
      window.korvPage.promptMs = performance.now();
      if (window.korvPage.firstPromptMs === null)
        window.korvPage.firstPromptMs = performance.now();
      if (window.korvTranscript) window.korvTranscript.waiting(transcript);
      const text = pendingLog.replace(/[ \t]+$/gm, '').replace(/^\n+|\n+$/g, '');
      pendingLog = '';
      if (text) {
        const entry = document.createElement('p');
        entry.textContent = text;
        log.appendChild(entry);
        while (log.childElementCount > 200) log.firstElementChild.remove();
      }
      log.setAttribute('aria-busy', 'false');
      window.KorvPlay.waiting();
    },
    beep() {
      if (!audio) return;
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.frequency.value = 800;
      gain.gain.value = 0.1;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start();
      oscillator.stop(audio.currentTime + 0.2);
    },
    report(text) {
      status.textContent = text;
      console.warn('korv: ' + text);
    },
    stored() {
      store();
    },
    map(svg) {
      window.KorvPlay.showMap(svg);
    },
    help(text) {
      $('help-text').textContent = text;
    },
    // `?` at an empty command line, and Tab, as in the window.
    pageKey(which) {
      if (which === 0) showHelp(true);
      else $('map-button').click();
    },
    vocabulary(lines) {
      // The game's verbs, one line each, its words separated by commas.
      const verbs = lines.split('\n').filter(Boolean).map((line) => line.split(','));
      document.dispatchEvent(new CustomEvent('korv-vocabulary', {detail: verbs}));
    },
  };

  // Keys go to the game directly, not through ccall: the game is suspended
  // in a wait while they arrive, which ccall would take for a call of its own
  // that suspended.
  let keyName = 0;
  const kKeyNameBytes = 32;
  function sendKey(name, held) {
    if (!keyName) keyName = module._malloc(kKeyNameBytes);
    module.stringToUTF8(name, keyName, kKeyNameBytes);
    return module._korv_web_key(keyName, held);
  }

  function wake() {
    if (handlers.wake) handlers.wake();
  }
  // For the words that can be clicked (korv-words.js): the running module.
  window.korvPage.game = () => (module ? {module, wake} : null);

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey || event.metaKey ? 2 : 0) | (event.altKey ? 4 : 0);
  }

  function typeText(text) {
    if (!module) return;
    for (const character of text) {
      if (character === '\n' || character === '\r')
        sendKey('Enter', 0);
      else
        module._korv_web_text(character.codePointAt(0));
    }
    wake();
  }

  // What the page's other scripts may do: type, refit the screen, read the
  // transcript, offer a download.
  window.korvShell = {
    type: typeText,
    fit: () => fitScreen(),
    transcript: () => transcript + pendingLog,
    download: (name, data, type) => download(name, data, type),
  };

  function startAudio() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (Context) audio = new Context();
  }

  // The help panel, beside the screen: the game never sees its keys.
  function showHelp(shown) {
    $('help').hidden = !shown;
    $('help-button').setAttribute('aria-expanded', String(shown));
    if (shown) $('help').scrollIntoView({block: 'nearest'});
  }
  $('help-button').addEventListener('click', () => {
    showHelp($('help').hidden);
    input.focus();
  });

  input.addEventListener('keydown', (event) => {
    startAudio();
    if (event.key === 'F1' || (event.key === 'Escape' && !$('help').hidden)) {
      event.preventDefault();
      showHelp(event.key === 'F1' && $('help').hidden);
      return;
    }
    if (!module || event.isComposing) return;
    if (event.key.length === 1 && !(event.ctrlKey && !event.altKey)) return;  // text: beforeinput
    if (sendKey(event.key, modifiers(event))) {
      event.preventDefault();
      wake();
    }
  });
  input.addEventListener('beforeinput', (event) => {
    if (!module || event.isComposing || event.inputType === 'insertCompositionText') return;
    event.preventDefault();
    if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      sendKey('Enter', 0);
      wake();
    } else if (event.inputType === 'deleteContentBackward') {
      sendKey('Backspace', 0);
      wake();
    } else if (event.inputType === 'deleteContentForward') {
      sendKey('Delete', 0);
      wake();
    } else if (event.data) {
      typeText(event.data);
    } else if (event.dataTransfer) {
      typeText(event.dataTransfer.getData('text/plain'));
    }
  });
  // Text that arrived without a cancellable event (composition, some
  // mobile keyboards) is taken from the field and the field emptied.
  input.addEventListener('input', (event) => {
    if (event.isComposing || !input.value) return;
    const text = input.value;
    input.value = '';
    typeText(text);
  });
  input.addEventListener('compositionend', () => {
    const text = input.value;
    input.value = '';
    if (text) typeText(text);
  });
  canvas.addEventListener('click', () => input.focus());
  document.addEventListener('pointerdown', startAudio, {once: true});
  window.addEventListener('resize', fitScreen);

  function download(name, data, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], {type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  function exists(path) {
    try {
      module.FS.stat(path);
      return true;
    } catch (error) {
      return false;
    }
  }

  function makeDirectories(path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += '/' + part;
      if (!exists(at)) module.FS.mkdir(at);
    }
  }

  function removeTree(path) {
    if (!exists(path)) return;
    for (const name of module.FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const child = path + '/' + name;
      if (module.FS.isDir(module.FS.stat(child).mode)) removeTree(child);
      else module.FS.unlink(child);
    }
    module.FS.rmdir(path);
  }

  // Only plain file names reach the game's directory.
  function safeName(name) {
    const base = name.split(/[\\/]/).pop();
    return /^[A-Za-z0-9_.-]{1,64}$/.test(base) && base !== '.' && base !== '..' ? base : null;
  }

  async function loadBundled() {
    const manifest = await (await fetch(kBundledManifest)).json();
    makeDirectories('/game');
    await Promise.all(manifest.files.map(async (name) => {
      const bytes = new Uint8Array(await (await fetch('game/' + name)).arrayBuffer());
      module.FS.writeFile('/game/' + name, bytes);
    }));
    return {directory: '/game', id: manifest.id};
  }

  // The demo's title picture, for its cover in the library, when another
  // game is played (the demo's files are then not loaded).
  async function loadBundledCover() {
    if (exists('/game/S000.PAK')) return;
    const response = await fetch('game/S000.PAK');
    if (!response.ok) return;
    makeDirectories('/game');
    module.FS.writeFile('/game/S000.PAK', new Uint8Array(await response.arrayBuffer()));
  }

  // Inside the playground the game comes from the playground page: the page
  // says it is ready and is sent the compiled files, which it plays afresh
  // each time (nothing resumed).
  const kEmbedded = new URLSearchParams(location.search).has('embedded');
  function receiveGame() {
    for (const id of ['open-files', 'open-folder']) $(id).hidden = true;
    return new Promise((resolve) => {
      window.addEventListener('message', (event) => {
        if (event.origin !== location.origin || !event.data || event.data.korv !== 'play') return;
        removeTree('/embedded');
        makeDirectories('/embedded');
        for (const [name, bytes] of event.data.files)
          if (safeName(name)) module.FS.writeFile('/embedded/' + safeName(name), bytes);
        resolve({directory: '/embedded', id: 'playground'});
      });
      window.parent.postMessage({korv: 'ready'}, location.origin);
    });
  }

  // A game opened from files or a folder joins the library and is played.
  async function openGame(files) {
    if (!library) return;
    const added = await library.add(files);
    if (added.problem) {
      status.textContent = added.problem;
      return;
    }
    library.choose(added.id);
    location.reload();
  }

  // A game that ends, or is restarted, starts from its beginning next time.
  function forgetSnapshots() {
    for (const name of [...kSnapshots, kOldAutosave])
      if (exists(saveDirectory + '/' + name)) module.FS.unlink(saveDirectory + '/' + name);
  }

  function saveAreaPath() {
    return saveDirectory + '/SAVEG' + $('area').value + '.DAT';
  }

  $('restart').addEventListener('click', async () => {
    if (!window.korvPage.ended && !confirm('Restart the game from its beginning? The game as it stands now is lost (the save areas are kept).'))
      return;
    if (module && saveDirectory) {
      forgetSnapshots();
      await store();
    }
    location.reload();
  });
  $('transcript').addEventListener('click', () => {
    download('transcript.txt', transcript + pendingLog, 'text/plain;charset=utf-8');
  });
  $('printer').addEventListener('click', () => {
    const printed = saveDirectory + '/PRINTER.TXT';
    if (!module || !exists(printed)) {
      status.textContent = 'Nothing has been printed (PON echoes the game to the printer).';
      return;
    }
    download('PRINTER.TXT', module.FS.readFile(printed), 'text/plain');
  });
  $('save-download').addEventListener('click', () => {
    if (!exists(saveAreaPath())) {
      status.textContent = 'Save area ' + $('area').value + ' is empty.';
      return;
    }
    download('SAVEG' + $('area').value + '.DAT', module.FS.readFile(saveAreaPath()),
             'application/octet-stream');
  });
  $('save-upload').addEventListener('click', () => $('save-file').click());
  $('save-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (!file || file.size > 65536) return;
    module.FS.writeFile(saveAreaPath(), new Uint8Array(await file.arrayBuffer()));
    await store();
    status.textContent = 'Save area ' + $('area').value + ' holds ' + file.name + ' now; RESTORE reads it.';
    event.target.value = '';
  });
  $('open-files').addEventListener('click', () => $('game-files').click());
  $('open-folder').addEventListener('click', () => $('game-folder').click());
  $('game-files').addEventListener('change', (event) => openGame(event.target.files));
  $('game-folder').addEventListener('change', (event) => openGame(event.target.files));
  $('bundled').addEventListener('click', () => {
    library.choose('demo');
    location.reload();
  });

  // The browser's storage is one page's at a time: each page writes back the
  // whole store as it knows it, so a second page would remove the games and
  // saves the first one kept since it opened. A page opened while another
  // holds the store waits, saying so, until that one is closed. The
  // playground's frame keeps nothing.
  function ownStorage() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise((resolve) => {
      const holdWhileOpen = () => {
        resolve();
        return new Promise(() => {});
      };
      navigator.locks.request('korv-storage', {ifAvailable: true}, (lock) => {
        if (lock) return holdWhileOpen();
        status.textContent = 'korv is open in another tab or window of this browser; ' +
                             'this one goes on when that one is closed.';
        navigator.locks.request('korv-storage', () => {
          status.textContent = '';
          return holdWhileOpen();
        });
      });
    });
  }

  async function start() {
    fitScreen();
    if (!kEmbedded) await ownStorage();
    // In the playground the action scan's trace, when asked for, goes to the
    // playground line by line (the authors' module writes it).
    const trace = kEmbedded && new URLSearchParams(location.search).has('trace');
    module = await KorvModule({
      korv: handlers,
      printErr: (line) => trace && window.parent.postMessage({korv: 'trace', line}, location.origin),
    });
    module._korv_web_help();
    makeDirectories(kStored);
    if (!kEmbedded) module.FS.mount(module.IDBFS, {}, kStored);
    await new Promise((resolve) => module.FS.syncfs(true, (error) => {
      if (error) console.error('korv: reading the stored files failed', error);
      resolve();
    }));
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

    library = window.KorvLibrary({module, store, exists, makeDirectories, removeTree, safeName,
                                  root: kStored, loadBundledCover});
    let game;
    if (kEmbedded) {
      game = await receiveGame();
    } else if (!library.chosen().demo) {
      game = library.chosen();
      $('bundled').hidden = false;
    } else {
      game = await loadBundled();
    }
    window.KorvPlay.begin({module, library, game, store, exists, download, wake, status,
                           saves: () => saveDirectory, embedded: kEmbedded});
    saveDirectory = kStored + '/saves/' + game.id;
    makeDirectories(saveDirectory);
    if (exists(saveDirectory + '/' + kOldAutosave) &&
        !kSnapshots.some((name) => exists(saveDirectory + '/' + name)))
      console.warn('korv: ' + kOldAutosave + ' is the autosave of an earlier version, which this ' +
                   'one does not read; the game starts from its beginning (the save areas are kept)');
    // ?seed=N plays the game's chances as the native program's --seed N
    // does (the tests compare the two screen by screen).
    const given = new URLSearchParams(location.search).get('seed');
    const random = crypto.getRandomValues(new Uint32Array(2));
    const seed = /^\d{1,15}$/.test(given || '') ? Number(given) : random[0] * 2097152 + (random[1] & 2097151);
    input.focus();
    const exitStatus = await module.ccall(
        'korv_web_run', 'number', ['string', 'string', 'number', 'number', 'number'],
        [game.directory, saveDirectory, seed, kEmbedded ? 0 : 1, trace ? 1 : 0],
        {async: true});
    handlers.waiting(-1);
    window.korvPage.ended = true;
    window.korvPage.exitStatus = exitStatus;
    if (window.KorvPlay.stopped(exitStatus)) return;
    // A game that has ended starts afresh next time.
    forgetSnapshots();
    await store();
    status.textContent = exitStatus === 0 ? 'The game has ended. Restart plays it again.'
                                          : 'The game stopped (status ' + exitStatus + '). Restart plays it again.';
  }

  start().catch((error) => {
    status.textContent = 'The game could not start: ' + error;
    console.error(error);
  });
})();
