// The JavaScript half of the web backend (declared in WebBridge.h), linked
// with --js-library. It draws on the page's 2D canvas, has the sprites'
// pictures turned into pixels (vector art by the painter's worker,
// library_paint.js, where it can, else by the browser on this thread, as
// WebP and PNG are), plays the mixer's samples through Web Audio,
// and reports the page's life cycle to the program. The persistent data
// directory's IndexedDB side is library_storage.js.
//
// The page may show a loading indicator with id "loading"; it is hidden when
// the first frame has been drawn. Statistics for scripts driving the page
// live in Module.slimeStats: firstFrameMs, frames, frameTimes[] (ms of work
// per frame), events[] and marks{} (when each happened), audioSamples and
// audioPeak (sound played: frames of silence are not handed over),
// audioState (the AudioContext's), soundsLoaded,
// paused and turned (the game waits for the page to be shown or turned
// back), backdrops (times the backgrounds were drawn), regions and
// regionPixels (the rectangles the frames drew again, and their area), syncs and
// storagePending (IndexedDB writes done, and whether changes are still on
// their way), missingFrames (frames shown with a picture not drawn yet),
// missingPictures{} (which, in how many frames), picturesReady{} (when
// each vector picture was drawn), picturesLeft{} (the vector pictures the
// painter left to this thread, and what in their art it does not paint) and
// loads[] (each scene load: the parts it was carried out in, and the longest
// part's ms of processing).

