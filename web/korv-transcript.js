// The transcript as a page of its own: the text of the play, typed commands
// included, with the picture area as it stood at every wait where it had
// changed, each picture kept as a PNG when it was shown.
'use strict';

(function () {
  const kPictureRows = 20;  // of the screen's 25 rows
  const kRows = 25;
  // [where in the transcript's text, the picture's PNG (a promise), its text alternative]
  const pictures = [];
  let lastHash = 0;
  // Where the transcript stood at the last wait, until the screen of that
  // wait is drawn (the game draws it after saying it waits).
  let waitedAt = -1;

  // A hash of the picture area's pixels, so that the same picture shown
  // again is not kept again; 0 for an area of one colour (cleared, nothing
  // drawn yet).
  function pictureHash(rgba, width, height) {
    const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, width * height * kPictureRows / kRows);
    let hash = 2166136261;
    let plain = true;
    for (let i = 0; i < pixels.length; ++i) {
      hash = Math.imul(hash ^ pixels[i], 16777619);
      plain = plain && pixels[i] === pixels[0];
    }
    return plain ? 0 : hash >>> 0 || 1;
  }

  function keep(canvas, alt, at) {
    const height = canvas.height * kPictureRows / kRows;
    // The bitmap is taken now; the PNG is made off the game's time.
    const png = createImageBitmap(canvas, 0, 0, canvas.width, height).then((bitmap) => {
      const copy = document.createElement('canvas');
      copy.width = bitmap.width;
      copy.height = bitmap.height;
      copy.getContext('2d').drawImage(bitmap, 0, 0);
      return new Promise((resolve) => copy.toBlob(resolve, 'image/png'));
    });
    pictures.push([at, png, alt]);
  }

  window.korvTranscript = {
    // At a wait, with the transcript's text so far: a picture area changed
    // since the last wait goes in before the line of the wait's prompt.
    waiting(text) {
      waitedAt = text.lastIndexOf('\n') + 1;
    },
    // The screen drawn: the first time after a wait it is that wait's.
    presented(canvas, rgba, alt) {
      if (waitedAt < 0) return;
      const at = waitedAt;
      waitedAt = -1;
      // Only a screen with its picture area shown has a picture.
      const hash = alt && alt.startsWith('Picture') ? pictureHash(rgba, canvas.width, canvas.height) : 0;
      if (hash === lastHash) return;
      lastHash = hash;
      if (hash) keep(canvas, alt, at);
    },
  };

  const escape = (text) => text.replace(/[&<>"]/g, (c) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);
  const dataUrl = (blob) => new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });

  async function page() {
    const text = window.korvShell.transcript();
    const parts = [];
    let from = 0;
    for (const [at, png, alt] of pictures) {
      const blob = await png;
      if (!blob) continue;
      if (at > from) parts.push('<pre>' + escape(text.slice(from, at)) + '</pre>');
      from = Math.max(from, at);
      parts.push(`<img src="${await dataUrl(blob)}" alt="${escape(alt)}">`);
    }
    if (from < text.length) parts.push('<pre>' + escape(text.slice(from)) + '</pre>');
    return '<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>korv transcript</title>\n' +
           '<style>body { background: #000; color: #aaa; } pre { white-space: pre-wrap; } ' +
           'img { width: 640px; max-width: 100%; height: auto; aspect-ratio: 4 / 2.4; image-rendering: pixelated; }</style>\n' +
           '</head>\n<body>\n' + parts.join('\n') + '\n</body>\n</html>\n';
  }

  document.getElementById('transcript-pictures').addEventListener('click', async () => {
    window.korvShell.download('transcript.html', await page(), 'text/html;charset=utf-8');
  });
})();
