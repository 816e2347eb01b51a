// The page in headless Chromium, opened from disk and served: the demo
// dialogue against the Linux program's screen on a terminal, a break, an
// error report and the key prompt, the line editor's keys (the table the
// terminal's tests type too), the page's own keys, the limit on a WAD,
// --list, and that nothing is requested once the page is open.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, describe, test} from 'node:test';
import {PageSession, buildDir} from './page_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

const root = path.resolve(here, '../..');
const linuxBuild = process.env.WADEXTRACT_LINUX_BUILD ?? path.join(root, 'build');
const linuxProgram = path.join(linuxBuild, 'wadextract');
const demo = path.join(buildDir, 'demo');
const freedoom2 = '/usr/share/games/doom/freedoom2.wad';
const First = 'Enter the Name of the WAD file to extract from:';

// The screen's rows down to the last that is not empty.
function shown(rows) {
  const last = rows.findLastIndex((r) => r !== '');
  return rows.slice(0, last + 1);
}

// The demo dialogue, answered as a user would.
async function runDemo(session) {
  await session.choose(path.join(demo, 'DEMO.WAD'), path.join(demo, 'DEMO.LST'));
  const runs = await session.runs();
  await session.start('');
  await session.waitForText('WAD file to extract from:');
  await session.type('DEMO.WAD\r');
  await session.waitForText('resource data file:');
  await session.type('DEMO.LST\r');
  await session.waitForText('output files:');
  await session.type('RAW\r');
  return session.waitExit(runs);
}

// What the Linux program makes of the same answers, redirected.
function linuxDemoFiles() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wadextract-demo-'));
  for (const name of ['DEMO.WAD', 'DEMO.LST']) {
    fs.copyFileSync(path.join(demo, name), path.join(dir, name));
  }
  execFileSync(linuxProgram, [], {cwd: dir, input: 'DEMO.WAD\r\nDEMO.LST\r\nRAW\r\n'});
  const files = {};
  for (const name of fs.readdirSync(dir)) {
    if (name.endsWith('.RAW')) files[name] = [...fs.readFileSync(path.join(dir, name))];
  }
  fs.rmSync(dir, {recursive: true});
  return files;
}

for (const served of [false, true]) {
  describe(served ? 'served on 127.0.0.1' : 'opened from file://', () => {
    let session;
    before(async () => { session = await PageSession.open({served}); });
    after(async () => { await session.close(); });

    test('the demo dialogue shows the Linux program\'s screen, row for row', async () => {
      assert.equal(await runDemo(session), 0);
      const linux = execFileSync(path.join(linuxBuild, 'tests/capture_session'),
                                 [path.join(linuxBuild, 'demo')], {encoding: 'utf8'});
      assert.deepEqual(shown(await session.rows()), linux.replace(/\n$/, '').split('\n'));
      assert.match(await session.text('#status'), /exit code 0/);
      // The page's reads of its own links are blob: reads, not requests.
      const requested = session.requests.slice();
      assert.deepEqual(await session.madeFiles(), linuxDemoFiles());
      assert.deepEqual(requested, [], 'nothing requested after the page loaded');
      assert.deepEqual(session.errors, []);
    });

    test('"all as zip" gives every file made, as a zip reader reads it', async () => {
      const zip = await session.download('#all-as-zip', 'wadextract-files.zip');
      const read = JSON.parse(execFileSync('python3', ['-c', `
import base64, json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None, "a CRC differs"
print(json.dumps({i.filename: list(z.read(i)) for i in z.infolist()}))`,
          path.join(session.downloads, 'wadextract-files.zip')], {encoding: 'utf8'}));
      assert.ok(zip.length > 0);
      assert.deepEqual(read, linuxDemoFiles());
    });
  });
}

