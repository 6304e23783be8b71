// Drives a headless Chromium through its DevTools protocol on a pipe (descriptors 3 and 4), for the page's
// tests and benchmark: no package beyond Node.js and the browser.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const CALL_TIMEOUT_MS = 60_000;

// QUORVEX_CHROMIUM, or the first Chromium on PATH; null when there is none.
export function findChromium() {
  if (process.env.QUORVEX_CHROMIUM) return process.env.QUORVEX_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(folder, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return null;
}

class Connection {
  constructor(child) {
    this.child = child;
    this.out = child.stdio[3];
    this.nextId = 1;
    this.calls = new Map();
    this.listeners = new Set();
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
        const text = pending.subarray(0, end).toString('utf8');
        pending = pending.subarray(end + 1);
        this.receive(JSON.parse(text));
      }
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.calls.get(message.id);
      if (!call) return;
      this.calls.delete(message.id);
      clearTimeout(call.timer);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.calls.delete(id);
        reject(new Error(`${method}: no answer in ${CALL_TIMEOUT_MS} ms`));
      }, CALL_TIMEOUT_MS);
      this.calls.set(id, { method, resolve, reject, timer });
      this.out.write(JSON.stringify(message) + '\0');
    });
  }
}

// One tab: navigation, script, input and screenshots.
export class Page {
  constructor(connection, sessionId) {
    this.connection = connection;
    this.sessionId = sessionId;
    this.console = [];
    connection.listeners.add((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled')
        this.console.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
      if (message.method === 'Runtime.exceptionThrown')
        this.console.push(`exception: ${message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text}`);
    });
  }

  send(method, params) {
    return this.connection.send(method, params, this.sessionId);
  }

  // The next event of the tab with this method, within the time given.
  nextEvent(method, timeoutMs = 30_000) {
    return new Promise((resolve, reject) => {
      const listener = (message) => {
        if (message.sessionId !== this.sessionId || message.method !== method) return;
        this.connection.listeners.delete(listener);
        clearTimeout(timer);
        resolve(message.params);
      };
      const timer = setTimeout(() => {
        this.connection.listeners.delete(listener);
        reject(new Error(`no ${method} in ${timeoutMs} ms`));
      }, timeoutMs);
      this.connection.listeners.add(listener);
    });
  }

  async navigate(url) {
    this.console = [];
    await this.send('Page.navigate', { url });
  }

  // The value of a script expression (awaited when it is a promise).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Polls the expression until it is true; throws with what the page logged when it never is.
  async waitFor(expression, timeoutMs = 30_000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      let value = false;
      try {
        value = await this.evaluate(expression);
      } catch {
        // the page is between documents
      }
      if (value) return value;
      if (Date.now() > end)
        throw new Error(`${expression} still false after ${timeoutMs} ms; the page logged: ${this.console.join(' | ') || 'nothing'}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // The top-left width x height pixels of the page as PNG bytes.
  async screenshot(width, height) {
    const { data } = await this.send('Page.captureScreenshot', {
      format: 'png',
      clip: { x: 0, y: 0, width, height, scale: 1 },
    });
    return Buffer.from(data, 'base64');
  }

  // A key pressed and let go; code as the DOM names it ("Space", "Digit5", "F2").
  async press(code, keyCode) {
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code, key: code, windowsVirtualKeyCode: keyCode });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key: code, windowsVirtualKeyCode: keyCode });
  }

  // type: mousePressed, mouseMoved or mouseReleased; button left, right or none.
  async mouse(type, x, y, button = 'none', buttons = 0) {
    await this.send('Input.dispatchMouseEvent', { type, x, y, button, buttons, clickCount: type === 'mouseMoved' ? 0 : 1 });
  }

  // Files dragged from outside the page and dropped at (x, y), as a file manager drops them.
  async drop(files, x, y) {
    const data = { items: [], files, dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await this.send('Input.dispatchDragEvent', { type, x, y, data });
  }
}

// A headless Chromium with one tab of width x height CSS pixels at scale 1, in a fresh profile.
export async function launch(executable, width, height) {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'quorvex-chromium-'));
  const args = [
    '--headless=new', '--remote-debugging-pipe', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--disable-extensions', '--disable-default-apps', '--mute-audio', '--hide-scrollbars',
    '--force-color-profile=srgb', '--force-device-scale-factor=1', `--window-size=${width},${height}`,
    `--user-data-dir=${profile}`, 'about:blank',
  ];
  // Chromium refuses to start as root with its sandbox; users are not root, so only then is it off.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  child.stderr.on('data', (chunk) => {
    log = (log + chunk.toString()).slice(-4000);
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const connection = new Connection(child);
  const close = async () => {
    try {
      await Promise.race([connection.send('Browser.close'), exited]);
    } catch {
      child.kill('SIGKILL');
    }
    await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
    if (child.exitCode === null) child.kill('SIGKILL');
    rmSync(profile, { recursive: true, force: true });
  };
  try {
    const { targetInfos } = await Promise.race([
      connection.send('Target.getTargets'),
      exited.then((code) => {
        throw new Error(`${executable} ended with ${code} at start: ${log}`);
      }),
    ]);
    const target = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await connection.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    const page = new Page(connection, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    return { page, close };
  } catch (error) {
    await close();
    throw error;
  }
}
