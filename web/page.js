// The page's script: starts the viewer's module, hands it the keys, the mouse over the canvas and the
// model files dropped or chosen, and puts every pass's client area on the canvas.
'use strict';

(() => {
  const WIDTH = 900;
  const HEIGHT = 630;
  const CAPTION_MAX_HEIGHT = 20; // rows 10..29 of the caption strip
  const RENDER_MODE_COUNT = 14;

  // WindowEventKind of the library.
  const KEY_DOWN = 0, LEFT_DOWN = 1, LEFT_UP = 2, RIGHT_DOWN = 3, RIGHT_UP = 4, POINTER_MOVE = 5, WHEEL = 6;

  // The desktop's virtual-key codes by the browser's key codes. F5, F11 and F12 are left to the browser
  // (reload, full screen, developer tools); the digits 1..9 stand for F1..F9, and - and = for F11 and F12,
  // so that every command has a key whatever the browser keeps for itself.
  const F = (n) => 0x6f + n;
  const KEYS = {
    Space: 0x20, Tab: 0x09, Escape: 0x1b, NumpadAdd: 0x6b, NumpadSubtract: 0x6d,
    F1: F(1), F2: F(2), F3: F(3), F4: F(4), F6: F(6), F7: F(7), F8: F(8), F9: F(9),
    Digit1: F(1), Digit2: F(2), Digit3: F(3), Digit4: F(4), Digit5: F(5), Digit6: F(6), Digit7: F(7),
    Digit8: F(8), Digit9: F(9), Minus: F(11), Equal: F(12),
    KeyF: 0x46, KeyR: 0x52, KeyU: 0x55, KeyH: 0x48, KeyP: 0x50, PageUp: 0x21, PageDown: 0x22,
  };

  // The button row: every command, with its desktop key and the page's.
  const BUTTONS = [
    ['Space', 'next mode', 0x20], ['Tab', 'new lights', 0x09], ['F1 / 1', 'trails', F(1)],
    ['F2 / 2', 'next scene', F(2)], ['F3 / 3', 'zoom in', F(3)], ['F4 / 4', 'zoom out', F(4)],
    ['F5 / 5', 'projection', F(5)], ['F6 / 6', 'height source', F(6)], ['F7 / 7', 'texture', F(7)],
    ['F8 / 8', 'export', F(8)], ['F9 / 9', 'next body', F(9)], ['F11 / -', 'rotation', F(11)],
    ['F12 / =', 'axis', F(12)], ['F', 'fit', 0x46], ['R', 'reset view', 0x52], ['U', 'up axis', 0x55],
    ['H', 'keys', 0x48], ['P', 'picture', 0x50], ['Page Up', 'faster', 0x21], ['Page Down', 'slower', 0x22],
    ['Esc', 'quit', 0x1b],
  ];

  // The query's options, as the headless program takes them; events is the script's text (';' may end
  // its lines), model a file to fetch and open as the MODEL.
  const QUERY_OPTIONS = ['scene', 'mode', 'frames', 'seed'];
  const QUERY_KEYS = [...QUERY_OPTIONS, 'events', 'model'];
  const MAX_QUERY_SCRIPT = 256 * 1024;

  const canvas = document.getElementById('client');
  const context = canvas.getContext('2d');
  const messageLine = document.getElementById('message');
  const picker = document.getElementById('picker');

  let module = null;
  let image = null; // the module's client-area pixels as an ImageData, renewed when its memory grows
  let running = false;
  let opening = Promise.resolve(); // model files are handed over one at a time

  function say(text, isError) {
    messageLine.textContent = text;
    messageLine.classList.toggle('error', Boolean(isError));
  }

  function sayModuleMessage() {
    const text = module.UTF8ToString(module._quorvex_message());
    if (text) say(text, module._quorvex_message_is_error());
  }

  // Shown on the canvas too, so that a page that cannot run is never blank.
  function fail(text) {
    say(text, true);
    context.fillStyle = '#303030';
    context.fillRect(0, 0, WIDTH, HEIGHT);
    context.fillStyle = '#ff8080';
    context.font = '16px sans-serif';
    let y = 40;
    for (const line of wrap(text, 100)) {
      context.fillText(line, 20, y);
      y += 22;
    }
    document.title = 'error';
  }

  function wrap(text, width) {
    const lines = [];
    let line = '';
    for (const word of text.split(' ')) {
      if (line && line.length + word.length + 1 > width) {
        lines.push(line);
        line = word;
      } else {
        line = line ? line + ' ' + word : word;
      }
    }
    if (line) lines.push(line);
    return lines;
  }

  function present() {
    const pointer = module._quorvex_pixels();
    if (image === null || image.data.buffer !== module.HEAPU8.buffer) {
      image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, pointer, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
    }
    context.putImageData(image, 0, 0);
  }

  // One pass per animation frame, as the desktop's loop makes one per pass; none while a pass waits
  // for a message or for its pace.
  function frame() {
    const state = module._quorvex_pass();
    if (state === 3) {
      requestAnimationFrame(frame);
      return;
    }
    present();
    offerSnapshots();
    if (state === 0) {
      requestAnimationFrame(frame);
      return;
    }
    running = false;
    if (state === 2) say('Quit with Esc: reload the page to start again.', false);
    document.title = 'done';
  }

  // The captions and the overlay's lines in the page's monospace font, at the largest size whose line
  // fits the caption strip, as the desktop picks its font's size; the module puts them over the frame as
  // the window's presentation does.
  function makeTextDrawer() {
    const scratch = document.createElement('canvas');
    scratch.width = WIDTH;
    scratch.height = CAPTION_MAX_HEIGHT;
    const c = scratch.getContext('2d', { willReadFrequently: true });
    let ascent = 0;
    let height = 0;
    for (let size = 16; size >= 6; --size) {
      c.font = `${size}px monospace`;
      const m = c.measureText('M');
      ascent = Math.ceil(m.fontBoundingBoxAscent ?? size * 0.8);
      height = ascent + Math.ceil(m.fontBoundingBoxDescent ?? size * 0.25);
      if (height <= CAPTION_MAX_HEIGHT) break;
    }
    // Draws text in ink on paper and hands its pixels, 0x00RRGGBB, to the buffer target(width, height).
    return (text, ink, paper, target) => {
      const width = Math.max(1, Math.min(WIDTH - 10, Math.ceil(c.measureText(text).width)));
      c.fillStyle = paper;
      c.fillRect(0, 0, width, height);
      c.fillStyle = ink;
      c.textBaseline = 'alphabetic';
      c.fillText(text, 0, ascent);
      const rgba = c.getImageData(0, 0, width, height).data;
      const pointer = target(width, height);
      if (!pointer) return;
      const words = new Uint32Array(module.HEAPU8.buffer, pointer, width * height);
      for (let i = 0; i < words.length; ++i) words[i] = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
    };
  }

  function renderTexts() {
    const draw = makeTextDrawer();
    for (let mode = 0; mode < RENDER_MODE_COUNT; ++mode) {
      draw(module.UTF8ToString(module._quorvex_mode_name(mode)), '#000000', '#ffffff',
           (w, h) => module._quorvex_caption_buffer(mode, w, h));
    }
    const lines = module._quorvex_key_help_count();
    for (let i = 0; i < lines; ++i) {
      draw(module.UTF8ToString(module._quorvex_key_help_line(i)), '#ffffff', '#000000',
           (w, h) => module._quorvex_overlay_buffer(i, w, h));
    }
    draw(module.UTF8ToString(module._quorvex_key_hint()), '#000000', '#ffffff',
         (w, h) => module._quorvex_overlay_buffer(-1, w, h));
  }

  // A picture saved with P is offered for download as the desktop would name it in its folder.
  let snapshotsOffered = 0;
  function offerSnapshots() {
    const count = module._quorvex_snapshots();
    if (count === snapshotsOffered) return;
    snapshotsOffered = count;
    const copy = document.createElement('canvas');
    copy.width = WIDTH;
    copy.height = HEIGHT;
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._quorvex_snapshot_pixels(), WIDTH * HEIGHT * 4);
    copy.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), WIDTH, HEIGHT), 0, 0);
    const name = `quorvex-${String(count).padStart(4, '0')}.png`;
    copy.toBlob((blob) => {
      say(`saved the picture as ${name}`, false);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.textContent = name;
      messageLine.appendChild(link);
    }, 'image/png');
  }

  function sendEvent(kind, key, x, y, notches = 0) {
    if (running) module._quorvex_event(kind, key, x, y, notches);
  }

  function onKeyDown(event) {
    // A key with Alt and without Ctrl is a system key on the desktop, and does nothing there either.
    if (event.altKey && !event.ctrlKey) return;
    if (event.ctrlKey || event.metaKey) return; // the browser's shortcuts
    if (event.code === 'KeyO') {
      // The browser opens a file picker only within the user's own gesture: O asks here, not at the
      // module's later message step as the desktop's O does.
      event.preventDefault();
      if (running) picker.click();
      return;
    }
    const key = KEYS[event.code];
    if (key === undefined) return;
    event.preventDefault();
    sendEvent(KEY_DOWN, key, 0, 0);
  }

  // The wheel's turns in whole notches, away from the user positive, as the desktop's wheel gives them.
  // deltaY builds up until it makes a notch, the rest kept for the next event: a trackpad or a smooth
  // wheel sends many small steps, a notched wheel one large step a notch. Counted in units of which a
  // pixel, a line and a page are whole numbers, so that steps adding up to a notch make exactly one.
  const NOTCH_UNITS = 300;
  const WHEEL_UNITS = [3, 100, 300]; // by deltaMode: 100 pixels, 3 lines or a page a notch
  const MAX_NOTCHES = 0x7fffffff; // beyond it the module's 32 bits would wrap
  let wheelUnits = 0;

  function onWheel(event) {
    event.preventDefault();
    const units = WHEEL_UNITS[event.deltaMode];
    if (units === undefined || !Number.isFinite(event.deltaY)) return;
    wheelUnits += event.deltaY * units;
    const notches = -Math.trunc(wheelUnits / NOTCH_UNITS);
    if (notches === 0) return;
    // More than any zoom: what is left of such a turn is dropped.
    wheelUnits = Math.abs(notches) > MAX_NOTCHES ? 0 : wheelUnits + notches * NOTCH_UNITS;
    sendEvent(WHEEL, 0, 0, 0, Math.max(-MAX_NOTCHES, Math.min(MAX_NOTCHES, notches)));
  }

  function clientPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor(((event.clientX - box.left) * WIDTH) / box.width),
            Math.floor(((event.clientY - box.top) * HEIGHT) / box.height)];
  }

  function onMouse(kinds) {
    return (event) => {
      const kind = kinds[event.button];
      if (kind === undefined) return;
      event.preventDefault();
      const [x, y] = clientPoint(event);
      sendEvent(kind, 0, x, y);
    };
  }

  // A model file from a drop, the picker or the query: read whole, then handed to the module, which
  // shows it in the model scene or says why not and changes nothing.
  function openModel(name, blob, isDirectory) {
    opening = opening.then(() => handOver(name, blob, isDirectory)).catch((error) => say(String(error), true));
    return opening;
  }

  async function handOver(name, blob, isDirectory) {
    if (isDirectory) {
      module.ccall('quorvex_file_unreadable', null, ['string', 'string'], [name, 'Is a directory']);
      sayModuleMessage();
      return false;
    }
    const size = blob.size;
    const target = module.ccall('quorvex_file_buffer', 'number', ['string', 'number'], [name, size]);
    if (!target) {
      sayModuleMessage();
      return false;
    }
    say(`Reading ${name} ...`, false);
    let bytes;
    try {
      bytes = new Uint8Array(await blob.arrayBuffer());
    } catch (error) {
      module.ccall('quorvex_file_unreadable', null, ['string', 'string'], [name, error.message || String(error)]);
      sayModuleMessage();
      return false;
    }
    if (bytes.length !== size) {
      module.ccall('quorvex_file_unreadable', null, ['string', 'string'], [name, 'it changed while it was read']);
      sayModuleMessage();
      return false;
    }
    module.HEAPU8.set(bytes, target);
    if (!running) return true; // the query's model, opened by the start
    const opened = module._quorvex_open_file();
    sayModuleMessage();
    return opened;
  }

  function onDrop(event) {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const transfer = event.dataTransfer;
    if (!transfer || !running) return;
    const item = transfer.items && transfer.items.length ? transfer.items[0] : null;
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    const file = transfer.files.length ? transfer.files[0] : null;
    if (!file) return;
    openModel(file.name, file, Boolean(entry && entry.isDirectory));
  }

  // The program's own lines (the export's, the readers' warnings) go to the message line; an export
  // offers the two files for download.
  function onPrint(text) {
    console.log(text);
    say(text.replace(/^quorvex: /, ''), false);
    if (/^quorvex: exported /.test(text)) offerExports();
  }

  function onPrintError(text) {
    console.warn(text);
    say(text.replace(/^quorvex: /, ''), true);
  }

  function offerExports() {
    for (const name of ['object.asc', 'object.3ds']) {
      if (!module.FS.analyzePath(name).exists) continue;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([module.FS.readFile(name)], { type: 'application/octet-stream' }));
      link.download = name;
      link.textContent = name;
      messageLine.appendChild(link);
    }
  }

  function makeButtons() {
    const row = document.getElementById('controls');
    for (const [keys, label, key] of BUTTONS) {
      const button = document.createElement('button');
      button.textContent = `${keys}: ${label}`;
      button.tabIndex = -1;
      // Not focused by a click, so that Space and the other keys keep going to the page.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => sendEvent(KEY_DOWN, key, 0, 0));
      row.appendChild(button);
    }
    const open = document.createElement('button');
    open.textContent = 'O: open a model ...';
    open.tabIndex = -1;
    open.addEventListener('mousedown', (event) => event.preventDefault());
    open.addEventListener('click', () => picker.click());
    row.appendChild(open);
  }

  function listen() {
    window.addEventListener('keydown', onKeyDown);
    canvas.addEventListener('mousedown', onMouse({ 0: LEFT_DOWN, 2: RIGHT_DOWN }));
    canvas.addEventListener('mouseup', onMouse({ 0: LEFT_UP, 2: RIGHT_UP }));
    canvas.addEventListener('mousemove', (event) => {
      const [x, y] = clientPoint(event);
      sendEvent(POINTER_MOVE, 0, x, y);
    });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('wheel', onWheel, { passive: false });
    window.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dragging');
    });
    window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    window.addEventListener('drop', onDrop);
    picker.addEventListener('change', () => {
      if (picker.files.length) openModel(picker.files[0].name, picker.files[0], false);
      picker.value = '';
    });
  }

  async function start() {
    const query = new URLSearchParams(location.search);
    for (const key of query.keys()) {
      if (!QUERY_KEYS.includes(key)) {
        fail(`the query string is not understood: unknown "${key}" (the page takes ${QUERY_KEYS.join(', ')})`);
        return;
      }
    }
    module = await createQuorvex({
      print: onPrint,
      printErr: onPrintError,
      chooseModel: () => picker.click(),
    });
    makeButtons();
    const modelUrl = query.get('model');
    if (modelUrl !== null) {
      const name = decodeURIComponent(modelUrl.split(/[?#]/)[0].split('/').pop() || 'model');
      let response;
      try {
        response = await fetch(modelUrl);
      } catch (error) {
        fail(`${name}: cannot be fetched (${error.message})`);
        return;
      }
      if (!response.ok) {
        fail(`${name}: cannot be fetched (${response.status} ${response.statusText})`);
        return;
      }
      if (!(await openModel(name, await response.blob(), false))) {
        fail(module.UTF8ToString(module._quorvex_message()));
        return;
      }
    }
    const args = [];
    for (const key of QUERY_OPTIONS)
      for (const value of query.getAll(key)) args.push(`--${key}=${value}`);
    // The desktop asks for a model at start; the page, without one, starts on the emblem.
    if (!query.has('scene') && modelUrl === null) args.push('--scene=emblem');
    const events = (query.getAll('events').join('\n')).replace(/;/g, '\n');
    // Handed over on the module's stack; far longer than any script a link carries.
    if (events.length > MAX_QUERY_SCRIPT) {
      fail(`the query string is not understood: events: longer than ${MAX_QUERY_SCRIPT} characters`);
      return;
    }
    const started = module.ccall('quorvex_start', 'boolean', ['string', 'number', 'string'],
                                 [args.map((a) => a + '\0').join(''), args.length, events]);
    if (!started) {
      fail(module.UTF8ToString(module._quorvex_message()));
      return;
    }
    sayModuleMessage();
    renderTexts();
    listen();
    running = true;
    requestAnimationFrame(frame);
  }

  window.quorvexPage = {
    passes: () => (module ? module._quorvex_passes() : 0),
    idle: () => Boolean(module && module._quorvex_idle()),
    message: () => messageLine.textContent,
  };

  start().catch((error) => fail(String(error)));
})();