// Chromium always has WebAssembly: the page is opened with it taken away.
test('a browser without WebAssembly is told so in words', async () => {
  const session = await PageSession.open(
      {beforeScripts: () => { delete globalThis.WebAssembly; }});
  assert.equal(await session.page.$eval('#no-webassembly', (e) => e.hidden), false);
  assert.match(await session.text('#no-webassembly'), /offers no\s+WebAssembly/);
  assert.equal(await session.page.$eval('#run', (e) => e.hidden), true);
  await session.close();
});

describe('the dialogue in the page', () => {
  let session;
  before(async () => {
    session = await PageSession.open();
    await session.choose(path.join(demo, 'DEMO.WAD'), path.join(demo, 'DEMO.LST'));
  });
  after(async () => {
    assert.deepEqual(session.requests.filter((u) => !u.startsWith('blob:')), []);
    await session.close();
  });

  async function startAtFirstPrompt() {
    const runs = await session.runs();
    await session.start('');
    await session.waitForText(First);
    return runs;
  }

  test('Ctrl-C at a question breaks after the typed text, then the key prompt', async () => {
    const runs = await startAtFirstPrompt();
    await session.type('abc');
    await session.key('c', ['Control']);
    await session.waitForText('Press any key to return to system');
    const rows = await session.rows();
    assert.equal(rows[0], First + 'abc*Break*');
    assert.equal(rows[1], 'Press any key to return to system');
    await session.key('Enter');
    assert.equal(await session.waitExit(runs), 0);
  });

  test('the page\'s Break button is an interrupt from outside', async () => {
    const runs = await startAtFirstPrompt();
    await session.type('ab');
    await session.page.click('#break');
    await session.waitForText('*Break*');
    assert.equal((await session.rows())[0], First + 'ab*Break*');
    await session.key('x');
    assert.equal(await session.waitExit(runs), 0);
  });

  test('a failure is reported between empty rows, and a key ends it', async () => {
    const runs = await startAtFirstPrompt();
    await session.type('DEMO.WAD\rNONE.LST\rRAW\r');
    await session.waitForText('Press any key to return to system');
    const rows = await session.rows();
    assert.equal(rows[3], '');
    assert.match(rows[4], /^File not found in module MORBEKAN at address [0-9A-F]{4}:[0-9A-F]{4}$/);
    assert.equal(rows[5], '');
    assert.equal(rows[6], 'Press any key to return to system');
    await session.key('q');
    assert.equal(await session.waitExit(runs), 255);
    assert.match(await session.text('#status'), /exit code 255/);
  });

  test('the line editor\'s keys, as the terminal\'s tests type them', async () => {
    const table = fs.readFileSync(path.join(root, 'tests/support/line_editor_keys.txt'), 'utf8');
    const names = {Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp'};
    for (const line of table.split('\n')) {
      if (!line || line.startsWith('#')) continue;
      const [keys, answer] = line.split('\t');
      const runs = await startAtFirstPrompt();
      for (const m of keys.matchAll(/\{(\^?)([^}]+)\}|(.)/gu)) {
        if (m[3] !== undefined) {
          await session.key(m[3]);
        } else {
          await session.key(names[m[2]] ?? m[2], m[1] ? ['Control'] : []);
        }
      }
      await session.page.waitForFunction(
          (want) => document.querySelector('#screen .row').textContent.trimEnd() === want,
          {timeout: 5000}, First + answer).catch(() => {});
      assert.equal((await session.rows())[0], First + answer, keys);
      await session.key('c', ['Control']);
      await session.waitForText('Press any key');
      await session.key('Enter');
      await session.waitExit(runs);
    }
  });

  test('Alt with a key beeps once; a paste is typed; Ctrl-T from its button', async () => {
    const runs = await startAtFirstPrompt();
    const beeps = await session.page.evaluate('window.wadBeeps || 0');
    await session.type('ab');
    await session.key('x', ['Alt']);
    await session.page.waitForFunction((n) => window.wadBeeps === n + 1, {}, beeps);
    await session.page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'cd\r\n');
      document.getElementById('screen').dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));
    });
    await session.waitForText('resource data file:');
    assert.equal((await session.rows())[0], First + 'abcd');
    const labels = (await session.rows())[24];
    await session.page.click('#ctrl-t');
    await session.page.waitForFunction(
        (before) => document.querySelectorAll('#screen .row')[24].textContent.trimEnd() !== before,
        {timeout: 5000}, labels);
    await session.key('c', ['Control']);
    await session.waitForText('Press any key');
    await session.key('Enter');
    assert.equal(await session.waitExit(runs), 0);
  });
});

