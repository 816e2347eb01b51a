// The page's figures: its size; a 100 MB resource copied through the page
// against the Linux program, with where the page's time goes; freedoom2
// from its drop to the file the page gives (the zip of --unpack, else the
// list of --list). Medians of BENCH_RUNS runs (5).
//
// usage: node bench/web_page.mjs LINUX-BUILD WEB-BUILD
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [linuxBuild, webBuild] = process.argv.slice(2).map((p) => path.resolve(p));
process.env.WADEXTRACT_WEB_BUILD = webBuild;
const {PageSession} = await import('../tests/web/page_driver.mjs');
const runs = Number(process.env.BENCH_RUNS ?? 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const seconds = (ms) => (ms / 1000).toFixed(3);

const page = fs.readFileSync(path.join(webBuild, 'wadextract.html'));
console.log(`page: ${page.length} bytes, ${zlib.gzipSync(page, {level: 9}).length} gzipped`);

// One resource of 100 MB at an odd offset, as bench/copy_vs_dd.sh has it.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wadextract-webbench-'));
const offset = 12345, size = 100 * 1024 * 1024;
const wad = Buffer.alloc(offset + size + 4095 & ~3);
for (let i = 0; i + 4 <= wad.length; i += 4) wad.writeUInt32LE((i * 2654435761) >>> 0, i);
fs.writeFileSync(path.join(dir, 'BIG.WAD'), wad);
fs.writeFileSync(path.join(dir, 'BIG.LST'), `BIG,${offset},${size}\r\n`);

const native = [];
for (let i = 0; i < runs; i++) {
  fs.rmSync(path.join(dir, 'BIG.RAW'), {force: true});
  const t0 = performance.now();
  execFileSync(path.join(linuxBuild, 'wadextract'), ['BIG.WAD', 'BIG.LST', 'RAW'],
               {cwd: dir, stdio: ['ignore', 'ignore', 'ignore']});
  native.push(performance.now() - t0);
}

const session = await PageSession.open();
await session.choose(path.join(dir, 'BIG.WAD'), path.join(dir, 'BIG.LST'));
const inPage = [], parts = {};
for (let i = 0; i < runs; i++) {
  const before = await session.runs();
  await session.start('BIG.WAD BIG.LST RAW');
  if (await session.waitExit(before, 120000) !== 0) throw new Error('the page\'s run failed');
  const t = await session.page.evaluate('window.wadLastTimings');
  for (const [k, v] of Object.entries(t)) (parts[k] ??= []).push(v);
  inPage.push(Object.values(t).reduce((a, b) => a + b, 0));
}
await session.close();
fs.rmSync(dir, {recursive: true});
const ratio = median(inPage) / median(native);
console.log(`copy 100 MB: page ${seconds(median(inPage))} s, Linux program ` +
            `${seconds(median(native))} s, ratio ${ratio.toFixed(1)}; the page's time: ` +
            Object.entries(parts).map(([k, v]) => `${k} ${seconds(median(v))} s`).join(', '));

// freedoom2, from the drop to the file the page gives.
const freedoom2 = '/usr/share/games/doom/freedoom2.wad';
const unpack = execFileSync(path.join(linuxBuild, 'wadextract'), ['--help'],
                            {encoding: 'utf8'}).includes('--unpack');
const whole = [];
for (let i = 0; i < runs; i++) {
  const s = await PageSession.open();
  const t0 = performance.now();
  await s.drop(freedoom2);
  await s.page.waitForFunction(() => document.querySelectorAll('#drive-files li').length === 1);
  const before = await s.runs();
  await s.page.click(unpack ? '#unpack' : '#list');
  await s.waitExit(before, 120000);
  await s.page.waitForSelector('#made-files a');
  whole.push(performance.now() - t0);
  await s.close();
}
console.log(`freedoom2 from the drop to ${unpack ? 'freedoom2.zip (--unpack)' : 'freedoom2.LST (--list)'} ready: ` +
            `${seconds(median(whole))} s`);
