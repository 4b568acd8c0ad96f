// The page on a touch screen or a narrow one: the command field and a row of
// word buttons kept at the bottom of what is visible, above the on-screen
// keyboard when it is up; the screen as large as whole pixels allow in the
// room left above them; a tap anywhere ends a wait for a key.
'use strict';

(function () {
  const kKeyWait = 2;  // the kind of wait the game reports for a key
  // The common words, shown when the game knows them: [button, word typed].
  const kCommonWords = [['N', 'north'], ['S', 'south'], ['E', 'east'], ['W', 'west'], ['U', 'up'],
                        ['D', 'down'], ['LOOK', 'look'], ['INVENTORY', 'inventory'],
                        ['TAKE', 'take'], ['DROP', 'drop']];
  const kTouchQuery = '(pointer: coarse), (max-width: 700px)';
  const root = document.documentElement;
  const input = document.getElementById('input');
  const canvas = document.getElementById('screen');
  const media = window.matchMedia(kTouchQuery);

  // The command field and the words, together in one bar.
  const bar = document.createElement('div');
  bar.id = 'command-bar';
  const words = document.createElement('div');
  words.id = 'words';
  words.setAttribute('role', 'toolbar');
  words.setAttribute('aria-label', 'Words');
  input.parentNode.insertBefore(bar, input);
  bar.append(words, input);
  input.setAttribute('enterkeyhint', 'send');

  function wordButton(label, word) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.word = word;
    return button;
  }

  // The common words first, then the game's other verbs in its own order.
  document.addEventListener('korv-vocabulary', (event) => {
    const known = new Set(event.detail.flat().map((word) => word.toLowerCase()));
    const shown = new Set();
    const buttons = [];
    for (const [label, word] of kCommonWords) {
      if (!known.has(word)) continue;
      buttons.push(wordButton(label, word));
      shown.add(word);
    }
    for (const verb of event.detail) {
      const names = verb.map((word) => word.toLowerCase());
      if (names.some((word) => shown.has(word))) continue;
      buttons.push(wordButton(verb[0], names[0]));
      names.forEach((word) => shown.add(word));
    }
    words.replaceChildren(...buttons);
    fit();
  });
  // Pressing a word keeps the focus (and the keyboard) on the command field.
  words.addEventListener('pointerdown', (event) => event.preventDefault());
  words.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button || !window.korvShell) return;
    window.korvShell.type(button.dataset.word + ' ');
    input.focus({preventScroll: true});
  });

  // A tap on anything but a control ends a wait for a key; once a wait.
  let tappedWait = -1;
  document.addEventListener('click', (event) => {
    const page = window.korvPage;
    if (!page || page.kind !== kKeyWait || page.ended || tappedWait === page.waits) return;
    if (event.target.closest('button, select, input, textarea, a, label, #help')) return;
    tappedWait = page.waits;
    window.korvShell.type(' ');
  });

  // The part of the window the on-screen keyboard leaves visible.
  const view = window.visualViewport;
  function visibleHeight() {
    return view ? view.height : window.innerHeight;
  }

  function fit() {
    const touch = media.matches;
    root.classList.toggle('touch', touch);
    if (touch) {
      // The bar stands on the keyboard: its top edge is where the visible
      // part of the window ends.
      const below = view ? Math.max(0, window.innerHeight - view.height - view.offsetTop) : 0;
      root.style.setProperty('--keyboard-inset', below + 'px');
      root.style.setProperty('--bar-height', bar.offsetHeight + 'px');
    }
    if (window.korvShell) window.korvShell.fit();
    keepCommandLineVisible();
  }

  // While the player types, the screen's last rows, where the command line
  // is, stay in sight above the bar even when the keyboard leaves too little
  // room for the whole screen: the page is scrolled that far.
  function keepCommandLineVisible() {
    if (!media.matches || document.activeElement !== input) return;
    const over = canvas.getBoundingClientRect().bottom - bar.getBoundingClientRect().top;
    if (over > 0) window.scrollBy(0, over);
  }

  window.korvTouch = {
    // The height the screen may take: in the touch layout what is visible
    // above the bar, otherwise the window less the controls under it.
    roomHeight() {
      return media.matches ? visibleHeight() - bar.offsetHeight - 16 : window.innerHeight - 150;
    },
  };

  media.addEventListener('change', fit);
  input.addEventListener('focus', keepCommandLineVisible);
  if (view) {
    view.addEventListener('resize', fit);
    view.addEventListener('scroll', fit);
  }
  fit();
})();
