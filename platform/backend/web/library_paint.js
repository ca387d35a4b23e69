// The painter: the sprites' vector art turned into pixels on a worker thread
// (a 2D OffscreenCanvas), so that neither the start nor the frames wait for
// it on the page's main thread. Linked with --js-library; library_slime.js
// hands it a picture's art and takes back an ImageBitmap of the art's size.
//
//   SlimePaint.paint(svgText).then(function(p) { ... p.image ... });  // null, and p.why: not painted here
//
// It paints the part of SVG the game's art is made of: shapes (path, circle,
// ellipse, rect with rounded corners), groups with a transform, an opacity
// and a clip path, linear and radial gradients in the shape's box or in user
// space, fills laid with a pattern of shapes in user space, solid colours,
// the stroke's width, caps, joins and miter limit, opacity on shapes and
// stops. Any other element, attribute or value (text, style sheets,
// references it cannot follow) and any art it cannot read make it answer
// null, and the page draws that picture from its document on the main
// thread as before: a picture is never painted in part or differently. So is
// every picture where the browser has no worker with a 2D OffscreenCanvas
// and Path2D.

var SlimePaintLibrary = {
  $SlimePaint: {
    worker: null,      // the worker; false where there is none (or it stopped)
    nextId: 1,
    waiting: {},       // job id -> function({image, why})

    // The worker, started on the first call (false where pictures cannot be
    // painted off the main thread).
    start: function() {
      if (SlimePaint.worker !== null) return SlimePaint.worker;
      SlimePaint.worker = false;
      if (typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function' || typeof Path2D !== 'function' ||
          typeof Blob !== 'function' || typeof URL === 'undefined' || !URL.createObjectURL) {
        return false;
      }
      try {
        var url = URL.createObjectURL(new Blob(['(' + SlimePaint.main.toString() + ')()'], {type: 'text/javascript'}));
        var worker = new Worker(url);
        worker.onmessage = function(e) {
          var done = SlimePaint.waiting[e.data.id];
          delete SlimePaint.waiting[e.data.id];
          if (done) done({image: e.data.image || null, why: e.data.why || ''});
          if (e.data.unable) SlimePaint.stopped();
        };
        worker.onerror = function(e) {
          if (e && e.preventDefault) e.preventDefault();
          SlimePaint.stopped();
        };
        SlimePaint.worker = worker;
      } catch (e) {
        SlimePaint.worker = false;
      }
      return SlimePaint.worker;
    },

    // The worker failed as a whole (it could not start, or cannot paint in
    // this browser): the pictures waiting for it, and all after them, go the
    // main thread's way.
    stopped: function() {
      var waiting = SlimePaint.waiting;
      SlimePaint.waiting = {};
      if (SlimePaint.worker) SlimePaint.worker.terminate();
      SlimePaint.worker = false;
      Object.keys(waiting).forEach(function(id) { waiting[id]({image: null, why: 'the painter stopped'}); });
    },

    // The promise of {image, why}: the art's pixels as an ImageBitmap of the
    // size its root element gives, or null and what the painter does not
    // paint in it.
    paint: function(text) {
      var worker = SlimePaint.start();
      if (!worker) return Promise.resolve({image: null, why: 'no painter'});
      var id = SlimePaint.nextId++;
      return new Promise(function(resolve) {
        SlimePaint.waiting[id] = resolve;
        worker.postMessage({id: id, text: text});
      });
    },

    // The worker's script (its source is the worker's): self-contained.
    main: function() {
      // Art this painter does not paint, or cannot read.
      function Unpainted(why) { this.message = why; }
      function no(why) { throw new Unpainted(why); }

      // The document: elements {tag, at: {name: value}, kids: []}. Comments,
      // the XML declaration and blank text are left out; any other text (a
      // <text> element's), entities and unbalanced tags are not painted.
      function read(text) {
        var token = /<!--[\s\S]*?-->|<\?[^>]*\?>|<(\/?)([A-Za-z][\w:.-]*)((?:\s+[\w:.-]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>|([^<]+)/g;
        var attr = /([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;
        var root = null, open = [], at = 0, m;
        while ((m = token.exec(text))) {
          if (m.index !== at) no('unreadable art');
          at = token.lastIndex;
          if (m[5] !== undefined) {
            if (/\S/.test(m[5])) no('text');
            continue;
          }
          if (!m[2]) continue;
          if (m[1]) {
            var closed = open.pop();
            if (!closed || closed.tag !== m[2] || m[4]) no('unbalanced art');
            continue;
          }
          if (m[3].indexOf('&') >= 0) no('entities');
          var el = {tag: m[2], at: {}, kids: []}, a;
          attr.lastIndex = 0;
          while ((a = attr.exec(m[3]))) el.at[a[1]] = a[2] !== undefined ? a[2] : a[3];
          if (open.length) open[open.length - 1].kids.push(el);
          else if (!root) root = el;
          else no('two roots');
          if (!m[4]) open.push(el);
        }
        if (at !== text.length || open.length || !root || root.tag !== 'svg') no('unreadable art');
        return root;
      }

      function number(v, fallback) {
        if (v === undefined) {
          if (fallback === undefined) no('a missing number');
          return fallback;
        }
        var n = /^\s*[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?\s*$/.test(v) ? Number(v) : NaN;
        if (!isFinite(n)) no('the number ' + v);
        return n;
      }
      // A gradient's coordinate: a number or a percentage (of the box or of
      // the user space's size).
      function fraction(v, fallback) {
        if (v === undefined) return fallback;
        return /%\s*$/.test(v) ? number(v.replace(/%\s*$/, '')) / 100 : number(v);
      }
      function numbers(v) {
        var list = v.trim() ? v.trim().split(/\s*,\s*|\s+/) : [];
        return list.map(function(x) { return number(x); });
      }

      // transform="...": applied to the context in order.
      function transform(ctx, v) {
        var item = /\s*(matrix|translate|scale|rotate|skewX|skewY)\s*\(([^)]*)\)\s*,?/g, at = 0, m;
        while ((m = item.exec(v))) {
          if (m.index !== at) no('the transform ' + v);
          at = item.lastIndex;
          var n = numbers(m[2]);
          var k = {matrix: [6], translate: [1, 2], scale: [1, 2], rotate: [1, 3], skewX: [1], skewY: [1]}[m[1]];
          if (k.indexOf(n.length) < 0) no('the transform ' + v);
          if (m[1] === 'matrix') ctx.transform(n[0], n[1], n[2], n[3], n[4], n[5]);
          else if (m[1] === 'translate') ctx.translate(n[0], n.length > 1 ? n[1] : 0);
          else if (m[1] === 'scale') ctx.scale(n[0], n.length > 1 ? n[1] : n[0]);
          else if (m[1] === 'skewX') ctx.transform(1, 0, Math.tan(n[0] * Math.PI / 180), 1, 0, 0);
          else if (m[1] === 'skewY') ctx.transform(1, Math.tan(n[0] * Math.PI / 180), 0, 1, 0, 0);
          else {
            if (n.length === 3) ctx.translate(n[1], n[2]);
            ctx.rotate(n[0] * Math.PI / 180);
            if (n.length === 3) ctx.translate(-n[1], -n[2]);
          }
        }
        if (at !== v.length && v.slice(at).trim()) no('the transform ' + v);
      }

      // The box of a path's data (its points and the curves' extremes,
      // sampled closely): what a gradient in the shape's box is laid over.
      function pathBox(d) {
        var tok = d.match(/[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) || [];
        var box = [Infinity, Infinity, -Infinity, -Infinity], i = 0, cmd = '', x = 0, y = 0, sx = 0, sy = 0, cx = 0, cy = 0;
        function add(px, py) {
          box[0] = Math.min(box[0], px); box[1] = Math.min(box[1], py);
          box[2] = Math.max(box[2], px); box[3] = Math.max(box[3], py);
        }
        function num() {
          if (i >= tok.length || /[A-Za-z]/.test(tok[i])) no('the path ' + d);
          return Number(tok[i++]);
        }
        function flag() {
          // Arc flags may be written without separators ("0 01"): split them.
          var t = tok[i];
          if (t === undefined) no('the path ' + d);
          if (t.length > 1 && (t[0] === '0' || t[0] === '1') && /^[01]/.test(t)) {
            tok.splice(i, 1, t[0], t.slice(1));
          }
          return num();
        }
        function cubic(x1, y1, x2, y2, x3, y3) {
          for (var s = 1; s <= 32; s++) {
            var t = s / 32, u = 1 - t;
            add(u * u * u * x + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                u * u * u * y + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
          }
        }
        function arc(rx, ry, phi, large, sweep, x2, y2) {
          rx = Math.abs(rx); ry = Math.abs(ry);
          if (!rx || !ry) return add(x2, y2);
          var c = Math.cos(phi), s = Math.sin(phi);
          var dx = (x - x2) / 2, dy = (y - y2) / 2, x1p = c * dx + s * dy, y1p = -s * dx + c * dy;
          var l = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
          if (l > 1) { rx *= Math.sqrt(l); ry *= Math.sqrt(l); }
          var num2 = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
          var k = Math.sqrt(Math.max(0, num2 / (rx * rx * y1p * y1p + ry * ry * x1p * x1p))) * (large === sweep ? -1 : 1);
          var cxp = k * rx * y1p / ry, cyp = -k * ry * x1p / rx;
          var ccx = c * cxp - s * cyp + (x + x2) / 2, ccy = s * cxp + c * cyp + (y + y2) / 2;
          var a0 = Math.atan2((y1p - cyp) / ry, (x1p - cxp) / rx), a1 = Math.atan2((-y1p - cyp) / ry, (-x1p - cxp) / rx);
          var da = a1 - a0;
          if (sweep && da < 0) da += 2 * Math.PI;
          if (!sweep && da > 0) da -= 2 * Math.PI;
          for (var n = 0; n <= 64; n++) {
            var a = a0 + da * n / 64;
            add(ccx + rx * Math.cos(a) * c - ry * Math.sin(a) * s, ccy + rx * Math.cos(a) * s + ry * Math.sin(a) * c);
          }
        }
        while (i < tok.length) {
          if (/[A-Za-z]/.test(tok[i])) cmd = tok[i++];
          else if (!cmd || cmd === 'Z' || cmd === 'z') no('the path ' + d);
          var rel = cmd === cmd.toLowerCase(), ox = rel ? x : 0, oy = rel ? y : 0, C = cmd.toUpperCase();
          if (C === 'Z') { x = sx; y = sy; cx = x; cy = y; continue; }
          if (C === 'M' || C === 'L' || C === 'T') {
            var px = num() + ox, py = num() + oy;
            if (C === 'T') {
              var qx = 2 * x - cx, qy = 2 * y - cy;
              cubic(x + 2 / 3 * (qx - x), y + 2 / 3 * (qy - y), px + 2 / 3 * (qx - px), py + 2 / 3 * (qy - py), px, py);
              cx = qx; cy = qy;
            } else {
              cx = px; cy = py;
            }
            x = px; y = py; add(x, y);
            if (C === 'M') { sx = x; sy = y; cmd = rel ? 'l' : 'L'; }
          } else if (C === 'H') { x = num() + ox; cx = x; cy = y; add(x, y); }
          else if (C === 'V') { y = num() + oy; cx = x; cy = y; add(x, y); }
          else if (C === 'C' || C === 'S') {
            var x1, y1;
            if (C === 'C') { x1 = num() + ox; y1 = num() + oy; } else { x1 = 2 * x - cx; y1 = 2 * y - cy; }
            var x2 = num() + ox, y2 = num() + oy, x3 = num() + ox, y3 = num() + oy;
            cubic(x1, y1, x2, y2, x3, y3);
            cx = x2; cy = y2; x = x3; y = y3;
          } else if (C === 'Q') {
            var qx1 = num() + ox, qy1 = num() + oy, qx2 = num() + ox, qy2 = num() + oy;
            cubic(x + 2 / 3 * (qx1 - x), y + 2 / 3 * (qy1 - y), qx2 + 2 / 3 * (qx1 - qx2), qy2 + 2 / 3 * (qy1 - qy2), qx2, qy2);
            cx = qx1; cy = qy1; x = qx2; y = qy2;
          } else if (C === 'A') {
            var rx = num(), ry = num(), phi = num() * Math.PI / 180, large = flag(), sweep = flag();
            var ax = num() + ox, ay = num() + oy;
            arc(rx, ry, phi, large, sweep, ax, ay);
            x = ax; y = ay; cx = x; cy = y;
          } else {
            no('the path ' + d);
          }
        }
        if (box[0] > box[2]) no('the path ' + d);
        return box;
      }

      // A shape's outline (Path2D) and box [x0, y0, x1, y1].
      function shape(el) {
        var a = el.at, p = new Path2D();
        if (el.tag === 'path') {
          if (a.d === undefined) no('a path without data');
          return {path: new Path2D(a.d), box: pathBox(a.d)};
        }
        if (el.tag === 'circle' || el.tag === 'ellipse') {
          var cx = number(a.cx, 0), cy = number(a.cy, 0);
          var rx = el.tag === 'circle' ? number(a.r) : number(a.rx), ry = el.tag === 'circle' ? rx : number(a.ry);
          if (rx < 0 || ry < 0) no('a negative radius');
          if (!rx || !ry) return null;
          p.ellipse(cx, cy, rx, ry, 0, 0, 2 * Math.PI);
          return {path: p, box: [cx - rx, cy - ry, cx + rx, cy + ry]};
        }
        if (el.tag === 'rect') {
          var x = number(a.x, 0), y = number(a.y, 0), w = number(a.width), h = number(a.height);
          if (w < 0 || h < 0) no('a negative size');
          if (!w || !h) return null;
          var r1 = a.rx !== undefined ? number(a.rx) : a.ry !== undefined ? number(a.ry) : 0;
          var r2 = a.ry !== undefined ? number(a.ry) : r1;
          r1 = Math.min(Math.max(r1, 0), w / 2);
          r2 = Math.min(Math.max(r2, 0), h / 2);
          if (!r1 || !r2) {
            p.rect(x, y, w, h);
          } else {
            // As the SVG renderer lays a rounded rectangle out: the sides, and
            // a quarter ellipse at each corner.
            p.moveTo(x + r1, y);
            p.lineTo(x + w - r1, y);
            p.ellipse(x + w - r1, y + r2, r1, r2, 0, -Math.PI / 2, 0);
            p.lineTo(x + w, y + h - r2);
            p.ellipse(x + w - r1, y + h - r2, r1, r2, 0, 0, Math.PI / 2);
            p.lineTo(x + r1, y + h);
            p.ellipse(x + r1, y + h - r2, r1, r2, 0, Math.PI / 2, Math.PI);
            p.lineTo(x, y + r2);
            p.ellipse(x + r1, y + r2, r1, r2, 0, Math.PI, 3 * Math.PI / 2);
            p.closePath();
          }
          return {path: p, box: [x, y, x + w, y + h]};
        }
        no('the element ' + el.tag);
      }

      // The attributes each element may have, beyond the painting ones.
      var own = {
        svg: ['xmlns', 'xmlns:xlink', 'version', 'width', 'height', 'viewBox', 'preserveAspectRatio'],
        g: ['transform', 'clip-path', 'opacity'],
        path: ['d', 'transform', 'clip-path', 'opacity'],
        circle: ['cx', 'cy', 'r', 'transform', 'clip-path', 'opacity'],
        ellipse: ['cx', 'cy', 'rx', 'ry', 'transform', 'clip-path', 'opacity'],
        rect: ['x', 'y', 'width', 'height', 'rx', 'ry', 'transform', 'clip-path', 'opacity'],
        defs: [], title: [], desc: [], metadata: [],
        linearGradient: ['x1', 'y1', 'x2', 'y2', 'gradientUnits'],
        radialGradient: ['cx', 'cy', 'r', 'fx', 'fy', 'gradientUnits'],
        stop: ['offset', 'stop-color', 'stop-opacity'],
        clipPath: ['clipPathUnits'],
        pattern: ['x', 'y', 'width', 'height', 'patternUnits', 'patternContentUnits'],
      };
      var painting = ['fill', 'stroke', 'stroke-width', 'stroke-linecap', 'stroke-linejoin', 'stroke-miterlimit',
                      'fill-opacity', 'stroke-opacity', 'fill-rule'];
      function check(el) {
        var allowed = own[el.tag];
        if (!allowed) no('the element ' + el.tag);
        Object.keys(el.at).forEach(function(name) {
          if (name === 'id') return;
          if (allowed.indexOf(name) < 0 && (el.tag === 'stop' || painting.indexOf(name) < 0)) no('the attribute ' + name);
        });
        el.kids.forEach(check);
      }

      // A small context of this worker's for reading colours and transforms.
      var probeContext = null;
      function probe() {
        if (!probeContext) probeContext = new OffscreenCanvas(1, 1).getContext('2d');
        probeContext.setTransform(1, 0, 0, 1, 0, 0);
        return probeContext;
      }

      function collect(el, ids) {
        if (el.at.id !== undefined) ids[el.at.id] = el;
        el.kids.forEach(function(k) { collect(k, ids); });
        return ids;
      }

      // The inherited painting properties, with those the element sets.
      function inherit(up, a) {
        var st = {};
        Object.keys(up).forEach(function(k) { st[k] = up[k]; });
        if (a.fill !== undefined) st.fill = a.fill.trim();
        if (a.stroke !== undefined) st.stroke = a.stroke.trim();
        if (a['stroke-width'] !== undefined) st.width = number(a['stroke-width']);
        if (a['stroke-linecap'] !== undefined) st.cap = a['stroke-linecap'];
        if (a['stroke-linejoin'] !== undefined) st.join = a['stroke-linejoin'];
        if (a['stroke-miterlimit'] !== undefined) st.miter = number(a['stroke-miterlimit']);
        if (a['fill-opacity'] !== undefined) st.fillAlpha = Math.min(1, Math.max(0, number(a['fill-opacity'])));
        if (a['stroke-opacity'] !== undefined) st.strokeAlpha = Math.min(1, Math.max(0, number(a['stroke-opacity'])));
        if (a['fill-rule'] !== undefined) st.rule = a['fill-rule'];
        if (['butt', 'round', 'square'].indexOf(st.cap) < 0) no('the line cap ' + st.cap);
        if (['miter', 'round', 'bevel'].indexOf(st.join) < 0) no('the line join ' + st.join);
        if (['nonzero', 'evenodd'].indexOf(st.rule) < 0) no('the fill rule ' + st.rule);
        return st;
      }

      // `root`: the painting properties at the root, which a pattern's
      // content inherits (the pattern sits in the root's defs).
      function Painter(svg, size, root) {
        this.ids = collect(svg, {});
        this.size = size;      // [w, h] of the canvas, for layers
        this.root = root;
        this.layers = [];      // spare layer canvases
      }

      // The element a url(#id) names, or null.
      Painter.prototype.ref = function(value) {
        var m = /^url\(\s*#([^)\s]+)\s*\)$/.exec(value.trim());
        return m ? this.ids[m[1]] || null : null;
      };

      // A paint: a colour, or a gradient's url(#id) ('none' paints nothing).
      Painter.prototype.paint = function(ctx, value, alpha, box, path, stroke, st) {
        ctx.save();
        if (!/^url\(/.test(value)) {
          if (/currentColor|inherit|var\(/i.test(value)) no('the paint ' + value);
          ctx.globalAlpha = alpha;
          if (stroke) { ctx.strokeStyle = value; ctx.stroke(path); } else { ctx.fillStyle = value; ctx.fill(path, st.rule); }
          ctx.restore();
          return;
        }
        var g = this.ref(value);
        if (g && g.tag === 'pattern') {
          this.pattern(ctx, g, alpha, box, path, stroke, st);
          ctx.restore();
          return;
        }
        if (!g || (g.tag !== 'linearGradient' && g.tag !== 'radialGradient')) no('the paint ' + value);
        var units = g.at.gradientUnits || 'objectBoundingBox';
        if (units !== 'objectBoundingBox' && units !== 'userSpaceOnUse') no('the gradient units ' + units);
        var inBox = units === 'objectBoundingBox';
        if (inBox && stroke) no('a stroke laid with a gradient in its box');
        var bw = box[2] - box[0], bh = box[3] - box[1];
        if (inBox && (!(bw > 0) || !(bh > 0))) { ctx.restore(); return; }
        // A percentage is of the box; in user space it would be of the view.
        if (!inBox && own[g.tag].some(function(n) { return g.at[n] !== undefined && /%/.test(g.at[n]); })) no('a percentage in user space');
        var gradient;
        if (g.tag === 'linearGradient') {
          gradient = ctx.createLinearGradient(fraction(g.at.x1, 0), fraction(g.at.y1, 0), fraction(g.at.x2, 1), fraction(g.at.y2, 0));
        } else {
          var cx = fraction(g.at.cx, 0.5), cy = fraction(g.at.cy, 0.5), r = fraction(g.at.r, 0.5);
          var fx = fraction(g.at.fx, cx), fy = fraction(g.at.fy, cy);
          if (!(r > 0)) no('a gradient radius of ' + r);
          gradient = ctx.createRadialGradient(fx, fy, 0, cx, cy, r);
        }
        var last = 0;
        g.kids.forEach(function(s) {
          if (s.tag !== 'stop') no('the gradient child ' + s.tag);
          var at = Math.min(1, Math.max(last, fraction(s.at.offset, 0)));
          last = at;
          var color = (s.at['stop-color'] || 'black').trim(), o = Math.min(1, Math.max(0, number(s.at['stop-opacity'], 1)));
          if (/currentColor|inherit|var\(|url\(/i.test(color)) no('the stop colour ' + color);
          gradient.addColorStop(at, o < 1 ? Painter.fade(color, o) : color);
        });
        if (!g.kids.length) { ctx.restore(); return; }
        ctx.globalAlpha = alpha;
        if (inBox) {
          // The gradient laid over the box: the outline filled in the box's
          // unit square, the context stretched over the box.
          var unit = new Path2D();
          unit.addPath(path, new DOMMatrix([1 / bw, 0, 0, 1 / bh, -box[0] / bw, -box[1] / bh]));
          ctx.transform(bw, 0, 0, bh, box[0], box[1]);
          ctx.fillStyle = gradient;
          ctx.fill(unit, st.rule);
        } else if (stroke) {
          ctx.strokeStyle = gradient;
          ctx.stroke(path);
        } else {
          ctx.fillStyle = gradient;
          ctx.fill(path, st.rule);
        }
        ctx.restore();
      };

      // A fill laid with a pattern in user space: its tiles over the shape's
      // box, each its content moved to the tile, on a layer masked with the
      // shape's outline. Content that would cross its tile's edge (which the
      // tile cuts) is not painted here.
      Painter.prototype.pattern = function(ctx, g, alpha, box, path, stroke, st) {
        var a = g.at;
        if (stroke) no('a stroke laid with a pattern');
        if ((a.patternUnits || 'objectBoundingBox') !== 'userSpaceOnUse') no('the pattern units ' + a.patternUnits);
        if ((a.patternContentUnits || 'userSpaceOnUse') !== 'userSpaceOnUse') no('the pattern content units ' + a.patternContentUnits);
        var px = number(a.x, 0), py = number(a.y, 0), pw = number(a.width), ph = number(a.height);
        if (!(pw > 0) || !(ph > 0)) return;
        var base = inherit(this.root, a);
        g.kids.forEach(function(k) {
          var s = k.tag === 'g' ? null : shape(k);
          if (k.tag === 'g' || k.at.transform !== undefined || k.at['clip-path'] !== undefined) no('a pattern of more than shapes');
          if (!s) return;
          var ks = inherit(base, k.at), half = ks.stroke !== 'none' ? ks.width / 2 : 0;
          if (s.box[0] - half < 0 || s.box[1] - half < 0 || s.box[2] + half > pw || s.box[3] + half > ph) no('a pattern cut by its tile');
        });
        var i0 = Math.floor((box[0] - px) / pw), i1 = Math.ceil((box[2] - px) / pw);
        var j0 = Math.floor((box[1] - py) / ph), j1 = Math.ceil((box[3] - py) / ph);
        if ((i1 - i0) * (j1 - j0) > 4096) no('a pattern of too many tiles');
        var layer = this.layer(), on = layer.getContext('2d'), at = ctx.getTransform(), self = this;
        for (var j = j0; j < j1; j++) {
          for (var i = i0; i < i1; i++) {
            on.setTransform(at);
            on.translate(px + i * pw, py + j * ph);
            g.kids.forEach(function(k) { self.draw(on, k, base); });
          }
        }
        this.mask(on, at, path, st.rule);
        this.composite(ctx, layer, alpha);
      };

      // A colour with an opacity multiplied in (the stop's).
      Painter.fade = function(color, o) {
        var p = probe();
        p.fillStyle = '#000';
        p.fillStyle = color;
        var c = p.fillStyle;
        var m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(c);
        if (m) return 'rgba(' + parseInt(m[1], 16) + ',' + parseInt(m[2], 16) + ',' + parseInt(m[3], 16) + ',' + o + ')';
        m = /^rgba\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*\)$/.exec(c);
        if (m) return 'rgba(' + m[1] + ',' + m[2] + ',' + m[3] + ',' + (Number(m[4]) * o) + ')';
        no('the colour ' + color);
      };

      Painter.prototype.layer = function() {
        var c = this.layers.pop() || new OffscreenCanvas(this.size[0], this.size[1]);
        var ctx = c.getContext('2d');
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, c.width, c.height);
        return c;
      };

      // Keeps of a layer only what lies inside the outline (in the user space
      // of `at`), its edge smooth.
      Painter.prototype.mask = function(on, at, outline, rule) {
        on.save();
        on.setTransform(at);
        on.globalCompositeOperation = 'destination-in';
        on.fillStyle = '#000';
        on.fill(outline, rule || 'nonzero');
        on.restore();
      };

      // Lays a layer onto ctx faded by alpha, and keeps it for the next.
      Painter.prototype.composite = function(ctx, layer, alpha) {
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = alpha;
        ctx.drawImage(layer, 0, 0);
        ctx.restore();
        this.layers.push(layer);
      };

      // The outline of a clip-path="url(#id)": its shapes, each with its
      // transform, as one outline in the current user space.
      Painter.prototype.clipOutline = function(value) {
        var c = this.ref(value);
        if (!c || c.tag !== 'clipPath') no('the clip ' + value);
        if ((c.at.clipPathUnits || 'userSpaceOnUse') !== 'userSpaceOnUse') no('the clip units ' + c.at.clipPathUnits);
        var outline = new Path2D();
        c.kids.forEach(function(k) {
          if (k.at['clip-path'] || k.at.opacity !== undefined) no('a clip inside a clip');
          var s = shape(k);
          if (!s) return;
          var p = probe();
          if (k.at.transform) transform(p, k.at.transform);
          outline.addPath(s.path, p.getTransform());
        });
        return outline;
      };

      // Paints an element and what it holds onto ctx (in its current user space).
      Painter.prototype.draw = function(ctx, el, up) {
        var t = el.tag;
        if (t === 'defs' || t === 'title' || t === 'desc' || t === 'metadata' || t === 'linearGradient' ||
            t === 'radialGradient' || t === 'clipPath' || t === 'stop' || t === 'pattern') {
          return;
        }
        var a = el.at, st = inherit(up, a);
        var opacity = Math.min(1, Math.max(0, number(a.opacity, 1)));
        if (opacity === 0) return;
        var s = t === 'g' ? null : shape(el);
        if (t !== 'g' && !s) return;
        var fills = s && st.fill !== 'none', strokes = s && st.stroke !== 'none' && st.width > 0;
        // A shape with one paint fades as its paint does; a group, or a shape
        // with both, is painted onto a layer of its own, faded as one. So is
        // what a clip path cuts out: the layer is then masked with the clip's
        // outline, its edge as smooth as the SVG renderer's (a canvas's own
        // clip has a hard edge there).
        var clip = a['clip-path'] !== undefined ? this.clipOutline(a['clip-path']) : null;
        var layered = clip || (opacity < 1 && (t === 'g' || (fills && strokes)));
        ctx.save();
        if (a.transform) transform(ctx, a.transform);
        var on = ctx, layer = null;
        if (layered) {
          layer = this.layer();
          on = layer.getContext('2d');
          on.setTransform(ctx.getTransform());
        }
        var alpha = layered ? 1 : opacity;
        if (s) {
          on.lineWidth = st.width;
          on.lineCap = st.cap;
          on.lineJoin = st.join;
          on.miterLimit = st.miter;
          if (fills) this.paint(on, st.fill, st.fillAlpha * alpha, s.box, s.path, false, st);
          if (strokes) this.paint(on, st.stroke, st.strokeAlpha * alpha, s.box, s.path, true, st);
        } else {
          var self = this;
          el.kids.forEach(function(k) { self.draw(on, k, st); });
        }
        if (clip) this.mask(on, ctx.getTransform(), clip);
        if (layer) this.composite(ctx, layer, opacity);
        ctx.restore();
      };

      function paint(text) {
        var root = read(text);
        check(root);
        var a = root.at, w = number(a.width), h = number(a.height);
        if (!(w >= 1 && h >= 1) || w !== Math.round(w) || h !== Math.round(h)) no('the size ' + a.width + 'x' + a.height);
        var view = a.viewBox !== undefined ? numbers(a.viewBox) : [0, 0, w, h];
        if (view.length !== 4 || !(view[2] > 0) || !(view[3] > 0)) no('the view box ' + a.viewBox);
        if (a.viewBox !== undefined && (a.preserveAspectRatio || '').trim() !== 'none') no('the aspect ratio ' + a.preserveAspectRatio);
        var canvas = new OffscreenCanvas(w, h), ctx = canvas.getContext('2d');
        if (!ctx) no('no 2D canvas');
        ctx.setTransform(w / view[2], 0, 0, h / view[3], -view[0] * w / view[2], -view[1] * h / view[3]);
        var st = inherit({fill: 'black', stroke: 'none', width: 1, cap: 'butt', join: 'miter', miter: 4, fillAlpha: 1, strokeAlpha: 1, rule: 'nonzero'}, a);
        var painter = new Painter(root, [w, h], st);
        root.kids.forEach(function(k) { painter.draw(ctx, k, st); });
        return canvas.transferToImageBitmap();
      }

      // Whether this worker has what painting takes (a browser may offer
      // OffscreenCanvas without its 2D context, or without Path2D here).
      var able = null;
      function canPaint() {
        if (able === null) {
          try {
            able = typeof OffscreenCanvas === 'function' && typeof Path2D === 'function' && typeof DOMMatrix === 'function' &&
                   typeof OffscreenCanvas.prototype.transferToImageBitmap === 'function' && !!probe();
          } catch (err) {
            able = false;
          }
        }
        return able;
      }

      self.onmessage = function(e) {
        if (!canPaint()) {
          self.postMessage({id: e.data.id, image: null, why: 'no 2D canvas here', unable: true});
          return;
        }
        var image = null, why = '';
        try {
          image = paint(e.data.text);
        } catch (err) {
          image = null;
          why = err instanceof Unpainted ? err.message : String(err && err.message || err);
        }
        self.postMessage({id: e.data.id, image: image, why: why}, image ? [image] : []);
      };
    },
  },
};

mergeInto(LibraryManager.library, SlimePaintLibrary);
