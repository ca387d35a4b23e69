// The persistent data directory's IndexedDB side (declared in WebBridge.h),
// linked with --js-library beside library_slime.js. The directory lives in
// the page's memory; this keeps it in IndexedDB across visits.
//
//   SlimeStorage.start('/data', stats)   // a promise: resolved once the saved data is read in,
//                                        // or after timeoutMs without an answer
//   SlimeStorage.flush(strict)           // writes what changed since the last write
//
// The database is the one the file systems of earlier versions of the page
// kept (named after the directory, version 21, one object store FILE_DATA
// with a "timestamp" index, an entry per file or folder under its full path:
// {timestamp: Date, mode, contents: Uint8Array} or, for a folder, {timestamp,
// mode}), so what they saved is read and what this saves they read.
//
// The page never waits on the database for ever. When it has not answered
// within timeoutMs, or cannot be opened, the game starts with its saves in
// memory (one warning says so) and the page keeps trying in the background.
// When the database answers late, a file it holds is the good one: it
// replaces the copy in memory and the program reads it again
// (slime_web_storage_reread); files only in memory are written to it. The
// page's connection closes when another page asks for a version change or a
// delete, or when the browser closes it (the site's data cleared), and is
// opened again when next needed; a write that finds it closed or closing
// opens it again and writes (a few times, pausing between them, as a
// browser clearing the site's data may close the new connection too), and
// only when that keeps failing is the write reported as failed (and tried
// again later). A write the browser leaves unsettled for settleMs (seen on a
// connection opened while it clears the site's data, whose deletion then
// waits for that connection) closes its connection and is written again. As
// a write made while the browser was clearing may still be wiped after it
// (with the database it went to, once its connection closes), the first
// writes after a connection was lost count as done only once a read of the
// database on a new connection, checkMs later, finds what they wrote there;
// what it lacks is written again. Everything is written when the
// page is hidden, each browser's last sure moment before a quit. The page
// asks the browser to keep its storage where that is granted without asking
// the user.
//
// It keeps in the stats object it was started with: syncs (writes done),
// storagePending (changes still on their way, or not yet found written
// after a lost connection), storageState ('connected',
// 'memory' or 'none'), storageLost (connections closed under the page),
// storageReopened (writes tried again on a new connection), storageRewritten
// (files the read after a lost connection found missing and wrote again) and
// storagePersist (what the browser said to keeping the data, when asked).

