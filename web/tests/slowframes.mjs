// Where the slow frames go: a trace of the page's renderer (CDP Tracing)
// while it plays, and for each gap between two animation frames longer than
// a limit, the main thread's tasks in it, each named by what took most of
// it: the frame itself (its scripts, style, paint and the canvas's drawing,
// which the browser carries out as it hands the frame on: "commit"), a
// picture read from its art ("picture read"), a script run by a timer or an
// event (by its function's name), garbage collection.
//
//   const trace = await startTrace(phone.cdp);
//   ...play...
//   const events = await trace.stop();
//   for (const f of slowFrames(events, 33.4)) console.log(f.atMs, f.gapMs, f.tasks);

const categories = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'v8',
  'v8.execute',
  'blink',
  'cc',
  'toplevel',
];

// `included`: the trace's categories (those above unless told).
export async function startTrace(cdp, included = categories) {
  const events = [];
  const collect = (e) => events.push(...e.value);
  cdp.on('Tracing.dataCollected', collect);
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: included, excludedCategories: ['*'] },
  });
  return {
    stop: async () => {
      const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      await cdp.send('Tracing.end');
      await complete;
      cdp.off('Tracing.dataCollected', collect);
      return events;
    },
  };
}

// The trace's events this file and startwork.mjs read: a main-thread task,
// a picture's art read (its SVG document), the collections.
export const traceEvent = {
  task: 'ThreadControllerImpl::RunTask',
  pictureRead: 'SVGImage::DataChanged',
  majorGC: 'MajorGC',
  minorGC: 'MinorGC',
};

// What a task spent its time on, from the events inside it.
function kind(task, inside) {
  const has = (name, share = 0) => inside.some((e) => e.name === name && e.dur >= task.dur * share);
  if (has(traceEvent.pictureRead)) return 'picture read';
  if (has('ProxyMain::BeginMainFrame')) {
    const commit = inside.find((e) => e.name === 'LayerTreeHost::DoUpdateLayers');
    const script = inside.filter((e) => e.name === 'FireAnimationFrame').reduce((n, e) => n + e.dur, 0);
    return `frame (script ${(script / 1000).toFixed(0)}, commit ${((commit ? commit.dur : 0) / 1000).toFixed(0)})`;
  }
  if (has(traceEvent.majorGC, 0.3) || has('V8.GCFinalizeMC', 0.3)) return 'major GC';
  if (has(traceEvent.minorGC, 0.3)) return 'minor GC';
  const call = inside.find((e) => e.name === 'FunctionCall' && e.dur >= task.dur * 0.4);
  if (call) return 'script ' + ((call.args && call.args.data && call.args.data.functionName) || '(anonymous)');
  return 'other';
}

// The gaps between animation frames longer than `overMs` on the renderer's
// main thread (the thread that runs them), from the first frame on.
export function slowFrames(events, overMs) {
  const count = {};
  for (const e of events) if (e.name === 'FireAnimationFrame') count[e.pid + ':' + e.tid] = (count[e.pid + ':' + e.tid] || 0) + 1;
  const main = Object.entries(count).sort((a, b) => b[1] - a[1])[0];
  if (!main) return [];
  const spans = events.filter((e) => e.ph === 'X' && e.pid + ':' + e.tid === main[0]).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const starts = [];
  for (const e of spans) {
    // One frame's callbacks come together; the next frame's come later.
    if (e.name === 'FireAnimationFrame' && (!starts.length || e.ts - starts[starts.length - 1] > 5000)) starts.push(e.ts);
  }
  const tasks = spans.filter((e) => e.name === traceEvent.task);
  const slow = [];
  for (let i = 1; i < starts.length; i++) {
    const from = starts[i - 1], to = starts[i];
    if (to - from <= overMs * 1000) continue;
    const inGap = tasks.filter((t) => t.ts + t.dur > from && t.ts < to && t.dur >= 2000).map((t) => {
      const inside = spans.filter((e) => e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur && e !== t);
      return `${kind(t, inside)}: ${(t.dur / 1000).toFixed(0)}`;
    });
    slow.push({ atMs: (from - starts[0]) / 1000, gapMs: (to - from) / 1000, tasks: inGap });
  }
  return slow;
}
