// The web page in headless Chromium against the desktop program: the same frame rows for a table of cases,
// the keys and the mouse, model files dropped or chosen (good, damaged and bad), and bad query strings.
// Usage: node web_test.mjs pixels|input|files|query QUORVEX PAGE_FOLDER WORK_FOLDER [MODELS_FOLDER]
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, truncateSync, writeFileSync, copyFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { findChromium, launch } from '../../web/tools/browser.mjs';
import { serve } from '../../web/tools/serve.mjs';
import { decodePng } from './png.mjs';

const [group, quorvexArg, pageFolder, workFolder, modelsFolder] = process.argv.slice(2);
const quorvex = quorvexArg && path.resolve(quorvexArg);
const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const WIDTH = 900;
const HEIGHT = 630;
const FRAME_TOP = 30; // rows above are the caption strip, drawn in each side's own font
const MODEL_READ_ERROR = 'Not an 3d object file or read error.';

const work = path.resolve(workFolder, group);
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const files = path.join(work, 'files'); // served at /files/ beside the page
mkdirSync(files);

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    ++passed;
    console.log(`ok ${name}`);
  } catch (error) {
    ++failed;
    console.log(`FAIL ${name}: ${error.message}`);
  }
}

function expect(condition, text) {
  if (!condition) throw new Error(text);
}

// A case as the desktop's options and the page's query: scene, mode, frames, seed, events (lines), model
// (a file in the served folder, the MODEL of the desktop).
function nativeArgs(c) {
  const args = ['--headless'];
  for (const key of ['scene', 'mode', 'frames', 'seed']) if (c[key] !== undefined) args.push(`--${key}=${c[key]}`);
  if (c.events) {
    const script = path.join(work, `events-${Math.random().toString(36).slice(2)}.txt`);
    writeFileSync(script, c.events.join('\n') + '\n');
    args.push('--events', script);
  }
  if (c.model) args.push(path.join(files, c.model));
  return args;
}

