// Words that can be clicked: a click or a tap on a word of the screen types
// it into the command line at the cursor, in capitals as the game reads
// it; a second click or tap on a direction word enters it at once. Over a
// word the mouse pointer is a link's. The module finds the word under a
// cell and types it as keys (korv_web_click), so the game sees typing.
'use strict';

(function () {
  const kRows = 25;
  const kCellPx = 8;
  // A second tap on the same cell within this time is a double tap.
  const kDoubleTapMs = 500;
  // A pointer that moved further between down and up dragged (scrolled).
  const kTapSlopPx = 10;
  const canvas = document.getElementById('screen');
  let down = null;      // where the primary pointer went down
  let lastTap = null;   // the last tap's cell and time
  let hovered = null;   // the cell under the mouse, as last looked at

  // The running game's module and the wake of its wait (korv-page.js).
  const game = () => window.korvPage && window.korvPage.game && window.korvPage.game();

  // The cell (row and column from 1) under a point of the page, or null.
  function cellAt(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    const x = (clientX - box.left) / box.width;
    const y = (clientY - box.top) / box.height;
    if (!(x >= 0 && x < 1 && y >= 0 && y < 1)) return null;
    return {row: Math.floor(y * kRows) + 1, column: Math.floor(x * canvas.width / kCellPx) + 1};
  }

  function wordAt(cell) {
    const running = game();
    if (!running || !cell) return '';
    return running.module.UTF8ToString(running.module._korv_web_word_at(cell.row, cell.column));
  }

  canvas.addEventListener('pointerdown', (event) => {
    down = event.isPrimary && event.button === 0 ? {x: event.clientX, y: event.clientY} : null;
  });
  canvas.addEventListener('pointerup', (event) => {
    const from = down;
    down = null;
    const running = game();
    if (!from || !running || Math.hypot(event.clientX - from.x, event.clientY - from.y) > kTapSlopPx)
      return;
    const cell = cellAt(event.clientX, event.clientY);
    if (!cell) return;
    const second = lastTap !== null && event.timeStamp - lastTap.ms < kDoubleTapMs &&
                   lastTap.row === cell.row && lastTap.column === cell.column;
    lastTap = second ? null : {...cell, ms: event.timeStamp};
    if (running.module._korv_web_click(cell.row, cell.column, second ? 2 : 1)) running.wake();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerType !== 'mouse') return;
    const cell = cellAt(event.clientX, event.clientY);
    if (cell && hovered && cell.row === hovered.row && cell.column === hovered.column) return;
    hovered = cell;
    canvas.classList.toggle('word', wordAt(cell) !== '');
  });

  // For the page's tests: the cell under a point and the word in a cell.
  window.korvWords = {cellAt, wordAt};
})();
