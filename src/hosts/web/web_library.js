// The page's side of the browser front-end, linked into the module: the
// waits suspend the game (Asyncify) until the page's handlers wake it, and
// everything shown goes to the handlers the page sets on Module.korv.
mergeInto(LibraryManager.library, {
  korv_web_wait__deps: ['$Asyncify'],
  korv_web_wait: function(timeout_ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var timer = null;
      // One timer only for a wait with a limit; a wait without one is
      // woken by the next key and costs nothing meanwhile.
      if (timeout_ms >= 0) {
        timer = setTimeout(function() {
          Module.korv.wake = null;
          wakeUp(1);
        }, timeout_ms);
      }
      Module.korv.idle();
      Module.korv.wake = function() {
        if (timer !== null) clearTimeout(timer);
        Module.korv.wake = null;
        wakeUp(0);
      };
    });
  },
  korv_web_sleep__deps: ['$Asyncify'],
  korv_web_sleep: function(duration_ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      setTimeout(function() { wakeUp(0); }, duration_ms);
    });
  },
  // The page's turn in the middle of the game's work: a message to itself
  // comes back after the events waiting, without a timer's clamping.
  korv_web_yield__deps: ['$Asyncify'],
  korv_web_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function() {
        channel.port1.close();
        wakeUp(0);
      };
      channel.port2.postMessage(0);
    });
  },
  // The automatic snapshot's zlib streams, through the browser's own
  // CompressionStream and DecompressionStream; the game waits for them.
  // Each wakes it with the bytes written to out, or -1.
  $korvZlib: function(parts, Stream, out, limit, wakeUp) {
    if (typeof globalThis[Stream] !== 'function') {
      wakeUp(-1);
      return;
    }
    var stream = new Blob(parts).stream().pipeThrough(new globalThis[Stream]('deflate'));
    new Response(stream).arrayBuffer().then(function(buffer) {
      if (buffer.byteLength > limit) {
        wakeUp(-1);
        return;
      }
      HEAPU8.set(new Uint8Array(buffer), out);
      wakeUp(buffer.byteLength);
    }, function() { wakeUp(-1); });
  },
  korv_web_deflate__deps: ['$Asyncify', '$korvZlib'],
  korv_web_deflate: function(pieces, piece_count, out, out_limit) {
    return Asyncify.handleSleep(function(wakeUp) {
      // Copies: the module's memory is not the browser's to read later.
      var parts = [];
      for (var i = 0; i < piece_count; ++i) {
        var at = HEAPU32[(pieces >> 2) + 2 * i];
        parts.push(HEAPU8.slice(at, at + HEAPU32[(pieces >> 2) + 2 * i + 1]));
      }
      korvZlib(parts, 'CompressionStream', out, out_limit, wakeUp);
    });
  },
  korv_web_inflate__deps: ['$Asyncify', '$korvZlib'],
  korv_web_inflate: function(stream, stream_bytes, out, out_bytes) {
    return Asyncify.handleSleep(function(wakeUp) {
      korvZlib([HEAPU8.slice(stream, stream + stream_bytes)], 'DecompressionStream', out,
               out_bytes, wakeUp);
    });
  },
  korv_web_present: function(rgba, width_px, height_px, alt, alt_bytes) {
    Module.korv.present(HEAPU8.subarray(rgba, rgba + width_px * height_px * 4), width_px,
                        height_px, UTF8ToString(alt, alt_bytes));
  },
  korv_web_game_text: function(text, bytes) {
    Module.korv.gameText(UTF8ToString(text, bytes));
  },
  korv_web_typed_line: function(text, bytes) {
    Module.korv.typedLine(UTF8ToString(text, bytes));
  },
  korv_web_notice: function(text, bytes) {
    Module.korv.notice(UTF8ToString(text, bytes));
  },
  korv_web_waiting: function(kind) {
    Module.korv.waiting(kind);
  },
  korv_web_beep: function() {
    Module.korv.beep();
  },
  korv_web_report: function(text, bytes) {
    Module.korv.report(UTF8ToString(text, bytes));
  },
  korv_web_show_help: function(text, bytes) {
    Module.korv.help(UTF8ToString(text, bytes));
  },
  // A key the page takes (0 help, 1 map), handled once the game waits.
  korv_web_page_key: function(which) {
    queueMicrotask(function() { Module.korv.pageKey(which); });
  },
  korv_web_show_map: function(svg, bytes) {
    Module.korv.map(UTF8ToString(svg, bytes));
  },
  korv_web_vocabulary: function(text, bytes) {
    Module.korv.vocabulary(UTF8ToString(text, bytes));
  },
  korv_web_stored: function() {
    Module.korv.stored();
  },
});