var SlimeWebLibrary = {
  // The file system asks whether a name is free by looking it up, and the
  // memory file system's lookup of a name it lacks throws: an exception
  // thrown and caught for each of the hundred-odd files and folders made as
  // the script and the program start (the data file's among them), each
  // costly for the browser (the more so with developer tools open). A folder
  // of the memory file system keeps all its entries in the file system's name
  // table, so there the answer is read off the table instead; other folders
  // are asked as before. The same answers: taken (20, EEXIST), else the
  // folder's write permission. Code run where it stands in the script (';'),
  // after the file system's definition and before its set-up.
  $SlimeQuietMayCreate__deps: ['$FS', '$MEMFS'],
  $SlimeQuietMayCreate: ';(' + function() {
    var mayCreate = FS.mayCreate;
    FS.mayCreate = function(dir, name) {
      if (!dir.node_ops || dir.node_ops.lookup !== MEMFS.node_ops.lookup) return mayCreate(dir, name);
      if (!FS.mayLookup(dir)) {
        for (var node = FS.nameTable[FS.hashName(dir.id, name)]; node; node = node.name_next) {
          if (node.parent.id === dir.id && node.name === name) return 20;
        }
      }
      return FS.nodePermissions(dir, 'wx');
    };
  }.toString() + ')()',

  $SlimeWeb__deps: ['$FS', '$SlimeQuietMayCreate', '$SlimePaint', 'malloc', 'free', 'slime_web_sound_decoded'],
  // The pictures are drawn from the task after the script's (which is long
  // enough on a slow phone), until the program is in and starts (its pre-run
  // steps, right after it is set up).
  $SlimeWeb__postset: 'setTimeout(function() { if (!SlimeWeb.vectors) SlimeWeb.loadVectors(); }, 0); ' +
                      'addOnPreRun(function() { SlimeWeb.programRuns = true; });',
  $SlimeWeb: {
    canvas: null,
    ctx: null,
    images: {},        // file path -> decoded picture
    sprites: {},       // sprite id -> {image, tinted: Map, sized: [{image, w, h, copy}]}
    audio: null,
    warned: {},
    nextTasks: [],     // [func, arg] of slime_web_next_task, the next first
    taskPort: null,

    warnOnce: function(key, text) {
      if (SlimeWeb.warned[key]) return;
      SlimeWeb.warned[key] = true;
      console.warn(text);
    },

    stats: function() {
      if (!Module.slimeStats) {
        Module.slimeStats = {firstFrameMs: null, frames: 0, frameTimes: [], events: [], marks: {}, syncs: 0, storagePending: false,
                             missingFrames: 0, missingPictures: {}, picturesReady: {}, picturesLeft: {}};
      }
      return Module.slimeStats;
    },

    context: function() {
      if (SlimeWeb.ctx) return SlimeWeb.ctx;
      var canvas = Module.canvas || document.getElementById('canvas');
      if (!canvas) {
        SlimeWeb.warnOnce('canvas', 'slime: the page has no canvas');
        return null;
      }
      SlimeWeb.canvas = canvas;
      SlimeWeb.ctx = canvas.getContext('2d', {alpha: false});
      if (!SlimeWeb.ctx) SlimeWeb.warnOnce('ctx', 'slime: no 2D canvas context');
      return SlimeWeb.ctx;
    },

    // The program's sprite files hold only their PNG header (the size). The
    // pictures are the sprites' vector art, in pictures.json beside the
    // program (name -> SVG text), or bitmaps in the data file's pictureDir
    // (NAME.webp or NAME.png) for the rest.
    pictureDir: '/pictures',
    picture: function(path) {
      var name = SlimeWeb.stem(path);
      var candidates = [[SlimeWeb.pictureDir + '/' + name + '.webp', 'image/webp'],
                        [SlimeWeb.pictureDir + '/' + name + '.png', 'image/png']];
      for (var i = 0; i < candidates.length; i++) {
        if (FS.analyzePath(candidates[i][0]).exists) return candidates[i];
      }
      return [path, 'image/png'];
    },

    // The vector art, drawn onto canvases of the sprites' sizes (what the
    // page then draws from: the browser would otherwise draw the vectors
    // again at every use). pictures.json lists the pictures in the order the
    // scene shows them (its first frame's first), and they are drawn in that
    // order from the task after the script's (read a few to a document:
    // sheets, below): one at a time, in tasks of their own while the program
    // is on its way (none during its start-up but those wanted), then, once
    // the frames run, one step at a time after a frame whose work left room
    // for it (pictureBudgetMs): a sheet is read (the browser reads the art in
    // the same gap between two frames) after one frame, and each of its
    // pictures turned into pixels after another, and the next is started
    // only once it is done, so that no gap between two frames holds more than
    // one of these steps. A picture a drawing is waiting for goes first and
    // at once. So each is ready well before the game's steps show it, and
    // the game never waits for one (a frame without it draws without it, and
    // is counted in missingFrames); only its first frame waits for the
    // pictures it shows (slime_web_drawn_ahead).
    vectors: null,      // promise of name -> {text, image, promise, resolve, wanted, sheet, y, w, h}
    vectorQueue: [],    // names still to draw, the next first
    vectorBusy: 0,      // how many are being drawn
    programRuns: false, // the program is in and starting: pictures wait for the frames
    framesRun: false,   // the frames have begun: pictures go after them
    pictureBudgetMs: 8, // a frame whose work took longer starts no picture step
    // Once the frames run, a picture that has loaded waits here to be turned
    // into pixels (the costly step, 30-60 ms on a slow phone): in a task of
    // its own after a frame whose work left room. After longFramesMost
    // frames in a row without room, the next step goes all the same.
    toRaster: [],       // {name, run}, the first loaded first
    longFrames: 0,
    longFramesMost: 30,
    // The browser reads each SVG document as a page of its own, which costs
    // it about as much as drawing a picture or two. So the pictures are read
    // in sheets: a few in a row of the file (at most sheetMost, and
    // sheetBytes of art: about what the largest picture has, so that no
    // sheet takes longer to read than that picture alone) as one document,
    // one under another at whole pixels, and each is then cut out on its own
    // (a source rectangle: the browser draws only that part). The build
    // names every id in the art after its picture, so no two pictures of a
    // sheet share one. A sheet that cannot be read has its pictures read one
    // by one, so that a broken picture is the only one missing. A sheet is
    // let go once its pictures are cut.
    sheetMost: 4,
    sheetBytes: 6000,
    loadVectors: function() {
      var bytes = Module.pictures || fetch('pictures.json').then(function(r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      });
      SlimeWeb.vectors = Promise.resolve(bytes).then(function(b) {
        var art = JSON.parse(new TextDecoder().decode(b)), table = {};
        Object.keys(art).forEach(function(name) {
          var v = table[name] = {text: art[name], image: null, wanted: false};
          v.promise = new Promise(function(resolve) { v.resolve = resolve; });
          SlimeWeb.vectorQueue.push(name);
        });
        // Painted on the painter's thread, each picture on its own; else read
        // a few to a document on this one.
        if (SlimePaint.start()) SlimeWeb.vectorQueue.forEach(function(name) { table[name].sheet = SlimeWeb.ownSheet(name); });
        else SlimeWeb.makeSheets(table, SlimeWeb.vectorQueue);
        SlimeWeb.vectorTable = table;
        SlimeWeb.drawVectorsLater();
        return table;
      }).catch(function(e) {
        console.error('slime: pictures.json: cannot load the pictures (' + e + ')');
        return {};
      });
    },

    // A picture's root element, from its start (an XML declaration before it
    // included); [1] is its attributes on. A function, not a RegExp value:
    // the library's values are written into the script as source, and a
    // RegExp comes out as {}.
    svgRoot: function(text) { return /^\s*(?:<\?xml[^>]*>\s*)?<svg\b([^>]*>)/.exec(text); },

    // A sheet of one picture, read as it is.
    ownSheet: function(name) { return {names: [name], left: 1, read: null}; },

    // Sheets of the pictures in the order given. A picture whose art does not
    // give its size in whole pixels (or places itself) is a sheet of its own.
    makeSheets: function(table, names) {
      var sheet = null;
      names.forEach(function(name) {
        var v = table[name], root = SlimeWeb.svgRoot(v.text);
        var w = root && /\swidth="(\d+)"/.exec(root[0]), h = root && /\sheight="(\d+)"/.exec(root[0]);
        if (!w || !h || /\s[xy]="/.test(root[0])) {
          v.sheet = SlimeWeb.ownSheet(name);
          sheet = null;
          return;
        }
        v.w = +w[1];
        v.h = +h[1];
        if (!sheet || sheet.names.length >= SlimeWeb.sheetMost || sheet.bytes + v.text.length > SlimeWeb.sheetBytes) {
          sheet = {names: [], left: 0, read: null, bytes: 0, width: 0, height: 0};
        }
        v.sheet = sheet;
        v.y = sheet.height;
        sheet.names.push(name);
        sheet.left++;
        sheet.bytes += v.text.length;
        sheet.width = Math.max(sheet.width, v.w);
        sheet.height += v.h;
      });
    },

    // The promise of a sheet's document, loaded (null if it cannot be read).
    readSheet: function(sheet) {
      if (sheet.read) return sheet.read;
      var table = SlimeWeb.vectorTable, text;
      if (sheet.names.length === 1) {
        text = table[sheet.names[0]].text;
      } else {
        text = '<svg xmlns="http://www.w3.org/2000/svg" width="' + sheet.width + '" height="' + sheet.height + '">' +
               sheet.names.map(function(name) {
                 var art = table[name].text, root = SlimeWeb.svgRoot(art);
                 return '<svg y="' + table[name].y + '"' + root[1] + art.slice(root[0].length);
               }).join('') + '</svg>';
      }
      sheet.read = new Promise(function(resolve) {
        var img = new Image();
        var url = URL.createObjectURL(new Blob([text], {type: 'image/svg+xml'}));
        img.onload = function() {
          URL.revokeObjectURL(url);
          resolve(img.naturalWidth > 0 && img.naturalHeight > 0 ? img : null);
        };
        img.onerror = function() { URL.revokeObjectURL(url); resolve(null); };
        img.src = url;
      });
      return sheet.read;
    },

    // The promise of a vector picture; it is drawn next.
    wantVector: function(name) {
      var v = SlimeWeb.vectorTable[name], q = SlimeWeb.vectorQueue, i = q.indexOf(name);
      if (i > 0 && !v.wanted) {
        q.splice(i, 1);
        var at = 0;
        while (at < q.length && SlimeWeb.vectorTable[q[at]].wanted) at++;
        q.splice(at, 0, name);
      }
      v.wanted = true;
      for (var k = 0; k < SlimeWeb.toRaster.length; k++) {
        if (SlimeWeb.toRaster[k].name === name) setTimeout(SlimeWeb.toRaster.splice(k, 1)[0].run, 0);
      }
      SlimeWeb.drawVectorsLater();
      return v.promise;
    },

    // Those wanted are drawn side by side (their loads overlap); the others
    // one at a time: in tasks of their own while the program is on its way,
    // not at all during its start-up (the main thread is the program's then:
    // its first frame's pictures are drawn by then, or wanted), after a frame
    // (vectorsAfterFrame) once the frames run. The painter's thread paints
    // them one after the other from the first, whatever this thread does.
    drawVectorsLater: function() {
      var q = SlimeWeb.vectorQueue;
      if (!q.length) return;
      if (SlimeWeb.vectorTable[q[0]].wanted || SlimeWeb.painted(q[0])) {
        if (SlimeWeb.vectorBusy < SlimeWeb.mostInFlight()) setTimeout(SlimeWeb.drawNextVector, 0);
      } else if (!SlimeWeb.vectorBusy && !SlimeWeb.programRuns) {
        setTimeout(SlimeWeb.drawNextVector, 0);
      }
    },

    // Whether the picture goes to the painter's thread (until it answers
    // that it cannot paint it).
    painted: function(name) { return !SlimeWeb.vectorTable[name].unpainted && !!SlimePaint.worker; },

    // How many pictures are on their way at once: on this thread those wanted
    // four (their loads overlap), the others one; on the painter's, two (one
    // painted, the next waiting for it).
    mostInFlight: function() {
      var q = SlimeWeb.vectorQueue;
      if (!q.length) return 0;
      if (SlimeWeb.painted(q[0])) return 2;
      return SlimeWeb.vectorTable[q[0]].wanted ? 4 : 1;
    },

    // Called when a frame is done, with the milliseconds of its work: the
    // next step of the pictures, if the frame left room for it: the waiting
    // picture turned into pixels, or else the next one started once none is
    // on its way.
    vectorsAfterFrame: function(ms) {
      SlimeWeb.framesRun = true;
      var room = ms <= SlimeWeb.pictureBudgetMs;
      SlimeWeb.longFrames = room ? 0 : SlimeWeb.longFrames + 1;
      if (!room && SlimeWeb.longFrames < SlimeWeb.longFramesMost) return;
      if (SlimeWeb.toRaster.length) {
        SlimeWeb.longFrames = 0;
        setTimeout(SlimeWeb.toRaster.shift().run, 0);
      } else if (!SlimeWeb.vectorBusy && SlimeWeb.vectorQueue.length) {
        SlimeWeb.longFrames = 0;
        // In a task of its own: starting one (the art handed to the browser
        // as a file) is no small job on a slow phone.
        setTimeout(SlimeWeb.drawNextVector, 0);
      }
    },

    drawNextVector: function() {
      var q = SlimeWeb.vectorQueue;
      if (!q.length || SlimeWeb.vectorBusy >= SlimeWeb.mostInFlight()) return;
      var name = q.shift(), v = SlimeWeb.vectorTable[name];
      SlimeWeb.vectorBusy++;
      SlimeWeb.drawVector(name, SlimeWeb.framesRun && !v.wanted).then(function(c) {
        v.image = c;
        v.text = null;
        SlimeWeb.vectorBusy--;
        var stats = SlimeWeb.stats();
        stats.picturesDrawn = (stats.picturesDrawn || 0) + 1;
        stats.picturesReady[name] = performance.now();
        v.resolve(c);
        SlimeWeb.drawVectorsLater();
      });
    },

    // The picture cut out of its sheet onto a canvas of its size, and turned
    // into pixels at once (a snapshot), not later in the first frame that
    // shows it; once the sheet is read, in turn after the frames (toRaster)
    // when `paced`.
    drawVector: function(name, paced) {
      var v = SlimeWeb.vectorTable[name], sheet = v.sheet;
      if (SlimeWeb.painted(name)) {
        return SlimePaint.paint(v.text).then(function(p) {
          if (p.image) return p.image;
          v.unpainted = true;
          SlimeWeb.stats().picturesLeft[name] = p.why;
          return SlimeWeb.drawVector(name, paced);
        });
      }
      return SlimeWeb.readSheet(sheet).then(function(img) {
        var alone = sheet.names.length === 1;
        if (!img && !alone) {
          v.sheet = SlimeWeb.ownSheet(name);
          return SlimeWeb.drawVector(name, paced);
        }
        if (!img) {
          console.error('slime: ' + name + ': cannot draw the picture');
          return null;
        }
        return new Promise(function(resolve) {
          var raster = function() {
            var c = document.createElement('canvas');
            c.width = alone ? img.naturalWidth : v.w;
            c.height = alone ? img.naturalHeight : v.h;
            c.getContext('2d').drawImage(img, 0, alone ? 0 : v.y, c.width, c.height, 0, 0, c.width, c.height);
            if (--sheet.left === 0) sheet.read = null;
            if (typeof createImageBitmap !== 'function') return resolve(c);
            createImageBitmap(c).then(resolve, function() { resolve(c); });
          };
          if (paced && !v.wanted) SlimeWeb.toRaster.push({name: name, run: raster});
          else raster();
        });
      });
    },

    // The picture of a sprite file if it is decoded or drawn already.
    drawnPicture: function(path) {
      var v = SlimeWeb.vectorTable && SlimeWeb.vectorTable[SlimeWeb.stem(path)];
      return SlimeWeb.images[path] || (v && v.image) || null;
    },

    stem: function(path) { return path.replace(/^.*\//, '').replace(/\.png$/i, ''); },

    // The promise of a sprite file's picture (null when it has none).
    decode: function(path) {
      var done = function(image) {
        SlimeWeb.images[path] = image;
        return image;
      };
      if (!SlimeWeb.vectors) SlimeWeb.loadVectors();
      return SlimeWeb.vectors.then(function(table) {
        var name = SlimeWeb.stem(path);
        return (table[name] ? SlimeWeb.wantVector(name) : SlimeWeb.decodeBitmap(path)).then(done);
      });
    },

    decodeBitmap: function(path) {
      var bytes, found = SlimeWeb.picture(path);
      try {
        bytes = FS.readFile(found[0]);
      } catch (e) {
        console.error('slime: ' + path + ': image file not found');
        return Promise.resolve(null);
      }
      var blob = new Blob([bytes], {type: found[1]});
      if (typeof createImageBitmap === 'function') {
        return createImageBitmap(blob).catch(function() {
          console.error('slime: ' + path + ': cannot decode the image');
          return null;
        });
      }
      return new Promise(function(resolve) {
        var img = new Image();
        var url = URL.createObjectURL(blob);
        img.onload = function() { URL.revokeObjectURL(url); resolve(img); };
        img.onerror = function() { URL.revokeObjectURL(url); console.error('slime: ' + path + ': cannot decode the image'); resolve(null); };
        img.src = url;
      });
    },

    // A copy of the sprite's picture multiplied by the colour, kept for reuse.
    tinted: function(sprite, r, g, b) {
      var key = ((Math.round(r * 255) << 16) | (Math.round(g * 255) << 8) | Math.round(b * 255));
      var copy = sprite.tinted.get(key);
      if (copy) return copy;
      var img = sprite.image;
      copy = document.createElement('canvas');
      copy.width = img.width;
      copy.height = img.height;
      var c = copy.getContext('2d');
      c.drawImage(img, 0, 0);
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
      c.fillRect(0, 0, copy.width, copy.height);
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(img, 0, 0);
      if (sprite.tinted.size >= 16) sprite.tinted.delete(sprite.tinted.keys().next().value);
      sprite.tinted.set(key, copy);
      return copy;
    },

    // A copy of a picture at the size an upright quad shows it (whole canvas
    // pixels): drawing it copies pixels instead of resampling the picture in
    // every frame. Up to sizedMost sizes of each sprite are kept (sizedPixels
    // pixels between them, the oldest going first), so that the drops of a
    // pour, each of a size of its own, are each copied once. Whether a quad
    // is drawn from a copy depends on its size alone, never on what was drawn
    // before: a quad left as it was keeps the pixels drawing it again gives.
    sizedLimit: 4096 * 4096,
    sizedMost: 12,
    sizedPixels: 1024 * 1024,
    sized: function(sprite, image, w, h) {
      if (!(w > 0 && h > 0) || w * h > SlimeWeb.sizedLimit) return null;
      var kept = sprite.sized, pixels = w * h, e;
      for (var i = 0; i < kept.length; i++) {
        e = kept[i];
        if (e.image === image && e.w === w && e.h === h) return e.copy;
        pixels += e.w * e.h;
      }
      var spare = null;
      while (kept.length && (kept.length >= SlimeWeb.sizedMost || pixels > SlimeWeb.sizedPixels)) {
        spare = kept.shift();
        pixels -= spare.w * spare.h;
      }
      e = spare || {copy: document.createElement('canvas')};
      e.image = image;
      e.w = w;
      e.h = h;
      e.copy.width = w;  // which also clears it
      e.copy.height = h;
      e.copy.getContext('2d').drawImage(image, 0, 0, w, h);
      kept.push(e);
      return e.copy;
    },

    // The output's queue is kept short: a frame's sound that would make it
    // longer than this many seconds is dropped rather than let the delay grow.
    audioMaxQueue: 0.12,

    // The AudioWorklet processor that plays the queued chunks (silence when
    // none is left).
    workletCode:
      "class SlimeOutput extends AudioWorkletProcessor {" +
      "  constructor(options) {" +
      "    super(); this.chunks = []; this.offset = 0; this.queued = 0; this.max = options.processorOptions.max;" +
      "    this.port.onmessage = (e) => {" +
      "      const c = e.data; if (this.queued + c.length > this.max) return;" +
      "      this.chunks.push(c); this.queued += c.length; };" +
      "  }" +
      "  process(inputs, outputs) {" +
      "    const out = outputs[0][0]; let i = 0;" +
      "    while (i < out.length && this.chunks.length) {" +
      "      const c = this.chunks[0]; const n = Math.min(out.length - i, c.length - this.offset);" +
      "      out.set(c.subarray(this.offset, this.offset + n), i); i += n; this.offset += n; this.queued -= n;" +
      "      if (this.offset >= c.length) { this.chunks.shift(); this.offset = 0; }" +
      "    }" +
      "    out.fill(0, i); return true;" +
      "  }" +
      "}" +
      "registerProcessor('slime-output', SlimeOutput);",

    // Where AudioWorklet is missing (pages not served from a secure origin):
    // a ScriptProcessorNode pulling from a ring buffer.
    scriptOutput: function(a, max) {
      var size = 1024, ctx = a.ctx;
      var node = ctx.createScriptProcessor(size, 0, 1);
      var ring = new Float32Array(Math.max(ctx.sampleRate, max + size)), read = 0, queued = 0;
      node.onaudioprocess = function(e) {
        var out = e.outputBuffer.getChannelData(0), len = ring.length;
        var n = Math.min(out.length, queued);
        for (var i = 0; i < n; i++) out[i] = ring[(read + i) % len];
        for (var j = n; j < out.length; j++) out[j] = 0;
        read = (read + n) % len;
        queued -= n;
      };
      node.connect(ctx.destination);
      a.push = function(samples) {
        if (queued + samples.length > max + size) return;
        var len = ring.length, at = (read + queued) % len;
        for (var i = 0; i < samples.length; i++) ring[(at + i) % len] = samples[i];
        queued += samples.length;
      };
      a.ready = true;
    },

    startAudio: function() {
      var a = SlimeWeb.audio;
      if (a) {
        if (a.ctx.state === 'suspended' && !SlimeWeb.paused) a.ctx.resume();
        return;
      }
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        SlimeWeb.warnOnce('audio', 'slime: this browser has no Web Audio; the game is silent');
        return;
      }
      try {
        var ctx = new Context();
        a = SlimeWeb.audio = {ctx: ctx, ready: false, push: null};
        var stats = SlimeWeb.stats();
        stats.audioState = ctx.state;
        ctx.onstatechange = function() { stats.audioState = ctx.state; };
        if (ctx.state === 'suspended') ctx.resume();
        var max = Math.round(ctx.sampleRate * SlimeWeb.audioMaxQueue) + 1024;
        if (!ctx.audioWorklet || typeof AudioWorkletNode !== 'function') {
          SlimeWeb.scriptOutput(a, max);
          return;
        }
        var url = URL.createObjectURL(new Blob([SlimeWeb.workletCode], {type: 'application/javascript'}));
        ctx.audioWorklet.addModule(url).then(function() {
          var node = new AudioWorkletNode(ctx, 'slime-output', {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1], processorOptions: {max: max},
          });
          node.connect(ctx.destination);
          a.push = function(samples) { node.port.postMessage(samples, [samples.buffer]); };
          a.ready = true;
        }, function() {
          SlimeWeb.scriptOutput(a, max);
        }).then(function() { URL.revokeObjectURL(url); });
      } catch (e) {
        SlimeWeb.warnOnce('audio', 'slime: cannot start Web Audio (' + e + '); the game is silent');
      }
    },

    // The first sound output a page opens also starts the browser's audio
    // service, and the page waits on that inside the constructor: some 150 ms
    // on a slow phone, in the touch that starts the game. Asking for the
    // list of devices (which shows no prompt and needs no permission) starts
    // the service ahead, without the page waiting, so that the touch only
    // opens the output.
    prepareAudio: function() {
      var media = navigator.mediaDevices;
      if (SlimeWeb.audio || !media || typeof media.enumerateDevices !== 'function') return;
      try {
        media.enumerateDevices().catch(function() {});
      } catch (e) {
        // Only a head start: the output opens all the same.
      }
    },

    listenForGesture: function() {
      // Sound may only start from a user gesture; these are the events that count.
      var events = ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'];
      var start = function() {
        SlimeWeb.startAudio();
        if (SlimeWeb.audio && SlimeWeb.audio.ctx.state === 'running') {
          events.forEach(function(name) { document.removeEventListener(name, start, true); });
        }
      };
      events.forEach(function(name) { document.addEventListener(name, start, true); });
    },

    // Where the data file keeps the sounds' empty stand-ins, and where the
    // site keeps the sounds themselves (NAME.wav there, NAME.mp3 here).
    soundDir: '/assets/sounds',
    soundUrl: 'sounds/',

    // Fetches and decodes the sounds one after another (after the first
    // frame: the game's first sound comes later) and fills their clips.
    loadSounds: function() {
      var names = [];
      try {
        names = FS.readdir(SlimeWeb.soundDir).filter(function(n) { return /\.wav$/i.test(n); });
      } catch (e) {
        return;
      }
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Offline) {
        SlimeWeb.warnOnce('decode', 'slime: this browser cannot decode sounds; the game is silent');
        return;
      }
      var rate = 22050, stats = SlimeWeb.stats();
      stats.soundsLoaded = 0;
      var decoder = new Offline(1, 1, rate);
      var decode = function(bytes) {
        return new Promise(function(resolve, reject) { decoder.decodeAudioData(bytes, resolve, reject); });
      };
      var one = function(i) {
        if (i >= names.length) return;
        var name = names[i], url = SlimeWeb.soundUrl + name.replace(/\.wav$/i, '.mp3');
        fetch(url).then(function(r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.arrayBuffer();
        }).then(decode).then(function(buffer) {
          var samples = buffer.getChannelData(0);
          if (buffer.numberOfChannels > 1) {
            var other = buffer.getChannelData(1);
            samples = samples.map(function(v, k) { return (v + other[k]) / 2; });
          }
          var path = 'sounds/' + name, size = lengthBytesUTF8(path) + 1;
          var text = _malloc(size), ptr = _malloc(samples.length * 4);
          stringToUTF8(path, text, size);
          HEAPF32.set(samples, ptr >> 2);
          _slime_web_sound_decoded(text, buffer.sampleRate, ptr, samples.length);
          _free(ptr);
          _free(text);
          stats.soundsLoaded++;
        }).catch(function(e) {
          console.error('slime: ' + url + ': cannot load the sound (' + e + ')');
        }).then(function() { one(i + 1); });
      };
      one(0);
    },

    // The game stops while the page is hidden or, on a phone, turned to
    // landscape (the page then shows a picture asking to turn it back). A
    // touch screen whose shorter side has 600 CSS pixels or more is a tablet:
    // it plays in landscape too. The same query is index.html's, for the picture.
    paused: false,
    turnMedia: '(orientation: landscape) and (pointer: coarse) and (max-height: 599.98px)',
    turnQuery: null,
    updatePause: function(leaving) {
      var turned = !!(SlimeWeb.turnQuery && SlimeWeb.turnQuery.matches);
      var paused = document.visibilityState === 'hidden' || turned || !!leaving;
      var stats = SlimeWeb.stats();
      stats.turned = turned;
      if (paused !== SlimeWeb.paused || leaving) {
        SlimeWeb.paused = paused;
        stats.paused = paused;
        var a = SlimeWeb.audio;
        if (a) {
          if (paused) a.ctx.suspend(); else a.ctx.resume();
        }
        if (Module['_slime_web_page_hidden']) Module['_slime_web_page_hidden'](leaving ? 2 : paused ? 1 : 0);
      }
    },

    // The canvas's box on the page, asked of the browser (a layout read) only
    // when it may have moved or changed size: at first, and after the window
    // or the visual viewport is resized, the phone turned or the canvas
    // itself resized. The device pixel ratio is read apart, every frame.
    rect: null,
    watchingRect: false,
    canvasRect: function(canvas) {
      if (!SlimeWeb.watchingRect) {
        SlimeWeb.watchingRect = true;
        var forget = function() { SlimeWeb.rect = null; };
        window.addEventListener('resize', forget);
        window.addEventListener('orientationchange', forget);
        if (window.visualViewport) window.visualViewport.addEventListener('resize', forget);
        if (typeof ResizeObserver === 'function') new ResizeObserver(forget).observe(canvas);
      }
      if (SlimeWeb.rect) return SlimeWeb.rect;
      var r = canvas.getBoundingClientRect();
      // Not laid out yet: asked again next time.
      if (r.width > 0 && r.height > 0) SlimeWeb.rect = r;
      return r;
    },

    // Draws `count` quads of 13 floats at ptr (see WebBridge.h); returns
    // whether a picture is not drawn yet (and then sets `frameMissing`, until
    // the frame is done). A picture that cannot be had is left out.
    frameMissing: false,
    missingNow: {},     // the pictures missing in this frame, by name
    waitingSprites: [], // and their sprites
    // `copies`: an upright picture shown at another size than its own is
    // drawn from a copy made at that size (sized), for pictures drawn again
    // in frame after frame; the backgrounds' canvas, drawn once, draws them
    // straight.
    drawQuads: function(ctx, ptr, count, copies) {
      var f = HEAPF32, sprites = SlimeWeb.sprites, missing = false;
      for (var k = 0, o = ptr >> 2; k < count; k++, o += 13) {
        var s = sprites[f[o] | 0];
        if (!s || !s.image) {
          if (!s || !s.failed) {
            missing = SlimeWeb.frameMissing = true;
            SlimeWeb.missingNow[s ? s.name : '#' + (f[o] | 0)] = true;
            if (s && s.ready && SlimeWeb.waitingSprites.indexOf(s) < 0) SlimeWeb.waitingSprites.push(s);
          }
          continue;
        }
        var a = f[o + 12];
        if (!(a > 0)) continue;
        var r = f[o + 9], g = f[o + 10], b = f[o + 11];
        var image = (r >= 1 && g >= 1 && b >= 1) ? s.image : SlimeWeb.tinted(s, r, g, b);
        var w = f[o + 7], h = f[o + 8], x = f[o + 5], y = f[o + 6];
        ctx.globalAlpha = a > 1 ? 1 : a;
        if (f[o + 2] === 0 && f[o + 3] === 0 && (w !== image.width || h !== image.height)) {
          var copy = copies ? SlimeWeb.sized(s, image, Math.round(w), Math.round(h)) : null;
          if (copy || !copies) {
            // On whole pixels, so that the copy's pixels are copied (or the
            // picture lands where its copy would).
            if (copy) image = copy;
            w = Math.round(w);
            h = Math.round(h);
            x = Math.round(x - w / 2) + w / 2;
            y = Math.round(y - h / 2) + h / 2;
          }
        }
        if (copies && (f[o + 2] !== 0 || f[o + 3] !== 0) && SlimeWeb.drawHalf(ctx, image, f, o, x, y, w, h)) continue;
        ctx.setTransform(f[o + 1], f[o + 2], f[o + 3], f[o + 4], x, y);
        ctx.drawImage(image, -w / 2, -h / 2, w, h);
      }
      return missing;
    },

    // A turned picture shown at twice its own size or more, over a large
    // area (a flash growing over the screen): resampling it turned costs
    // the most of anything the canvas draws on a slow phone, for detail the
    // picture does not have. It is drawn turned at half the canvas's
    // resolution (its pixels at even canvas pixels, the same in whatever
    // part of the frame is drawn), and that copied up two to one: a quarter
    // of the resampling. Returns false for a quad to draw straight.
    halfLeast: 256 * 256,  // canvas pixels the quad's bounds must cover
    half: null,            // the canvas it is drawn on: half the page canvas's size
    drawHalf: function(ctx, image, f, o, x, y, w, h) {
      var a = f[o + 1], b = f[o + 2], c = f[o + 3], d = f[o + 4];
      if (!(w >= 2 * image.width && h >= 2 * image.height)) return false;
      var canvas = SlimeWeb.canvas;
      var ex = Math.abs(a) * w / 2 + Math.abs(c) * h / 2, ey = Math.abs(b) * w / 2 + Math.abs(d) * h / 2;
      var x0 = Math.max(0, Math.floor((x - ex) / 2) * 2), y0 = Math.max(0, Math.floor((y - ey) / 2) * 2);
      var x1 = Math.min(canvas.width + canvas.width % 2, Math.ceil((x + ex) / 2) * 2);
      var y1 = Math.min(canvas.height + canvas.height % 2, Math.ceil((y + ey) / 2) * 2);
      if (!(x1 > x0 && y1 > y0) || (x1 - x0) * (y1 - y0) < SlimeWeb.halfLeast) return false;
      var half = SlimeWeb.half || (SlimeWeb.half = document.createElement('canvas'));
      var hw = (canvas.width + 1) >> 1, hh = (canvas.height + 1) >> 1;
      if (half.width !== hw || half.height !== hh) {
        half.width = hw;
        half.height = hh;
      }
      var hx = half.getContext('2d'), sw = (x1 - x0) / 2, sh = (y1 - y0) / 2;
      hx.setTransform(1, 0, 0, 1, 0, 0);
      hx.globalAlpha = 1;
      hx.clearRect(0, 0, sw, sh);
      hx.beginPath();
      hx.rect(0, 0, sw, sh);
      hx.save();
      hx.clip();
      hx.imageSmoothingEnabled = true;
      hx.setTransform(a / 2, b / 2, c / 2, d / 2, (x - x0) / 2, (y - y0) / 2);
      hx.drawImage(image, -w / 2, -h / 2, w, h);
      hx.restore();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(half, 0, 0, sw, sh, x0, y0, sw * 2, sh * 2);
      ctx.imageSmoothingEnabled = true;
      return true;
    },

  },

  slime_web_prepare__deps: ['$SlimeWeb', '$SlimeStorage', '$FS'],
  slime_web_prepare: function(dataPathPtr, spriteDirPtr) {
    var dataPath = UTF8ToString(dataPathPtr), spriteDir = UTF8ToString(spriteDirPtr);
    var marks = SlimeWeb.stats().marks;
    marks.prepare = performance.now();
    SlimeWeb.programRuns = true;
    SlimeWeb.context();
    SlimeWeb.listenForGesture();

    var storage = SlimeStorage.start(dataPath, SlimeWeb.stats());

    var names = [];
    try {
      names = FS.readdir(spriteDir).filter(function(n) { return /\.png$/i.test(n); });
    } catch (e) {
      console.error('slime: no sprite folder ' + spriteDir);
    }
    // The bitmaps now; the vector art as the frames want it (see vectors).
    if (!SlimeWeb.vectors) SlimeWeb.loadVectors();
    var images = SlimeWeb.vectors.then(function(table) {
      return Promise.all(names.filter(function(n) { return !table[SlimeWeb.stem(n)]; }).map(function(n) {
        return SlimeWeb.decode(spriteDir + '/' + n);
      }));
    }).then(function() {
      marks.images = performance.now();
    });

    // Hidden, turned, shown again; left for good (not kept by the browser for going back).
    if (window.matchMedia) {
      SlimeWeb.turnQuery = window.matchMedia(SlimeWeb.turnMedia);
      var turn = function() { SlimeWeb.updatePause(false); };
      if (SlimeWeb.turnQuery.addEventListener) SlimeWeb.turnQuery.addEventListener('change', turn);
      else if (SlimeWeb.turnQuery.addListener) SlimeWeb.turnQuery.addListener(turn);
    }
    document.addEventListener('visibilitychange', function() { SlimeWeb.updatePause(false); });
    window.addEventListener('pagehide', function(e) { SlimeWeb.updatePause(!e.persisted); });
    window.addEventListener('pageshow', function(e) { if (e.persisted) SlimeWeb.updatePause(false); });

    storage.then(function() { Module['_slime_web_ready'](1); });
    images.then(function() { Module['_slime_web_ready'](2); });
  },

  slime_web_page_size__deps: ['$SlimeWeb'],
  slime_web_page_size: function(out) {
    // A PageSize: five doubles in the order of its fields.
    var canvas = SlimeWeb.canvas || (SlimeWeb.context(), SlimeWeb.canvas);
    var i = out >> 3;
    if (!canvas) {
      HEAPF64[i] = 540; HEAPF64[i + 1] = 960; HEAPF64[i + 2] = 1; HEAPF64[i + 3] = 0; HEAPF64[i + 4] = 0;
      return;
    }
    var r = SlimeWeb.canvasRect(canvas);
    HEAPF64[i] = r.width;
    HEAPF64[i + 1] = r.height;
    HEAPF64[i + 2] = window.devicePixelRatio || 1;
    HEAPF64[i + 3] = r.left;
    HEAPF64[i + 4] = r.top;
  },

  slime_web_draw_backdrop__deps: ['$SlimeWeb'],
  slime_web_draw_backdrop: function(ptr, count, w, h, r, g, b) {
    if (!SlimeWeb.context()) return 1;
    var c = SlimeWeb.backdrop || (SlimeWeb.backdrop = document.createElement('canvas'));
    if (c.width !== w || c.height !== h) {
      c.width = w;
      c.height = h;
    }
    var ctx = c.getContext('2d', {alpha: false});
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
    ctx.fillRect(0, 0, w, h);
    ctx.imageSmoothingEnabled = true;
    var missing = SlimeWeb.drawQuads(ctx, ptr, count, false), stats = SlimeWeb.stats();
    stats.backdrops = (stats.backdrops || 0) + 1;
    return missing ? 0 : 1;
  },

  slime_web_begin_frame__deps: ['$SlimeWeb'],
  slime_web_begin_frame: function(w, h) {
    if (!SlimeWeb.context()) return 0;
    var canvas = SlimeWeb.canvas;
    if (canvas.width === w && canvas.height === h) return 0;
    canvas.width = w;
    canvas.height = h;
    return 1;
  },

  // The backdrop's pixels come back as they are (an integer rectangle, one
  // to one); the quads are clipped to it and to the game area.
  slime_web_begin_region__deps: ['$SlimeWeb'],
  slime_web_begin_region: function(x, y, w, h, cx, cy, cw, ch) {
    var ctx = SlimeWeb.ctx;
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    if (SlimeWeb.backdrop) ctx.drawImage(SlimeWeb.backdrop, x, y, w, h, x, y, w, h);
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    ctx.beginPath();
    ctx.rect(cx, cy, cw, ch);
    ctx.clip();
    ctx.imageSmoothingEnabled = true;
    var stats = SlimeWeb.stats();
    stats.regions = (stats.regions || 0) + 1;
    stats.regionPixels = (stats.regionPixels || 0) + w * h;
  },

  slime_web_draw_quads__deps: ['$SlimeWeb'],
  slime_web_draw_quads: function(ptr, count) {
    return SlimeWeb.ctx && SlimeWeb.drawQuads(SlimeWeb.ctx, ptr, count, true) ? 1 : 0;
  },

  slime_web_draw_text__deps: ['$SlimeWeb'],
  slime_web_draw_text: function(textPtr, x, y, px, r, g, b, a) {
    var ctx = SlimeWeb.ctx;
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.font = Math.max(1, Math.round(px)) + 'px "DejaVu Sans", Verdana, sans-serif';
    ctx.textBaseline = 'top';
    ctx.fillStyle = 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    var lines = UTF8ToString(textPtr).split('\n');
    for (var i = 0; i < lines.length; i++) ctx.fillText(lines[i], x, y + i * px * 1.17);
  },

  slime_web_end_region__deps: ['$SlimeWeb'],
  slime_web_end_region: function() {
    if (SlimeWeb.ctx) SlimeWeb.ctx.restore();
  },

  slime_web_drawn_ahead__deps: ['$SlimeWeb'],
  slime_web_drawn_ahead: function() {
    var waiting = SlimeWeb.waitingSprites.map(function(s) { return s.ready; });
    SlimeWeb.frameMissing = false;
    SlimeWeb.missingNow = {};
    SlimeWeb.waitingSprites = [];
    if (!waiting.length) return 1;
    Promise.all(waiting).then(function() { Module['_slime_web_ready'](3); });
    return 0;
  },

  slime_web_register_sprite__deps: ['$SlimeWeb'],
  slime_web_register_sprite: function(id, pathPtr, w, h, rgba) {
    var path = UTF8ToString(pathPtr);
    var sprite = {name: SlimeWeb.stem(path) || '#' + id, image: null, failed: false, tinted: new Map(), sized: []};
    SlimeWeb.sprites[id] = sprite;
    if (rgba) {
      var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + w * h * 4)), w, h);
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      c.getContext('2d').putImageData(pixels, 0, 0);
      sprite.image = c;
    } else {
      sprite.image = SlimeWeb.drawnPicture(path);
      if (!sprite.image) {
        sprite.ready = SlimeWeb.decode(path).then(function(image) {
          sprite.image = image;
          sprite.failed = !image;
        });
      }
    }
  },

  slime_web_audio_rate__deps: ['$SlimeWeb'],
  slime_web_audio_rate: function() {
    var a = SlimeWeb.audio;
    return a && a.ready && a.ctx.state === 'running' ? a.ctx.sampleRate : 0;
  },

  slime_web_audio_push__deps: ['$SlimeWeb'],
  slime_web_audio_push: function(ptr, count) {
    var a = SlimeWeb.audio;
    if (!a || !a.ready) return;
    var samples = HEAPF32.slice(ptr >> 2, (ptr >> 2) + count), peak = 0;
    for (var i = 0; i < count; i++) {
      var v = samples[i];
      if (v > peak) peak = v; else if (-v > peak) peak = -v;
    }
    var stats = SlimeWeb.stats();
    stats.audioSamples = (stats.audioSamples || 0) + count;
    if (!(stats.audioPeak >= peak)) stats.audioPeak = peak;
    a.push(samples);
  },

  slime_web_log: function(level, textPtr) {
    var text = UTF8ToString(textPtr);
    if (level >= 2) console.error(text);
    else if (level === 1) console.warn(text);
    else console.log(text);
  },

  // The least level of the log lines the console shows: the page's ?log=
  // (0 info, 1 warning, 2 error); warnings and errors unless it asks.
  slime_web_log_level: function() {
    var i = ['info', 'warning', 'error'].indexOf(new URLSearchParams(window.location.search).get('log'));
    return i < 0 ? 1 : i;
  },

  slime_web_url_int: function(namePtr, fallback) {
    var name = UTF8ToString(namePtr);
    var value = new URLSearchParams(window.location.search).get(name);
    if (value === null || value === '') return fallback;
    var n = parseInt(value, 10);
    return isNaN(n) ? fallback : n;
  },

  slime_web_frame_done__deps: ['$SlimeWeb'],
  // The page shows the game from the first frame that has all its pictures
  // (the loading screen stays over those before it).
  slime_web_frame_done: function(ms) {
    SlimeWeb.waitingSprites = [];
    var stats = SlimeWeb.stats();
    SlimeWeb.vectorsAfterFrame(ms);
    stats.frames++;
    if (stats.frameTimes.length < 100000) stats.frameTimes.push(ms);
    var complete = !SlimeWeb.frameMissing;
    SlimeWeb.frameMissing = false;
    if (!complete && SlimeWeb.shown) {
      stats.missingFrames++;
      for (var name in SlimeWeb.missingNow) stats.missingPictures[name] = (stats.missingPictures[name] || 0) + 1;
    }
    SlimeWeb.missingNow = {};
    if (complete && !SlimeWeb.shown) {
      SlimeWeb.shown = true;
      stats.firstFrameMs = performance.now();
      var loading = document.getElementById('loading');
      if (loading) loading.style.display = 'none';
      document.body.classList.add('running');
      if (typeof Module.onFirstFrame === 'function') Module.onFirstFrame();
      // Once the first frame is on the screen.
      requestAnimationFrame(function() {
        setTimeout(function() {
          SlimeWeb.prepareAudio();
          SlimeWeb.loadSounds();
        }, 0);
      });
      // The game runs now: pause it if the page was hidden or turned meanwhile.
      SlimeWeb.paused = false;
      SlimeWeb.updatePause(false);
    }
  },

  slime_web_load_done__deps: ['$SlimeWeb'],
  slime_web_load_done: function(parts, longestMs) {
    var stats = SlimeWeb.stats();
    (stats.loads = stats.loads || []).push({parts: parts, longestMs: longestMs});
  },

  // `func(arg)` in a task of its own, after those already waiting: a message
  // the page posts to itself. A timer would do the same, but the browser holds
  // back each timer set from a timer more than five deep by 4 ms, and the
  // start-up is a chain of some thirty tasks: on a slow phone, a tenth of a
  // second waited for nothing. Between two tasks the browser still paints and
  // takes input.
  slime_web_next_task__deps: ['$SlimeWeb', '$callUserCallback'],
  slime_web_next_task: function(func, arg) {
    if (!SlimeWeb.taskPort) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function() {
        var task = SlimeWeb.nextTasks.shift();
        callUserCallback(function() { {{{ makeDynCall('vi', 'task[0]') }}}(task[1]); });
      };
      SlimeWeb.taskPort = channel.port2;
    }
    SlimeWeb.nextTasks.push([func, arg]);
    SlimeWeb.taskPort.postMessage(0);
  },

  slime_web_notify__deps: ['$SlimeWeb'],
  slime_web_notify: function(whatPtr) {
    var what = UTF8ToString(whatPtr);
    var stats = SlimeWeb.stats();
    stats.events.push(what);
    if (!(what in stats.marks)) stats.marks[what] = performance.now();
    if (typeof Module.onSlimeEvent === 'function') Module.onSlimeEvent(what);
  },
};

mergeInto(LibraryManager.library, SlimeWebLibrary);