function runNative(args, cwd = work) {
  const run = spawnSync(quorvex, args, { cwd, encoding: 'utf8', timeout: 60_000 });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

function nativeFrame(c) {
  const shot = path.join(work, 'native.png');
  rmSync(shot, { force: true });
  const run = runNative([...nativeArgs(c), '--screenshot', shot]);
  expect(run.status === 0, `the desktop program ended with ${run.status}: ${run.stderr}`);
  return decodePng(readFileSync(shot));
}

function query(c) {
  const q = new URLSearchParams();
  for (const key of ['scene', 'mode', 'frames', 'seed']) if (c[key] !== undefined) q.set(key, String(c[key]));
  if (c.events) q.set('events', c.events.join(';'));
  if (c.model) q.set('model', `files/${c.model}`);
  return q.toString();
}

// Rows 30..629 of both pictures, pixel for pixel; the first difference and how many when they differ.
function expectSameFrame(native, shot) {
  expect(native.width === WIDTH && native.height === HEIGHT, `the desktop's picture is ${native.width} x ${native.height}`);
  expect(shot.width === WIDTH && shot.height === HEIGHT, `the page's picture is ${shot.width} x ${shot.height}`);
  let differing = 0;
  let first = '';
  for (let y = FRAME_TOP; y < HEIGHT; ++y) {
    for (let x = 0; x < WIDTH; ++x) {
      const i = (y * WIDTH + x) * 3;
      if (native.rgb.compare(shot.rgb, i, i + 3, i, i + 3) === 0) continue;
      if (++differing === 1) {
        const hex = (p) => [...p.rgb.subarray(i, i + 3)].map((b) => b.toString(16).padStart(2, '0')).join('');
        first = `(${x}, ${y}): desktop ${hex(native)}, page ${hex(shot)}`;
      }
    }
  }
  expect(differing === 0, `${differing} pixels differ, the first at ${first}`);
}

async function pageFrame(page) {
  return decodePng(await page.screenshot(WIDTH, HEIGHT));
}

async function runToDone(page, base, c) {
  await page.navigate(`${base}?${query(c)}`);
  await page.waitFor('document.title === "done" || document.title === "error"');
  const title = await page.evaluate('document.title');
  expect(title === 'done', `the page stopped with "${await page.evaluate('quorvexPage.message()')}"`);
}

// The page running without a pass limit, its automatic rotation stopped by the script, so that what it
// shows no longer depends on when the browser's input arrives: it waits for input with its picture
// standing still.
async function startStill(page, base, c) {
  await page.navigate(`${base}?${query({ ...c, events: ['key F11', ...(c.events || [])] })}`);
  await page.waitFor('quorvexPage.passes() >= 1 && quorvexPage.idle()');
}

// Until the page has taken everything sent since `before` passes and waits again with a still picture.
async function settle(page, before) {
  await page.waitFor(`quorvexPage.passes() > ${before} && quorvexPage.idle()`);
}

const passes = (page) => page.evaluate('quorvexPage.passes()');

const PIXEL_CASES = [
  // Every render mode, in the emblem scene, seeded so that the noise height map differs.
  ...Array.from({ length: 14 }, (_, mode) => ({ scene: 'emblem', mode, frames: 3 + 2 * mode, seed: 1000 * mode })),
  { name: 'tetrahedron zoomed, new lights', scene: 'tetrahedron', mode: 3, frames: 12, seed: 7, events: ['key F3', 'key F3', 'key Tab', 'key F12'] },
  { name: 'tetrahedron bump, zoomed out', scene: 'tetrahedron', mode: 8, frames: 9, seed: 11, events: ['key F4', 'key Subtract', 'key F6'] },
  { name: 'lathe: bodies turned and moved', scene: 'lathe', mode: 2, frames: 20, seed: 3,
    events: ['ldown 200 300', 'move 230 330', 'lup 230 330', 'key F9', 'rdown 250 300', 'move 300 340', 'rup 300 340', 'wait 2', 'key Space'] },
  { name: 'lathe bump, lights', scene: 'lathe', mode: 4, frames: 15, seed: 65535, events: ['key Tab', 'key F9', 'key F9'] },
  { name: 'sweep: textures and projections', scene: 'sweep', mode: 5, frames: 18, seed: 21,
    events: ['key F7', 'key F6', 'key F5', 'wait 3', 'key F5', 'key Space'] },
  { name: 'sweep, the spherical projection', scene: 'sweep', mode: 12, frames: 14, seed: 5, events: ['key F5', 'key F5', 'key F5'] },
  { name: 'trails, the x axis', scene: 'emblem', mode: 2, frames: 30, seed: 2, events: ['key F1', 'key F12', 'wait 10', 'key F11'] },
  { name: 'every scene in turn', scene: 'emblem', mode: 6, frames: 16, seed: 9, events: ['key F2', 'wait 2', 'key F2', 'key F2', 'key F2'] },
  { name: 'Space from 13 wraps, Esc quits early', scene: 'tetrahedron', mode: 13, frames: 40, seed: 0, events: ['key Space', 'wait 4', 'key Esc'] },
  { name: '3DS model', model: 'emblem.3ds', mode: 7, frames: 10, seed: 4 },
  { name: 'ASC model, spherical projection', model: 'emblem.asc', mode: 10, frames: 8, seed: 8, events: ['key F5', 'key F5', 'key F5', 'key F7'] },
  { name: 'ASC model, bump and texture', model: 'emblem.asc', mode: 8, frames: 6, seed: 12, events: ['key F5', 'key F6'] },
];

// Real models of many vertices, where the spherical projection's angles meet many texel borders.
const SHARED_MODEL_CASES = [
  { name: 'hubble, spherical projection', shared: '3ds/hubble.3ds', mode: 5, frames: 7, seed: 1, events: ['key F5', 'key F5', 'key F5'] },
  { name: 'car, spherical bump and texture', shared: 'asc/car01.asc', mode: 8, frames: 9, seed: 2, events: ['key F5', 'key F5', 'key F5'] },
  { name: 'soldier ant, Gouraud texture', shared: '3ds/soldier_ant.3ds', mode: 6, frames: 5, seed: 3, events: ['key F5', 'key F5', 'key F5'] },
];

async function pixels(page, base) {
  copyFileSync(path.join(ROOT, 'examples/emblem.3ds'), path.join(files, 'emblem.3ds'));
  copyFileSync(path.join(ROOT, 'examples/emblem.asc'), path.join(files, 'emblem.asc'));
  const cases = [...PIXEL_CASES];
  if (modelsFolder) {
    for (const c of SHARED_MODEL_CASES) {
      const model = path.basename(c.shared);
      copyFileSync(path.join(modelsFolder, c.shared), path.join(files, model));
      cases.push({ ...c, model });
    }
  }
  for (const c of cases) {
    await check(c.name || `${c.scene} mode ${c.mode}`, async () => {
      const native = nativeFrame(c);
      await runToDone(page, base, c);
      expectSameFrame(native, await pageFrame(page));
    });
  }
}

// The browser's own key and mouse events, in the lathe scene: the same frame as the desktop's script.
async function input(page, base) {
  const still = { scene: 'lathe', mode: 5, seed: 3 };
  // A node of the profile panel: the first pixel of a red marker in the desktop's picture.
  const panel = nativeFrame({ ...still, frames: 3, events: ['key F11'] });
  let node = null;
  for (let y = 230; y < HEIGHT && !node; ++y)
    for (let x = 500; x < WIDTH && !node; ++x) {
      const i = (y * WIDTH + x) * 3;
      if (panel.rgb[i] === 0xff && panel.rgb[i + 1] === 0 && panel.rgb[i + 2] === 0) node = [x + 1, y + 1];
    }
  expect(node, 'no node marker in the panel');
  const [nx, ny] = node;
  const [tx, ty] = [Math.min(nx + 40, 880), Math.max(ny - 30, 240)];

  await check('keys and mouse over the lathe scene', async () => {
    await startStill(page, base, still);
    const before = await passes(page);
    // Each with a visible effect in the textured modes.
    await page.press('Digit5', 53); // F5
    await page.press('Space', 32);
    await page.press('F9', 120);
    await page.press('Digit7', 55); // F7
    await page.press('NumpadAdd', 107);
    await page.mouse('mousePressed', nx, ny, 'left', 1);
    await page.mouse('mouseMoved', tx, ty, 'left', 1);
    await page.mouse('mouseReleased', tx, ty, 'left', 0);
    await page.mouse('mousePressed', 200, 300, 'right', 2);
    await page.mouse('mouseMoved', 260, 280, 'right', 2);
    await page.mouse('mouseReleased', 260, 280, 'right', 0);
    // Over the panel with no button held: a node would follow it had the left release been lost.
    await page.mouse('mouseMoved', 700, 500);
    await settle(page, before);
    const events = ['key F5', 'key Space', 'key F9', 'key F7', 'key Add', `ldown ${nx} ${ny}`, `move ${tx} ${ty}`, `lup ${tx} ${ty}`,
      'rdown 200 300', 'move 260 280', 'rup 260 280', 'move 700 500'];
    expectSameFrame(nativeFrame({ ...still, frames: 16, events: ['key F11', ...events] }), await pageFrame(page));
  });

  await check('wheel, drags and the view keys over a mesh', async () => {
    const mesh = { scene: 'tetrahedron', mode: 3, seed: 2 };
    await startStill(page, base, mesh);
    const before = await passes(page);
    await page.mouse('mousePressed', 400, 300, 'left', 1); // turns the mesh
    await page.mouse('mouseMoved', 470, 260, 'left', 1);
    await page.mouse('mouseReleased', 470, 260, 'left', 0);
    await page.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: 450, y: 300, deltaX: 0, deltaY: -120 });
    await page.mouse('mousePressed', 300, 400, 'right', 2); // pans the view
    await page.mouse('mouseMoved', 340, 380, 'right', 2);
    await page.mouse('mouseReleased', 340, 380, 'right', 0);
    await page.press('KeyU', 85);
    await settle(page, before);
    const events = ['ldown 400 300', 'move 470 260', 'lup 470 260', 'wheel 1', 'rdown 300 400', 'move 340 380',
      'rup 340 380', 'key U'];
    expectSameFrame(nativeFrame({ ...mesh, frames: 12, events: ['key F11', ...events] }), await pageFrame(page));
  });

  await check('a still page draws nothing for moves with no button held, and keeps the moves behind a press', async () => {
    const mesh = { scene: 'tetrahedron', mode: 3, seed: 5 };
    await startStill(page, base, { ...mesh, events: ['key H'] }); // the key list on: no start hint to end
    const before = await passes(page);
    for (const [x, y] of [[100, 200], [450, 300], [800, 500]]) await page.mouse('mouseMoved', x, y);
    await page.evaluate(`new Promise((done) => {
      let frames = 3;
      const next = () => (--frames ? requestAnimationFrame(next) : done(true));
      requestAnimationFrame(next);
    })`);
    const drawn = (await passes(page)) - before;
    expect(drawn === 0, `${drawn} passes drawn for the moves`);
    // Sent in one task: the press is still queued when the move comes, and the move must turn the mesh.
    await page.evaluate(`(() => {
      const canvas = document.getElementById('client');
      for (const [type, x, y] of [['mousedown', 400, 300], ['mousemove', 470, 260], ['mouseup', 470, 260]])
        canvas.dispatchEvent(new MouseEvent(type, { button: 0, clientX: x, clientY: y, cancelable: true }));
    })()`);
    await settle(page, before);
    const turned = await passes(page);
    await page.press('KeyH', 72);
    await settle(page, turned);
    const events = ['key F11', 'key H', 'ldown 400 300', 'move 470 260', 'lup 470 260', 'key H'];
    expectSameFrame(nativeFrame({ ...mesh, frames: 10, events }), await pageFrame(page));
  });

  // Wheel events sent in one task, before the page's next frame: their whole notches by delta mode (0
  // pixels, 1 lines, 2 pages), taken as one message in one pass, as the desktop's queue sums them.
  const WHEEL_CASES = [
    { name: 'notched steps', steps: [[-120, 0], [-120, 0], [-120, 0]], notches: 3 },
    { name: 'small steps adding up', steps: Array(7).fill([-30, 0]), notches: 2 },
    { name: 'lines, towards the user', steps: [[3, 1], [3, 1], [3, 1]], notches: -3 },
    { name: 'a page', steps: [[-1, 2]], notches: 1 },
    { name: 'beyond 32 bits, saturating', steps: [[-3e11, 0], [-3e11, 0]], notches: 2147483647 },
  ];
  for (const c of WHEEL_CASES) {
    await check(`wheel events in one frame: ${c.name}`, async () => {
      const mesh = { scene: 'tetrahedron', mode: 3, seed: 4 };
      await startStill(page, base, { ...mesh, events: ['key H'] }); // the key list on: no start hint to end
      const before = await passes(page);
      await page.evaluate(`(() => {
        const canvas = document.getElementById('client');
        for (const [deltaY, deltaMode] of ${JSON.stringify(c.steps)})
          canvas.dispatchEvent(new WheelEvent('wheel', { deltaY, deltaMode, clientX: 450, clientY: 300, cancelable: true }));
      })()`);
      await settle(page, before);
      const taken = (await passes(page)) - before;
      expect(taken === 1, `the wheel took ${taken} passes`);
      const shown = await passes(page);
      await page.press('KeyH', 72);
      await settle(page, shown);
      const events = ['key F11', 'key H', `wheel ${c.notches}`, 'key H'];
      expectSameFrame(nativeFrame({ ...mesh, frames: 8, events }), await pageFrame(page));
    });
  }

  await check('keys that the browser keeps are left to it; Alt makes a system key', async () => {
    await startStill(page, base, { scene: 'emblem', mode: 2 });
    const before = await passes(page);
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code: 'Space', key: ' ', windowsVirtualKeyCode: 32, modifiers: 1 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'Space', key: ' ', windowsVirtualKeyCode: 32, modifiers: 1 });
    await page.press('F11', 122); // the browser's full screen, not the rotation
    await page.press('Digit3', 51); // F3
    await settle(page, before);
    expectSameFrame(nativeFrame({ scene: 'emblem', mode: 2, frames: 5, events: ['key F11', 'key F3'] }), await pageFrame(page));
  });

  await check('F8 offers the two exported files, as the desktop writes them', async () => {
    await startStill(page, base, { scene: 'tetrahedron', mode: 1 });
    await page.press('Digit8', 56);
    await page.waitFor('document.querySelectorAll("#message a").length === 2');
    const exported = await page.evaluate(`(async () => {
      const out = {};
      for (const a of document.querySelectorAll('#message a')) {
        const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
        out[a.download] = Array.from(bytes);
      }
      return out;
    })()`);
    const cwd = path.join(work, 'export');
    mkdirSync(cwd, { recursive: true });
    const run = runNative(nativeArgs({ scene: 'tetrahedron', mode: 1, frames: 4, events: ['key F11', 'key F8'] }), cwd);
    expect(run.status === 0, `the desktop's export ended with ${run.status}`);
    for (const name of ['object.asc', 'object.3ds']) {
      expect(exported[name], `the page offers no ${name}`);
      expect(Buffer.from(exported[name]).equals(readFileSync(path.join(cwd, name))), `the page's ${name} differs from the desktop's`);
    }
  });
}

