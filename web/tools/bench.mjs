// Frame times in the browser beside the native SSE2 kernels, in one run: the benchmark page (bench.html)
// times batches of frames in headless Chromium, then the native RenderFrameAtLevel benchmarks of the same
// meshes and modes run at the SSE2 level, one thread each.
// Usage: node bench.mjs PAGE_FOLDER NATIVE_BENCH [--frames N] [--batches B]
import { spawnSync } from 'node:child_process';

import { findChromium, launch } from './browser.mjs';
import { serve } from './serve.mjs';

const MESHES = [
  { page: 'emblem', native: 'Emblem300', label: 'emblem' },
  { page: 'sphere', native: 'Sphere65535', label: 'sphere, 65,535 faces' },
];
const MODES = [
  { mode: 1, native: 'Flat' },
  { mode: 2, native: 'Gouraud' },
  { mode: 3, native: 'Environment' },
  { mode: 8, native: 'BumpTexture' },
];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const [pageFolder, nativeBench, ...rest] = process.argv.slice(2);
if (!pageFolder || !nativeBench) {
  console.error('usage: node bench.mjs PAGE_FOLDER NATIVE_BENCH [--frames N] [--batches B]');
  process.exit(2);
}
const option = (name, fallback) => {
  const at = rest.indexOf(name);
  return at >= 0 ? Number(rest[at + 1]) : fallback;
};
// Batches of at least 1,000 frames: the browser's clock is coarse without cross-origin isolation.
const frames = Math.max(1000, option('--frames', 1000));
const batches = Math.max(1, option('--batches', 5));

const chromium = findChromium();
if (!chromium) {
  console.error('no Chromium found (set QUORVEX_CHROMIUM)');
  process.exit(1);
}

const web = new Map();
const { server, url } = await serve([pageFolder]);
const { page, close } = await launch(chromium, 400, 300);
try {
  for (const mesh of MESHES) {
    for (const { mode } of MODES) {
      await page.navigate(`${url}bench.html?mesh=${mesh.page}&mode=${mode}&frames=${frames}&batches=${batches}`);
      await page.waitFor('document.title === "done"', 30 * 60_000);
      const result = JSON.parse(await page.evaluate('document.getElementById("result").textContent'));
      if (result.error) throw new Error(`${mesh.page} mode ${mode}: ${result.error}`);
      web.set(`${mesh.page}/${mode}`, median(result.msPerFrame));
      process.stderr.write('.');
    }
  }
} finally {
  await close();
  server.close();
}
process.stderr.write('\n');

const filter = `^RenderFrameAtLevel/(${MODES.map((m) => m.native).join('|')})(${MESHES.map((m) => m.native).join('|')})/Sse2$`;
const run = spawnSync(nativeBench, [`--benchmark_filter=${filter}`, `--benchmark_repetitions=${batches}`,
  '--benchmark_report_aggregates_only=true', '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 64 << 20 });
if (run.status !== 0) {
  console.error(`${nativeBench} ended with ${run.status}: ${run.stderr}`);
  process.exit(1);
}
const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
const native = new Map();
for (const b of JSON.parse(run.stdout).benchmarks)
  if (b.aggregate_name === 'median') native.set(b.run_name, b.real_time * toMs[b.time_unit]);

console.log(`| mesh | mode | page, ms per frame | native SSE2, ms per frame | page / native |`);
console.log(`|---|---:|---:|---:|---:|`);
for (const mesh of MESHES) {
  for (const m of MODES) {
    const w = web.get(`${mesh.page}/${m.mode}`);
    const n = native.get(`RenderFrameAtLevel/${m.native}${mesh.native}/Sse2`);
    console.log(`| ${mesh.label} | ${m.mode} | ${w.toFixed(4)} | ${n === undefined ? '?' : n.toFixed(4)} | ${n === undefined ? '?' : (w / n).toFixed(2)} |`);
  }
}
console.log(`(medians of ${batches} batches of ${frames} frames in Chromium, and of ${batches} native repetitions)`);
