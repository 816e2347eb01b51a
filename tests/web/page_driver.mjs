// Drives the page in headless Chromium (Debian's, through puppeteer-core):
// files dropped or chosen, keys sent as trusted events through CDP's
// Input.dispatchKeyEvent, the screen read back row by row, and every
// request the page makes after it has loaded.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {execFileSync, spawn} from 'node:child_process';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));

export const buildDir = process.env.WADEXTRACT_WEB_BUILD ??
    path.resolve(here, '../../build-web');
export const pagePath = path.join(buildDir, 'wadextract.html');

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'})
      .trim();
}

// The codes CDP needs for the named keys the tests send; each key's `code`
// is its name.
const NamedKeys = {
  Enter: {keyCode: 13, text: '\r'},
  Tab: {keyCode: 9, text: '\t'},
  Backspace: {keyCode: 8},
  Escape: {keyCode: 27},
  Delete: {keyCode: 46},
  Insert: {keyCode: 45},
  Home: {keyCode: 36},
  End: {keyCode: 35},
  ArrowLeft: {keyCode: 37},
  ArrowRight: {keyCode: 39},
  ArrowUp: {keyCode: 38},
  ArrowDown: {keyCode: 40},
  PageUp: {keyCode: 33},
  PageDown: {keyCode: 34},
  F1: {keyCode: 112},
};
const CdpModifiers = {Alt: 1, Control: 2, Meta: 4, Shift: 8};

