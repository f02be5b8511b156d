// The page around the module: the grid of cells the program draws into, the keyboard and the
// keys for a finger under the grid, the waits the program's waits become, and the note under
// the grid when the program has ended.
// The program's side of each of these is console/web/; this is the only script of the page.
//
// A wait of the program is a promise that the first of these ends: a key-down the program
// reads, the deadline's timer, or the page coming back into view (a hidden tab's timers may have
// been held back, so the program looks at its clock at once).

// The module's bytes are inside this page, compressed (raw deflate) and in base64: the build
// writes them in place of the word below. They are inflated and compiled as they stream, away
// from the page's thread, from the moment the script starts, so the compiling goes on while the
// page builds its grid. The loader never fetches them (the page's policy forbids it).
var orvelindModule = (function () {
  'use strict';
  var text = 'ORVELIND_MODULE_BYTES';
  if (typeof DecompressionStream !== 'function' || !WebAssembly.compileStreaming) {
    return Promise.reject(new Error('This browser is too old for the page: it cannot inflate ' +
                                    'and compile the program.'));
  }
  var bytes;
  if (Uint8Array.fromBase64) {
    bytes = Uint8Array.fromBase64(text);
  } else {
    var binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  }
  var inflated = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return WebAssembly.compileStreaming(
      new Response(inflated, { headers: { 'Content-Type': 'application/wasm' } }));
})();
Module['instantiateWasm'] = function (imports, receive) {
  orvelindModule.then(function (module) {
    return WebAssembly.instantiate(module, imports).then(function (instance) {
      receive(instance, module);
    });
  }).catch(function (reason) {
    document.getElementById('status').textContent = String(reason && reason.message || reason);
    abort(reason);
  });
  return {};
};