// Files dropped on the page and chosen in its picker, through the browser's own drop and file input.
async function modelFiles(page, base) {
  const emblem = readFileSync(path.join(ROOT, 'examples/emblem.3ds'));
  const damaged = path.join(files, 'damaged.3ds');
  writeFileSync(damaged, emblem.subarray(0, 1500)); // its face list cut short
  writeFileSync(path.join(files, 'notes.txt'), 'a shopping list, not a model\n');
  writeFileSync(path.join(files, 'empty.asc'), '');
  writeFileSync(path.join(files, 'chunks.3ds'), Buffer.from('MM\x08\x00\x00\x00\x3d\x3d', 'latin1'));
  mkdirSync(path.join(files, 'folder.3ds'));
  const huge = path.join(files, 'huge.3ds'); // sparse: over the page's limit without being written
  writeFileSync(huge, '');
  truncateSync(huge, 300 * 1024 * 1024);
  const shown = { scene: 'emblem', mode: 2, seed: 6 };
  const unchanged = nativeFrame({ ...shown, frames: 4, events: ['key F11'] });

  // What opens the file picker, the keys that bring it and the example file chosen there. F2 four times
  // goes through the tetrahedron, the lathe and the sweep to the empty model scene.
  const PICKER_CASES = [
    { name: 'the empty model scene', keys: Array(4).fill(['Digit2', 50]), example: 'emblem.3ds', chosen: 'asked.3ds' },
    { name: 'O', keys: [['KeyO', 79]], example: 'emblem.asc', chosen: 'opened.asc' },
  ];
  for (const c of PICKER_CASES) {
    await check(`${c.name} opens the picker, and the file chosen there is shown`, async () => {
      await startStill(page, base, shown);
      await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
      try {
        const opened = page.nextEvent('Page.fileChooserOpened', 10_000);
        for (const [code, keyCode] of c.keys) await page.press(code, keyCode);
        const { backendNodeId } = await opened;
        const before = await passes(page);
        copyFileSync(path.join(ROOT, 'examples', c.example), path.join(files, c.chosen));
        await page.send('DOM.setFileInputFiles', { backendNodeId, files: [path.join(files, c.chosen)] });
        await page.waitFor(`quorvexPage.message().startsWith(${JSON.stringify(`${c.chosen}: 76 vertices`)})`);
        await settle(page, before);
      } finally {
        await page.send('Page.setInterceptFileChooserDialog', { enabled: false });
      }
      expectSameFrame(nativeFrame({ model: c.chosen, mode: 2, seed: 6, frames: 4, events: ['key F11'] }), await pageFrame(page));
    });
  }

  await startStill(page, base, shown);
  for (const bad of ['notes.txt', 'empty.asc', 'chunks.3ds', 'folder.3ds', 'huge.3ds']) {
    await check(`a dropped ${bad} is refused and changes nothing`, async () => {
      const native = runNative(['--info', path.join(files, bad)]);
      const before = await passes(page);
      await page.drop([path.join(files, bad)], 450, 300);
      await page.waitFor(`quorvexPage.message().startsWith(${JSON.stringify(bad + ': ' + MODEL_READ_ERROR)})`);
      // The reason is the desktop's where the desktop reads the file at all.
      const message = await page.evaluate('quorvexPage.message()');
      const reason = /\((.*)\)\s*$/.exec(native.stderr)?.[1];
      if (bad !== 'huge.3ds' && reason) expect(message.includes(reason), `"${message}" does not give the desktop's reason "${reason}"`);
      await settle(page, before); // and it goes on drawing
      expectSameFrame(unchanged, await pageFrame(page));
    });
  }

  await check('a damaged file shows what it holds and the reader\'s note', async () => {
    const note = runNative(['--info', damaged]).stderr.match(/warning: .*?: (.*)/)?.[1];
    expect(note, 'the desktop says nothing about the damaged file');
    const before = await passes(page);
    await page.drop([damaged], 450, 300);
    await page.waitFor(`quorvexPage.message().includes(${JSON.stringify(note)})`);
    await settle(page, before);
    expectSameFrame(nativeFrame({ model: 'damaged.3ds', mode: 2, seed: 6, frames: 4, events: ['key F11'] }), await pageFrame(page));
  });

  await check('a model chosen in the picker', async () => {
    copyFileSync(path.join(ROOT, 'examples/emblem.asc'), path.join(files, 'chosen.asc'));
    const before = await passes(page);
    const { root } = await page.send('DOM.getDocument', {});
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#picker' });
    await page.send('DOM.setFileInputFiles', { nodeId, files: [path.join(files, 'chosen.asc')] });
    await page.waitFor('quorvexPage.message().startsWith("chosen.asc: 76 vertices")');
    await settle(page, before);
    expectSameFrame(nativeFrame({ model: 'chosen.asc', mode: 2, seed: 6, frames: 4, events: ['key F11'] }), await pageFrame(page));
  });
}

