// The persistent data directory's IndexedDB side (declared in WebBridge.h),
// linked with --js-library beside library_slime.js. The directory lives in
// the page's memory; this keeps it in IndexedDB across visits.
//
//   SlimeStorage.start('/data', stats)   // a promise: resolved once the saved data is read in
//   SlimeStorage.sync()                  // writes what changed since the last write
//
// It keeps `syncs` (writes done) and `storagePending` (changes still on
// their way) in the stats object it was started with.

var SlimeStorageLibrary = {
  $SlimeStorage__deps: ['$FS', '$IDBFS'],
  $SlimeStorage: {
    path: null,
    dirty: false,
    syncing: false,
    again: false,
    stats: {},
    warned: false,

    start: function(dataPath, stats) {
      SlimeStorage.stats = stats;
      return new Promise(function(resolve) {
        if (typeof IDBFS === 'undefined' || typeof indexedDB === 'undefined') {
          if (!SlimeStorage.warned) console.warn('slime: no IndexedDB; saved data lasts until the page is left');
          SlimeStorage.warned = true;
          resolve();
          return;
        }
        try {
          FS.mkdirTree(dataPath);
          FS.mount(IDBFS, {}, dataPath);
        } catch (e) {
          console.error('slime: cannot mount the saved data at ' + dataPath + ': ' + e);
          resolve();
          return;
        }
        FS.syncfs(true, function(err) {
          if (err) console.error('slime: cannot read the saved data from IndexedDB: ' + err);
          SlimeStorage.path = dataPath;
          SlimeStorage.trackWrites(dataPath);
          stats.marks.storage = performance.now();
          resolve();
        });
      });
    },

    // Marks the store changed whenever the program writes below its path.
    trackWrites: function(root) {
      var under = function(path) { return typeof path === 'string' && (path === root || path.indexOf(root + '/') === 0); };
      var mark = function() {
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

    sync: function() {
      var s = SlimeStorage;
      if (!s.path) return;
      if (s.syncing) {
        s.again = true;
        return;
      }
      s.dirty = false;
      s.syncing = true;
      FS.syncfs(false, function(err) {
        s.syncing = false;
        if (err) console.error('slime: cannot save the data to IndexedDB: ' + err);
        s.stats.syncs = (s.stats.syncs || 0) + 1;
        if (s.again || s.dirty) {
          s.again = false;
          s.sync();
        } else {
          s.stats.storagePending = false;
        }
      });
    },
  },

  slime_web_storage_sync__deps: ['$SlimeStorage'],
  slime_web_storage_sync: function(now) {
    if (SlimeStorage.dirty || now) SlimeStorage.sync();
  },
};

mergeInto(LibraryManager.library, SlimeStorageLibrary);
