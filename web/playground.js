// The playground: an adventure's source on the left, compiled in the page by
// the same compiler as `korv compile` (built to WebAssembly) and played on
// the right by the game's own page in a frame. Errors and warnings are shown
// at their lines; the source is kept in the browser's storage; "Download
// game" gives the compiled directory as a zip.
'use strict';

(function () {
  const kSourceKey = 'korv.playground.source';
  const kExampleKey = 'korv.playground.example';
  // The source, its images and the compiled game share one directory, so the
  // source map names the source beside the database, as in a download.
  const kOutput = '/game';
  const kSourcePath = kOutput + '/game.kvs';
  // The words that open a declaration or an entry, coloured as keywords.
  const kKeywords = new Set([
    'adverb', 'and', 'at', 'carry', 'constant', 'counter', 'end', 'flag', 'game', 'if', 'ignore',
    'include', 'item', 'message', 'noun', 'not', 'on', 'or', 'overlay', 'picture', 'preposition',
    'prompt', 'replace', 'room', 'say', 'start', 'then', 'treasure', 'verb', 'version', 'with',
    'xor']);

  const $ = (id) => document.getElementById(id);
  const source = $('source');
  const colours = $('colours');
  const gutter = $('gutter');
  const problems = $('problems');
  const state = $('state');
  const frame = $('game');
  const traceView = $('trace');

  let compiler = null;
  let errorLines = new Map();  // line number → 'error' or 'warning'
  let printed = [];            // what the compiler printed on standard error
  let images = new Map();      // path beside the source → {bytes, width, height, data}
  let compiled = null;         // [name, bytes] of the last good compile
  let gameName = 'game';
  // For the tests: how many runs were sent to the game, what the compiler
  // reported and what it wrote.
  window.korvPlayground = {runs: 0, problems: () => [...problems.children].map((li) => li.textContent),
                           compiled: () => compiled || [],
                           trace: () => [...document.getElementById('trace').children].map((row) => row.textContent)};

  function escapeHtml(text) {
    return text.replace(/[&<>]/g, (c) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;'})[c]);
  }

  // The source with its comments, strings, numbers and keywords coloured.
  function colourLine(line) {
    let html = '';
    const token = /(--.*$)|("(?:[^"\\]|\\.)*"?)|(\b\d+(?:\.\d+)?\b)|([A-Za-z_][A-Za-z0-9_]*)|([^"A-Za-z0-9_-]+|-)/g;
    for (const match of line.matchAll(token)) {
      const [text, comment, string, number, word] = match;
      const kind = comment ? 't-comment' : string ? 't-string' : number ? 't-number'
                 : word && kKeywords.has(word) ? 't-keyword' : '';
      html += kind ? `<span class="${kind}">${escapeHtml(text)}</span>` : escapeHtml(text);
    }
    return html;
  }

  function redraw() {
    const lines = source.value.split('\n');
    colours.innerHTML = lines.map((line, i) => {
      const mark = errorLines.get(i + 1);
      return mark === 'error' ? `<span class="t-bad">${colourLine(line) || ' '}</span>` : colourLine(line);
    }).join('\n') + '\n';
    gutter.innerHTML = lines.map((_, i) => {
      const mark = errorLines.get(i + 1);
      return mark ? `<span class="${mark}">${i + 1}</span>` : String(i + 1);
    }).join('\n') + '\n';
    followScroll();
  }

  function followScroll() {
    colours.scrollTop = gutter.scrollTop = source.scrollTop;
    colours.scrollLeft = source.scrollLeft;
  }

  function selectLine(number) {
    const lines = source.value.split('\n');
    let start = 0;
    for (let i = 0; i < number - 1 && i < lines.length; ++i) start += lines[i].length + 1;
    source.focus();
    source.setSelectionRange(start, start + (lines[number - 1] || '').length);
    const lineHeight = parseFloat(getComputedStyle(source).lineHeight) || 20;
    source.scrollTop = Math.max(0, (number - 5) * lineHeight);
    followScroll();
  }

  // The compiler's reports: "FILE:LINE:COLUMN: error: MESSAGE", each followed
  // by the source line and a caret; only the first line of each is listed.
  function showProblems() {
    errorLines = new Map();
    problems.replaceChildren();
    for (const text of printed) {
      const match = /^([^:]*):(\d+):(\d+): (error|warning): (.*)$/.exec(text);
      if (!match && !/error|nothing written|cannot/.test(text)) continue;
      const item = document.createElement('li');
      if (match) {
        const [, file, line, column, severity, message] = match;
        const here = file === kSourcePath;
        item.className = severity;
        item.textContent = `${here ? 'line ' + line : file.replace(kOutput + '/', '') + ':' + line}:${column}: ${severity}: ${message}`;
        if (here) {
          if (errorLines.get(+line) !== 'error') errorLines.set(+line, severity);
          item.addEventListener('click', () => selectLine(+line));
        }
      } else {
        item.className = 'error';
        item.textContent = text;
      }
      problems.append(item);
    }
    redraw();
  }

  function removeTree(path) {
    const fs = compiler.FS;
    if (!fs.analyzePath(path).exists) return;
    for (const name of fs.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const child = path + '/' + name;
      if (fs.isDir(fs.stat(child).mode)) removeTree(child);
      else fs.unlink(child);
    }
    fs.rmdir(path);
  }

  function makeDirectories(path) {
    let here = '';
    for (const part of path.split('/').filter(Boolean)) {
      here += '/' + part;
      if (!compiler.FS.analyzePath(here).exists) compiler.FS.mkdir(here);
    }
  }

  // Compiles the source; on success the game in the frame starts afresh.
  function run() {
    localStorage.setItem(kSourceKey, source.value);
    removeTree(kOutput);
    makeDirectories(kOutput);
    for (const [name, image] of images) {
      makeDirectories((kOutput + '/' + name).replace(/\/[^/]*$/, ''));
      compiler.FS.writeFile(kOutput + '/' + name, image.bytes);
    }
    compiler.FS.writeFile(kSourcePath, source.value);
    printed = [];
    const status = compiler.ccall('korv_playground_compile', 'number', ['string', 'string'],
                                  [kSourcePath, kOutput]);
    showProblems();
    const errors = [...problems.children].filter((li) => li.className === 'error').length;
    if (status !== 0) {
      state.textContent = errors ? `${errors} error${errors === 1 ? '' : 's'}: the game was not built.`
                                 : 'The game was not built.';
      return false;
    }
    compiled = filesUnder(kOutput, '');
    const named = /^\s*game\s+"([^"]*)"/m.exec(source.value);
    gameName = (named && named[1].replace(/[^A-Za-z0-9_-]/g, '')) || 'game';
    state.textContent = 'Compiled: ' + gameFiles().map(([name]) => name).join(', ') + '.';
    $('download').disabled = false;
    // The game plays in the authors' module, which writes the action scan's
    // trace when asked for.
    traceView.replaceChildren();
    traceView.hidden = !$('trace-on').checked;
    frame.src = 'author.html?embedded' + ($('trace-on').checked ? '&trace' : '');
    return true;
  }

  // Every file under the directory, by its path below it.
  function filesUnder(directory, prefix) {
    const files = [];
    for (const name of compiler.FS.readdir(directory)) {
      if (name === '.' || name === '..') continue;
      const path = directory + '/' + name;
      if (compiler.FS.isDir(compiler.FS.stat(path).mode)) files.push(...filesUnder(path, prefix + name + '/'));
      else files.push([prefix + name, compiler.FS.readFile(path)]);
    }
    return files;
  }

  // What the game plays: the database, its pictures and the source map.
  const gameFiles = () => compiled.filter(([name]) => /^[^/]+\.(DAT|PAK|MAP)$/i.test(name));

  // A line of the trace, its source place a link to the line it names.
  function showTrace(line) {
    const row = document.createElement('div');
    const at = /^(\S*?game\.kvs):(\d+):/.exec(line);
    if (at) {
      const place = document.createElement('span');
      place.className = 'at';
      place.textContent = 'line ' + at[2] + ':';
      place.addEventListener('click', () => selectLine(+at[2]));
      row.append(place, line.slice(at[0].length));
    } else {
      row.textContent = line;
      if (line.startsWith('command ')) row.className = 'command';
    }
    traceView.append(row);
    traceView.scrollTop = traceView.scrollHeight;
  }

  // The frame's page asks for the game once its module is ready, and hands
  // on the trace's lines.
  window.addEventListener('message', (event) => {
    if (event.origin !== location.origin || event.source !== frame.contentWindow) return;
    if (event.data && event.data.korv === 'trace' && typeof event.data.line === 'string') {
      showTrace(event.data.line);
      return;
    }
    if (!event.data || event.data.korv !== 'ready' || !compiled) return;
    frame.contentWindow.postMessage({korv: 'play', files: gameFiles()}, location.origin);
    window.korvPlayground.runs += 1;
  });

  // Images named by the source, decoded by the browser for the compiler.
  async function addImage(name, bytes) {
    // The file's own colours, unconverted: the compiler matches them exactly.
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                           {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const decoded = {width: bitmap.width, height: bitmap.height, data, ...paletteOf(bytes, data)};
    images.set(name, {bytes, ...decoded});
    compiler.korvImages.set(kOutput + '/' + name, decoded);
  }

  // A palette PNG's palette, and each pixel's index found back from its
  // colour, for the compiler keeps a palette image's indices as the
  // picture's pixel values; nothing for any other image.
  function paletteOf(bytes, rgba) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (bytes.length < 33 || bytes[25] !== 3) return {};
    for (let at = 8; at + 8 <= bytes.length;) {
      const length = view.getUint32(at);
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      if (type === 'PLTE') {
        const palette = new Uint32Array(Math.min(256, Math.floor(length / 3)));
        const index = new Map();
        for (let i = 0; i < palette.length; ++i) {
          const p = at + 8 + 3 * i;
          palette[i] = (bytes[p] << 16) | (bytes[p + 1] << 8) | bytes[p + 2];
          if (!index.has(palette[i])) index.set(palette[i], i);
        }
        const indices = new Uint8Array(rgba.length / 4);
        for (let i = 0; i < indices.length; ++i) {
          const found = index.get((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]);
          if (found === undefined) return {};
          indices[i] = found;
        }
        return {palette, indices};
      }
      if (type === 'IDAT') break;
      at += 12 + length;
    }
    return {};
  }

  async function openExample(id, examples) {
    const example = examples.find((e) => e.id === id);
    if (!example) return;
    images = new Map();
    compiler.korvImages.clear();
    const files = await Promise.all(example.files.map(async (name) =>
      [name, new Uint8Array(await (await fetch('examples/' + id + '/' + name)).arrayBuffer())]));
    for (const [name, bytes] of files) {
      if (name.endsWith('.kvs')) source.value = new TextDecoder().decode(bytes);
      else await addImage(name, bytes);
    }
    localStorage.setItem(kExampleKey, id);
    $('example').value = id;
    redraw();
  }

  // A zip of the game's directory (the source, its images, the compiled
  // files), stored without compression (the database
  // and pictures are small and already dense).
  function zip(files) {
    const crcTable = new Uint32Array(256).map((_, n) => {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      return c >>> 0;
    });
    const crc32 = (bytes) => {
      let c = 0xFFFFFFFF;
      for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
      return (c ^ 0xFFFFFFFF) >>> 0;
    };
    const parts = [];
    const central = [];
    let offset = 0;
    const header = (size) => new DataView(new ArrayBuffer(size));
    for (const [name, bytes] of files) {
      const path = new TextEncoder().encode(gameName + '/' + name);
      const crc = crc32(bytes);
      const local = header(30);
      local.setUint32(0, 0x04034B50, true);
      local.setUint16(4, 10, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, bytes.length, true);
      local.setUint32(22, bytes.length, true);
      local.setUint16(26, path.length, true);
      parts.push(local, path, bytes);
      const entry = header(46);
      entry.setUint32(0, 0x02014B50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 10, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, bytes.length, true);
      entry.setUint32(24, bytes.length, true);
      entry.setUint16(28, path.length, true);
      entry.setUint32(42, offset, true);
      central.push(entry, path);
      offset += 30 + path.length + bytes.length;
    }
    const size = central.reduce((sum, part) => sum + part.byteLength, 0);
    const end = header(22);
    end.setUint32(0, 0x06054B50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, end], {type: 'application/zip'});
  }

  $('download').addEventListener('click', () => {
    if (!compiled) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(zip(compiled));
    link.download = gameName + '.zip';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  });
  $('add-images').addEventListener('click', () => $('image-files').click());
  $('image-files').addEventListener('change', async (event) => {
    for (const file of event.target.files) {
      const name = prompt(`Where does the source find ${file.name}? (its path beside the source)`,
                          'art/' + file.name);
      if (name && /^[A-Za-z0-9_./-]{1,128}$/.test(name) && !name.split('/').includes('..'))
        await addImage(name, new Uint8Array(await file.arrayBuffer()));
    }
    event.target.value = '';
    state.textContent = 'Images: ' + [...images.keys()].join(', ') + '.';
  });
  source.addEventListener('input', () => {
    localStorage.setItem(kSourceKey, source.value);
    redraw();
  });
  source.addEventListener('scroll', followScroll);
  source.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      run();
    }
  });
  $('run').addEventListener('click', run);

  async function start() {
    compiler = await KorvPlayground({printErr: (line) => printed.push(line), print: () => {}});
    compiler.korvImages = new Map();
    const examples = await (await fetch('examples/index.json')).json();
    for (const example of examples) {
      const option = document.createElement('option');
      option.value = example.id;
      option.textContent = example.title;
      $('example').append(option);
    }
    $('example').addEventListener('change', (event) => {
      if (event.target.value && (!source.value.trim() || confirm('Replace the source with the example?')))
        openExample(event.target.value, examples);
    });
    const asked = new URLSearchParams(location.search).get('example');
    const saved = localStorage.getItem(kSourceKey);
    if (asked) {
      await openExample(asked, examples);
      // A reload keeps the author's edits rather than opening the example again.
      history.replaceState(null, '', location.pathname);
    }
    else if (saved !== null) {
      source.value = saved;
      // The example's images stay at hand for a source begun from it.
      const from = localStorage.getItem(kExampleKey);
      if (from) {
        const example = examples.find((e) => e.id === from);
        for (const name of (example ? example.files : []).filter((n) => !n.endsWith('.kvs')))
          await addImage(name, new Uint8Array(await (await fetch('examples/' + from + '/' + name)).arrayBuffer()));
      }
    } else if (examples.length) await openExample(examples[0].id, examples);
    redraw();
    $('run').disabled = false;
    state.textContent = 'Ready: Run (Ctrl+Enter) compiles the source and plays it.';
  }

  start().catch((error) => {
    state.textContent = 'The playground could not start: ' + error;
    console.error(error);
  });
})();