var SlimeStorageLibrary = {
  $SlimeStorage__deps: ['$FS'],
  $SlimeStorage: {
    timeoutMs: 3000,
    retryMs: 2000,
    abandonMs: 5000,
    reopenTries: 4,    // connections a write may find closed under it before it counts as failed
    reopenPauseMs: 100, // before the third, doubled before each later one
    settleMs: 3000,    // a write or a read not settled by then is given up on its connection
    checkMs: 1000,     // after a write following a lost connection, the read that checks it
    version: 21,
    storeName: 'FILE_DATA',

    root: null,        // the data directory, once started
    db: null,          // the open connection, or null
    opening: null,     // {promise, since} of an open under way
    reached: false,    // the database's content was read in
    started: false,    // the game runs (with what was read, or in memory)
    known: {},         // path -> timestamp (ms) of what the database holds, as far as the page knows
    dirty: false,      // the directory changed since the last write began
    unsure: false,     // a connection was lost: the writes since are not yet found in the database
    checking: null,    // the timer of the read that checks them
    writing: 0,        // writes under way
    applying: false,   // the page itself fills the directory: not a change
    retryTimer: null,
    failures: 0,       // writes failed in a row (logged once)
    stats: {},

    start: function(root, stats) {
      var s = SlimeStorage;
      s.stats = stats;
      s.root = root;
      try {
        FS.mkdirTree(root);
      } catch (e) {
        console.error('slime: cannot make the saved data directory ' + root + ': ' + e);
      }
      s.trackWrites(root);
      // The program saves its files when the page hides and writes them then
      // (slime_web_storage_sync); this writes what is pending even when it
      // does not (the game paused already, or not running yet).
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') s.flush(true);
      });
      window.addEventListener('pagehide', function() { s.flush(true); });
      if (typeof indexedDB === 'undefined' || !indexedDB) {
        console.warn('slime: no IndexedDB; saved data lasts until the page is left');
        stats.storageState = 'none';
        s.started = true;
        return Promise.resolve();
      }
      s.askToKeep();
      return new Promise(function(resolve) {
        var done = false;
        var go = function(state, warning) {
          if (done) return;
          done = true;
          s.started = true;
          stats.storageState = state;
          stats.marks.storage = performance.now();
          if (warning) console.warn(warning);
          resolve();
        };
        var timer = setTimeout(function() {
          go('memory', 'slime: IndexedDB has not answered in ' + (s.timeoutMs / 1000) +
             ' s; the game keeps its saves in memory for now and writes them once it answers');
          s.retryLater();
        }, s.timeoutMs);
        s.reach().then(function() {
          clearTimeout(timer);
          go('connected');
        }, function(e) {
          clearTimeout(timer);
          go('memory', 'slime: cannot open IndexedDB (' + e + '); the game keeps its saves in memory for now ' +
             'and writes them once it can');
          s.retryLater();
        });
      });
    },

    // The open connection (opened now if there is none).
    connect: function() {
      var s = SlimeStorage;
      if (s.db) return Promise.resolve(s.db);
      if (s.opening && performance.now() - s.opening.since < s.abandonMs) return s.opening.promise;
      var promise = new Promise(function(resolve, reject) {
        var req;
        try {
          req = indexedDB.open(s.root, s.version);
        } catch (e) {
          reject(e);
          return;
        }
        req.onupgradeneeded = function() {
          var db = req.result, store;
          if (db.objectStoreNames.contains(s.storeName)) store = req.transaction.objectStore(s.storeName);
          else store = db.createObjectStore(s.storeName);
          if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
        };
        req.onsuccess = function() {
          var db = req.result;
          if (s.opening && s.opening.promise === promise) s.opening = null;
          // Another page wants the database changed or deleted: let it.
          db.onversionchange = function() {
            db.close();
            s.lost(db);
          };
          db.onclose = function() { s.lost(db); };
          if (s.db && s.db !== db) {
            db.close();
            resolve(s.db);
            return;
          }
          s.db = db;
          resolve(db);
        };
        req.onerror = function(e) {
          if (s.opening && s.opening.promise === promise) s.opening = null;
          e.preventDefault();
          reject(req.error || new Error('the database cannot be opened'));
        };
      });
      s.opening = {promise: promise, since: performance.now()};
      return promise;
    },

    // The connection is gone (closed for another page, or by the browser).
    // What the database holds is no longer known: it may have been deleted,
    // so the next write writes everything.
    lost: function(db) {
      var s = SlimeStorage;
      if (s.db !== db) return;
      s.db = null;
      s.stats.storageLost = (s.stats.storageLost || 0) + 1;
      s.known = {};
      s.dirty = true;
      s.unsure = true;
      s.stats.storagePending = true;
    },

    // Closes a connection that may be closed already.
    close: function(db) {
      if (db) try { db.close(); } catch (e) { /* closed already */ }
    },

    // A request the browser may leave unsettled: `settle()` says whether it
    // settles now (true the first time only); when nothing has settled it
    // within settleMs, `givenUp` runs instead.
    guard: function(givenUp) {
      var settled = false;
      var timer = setTimeout(function() {
        if (settled) return;
        settled = true;
        givenUp();
      }, SlimeStorage.settleMs);
      return function() {
        if (settled) return false;
        settled = true;
        clearTimeout(timer);
        return true;
      };
    },

    // Whether everything is written and, after a lost connection, found there.
    settledNow: function() {
      var s = SlimeStorage;
      if (!s.writing && !s.dirty && !s.unsure) s.stats.storagePending = false;
    },

    // After a lost connection, once a write has gone through: reads the
    // database back, and what it lacks of what the page took as written is
    // written again (the browser was clearing the site's data under that
    // write). Files another page wrote since are left as they are.
    checkLater: function() {
      var s = SlimeStorage;
      if (!s.unsure || s.writing || s.checking) return;
      s.checking = setTimeout(function() {
        s.checking = null;
        if (!s.unsure || s.writing) return;  // the write under way checks again when done
        s.check();
      }, s.checkMs);
    },

    // On a connection of its own: a connection opened while the browser was
    // clearing the site's data may belong to the database it is deleting,
    // which it then deletes once that connection closes; closed first, it
    // lets that deletion go on, and the new one opens after it.
    // A read that fails loses its connection (everything is written again).
    check: function() {
      var s = SlimeStorage;
      var before = s.db;
      s.db = null;
      s.close(before);
      var again = function(db) {
        if (db) s.lost(db);
        s.dirty = true;
        s.flush(false);
      };
      var settle = s.guard(function() {
        var db = s.db;
        s.close(db);
        again(db);
      });
      s.connect().then(function(db) {
        var tx, there = {};
        try {
          tx = db.transaction([s.storeName], 'readonly');
        } catch (e) {
          if (settle()) again(db);
          return;
        }
        tx.objectStore(s.storeName).openKeyCursor().onsuccess = function(e) {
          var cursor = e.target.result;
          if (!cursor) return;
          there[cursor.key] = true;
          cursor.continue();
        };
        tx.oncomplete = function() {
          if (!settle()) return;
          var missing = Object.keys(s.known).filter(function(path) { return s.known[path] >= 0 && !there[path]; });
          if (!missing.length) {
            s.unsure = false;
            s.settledNow();
            return;
          }
          s.stats.storageRewritten = (s.stats.storageRewritten || 0) + missing.length;
          missing.forEach(function(path) { delete s.known[path]; });
          again(null);
        };
        tx.onerror = function(e) { e.preventDefault(); };
        tx.onabort = function() { if (settle()) again(db); };
      }, function() {
        if (!settle()) return;
        s.dirty = true;
        s.retryLater();
      });
    },

    // Reads the database in (once), then writes what only the memory holds.
    // An attempt that has not answered for abandonMs is given up for a new one.
    reaching: null,
    reachingSince: 0,
    reach: function() {
      var s = SlimeStorage;
      if (s.reached) return Promise.resolve();
      if (s.reaching && performance.now() - s.reachingSince < s.abandonMs) return s.reaching;
      s.reachingSince = performance.now();
      s.reaching = s.connect().then(s.readIn).then(function() {
        s.reaching = null;
      }, function(e) {
        s.reaching = null;
        throw e;
      });
      return s.reaching;
    },

    readIn: function(db) {
      var s = SlimeStorage;
      return new Promise(function(resolve, reject) {
        var entries = [], tx;
        try {
          tx = db.transaction([s.storeName], 'readonly');
        } catch (e) {
          s.lost(db);
          reject(e);
          return;
        }
        tx.objectStore(s.storeName).openCursor().onsuccess = function(e) {
          var cursor = e.target.result;
          if (!cursor) return;
          entries.push([cursor.key, cursor.value]);
          cursor.continue();
        };
        tx.oncomplete = function() {
          var late = s.started, reread = [];
          entries.sort(function(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
          s.applying = true;
          entries.forEach(function(pair) {
            var path = pair[0], entry = pair[1];
            if (typeof path !== 'string' || path.indexOf(s.root + '/') !== 0 || !entry) return;
            try {
              var there = FS.analyzePath(path).exists;
              if (FS.isDir(entry.mode)) {
                FS.mkdirTree(path, entry.mode);
              } else {
                FS.writeFile(path, entry.contents || new Uint8Array(0));
                if (late && there) reread.push(path);
              }
              FS.chmod(path, entry.mode);
              FS.utime(path, entry.timestamp, entry.timestamp);
              s.known[path] = new Date(entry.timestamp).getTime();
            } catch (err) {
              console.error('slime: cannot read the saved file ' + path + ' from IndexedDB: ' + err);
            }
          });
          s.applying = false;
          s.reached = true;
          if (late) {
            s.stats.storageState = 'connected';
            console.log('slime: IndexedDB answered; the saved data is read in and the saves made meanwhile are written');
            reread.forEach(function(path) {
              if (Module['_slime_web_storage_reread']) Module.ccall('slime_web_storage_reread', null, ['string'], [path]);
            });
            s.dirty = true;
            s.flush(false);
          }
          resolve();
        };
        tx.onerror = tx.onabort = function(e) {
          if (e && e.preventDefault) e.preventDefault();
          reject(tx.error || new Error('the saved data cannot be read'));
        };
      });
    },

    // Until the database is read in, tries every retryMs; then writes what
    // a failed write left.
    retryLater: function() {
      var s = SlimeStorage;
      if (s.retryTimer) return;
      s.retryTimer = setTimeout(function() {
        s.retryTimer = null;
        if (!s.reached) {
          s.reach().catch(function() {});
          s.retryLater();
        } else if (s.dirty) {
          s.flush(false);
        }
      }, s.retryMs);
    },

    // The directory as it is: path -> {timestamp (ms), mode, dir}.
    localEntries: function() {
      var s = SlimeStorage, entries = {}, check = [s.root];
      while (check.length) {
        var dir = check.pop(), names;
        try {
          names = FS.readdir(dir);
        } catch (e) {
          continue;
        }
        names.forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name, st;
          try {
            st = FS.stat(path);
          } catch (e) {
            return;
          }
          var isDir = FS.isDir(st.mode);
          if (isDir) check.push(path);
          else if (!FS.isFile(st.mode)) return;
          entries[path] = {timestamp: st.mtime.getTime(), mode: st.mode, dir: isDir};
        });
      }
      return entries;
    },

    // Writes what changed since the last write (`strict`: to the disk before
    // it counts as done, as when the page hides). Until the database was read
    // in, nothing is written over what it holds: it is reached first.
    flush: function(strict) {
      var s = SlimeStorage;
      if (!s.root || !s.started) return;
      if (!s.reached) {
        s.retryLater();
        return;
      }
      s.dirty = false;
      var local = s.localEntries(), puts = [], deletes = [];
      Object.keys(local).forEach(function(path) {
        if (s.known[path] !== local[path].timestamp) puts.push(path);
      });
      Object.keys(s.known).forEach(function(path) {
        if (!local[path]) deletes.push(path);
      });
      if (!puts.length && !deletes.length) {
        s.checkLater();
        s.settledNow();
        return;
      }
      // Taken as written now, so that a later flush writes only what changes
      // after this one; a failure forgets it again.
      var change = {puts: [], deletes: deletes};
      puts.forEach(function(path) {
        var e = local[path], entry = {timestamp: new Date(e.timestamp), mode: e.mode};
        if (!e.dir) {
          try {
            entry.contents = FS.readFile(path);
          } catch (err) {
            return;
          }
        }
        change.puts.push([path, entry]);
        s.known[path] = e.timestamp;
      });
      deletes.forEach(function(path) { delete s.known[path]; });
      s.writing++;
      s.stats.storagePending = true;
      s.write(change, strict, 0);
    },

    // attempt: how many times the connection closed under this change.
    write: function(change, strict, attempt) {
      var s = SlimeStorage;
      var finish = function(error) {
        s.writing--;
        if (error) {
          change.puts.forEach(function(p) { if (s.known[p[0]] === p[1].timestamp.getTime()) delete s.known[p[0]]; });
          change.deletes.forEach(function(path) { s.known[path] = -1; });
          if (!s.failures++) console.error('slime: cannot save the data to IndexedDB: ' + error);
          s.dirty = true;
          s.retryLater();
        } else {
          s.failures = 0;
          s.stats.syncs = (s.stats.syncs || 0) + 1;
          s.checkLater();
        }
        s.settledNow();
      };
      // The connection closed under the write, or could not be opened: again
      // on a new one. While the browser is still clearing the site's data it
      // may close or refuse the new connection too, so a few more tries
      // follow, each after a longer pause.
      // A connection the browser gave up on is not reopened at once: it is
      // still closing it.
      var retry = function(db, error, paused) {
        if (db) s.lost(db);
        if (attempt >= s.reopenTries) {
          finish(error);
          return;
        }
        s.stats.storageReopened = (s.stats.storageReopened || 0) + 1;
        if (!attempt && !paused) {
          s.write(change, strict, 1);
          return;
        }
        setTimeout(function() { s.write(change, strict, attempt + 1); }, s.reopenPauseMs << Math.max(0, attempt - 1));
      };
      s.connect().then(function(db) {
        var tx;
        try {
          tx = db.transaction([s.storeName], 'readwrite', {durability: strict ? 'strict' : 'default'});
        } catch (e) {
          retry(db, e);
          return;
        }
        var store = tx.objectStore(s.storeName);
        try {
          change.puts.forEach(function(p) { store.put(p[1], p[0]); });
          change.deletes.forEach(function(path) { store.delete(path); });
        } catch (e) {
          retry(db, e);
          return;
        }
        // Given up on when the browser leaves it unsettled: its connection is
        // closed (which lets a deletion waiting for it go on) and the write
        // made again on a new one.
        var settle = s.guard(function() {
          s.close(db);
          retry(db, new Error('the write did not answer'), true);
        });
        tx.oncomplete = function() { if (settle()) finish(null); };
        tx.onerror = function(e) { e.preventDefault(); };
        tx.onabort = function() {
          if (!settle()) return;
          var error = tx.error || new Error('the write was cut off');
          // Aborted because the connection closed, or given up by the
          // browser for a reason of its own (UnknownError: a connection it
          // closes by force while it clears the site's data): no fault of
          // the data.
          var givenUp = !!tx.error && tx.error.name === 'UnknownError';
          if (!tx.error || tx.error.name === 'AbortError' || givenUp || s.db !== db) retry(db, error, givenUp);
          else finish(error);
        };
      }, function(e) {
        // The open failed: a browser clearing the site's data aborts the
        // opens that reach it meanwhile.
        retry(null, e);
      });
    },

    // Asks the browser to keep the site's data, where that never shows the
    // child a prompt: when permission is granted already, in an installed
    // app, or where the browser decides alone (Chromium's engagement rules).
    askToKeep: function() {
      var storage = navigator.storage, s = SlimeStorage;
      if (!storage || typeof storage.persist !== 'function' || typeof storage.persisted !== 'function') return;
      var installed = !!(window.matchMedia && window.matchMedia('(display-mode: standalone)').matches) ||
                      navigator.standalone === true;
      var decidesAlone = !!navigator.userAgentData;
      var granted = navigator.permissions && typeof navigator.permissions.query === 'function'
          ? navigator.permissions.query({name: 'persistent-storage'}).then(function(p) { return p.state === 'granted'; },
                                                                             function() { return false; })
          : Promise.resolve(false);
      storage.persisted().then(function(kept) {
        if (kept) {
          s.stats.storagePersist = 'kept';
          return;
        }
        return granted.then(function(yes) {
          if (!yes && !decidesAlone && !installed) return;
          return storage.persist().then(function(ok) { s.stats.storagePersist = ok ? 'kept' : 'refused'; });
        });
      }).catch(function() {});
    },

    // Marks the store changed whenever the program writes below its path.
    trackWrites: function(root) {
      var under = function(path) { return typeof path === 'string' && (path === root || path.indexOf(root + '/') === 0); };
      var mark = function() {
        if (SlimeStorage.applying) return;
        SlimeStorage.dirty = true;
        SlimeStorage.stats.storagePending = true;
      };
      ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate'].forEach(function(name) {
        var original = FS[name];
        if (typeof original !== 'function') return;
        FS[name] = function(a, b) {
          var result = original.apply(this, arguments);
          var path = name === 'ftruncate' ? (FS.getStream(a) || {}).path : (a && a.path !== undefined ? a.path : a);
          if (under(path) || (name === 'rename' && under(b))) mark();
          return result;
        };
      });
    },
  },

  slime_web_storage_sync__deps: ['$SlimeStorage'],
  slime_web_storage_sync: function(now) {
    if (SlimeStorage.dirty || now) SlimeStorage.flush(!!now);
  },
};

mergeInto(LibraryManager.library, SlimeStorageLibrary);