// Query strings the page cannot run: the desktop's message for the same option, on a canvas that is
// not left blank.
async function badQueries(page, base) {
  const cases = [
    { q: 'scene=garden', option: ['--scene', 'garden'] },
    { q: 'mode=14', option: ['--mode', '14'] },
    { q: 'seed=-1', option: ['--seed', '-1'] },
    { q: 'frames=0', option: ['--frames', '0'] },
    { q: 'events=key+Nope', text: 'events: line 1' },
    { name: '?events= a script too long for a link', q: `events=${'wait+1;'.repeat(40_000)}`, text: 'events: longer than' },
    { q: 'colour=red', text: 'unknown "colour"' },
    { q: 'model=files/missing.3ds', text: 'missing.3ds: cannot be fetched (404' },
  ];
  for (const c of cases) {
    await check(c.name || `?${c.q}`, async () => {
      await page.navigate(`${base}?${c.q}`);
      await page.waitFor('document.title === "error"');
      const message = await page.evaluate('quorvexPage.message()');
      let expected = c.text;
      if (c.option) {
        const run = runNative(['--headless', ...c.option]);
        expect(run.status === 2, `the desktop took ${c.option.join(' ')}`);
        expected = run.stderr.trim().replace(/^quorvex: --/, '');
      }
      expect(message.includes(expected), `"${message}" does not say "${expected}"`);
      const shot = await pageFrame(page);
      const colours = new Set();
      for (let i = 0; i < shot.rgb.length; i += 3) colours.add(shot.rgb.readUIntBE(i, 3));
      expect(colours.size > 2, 'the canvas is blank');
    });
  }
}

const GROUPS = { pixels, input, files: modelFiles, query: badQueries };
if (!GROUPS[group] || !quorvexArg || !pageFolder || !workFolder) {
  console.error('usage: node web_test.mjs pixels|input|files|query QUORVEX PAGE_FOLDER WORK_FOLDER [MODELS_FOLDER]');
  process.exit(2);
}
const chromium = findChromium();
if (!chromium) {
  console.error('no Chromium found (set QUORVEX_CHROMIUM)');
  process.exit(1);
}
const { server, url } = await serve([pageFolder, work]);
const { page, close } = await launch(chromium, WIDTH, HEIGHT);
try {
  await GROUPS[group](page, url);
} catch (error) {
  ++failed;
  console.log(`FAIL ${group}: ${error.stack}`);
} finally {
  await close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
