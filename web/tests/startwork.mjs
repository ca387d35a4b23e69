// Where a start's main thread goes once the program (slime.wasm) is in,
// until the first frame: from a trace of the page's renderer (CDP Tracing)
// while it loads. The browser compiles each of the program's functions on
// its first call, on the main thread (WebAssembly's lazy compilation), so a
// start pays for every function it runs once; the pictures' SVG art is read
// there too.
//
//   const trace = await startTrace(phone.cdp, startCategories);  // before the page is opened
//   ...the page loads, its first frame drawn...
//   const work = startWork(await trace.stop(), firstFrameMs);
//   // {fromMs, toMs, busyMs, compileMs, compiled, picturesMs, gcMs}

import { traceEvent } from './slowframes.mjs';

// The trace's categories for startWork (slowframes.mjs startTrace).
export const startCategories = ['devtools.timeline', 'v8', 'v8.wasm', 'blink', 'blink.user_timing', 'toplevel', 'loading'];

// The total of the events named `names` in [from, to] (µs of the trace's
// clock), clipped to it, and their count.
function total(list, names, from, to) {
  let us = 0, count = 0;
  for (const e of list) {
    if (!names.includes(e.name) || e.ts + e.dur < from || e.ts > to) continue;
    us += Math.min(to, e.ts + e.dur) - Math.max(from, e.ts);
    count++;
  }
  return { ms: us / 1000, count };
}

// `firstFrameMs`: the page's first frame, in its own clock (performance.now()).
// Null when the trace lacks the page's navigation or the program's download.
export function startWork(events, firstFrameMs) {
  const nav = events.find((e) => e.name === 'navigationStart' && e.args && e.args.data && /^http/.test(e.args.data.documentLoaderURL || ''));
  const send = events.find((e) => e.name === 'ResourceSendRequest' && /\/slime\.wasm$/.test(e.args?.data?.url || ''));
  const done = send && events.find((e) => e.name === 'ResourceFinish' && e.args?.data?.requestId === send.args.data.requestId);
  if (!nav || !done) return null;
  const main = `${nav.pid}:${nav.tid}`;
  const list = events.filter((e) => e.ph === 'X' && e.dur && `${e.pid}:${e.tid}` === main);
  const from = done.ts, to = nav.ts + firstFrameMs * 1000;
  const compile = total(list, ['wasm.CompileLazy'], from, to);
  return {
    fromMs: (from - nav.ts) / 1000,
    toMs: firstFrameMs,
    busyMs: total(list, [traceEvent.task], from, to).ms,
    compileMs: compile.ms,
    compiled: compile.count,
    picturesMs: total(list, [traceEvent.pictureRead], from, to).ms,
    gcMs: total(list, [traceEvent.minorGC, traceEvent.majorGC], from, to).ms,
  };
}