describe('WADs in the page', () => {
  let session;
  before(async () => { session = await PageSession.open(); });
  after(async () => { await session.close(); });

  test('a WAD above the page\'s limit is refused before it is read', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wadextract-big-'));
    const big = path.join(dir, 'HUGE.WAD');
    fs.closeSync(fs.openSync(big, 'w'));
    fs.truncateSync(big, 600 * 1024 * 1024);  // sparse: no disk taken
    await session.drop(big);
    await session.page.waitForFunction(
        () => document.getElementById('refusal').textContent !== '');
    assert.match(await session.text('#refusal'),
                 /^HUGE\.WAD is 600 MB: the page takes files of at most 512 MB/);
    assert.equal(await session.page.$$eval('#drive-files li', (l) => l.length), 0);
    fs.rmSync(dir, {recursive: true});
  });

  test('freedoom2 dropped and listed: the list the Linux program writes', async () => {
    await session.drop(freedoom2);
    await session.page.waitForFunction(
        () => document.querySelectorAll('#drive-files li').length === 1);
    const runs = await session.runs();
    await session.page.click('#list');
    assert.equal(await session.waitExit(runs, 60000), 0);
    const made = await session.madeFiles();
    const linux = execFileSync(linuxProgram, ['--list', freedoom2],
                               {stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 26});
    assert.deepEqual(made['freedoom2.LST'], [...linux]);
  });

  // Waits for --unpack in the program: skipped while it does not know it.
  const unpackKnown = (() => {
    try {
      return execFileSync(linuxProgram, ['--help'], {encoding: 'utf8'}).includes('--unpack');
    } catch {
      return false;
    }
  })();
  test('freedoom2 unpacked: NAME.zip holds the Linux program\'s files',
       {skip: !unpackKnown && 'the program has no --unpack yet'}, async () => {
    const runs = await session.runs();
    await session.page.click('#unpack');
    assert.equal(await session.waitExit(runs, 60000), 0);
    const zip = await session.madeFile('freedoom2.zip');
    assert.ok(zip, 'freedoom2.zip among the files made');
    // The WAD named as the page names it, for the notes that name it.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wadextract-unpack-'));
    fs.symlinkSync(freedoom2, path.join(dir, 'freedoom2.wad'));
    execFileSync(linuxProgram, ['--unpack', 'freedoom2.wad'], {cwd: dir, stdio: 'ignore'});
    const linux = fs.readdirSync(path.join(dir, 'freedoom2')).sort();
    const entries = storedZipEntries(zip);
    assert.deepEqual(Object.keys(entries).sort(), linux.map((name) => 'freedoom2/' + name));
    for (const name of linux) {
      const bytes = fs.readFileSync(path.join(dir, 'freedoom2', name));
      assert.ok(entries['freedoom2/' + name].equals(bytes), name);
    }
    fs.rmSync(dir, {recursive: true});
  });
});

// The entries of a stored zip, by name, read by its central directory.
function storedZipEntries(zip) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = {};
  for (let i = 0; i < count; i++) {
    assert.equal(zip.readUInt32LE(at), 0x02014b50);
    assert.equal(zip.readUInt16LE(at + 10), 0, 'stored');
    const size = zip.readUInt32LE(at + 24);
    const nameLength = zip.readUInt16LE(at + 28);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    const local = zip.readUInt32LE(at + 42);
    const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    entries[name] = zip.subarray(data, data + size);
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return entries;
}
