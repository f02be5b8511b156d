// The page around the module: the grid of cells the program draws into, its rows again as lines
// of text for assistive technology and the log of what a listener is told, the blink, the
// keyboard and the keys for a finger under the grid, the waits the program's waits become, and
// the note under the grid when the program has ended.
// The program's side of each of these is editions/web/; this is the only script of the page.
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
// The time 21:05:07 as the browser's language writes it (the program's clock takes its form from
// it). The browser's first date format is dear (it reads its language's calendar data), so it is
// written in a worker of the page's own, beside the module's compiling, and the program starts
// when both are ready; where no worker can start, the page writes it itself.
function orvelindSampleTime(language) {
  try {
    return new Intl.DateTimeFormat(language || undefined, {
      hour: 'numeric', minute: '2-digit', second: '2-digit', numberingSystem: 'latn',
      timeZone: 'UTC'
    }).format(new Date(Date.UTC(2000, 0, 1, 21, 5, 7)));
  } catch (e) {
    return '';
  }
}
var orvelindSampleText = '';
var orvelindSample = new Promise(function (done) {
  'use strict';
  var language = navigator.language || '';
  var resolve = function (text) {
    orvelindSampleText = text;
    done();
  };
  var here = function () { resolve(orvelindSampleTime(language)); };
  var worker;
  var address;
  try {
    var source = orvelindSampleTime.toString() +
                 '\nonmessage = function (event) { postMessage(orvelindSampleTime(event.data)); };';
    address = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    worker = new Worker(address);
  } catch (e) {
    if (address) URL.revokeObjectURL(address);
    here();
    return;
  }
  var finish = function () {
    worker.terminate();
    URL.revokeObjectURL(address);
  };
  worker.onmessage = function (event) {
    finish();
    resolve(typeof event.data === 'string' ? event.data : '');
  };
  worker.onerror = function (event) {
    event.preventDefault();
    finish();
    here();
  };
  worker.postMessage(language);
});
Module['instantiateWasm'] = function (imports, receive) {
  Promise.all([orvelindModule, orvelindSample]).then(function (ready) {
    var module = ready[0];
    return WebAssembly.instantiate(module, imports).then(function (instance) {
      receive(instance, module);
    });
  }).catch(function (reason) {
    var status = document.getElementById('status');
    status.hidden = false;
    status.textContent = String(reason && reason.message || reason);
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
  // What each row shows: its characters, and each cell's look (its colours and blink, as the
  // program's word holds them: the foreground in bits 0-3, the background in 4-7, the blink 8).
  var rowText = [];
  var rowLook = [];
  var blinkBit = 0x100;
  // The first and the last blinking column of a row from `from` on, or -1.
  var firstBlink = function (r, from) {
    return rowLook[r].findIndex(function (look, c) { return c >= from && (look & blinkBit); });
  };
  var lastBlink = function (r) {
    return rowLook[r].findLastIndex(function (look) { return look & blinkBit; });
  };
  // A row is drawn as runs: each run is the cells next to each other that look the same, one
  // element with their text (none where they are all blank), as wide as its cells, each glyph in
  // the middle of its cell by the row's spacing. A glyph beyond ASCII is a run of its own: a
  // fallback font may draw it wider, and its run is one cell that clips it. A home screen is
  // about a hundred runs, not two thousand cells, for the browser to style, lay out and paint.
  var rowElements = [];
  var rowRuns = [];
  // Each row once more as one line of text, for assistive technology; the runs themselves are
  // only the picture. The lines are beside the focused grid, not inside it, so a reader reads them
  // line by line as text; each lies over its row (transparent), so exploring the grid by touch
  // reads the row under the finger.
  var lines = [];
  // The grid is built here and put on the page with the program's first frame, so the browser
  // lays out and paints it once, already showing that frame.
  var blankLook = 7;  // grey on black, no blink
  var gridElement = document.getElementById('grid');
  var cells = document.getElementById('cells');
  var unshownGrid = (function buildGrid() {
    var grid = document.createDocumentFragment();
    var text = document.createElement('div');
    text.className = 'lines';
    for (var r = 0; r < rows; ++r) {
      var row = document.createElement('div');
      row.className = 'row';
      grid.appendChild(row);
      rowElements.push(row);
      rowRuns.push([]);
      rowText.push(new Array(columns).fill(' '));
      rowLook.push(new Array(columns).fill(blankLook));
      var line = document.createElement('div');
      line.className = 'line';
      text.appendChild(line);
      lines.push(line);
    }
    return { rows: grid, lines: text };
  })();

  var rowString = function (r) { return rowText[r].join(''); };

  // A node's text, changed in the text node it already has where it has one: a new text node is
  // a new box for the browser to build and style, a changed one is only laid out and painted
  // again (the clock's digits change every second).
  function setText(node, text) {
    var only = node.firstChild;
    if (text !== '' && only && only.nodeType === Node.TEXT_NODE && !only.nextSibling) {
      if (only.data !== text) only.data = text;
    } else if (text !== '' || only) {
      node.textContent = text;
    }
  }

  // A row's runs laid anew from its cells. The elements it has are kept, in order, and only what
  // differs is changed, so the clock's new second changes one text and nothing else.
  var isAscii = function (glyph) {
    var code = glyph.codePointAt(0);
    return code >= 0x20 && code <= 0x7e;
  };
  function layRow(r) {
    var text = rowText[r];
    var look = rowLook[r];
    var old = rowRuns[r];
    var runs = [];
    var i = 0;
    for (var c = 0; c < columns; ++i) {
      var start = c;
      var ascii = isAscii(text[c]);
      ++c;
      while (ascii && c < columns && look[c] === look[start] && isAscii(text[c])) ++c;
      var run = { length: c - start, look: look[start],
                  element: i < old.length ? old[i].element : null };
      if (!run.element) run.element = rowElements[r].appendChild(document.createElement('span'));
      var element = run.element;
      var className = 'f' + (run.look & 15) + ' b' + ((run.look >> 4) & 15) +
                      (ascii ? '' : ' beyond-ascii') +
                      (run.look & blinkBit ? (blinkHidden() ? ' blink blink-off' : ' blink') : '');
      if (element.className !== className) element.className = className;
      if (i >= old.length || old[i].length !== run.length) {
        element.style.width = run.length * 100 / columns + '%';
      }
      // The blanks at a run's end are its width alone.
      setText(element, text.slice(start, c).join('').replace(/ +$/, ''));
      if (run.look & blinkBit) blinking.add(element); else blinking.delete(element);
      runs.push(run);
    }
    for (; i < old.length; ++i) {
      blinking.delete(old[i].element);
      old[i].element.remove();
    }
    rowRuns[r] = runs;
  }

  // A row's line: its text without the blanks around it (the leading ones become the line's
  // indent, so it still lies over its row), the blinking part (the quiz's answer) marked, so a
  // listener learns it while it shows, not only a viewer by its blink.
  var indents = new Array(rows).fill(0);
  function writeLine(r) {
    var whole = rowString(r);
    var text = whole.trim();
    var indent = text === '' ? 0 : whole.indexOf(text[0]);
    var line = lines[r];
    if (indent !== indents[r]) {
      indents[r] = indent;
      line.style.paddingLeft = indent ? 'calc(var(--unit) * ' + 9 * indent + ')' : '';
    }
    var first = firstBlink(r, indent) - indent;
    if (first < 0 || first >= text.length) {
      setText(line, text);
      return;
    }
    var last = Math.min(lastBlink(r) - indent, text.length - 1);
    // Its role said outright as well: one browser exposes the element alone as plain text to a
    // reader, the role named on it as the mark it is.
    var mark = document.createElement('mark');
    mark.setAttribute('role', 'mark');
    mark.textContent = text.slice(first, last + 1);
    line.textContent = '';
    if (first > 0) line.append(text.slice(0, first));
    line.append(mark);
    if (last + 1 < text.length) line.append(text.slice(last + 1));
  }

  // What a listener is told, politely: the screens say it (pageAnnounce in
  // editions/web/page_terminal.cpp) as they draw it, and the log says it with the frame it came
  // with, all of one frame as one message in the order told (a prompt first, then the first
  // record or question drawn with it), so a reader that keeps only the newest change of a
  // moment loses nothing. The latest prompt is also the grid's description: what to press,
  // said when the grid gains the focus.
  var said = document.getElementById('said');
  var now = document.getElementById('now');
  var keptSayings = 12;
  var kinds = ['drink', 'record', 'stop', 'question', 'answer', 'prompt'];
  var told = [];
  // The grid's description changes only while it does not have the focus: a reader says a
  // focused widget's new description at once, which would say each prompt twice.
  var prompt = '';
  function describe() {
    if (document.activeElement !== screen) setText(now, prompt);
  }
  screen.addEventListener('blur', describe);
  // Come back to the page from the browser's own controls with the grid focused, a reader may
  // take the page's focus as where it already was: it says nothing and may keep the keys in its
  // own reading mode. So the log says the grid's name, what to press and the hint (its key that
  // passes keys on), once the reader has followed the focus into the page (once for the window's
  // and the grid's focus together). Not at the load's own focus: the log says the menu then.
  var hint = document.getElementById('hint');
  var cameBackAt = -Infinity;
  function cameBack() {
    setTimeout(function () {
      if (heard && document.activeElement === screen && prompt !== '' &&
          performance.now() - cameBackAt > 2000) {
        cameBackAt = performance.now();
        sayNow(screen.getAttribute('aria-label') + ': ' + prompt + '. ' + hint.textContent);
      }
    }, 300);
  }
  // The window given the focus again, or the grid focused from outside the page (a focus from
  // the page's own toggle is presented by the reader itself).
  window.addEventListener('focus', cameBack);
  screen.addEventListener('focus', function (event) {
    if (!event.relatedTarget) cameBack();
  });
  // What is told before the page has loaded and a moment more is said then, as one message: a
  // reader starts to follow the page's live changes only once it has taken in the loaded page
  // (a fast reload's first frame can come before that).
  var heard = false;
  var early = [];
  window.addEventListener('load', function () {
    setTimeout(function () {
      heard = true;
      if (early.length > 0) say(early.join('. '));
      early = [];
    }, 600);
  });
  function say(text) {
    if (!heard) {
      early.push(text);
      return;
    }
    var saying = document.createElement('p');
    saying.textContent = text;
    said.appendChild(saying);
    while (said.childElementCount > keptSayings) said.firstElementChild.remove();
  }
  // The list's records come one a second, faster than a reader says one at its usual rate
  // (about 1.7 s for "Alabama, Montgomery"), and a reader queues what it is given: so a record
  // is said only once the message before it is likely said, and a newer record replaces one
  // still waiting. The list's end or stop is said at once, with where it stopped, whatever
  // waits.
  var speakingMilliseconds = function (text) { return 400 + 70 * text.length; };
  var quietAt = 0;
  var heldRecord = null;
  var heldTimer = 0;
  function sayNow(text) {
    say(text);
    quietAt = performance.now() + speakingMilliseconds(text);
  }
  function sayHeld() {
    heldTimer = 0;
    var wait = quietAt - performance.now();
    if (wait > 0) {
      heldTimer = setTimeout(sayHeld, wait);
      return;
    }
    var text = heldRecord;
    heldRecord = null;
    if (text !== null) sayNow(text);
  }
  function dropHeld() {
    heldRecord = null;
    if (heldTimer) clearTimeout(heldTimer);
    heldTimer = 0;
  }
  function tell() {
    if (told.length === 0) return;
    // A screen drawn twice in one frame (the quiz starting over) says its prompt once.
    var texts = told.map(function (item) { return item.text; }).filter(function (text, i, all) {
      return i === 0 || text !== all[i - 1];
    });
    var message = texts.join('. ');
    var onlyRecords = told.every(function (item) { return item.kind === 'record'; });
    told.forEach(function (item) { if (item.kind === 'prompt') prompt = item.text; });
    told = [];
    describe();
    if (!onlyRecords || performance.now() >= quietAt) {
      dropHeld();
      sayNow(message);
      return;
    }
    heldRecord = message;
    if (!heldTimer) sayHeld();
  }

  // The blink: one timer, while anything blinks, that hides the blinking cells' glyphs for the
  // second half of each period, on the page's clock, so every blinking cell keeps the same phase
  // and a late timer never shifts the next. Under reduced motion the glyphs stay.
  var blinking = new Set();
  var blinkTimer = 0;
  // Whether the system asks for reduced motion, kept as it changes (asking the browser each
  // half period costs more than the blink's own step).
  var steady = window.matchMedia('(prefers-reduced-motion: reduce)');
  var reducedMotion = steady.matches;
  var blinkHidden = function () {
    return !reducedMotion && performance.now() % blinkMilliseconds >= blinkMilliseconds / 2;
  };
  function blinkStep() {
    blinkTimer = 0;
    var hidden = blinkHidden();
    blinking.forEach(function (run) { run.classList.toggle('blink-off', hidden); });
    if (blinking.size === 0 || reducedMotion) return;
    var half = blinkMilliseconds / 2;
    blinkTimer = setTimeout(blinkStep, half - performance.now() % half + 1);
  }
  function blinkNow() {
    if (blinkTimer) clearTimeout(blinkTimer);
    blinkStep();
  }
  steady.addEventListener('change', function () {
    reducedMotion = steady.matches;
    blinkNow();
  });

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

  var keys = document.getElementById('keys');
  var keysToggle = document.getElementById('keys-toggle');
  // Tab and Shift+Tab are the browser's, so the page (and a page that frames it) can be left by
  // keyboard; a key typed on one of the page's buttons is that button's (Enter and Space press
  // it). The keys the buttons send are the program's, wherever the focus is.
  var browsersKey = function (event) {
    return event.key === 'Tab' ||
           (event.isTrusted && event.target instanceof Element && event.target.closest('button'));
  };

  window.addEventListener('keydown', function (event) {
    if (event.isComposing || browsersKey(event)) return;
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
  window.addEventListener('mousedown', function (event) {
    if (keys.contains(event.target) || event.target === keysToggle) return;
    screen.focus({ focusVisible: false });
    if (startAgain) startAgain();
  });

  // The keys for a finger. A press is the keyboard's key-down on the same path (the handler
  // above), at the moment the finger or the button goes down; two thumbs on two keys are two
  // presses. Kept from the browser: the focus (so the keyboard goes on working), the text
  // selection, the long press's menu.
  // A button pressed without a pointer (Enter or Space on it, or a screen reader's activation)
  // is pressed on its click.
  function press(button) {
    window.dispatchEvent(new KeyboardEvent('keydown', {
      key: button.dataset.key, code: button.dataset.code, ctrlKey: 'ctrl' in button.dataset,
      cancelable: true,
    }));
  }
  keys.addEventListener('pointerdown', function (event) {
    var button = event.target.closest('button');
    if (!button || event.button !== 0) return;
    event.preventDefault();
    press(button);
  });
  keys.addEventListener('click', function (event) {
    var button = event.target.closest('button');
    if (button && event.detail === 0) press(button);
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
  // The keys go to the grid from the start; its ring shows only once the keyboard moves the focus.
  screen.focus({ focusVisible: false });
  keysToggle.addEventListener('mousedown', function (event) { event.preventDefault(); });
  keysToggle.addEventListener('click', function () { showKeys(keys.hidden); });
  // Back in view, or woken from the browser's freeze of a hidden tab: the timers may have been
  // held back, so the program looks at its clock now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') endWait(2);
  });
  document.addEventListener('resume', function () { endWait(2); });

  return {
    // Changed cells, two words each, as editions/web/page_terminal.cpp (pageDraw) lays them out.
    draw: function (words, first, count) {
      // The first frame lays every row, the blank ones too: each is one blank run.
      var layAll = unshownGrid !== null;
      if (unshownGrid) {
        cells.appendChild(unshownGrid.rows);
        gridElement.appendChild(unshownGrid.lines);
        unshownGrid = null;
      }
      var changed = new Array(rows + 1).fill(false);
      var blinkBefore = blinking.size;
      for (var i = 0; i < count; ++i) {
        var where = words[first + 2 * i];
        var place = where & 0xfff;
        var r = (place / columns) | 0;
        var glyph = String.fromCodePoint(words[first + 2 * i + 1]);
        rowText[r][place % columns] = glyph;
        rowLook[r][place % columns] = (where >> 12) & 0x1ff;
        changed[r + 1] = true;
      }
      for (var row = 0; row < rows; ++row) {
        if (!changed[row + 1] && !layAll) continue;
        layRow(row);
        writeLine(row);
      }
      tell();
      if (blinking.size > 0 && blinkBefore === 0) blinkNow();
    },
    // The wait's end: 0 the deadline, 1 a key-down, 2 the page shown again. The deadline is a
    // time of the page's clock (performance.now), not a length, so the wait ends by that clock
    // whenever the timer was set: a timer that fires early is set again for the rest. Whole
    // milliseconds, rounded up: an engine that drops the fraction would wake a moment early,
    // and a timer set again from a timer's task may be held back by several milliseconds.
    wait: function (deadline) {
      tell();
      return new Promise(function (resolve) {
        var timer = 0;
        function arm() {
          timer = setTimeout(function () {
            if (performance.now() >= deadline) finish(0); else arm();
          }, Math.max(0, Math.ceil(deadline - performance.now())));
        }
        if (deadline >= 0) arm();
        function finish(why) {
          clearTimeout(timer);
          wake = null;
          resolve(why);
        }
        wake = finish;
      });
    },
    // What a listener should be told about the frame that follows: its kind, as
    // console::Announcement::Kind numbers them, and its text.
    announce: function (kind, text) {
      told.push({ kind: kinds[kind] || 'prompt', text: text });
    },
    // The last screen stays; the note says how the program ended and how to start it again.
    ended: function (exitStatus) {
      tell();
      status.hidden = false;
      status.textContent = 'The program has ended with status ' + exitStatus +
                           '; press a key or click to start it again.';
      // Said in the log, as everything a listener is told (the note itself is no live region:
      // empty, it would be read as an empty bar).
      dropHeld();
      sayNow(status.textContent);
      return new Promise(function (resolve) {
        startAgain = function () {
          startAgain = null;
          status.textContent = '';
          status.hidden = true;
          resolve();
        };
      });
    },
    // The browser's language, and the time 21:05:07 as it writes it there.
    language: function () {
      return navigator.language || '';
    },
    sampleTime: function () {
      return orvelindSampleText;
    },
  };
})();
