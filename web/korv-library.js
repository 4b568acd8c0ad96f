// The page's library of games: the bundled demo and every game the player
// opened from files or a folder, each kept in the browser's storage with
// its saves and resume point, shown with its cover (the game's title
// picture, drawn by the module).
'use strict';

// env: {module, store, exists, makeDirectories, removeTree, safeName,
// loadBundledCover}. The stored file system is mounted at env.root.
window.KorvLibrary = function (env) {
  const kGames = env.root + '/games';
  const kLegacy = env.root + '/opened';  // the one opened game of earlier versions
  const kChoiceKey = 'korv.game';
  const kDemo = {id: 'demo', name: 'The demo', directory: '/game', demo: true};
  const kCoverWidth = 80, kCoverHeight = 40;  // as the desktop's library draws them
  const module = env.module;

  function readJson(path) {
    try {
      return JSON.parse(module.FS.readFile(path, {encoding: 'utf8'}));
    } catch (error) {
      return null;
    }
  }

  function games() {
    const found = [kDemo];
    if (env.exists(kLegacy + '/files'))
      found.push({id: 'opened', name: 'Opened game', directory: kLegacy + '/files'});
    if (env.exists(kGames)) {
      for (const id of module.FS.readdir(kGames)) {
        if (id === '.' || id === '..' || !env.exists(kGames + '/' + id + '/files')) continue;
        const about = readJson(kGames + '/' + id + '/game.json') || {};
        found.push({id, name: about.name || id, directory: kGames + '/' + id + '/files'});
      }
    }
    return found;
  }

  function chosen() {
    const id = localStorage.getItem(kChoiceKey);
    return games().find((game) => game.id === id) || kDemo;
  }

  function choose(id) {
    if (id === kDemo.id) localStorage.removeItem(kChoiceKey);
    else localStorage.setItem(kChoiceKey, id);
  }

  function savesOf(id) {
    return env.root + '/saves/' + id;
  }

  function withString(text, body) {
    const bytes = new TextEncoder().encode(text).length + 1;
    const at = module._malloc(bytes);
    try {
      module.stringToUTF8(text, at, bytes);
      return body(at);
    } finally {
      module._free(at);
    }
  }

  // The game's database among the chosen names, by the module's own rule.
  function databaseAmong(names) {
    const line = withString(names.join('\n'), (at) => module._korv_web_database_name(at));
    return line >= 0 ? names[line] : null;
  }

  // Keeps the chosen files as a game of the library; its identity is its
  // database's bytes, so the same game opened again is the same entry (and
  // keeps its saves). Gives the game's id, or a reason it is no game.
  async function add(files) {
    const chosenFiles = [...files].filter((file) => env.safeName(file.name));
    const names = chosenFiles.map((file) => env.safeName(file.name));
    const database = databaseAmong(names);
    if (!database) return {problem: 'No game database (KRV??.DAT) among the chosen files.'};
    const contents = await Promise.all(chosenFiles.map(async (file) => new Uint8Array(await file.arrayBuffer())));
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', contents[names.indexOf(database)]));
    const id = 'g' + [...digest.slice(0, 6)].map((b) => b.toString(16).padStart(2, '0')).join('');
    const folder = (chosenFiles[0].webkitRelativePath || '').split('/')[0];
    const name = folder || database.replace(/\.DAT$/i, '');
    const place = kGames + '/' + id;
    env.removeTree(place + '/files');
    env.makeDirectories(place + '/files');
    chosenFiles.forEach((file, i) => module.FS.writeFile(place + '/files/' + names[i], contents[i]));
    module.FS.writeFile(place + '/game.json', JSON.stringify({name}));
    await env.store();
    return {id};
  }

  // Removes the game's files, saves and resume point, after asking.
  async function forget(game) {
    if (game.demo) return false;
    if (!confirm('Forget "' + game.name + '"? Its files, saves and resume point are removed from this browser.'))
      return false;
    env.removeTree(game.id === 'opened' ? kLegacy : kGames + '/' + game.id);
    env.removeTree(savesOf(game.id));
    if (localStorage.getItem(kChoiceKey) === game.id) localStorage.removeItem(kChoiceKey);
    await env.store();
    return true;
  }

  // The cover on a canvas of its own, or nothing for a game without one.
  function cover(game) {
    if (!env.exists(game.directory)) return null;
    const rgb = module._malloc(kCoverWidth * kCoverHeight * 3);
    try {
      if (!withString(game.directory, (at) => module._korv_web_cover(at, rgb))) return null;
      const pixels = new ImageData(kCoverWidth, kCoverHeight);
      const from = module.HEAPU8.subarray(rgb, rgb + kCoverWidth * kCoverHeight * 3);
      for (let i = 0, j = 0; i < from.length; i += 3, j += 4) {
        pixels.data[j] = from[i];
        pixels.data[j + 1] = from[i + 1];
        pixels.data[j + 2] = from[i + 2];
        pixels.data[j + 3] = 255;
      }
      const canvas = document.createElement('canvas');
      canvas.width = kCoverWidth;
      canvas.height = kCoverHeight;
      canvas.getContext('2d').putImageData(pixels, 0, 0);
      canvas.className = 'cover';
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-label', 'Cover of ' + game.name);
      return canvas;
    } finally {
      module._free(rgb);
    }
  }

  // Fills the library's list: cover, name, whether a resume point is kept,
  // and the buttons to play and forget.
  async function show(list, current, play) {
    await env.loadBundledCover();
    list.replaceChildren();
    for (const game of games()) {
      const item = document.createElement('li');
      item.dataset.game = game.id;
      const picture = cover(game);
      if (picture) item.appendChild(picture);
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = game.name + (game.id === current.id ? ' (playing)' : '');
      item.appendChild(name);
      if (env.exists(savesOf(game.id) + '/korv-resume.dat')) {
        const note = document.createElement('span');
        note.textContent = 'resume point kept';
        item.appendChild(note);
      }
      const playButton = document.createElement('button');
      playButton.type = 'button';
      playButton.textContent = 'Play';
      playButton.addEventListener('click', () => play(game.id));
      item.appendChild(playButton);
      if (!game.demo) {
        const forgetButton = document.createElement('button');
        forgetButton.type = 'button';
        forgetButton.textContent = 'Forget this game';
        forgetButton.addEventListener('click', async () => {
          if (await forget(game)) {
            if (game.id === current.id) location.reload();
            else item.remove();
          }
        });
        item.appendChild(forgetButton);
      }
      list.appendChild(item);
    }
  }

  return {games, chosen, choose, savesOf, add, forget, show, databaseAmong};
};