var orvelindPage = (function () {
  'use strict';
  var rows = 25;
  var columns = 80;
  // The blink's period: about twice a second; every blinking cell keeps the same phase.
  var blinkMilliseconds = 500;

  var screen = document.getElementById('screen');
  var status = document.getElementById('status');
  var cells = [];
  // The grid is built here and put on the page with the program's first frame, so the browser
  // lays out and paints it once, already showing that frame.
  // One row is built cell by cell; the others are its copies.
  var unshownGrid = (function buildGrid() {
    var grid = document.createDocumentFragment();
    var blankRow = document.createElement('div');
    blankRow.className = 'row';
    for (var c = 0; c < columns; ++c) {
      var cell = document.createElement('span');
      cell.className = 'f7 b0';
      cell.textContent = ' ';
      blankRow.appendChild(cell);
    }
    for (var r = 0; r < rows; ++r) {
      var row = r === rows - 1 ? blankRow : blankRow.cloneNode(true);
      grid.appendChild(row);
      for (var i = 0; i < columns; ++i) cells.push(row.children[i]);
    }
    return grid;
  })();

  var wake = null;       // ends the program's current wait
  var startAgain = null; // ends the wait after the end

  function endWait(why) {
    if (wake) wake(why);
  }

  var modifierBits = function (event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.metaKey ? 8 : 0);
  };

  // The key-press path: the program maps and keeps the key at once, also while it waits. A plain
  // call (not ccall, which would wait for the suspended program); the names go on the stack.
  // 1: the program reads the key, so the browser's own action is kept from it; 2: it is a
  // key-down of the program's keyboard.
  function keyDown(event) {
    var stack = stackSave();
    try {
      var name = function (text) {
        var size = lengthBytesUTF8(text) + 1;
        var where = stackAlloc(size);
        stringToUTF8(text, where, size);
        return where;
      };
      return Module['_orvelind_key_down'](name(event.key || ''), name(event.code || ''),
                                          modifierBits(event));
    } finally {
      stackRestore(stack);
    }
  }

  window.addEventListener('keydown', function (event) {
    if (event.isComposing) return;
    if (startAgain) {
      // The key that starts the program again is not one of its keys. The modifiers, and keys
      // held with Ctrl, Alt or the system key, stay the browser's (Ctrl+R still reloads).
      var modifier = event.key === 'Shift' || event.key === 'Control' || event.key === 'Alt' ||
                     event.key === 'Meta';
      if (!modifier && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        startAgain();
      }
      return;
    }
    if (!runtimeInitialized) return;
    var taken = keyDown(event);
    if (taken & 1) event.preventDefault();
    if (taken & 2) endWait(1);
  });
  var keys = document.getElementById('keys');
  var keysToggle = document.getElementById('keys-toggle');
  window.addEventListener('mousedown', function (event) {
    if (keys.contains(event.target) || event.target === keysToggle) return;
    screen.focus();
    if (startAgain) startAgain();
  });

  // The keys for a finger. A press is the keyboard's key-down on the same path (the handler
  // above), at the moment the finger or the button goes down; two thumbs on two keys are two
  // presses. Kept from the browser: the focus (so the keyboard goes on working), the text
  // selection, the long press's menu.
  keys.addEventListener('pointerdown', function (event) {
    var button = event.target.closest('button');
    if (!button || event.button !== 0) return;
    event.preventDefault();
    window.dispatchEvent(new KeyboardEvent('keydown', {
      key: button.dataset.key, code: button.dataset.code, ctrlKey: 'ctrl' in button.dataset,
      cancelable: true,
    }));
  });
  keys.addEventListener('mousedown', function (event) { event.preventDefault(); });
  keys.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // Shown at once where the main pointer is a finger; elsewhere behind the toggle.
  function showKeys(shown) {
    keys.hidden = !shown;
    document.body.classList.toggle('with-keys', shown);
    keysToggle.setAttribute('aria-expanded', String(shown));
  }
  showKeys(window.matchMedia('(pointer: coarse)').matches);
  screen.focus();
  keysToggle.addEventListener('mousedown', function (event) { event.preventDefault(); });
  keysToggle.addEventListener('click', function () { showKeys(keys.hidden); });
  // Back in view, or woken from the browser's freeze of a hidden tab: the timers may have been
  // held back, so the program looks at its clock now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') endWait(2);
  });
  document.addEventListener('resume', function () { endWait(2); });

  return {
    // Changed cells, two words each: place and colours (row * 80 + column, foreground << 12,
    // background << 16, blink << 20), then the glyph's code point.
    draw: function (words, first, count) {
      if (unshownGrid) {
        screen.appendChild(unshownGrid);
        unshownGrid = null;
      }
      for (var i = 0; i < count; ++i) {
        var where = words[first + 2 * i];
        var cell = cells[where & 0xfff];
        var blink = (where >> 20) & 1;
        cell.className = 'f' + ((where >> 12) & 15) + ' b' + ((where >> 16) & 15) +
                         (blink ? ' blink' : '');
        if (blink) {
          cell.style.animationDelay = -(performance.now() % blinkMilliseconds) + 'ms';
        } else if (cell.style.animationDelay) {
          cell.style.animationDelay = '';
        }
        cell.textContent = String.fromCodePoint(words[first + 2 * i + 1]);
      }
    },
    // The wait's end: 0 the deadline, 1 a key-down, 2 the page shown again.
    wait: function (milliseconds) {
      return new Promise(function (resolve) {
        var timer = milliseconds >= 0 ? setTimeout(function () { finish(0); }, milliseconds) : 0;
        function finish(why) {
          clearTimeout(timer);
          wake = null;
          resolve(why);
        }
        wake = finish;
      });
    },
    // The last screen stays; the note says how the program ended and how to start it again.
    ended: function (exitStatus) {
      status.textContent = 'The program has ended with status ' + exitStatus +
                           '; press a key or click to start it again.';
      return new Promise(function (resolve) {
        startAgain = function () {
          startAgain = null;
          status.textContent = '';
          resolve();
        };
      });
    },
    // The browser's language, and the time 21:05:07 as it writes it there.
    language: function () {
      return navigator.language || '';
    },
    sampleTime: function () {
      try {
        return new Intl.DateTimeFormat(navigator.language || undefined, {
          hour: 'numeric', minute: '2-digit', second: '2-digit', numberingSystem: 'latn'
        }).format(new Date(2000, 0, 1, 21, 5, 7));
      } catch (e) {
        return '';
      }
    },
  };
})();