export class PageSession {
  // `beforeScripts`: run in the page before any of its own scripts.
  static async open({served = false, beforeScripts = null} = {}) {
    const session = new PageSession();
    session.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wadextract-chromium-'));
    session.downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'wadextract-downloads-'));
    const args = ['--headless', '--disable-gpu', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', `--user-data-dir=${session.profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    session.browser = await puppeteer.launch({
      executablePath: chromiumPath(), headless: true, args,
      ignoreDefaultArgs: true, userDataDir: session.profile,
    });
    let url = 'file://' + pagePath;
    if (served) {
      session.server = await serve(buildDir);
      url = `http://127.0.0.1:${session.server.port}/wadextract.html`;
    }
    session.page = await session.browser.newPage();
    if (beforeScripts) await session.page.evaluateOnNewDocument(beforeScripts);
    session.cdp = await session.page.createCDPSession();
    session.requests = [];
    session.loaded = false;
    await session.cdp.send('Network.enable');
    session.cdp.on('Network.requestWillBeSent', (event) => {
      if (session.loaded) session.requests.push(event.request.url);
    });
    await session.cdp.send('Browser.setDownloadBehavior',
                           {behavior: 'allow', downloadPath: session.downloads});
    session.errors = [];
    session.page.on('pageerror', (error) => session.errors.push(String(error)));
    await session.page.goto(url, {waitUntil: 'load'});
    await session.page.waitForFunction('window.wadReady !== undefined || ' +
        '!document.getElementById("no-webassembly").hidden');
    session.loaded = true;
    return session;
  }

  async close() {
    await this.browser.close();
    if (this.server) this.server.process.kill();
    fs.rmSync(this.profile, {recursive: true, force: true});
    fs.rmSync(this.downloads, {recursive: true, force: true});
  }

  // Files given through the page's file chooser.
  async choose(...files) {
    const input = await this.page.$('#choose');
    await input.uploadFile(...files);
    await this.page.waitForFunction(
        (n) => document.querySelectorAll('#drive-files li').length >= n,
        {}, files.length);
  }

  // Files dropped on the drop zone, as a drag from the desktop does.
  async drop(...files) {
    const zone = await this.page.$('#drop');
    const box = await zone.boundingBox();
    const x = box.x + box.width / 2, y = box.y + box.height / 2;
    const data = {items: [], files, dragOperationsMask: 1};
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      await this.cdp.send('Input.dispatchDragEvent', {type, x, y, data});
    }
  }

  async runs() {
    return this.page.evaluate('window.wadRuns || 0');
  }
  // Starts a run with these arguments (the page's own button); the run
  // goes on in the page.
  async start(args = '') {
    await this.page.$eval('#arguments', (e, v) => { e.value = v; }, args);
    await this.page.click('#start');
  }
  // Waits for the run in progress to end; its exit code.
  async waitExit(runsBefore, timeout = 30000) {
    await this.page.waitForFunction((n) => (window.wadRuns || 0) > n,
                                    {timeout}, runsBefore);
    return this.page.evaluate('window.wadLastExitCode');
  }

  async key(name, modifiers = []) {
    const info = NamedKeys[name] ?? {};
    const bits = modifiers.reduce((b, m) => b | CdpModifiers[m], 0);
    const single = [...name].length === 1;
    const text = modifiers.some((m) => m === 'Control' || m === 'Alt')
        ? undefined : info.text ?? (single ? name : undefined);
    const upper = single ? name.toUpperCase() : '';
    const keyCode = info.keyCode ?? (single ? upper.charCodeAt(0) : 0);
    const code = name in NamedKeys ? name : '';
    const event = {key: name, code, windowsVirtualKeyCode: keyCode,
                   modifiers: bits};
    await this.cdp.send('Input.dispatchKeyEvent', {
      ...event, type: text ? 'keyDown' : 'rawKeyDown', text,
      unmodifiedText: text,
    });
    await this.cdp.send('Input.dispatchKeyEvent', {...event, type: 'keyUp'});
  }
  async type(text) {
    for (const c of text) await this.key(c === '\r' ? 'Enter' : c);
  }

  // The screen as the page shows it, one string a row, trailing blanks
  // cut.
  async rows() {
    return this.page.$$eval('#screen .row',
                            (rows) => rows.map((r) => r.textContent.trimEnd()));
  }
  async cursor() {
    return this.page.evaluate(() => {
      const c = document.getElementById('cursor');
      return {hidden: c.hidden, height: c.style.height};
    });
  }
  async waitForText(text, timeout = 15000) {
    await this.page.waitForFunction(
        (t) => [...document.querySelectorAll('#screen .row')]
                   .some((r) => r.textContent.includes(t)),
        {timeout}, text);
  }
  async text(selector) {
    return this.page.$eval(selector, (e) => e.textContent);
  }
  // The file a click on `selector` downloads, once it is whole.
  async download(selector, name, timeout = 30000) {
    await this.page.click(selector);
    const file = path.join(this.downloads, name);
    for (const start = Date.now(); Date.now() - start < timeout;) {
      if (fs.existsSync(file)) return fs.readFileSync(file);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error(`${name} never came`);
  }

  // One file the runs made, as its link holds it.
  async madeFile(name) {
    const base64 = await this.page.evaluate(async (wanted) => {
      const a = [...document.querySelectorAll('#made-files a')]
          .find((link) => link.download === wanted);
      if (!a) return null;
      const blob = await (await fetch(a.href)).blob();
      return new Promise((resolve) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result.split(',')[1]);
        reader.readAsDataURL(blob);
      });
    }, name);
    return base64 === null ? null : Buffer.from(base64, 'base64');
  }

  // The files the runs made, by name, as the page's links hold them.
  async madeFiles() {
    return this.page.evaluate(async () => {
      const out = {};
      for (const a of document.querySelectorAll('#made-files a')) {
        const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
        out[a.download] = Array.from(bytes);
      }
      return out;
    });
  }
}

// The page served by Python's own server on 127.0.0.1, on a free port.
async function serve(dir) {
  const child = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '0'],
                      {cwd: dir, stdio: ['ignore', 'pipe', 'pipe']});
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    const look = (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve(Number(m[1]));
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', () => reject(new Error('http.server ended: ' + seen)));
  });
  return {process: child, port};
}
