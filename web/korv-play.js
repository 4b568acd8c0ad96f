// The page's controls around a running game: Stop (and Ctrl+C, which the
// module takes itself) with the offer to resume or restart afterwards, the
// resume point taken to and from the native program, and the library panel.
'use strict';

window.KorvPlay = (function () {
  const $ = (id) => document.getElementById(id);
  const kResumeNames = ['korv-resume.dat', 'korv-resume.1.dat', 'korv-resume.2.dat'];
  const kInterruptStatus = 130;
  const kLargestResumeBytes = 8 * 1024 * 1024;
  let env = null;

  function resumePath() {
    return env.saves() + '/' + kResumeNames[0];
  }

  // A resume file from elsewhere becomes the newest; the page's own move
  // back as its backups, as the game itself keeps them.
  async function takeResume(file) {
    if (!file || file.size > kLargestResumeBytes) {
      env.status.textContent = 'That is no resume file.';
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const base = env.saves() + '/';
    for (let i = kResumeNames.length - 1; i > 0; --i) {
      if (env.exists(base + kResumeNames[i - 1]))
        env.module.FS.rename(base + kResumeNames[i - 1], base + kResumeNames[i]);
    }
    env.module.FS.writeFile(resumePath(), bytes);
    await env.store();
    location.reload();
  }

  function showLibrary(shown) {
    $('library').hidden = !shown;
    $('library-button').setAttribute('aria-expanded', String(shown));
    if (!shown) return;
    env.library.show($('library-list'), env.game, (id) => {
      env.library.choose(id);
      location.reload();
    }).then(() => $('library').scrollIntoView({block: 'nearest'}));
  }

  // The map drawn by the module, as an image: what the SVG holds is shown,
  // never run. Its text alternative names the rooms.
  let mapUrl = null;
  function showMap(svg) {
    const image = $('map-image');
    if (mapUrl) URL.revokeObjectURL(mapUrl);
    mapUrl = svg ? URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml'})) : null;
    const names = svg ? [...new DOMParser().parseFromString(svg, 'image/svg+xml').querySelectorAll('text')]
                            .map((text) => text.textContent.trim()).filter(Boolean) : [];
    image.alt = names.length ? 'Map of the rooms visited: ' + names.join(', ') : 'No rooms visited yet';
    if (mapUrl) image.src = mapUrl;
    else image.removeAttribute('src');
  }

  function begin(given) {
    env = given;
    if (env.embedded) {
      for (const id of ['library-button', 'resume-download', 'resume-upload']) $(id).hidden = true;
    }
    $('stop').addEventListener('click', () => {
      env.module._korv_web_stop();
      env.wake();
    });
    $('resume-download').addEventListener('click', () => {
      if (!env.exists(resumePath())) {
        env.status.textContent = 'No resume point yet: it is taken at each command prompt.';
        return;
      }
      env.download(kResumeNames[0], env.module.FS.readFile(resumePath()), 'application/octet-stream');
    });
    $('resume-upload').addEventListener('click', () => $('resume-file').click());
    $('resume-file').addEventListener('change', (event) => {
      takeResume(event.target.files[0]);
      event.target.value = '';
    });
    $('library-button').addEventListener('click', () => showLibrary($('library').hidden));
    $('map-button').addEventListener('click', () => {
      const shown = $('map').hidden;
      $('map').hidden = !shown;
      $('map-button').setAttribute('aria-expanded', String(shown));
      if (shown) env.module._korv_web_map();
    });
  }

  // After the game ended: true when it was stopped, and the page then
  // offers to go on from the resume point or to start again.
  function stopped(exitStatus) {
    $('stop').disabled = true;
    if (exitStatus !== kInterruptStatus) return false;
    const resumable = env.exists(resumePath());
    env.status.textContent = resumable
        ? 'The game was stopped. Resume goes on from the last resume point; Restart plays it from its beginning.'
        : 'The game was stopped. Restart plays it from its beginning.';
    $('resume').hidden = !resumable;
    $('resume').addEventListener('click', () => location.reload(), {once: true});
    return true;
  }

  // At each wait the map, when shown, follows the player; asked for once
  // the game is suspended in its wait.
  function waiting() {
    if (env && !$('map').hidden) queueMicrotask(() => env.module._korv_web_map());
  }

  return {begin, stopped, showMap, waiting};
})();
