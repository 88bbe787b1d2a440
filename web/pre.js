// Before main: the game's files. The assets are in the packaged data under /assets. The data
// folder is /data/vexlor: in a browser it is kept in IndexedDB and read in before the game
// starts; under node (headless runs) it is in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  ENV.VEXLOR_ASSETS = "/assets";
  ENV.XDG_DATA_HOME = "/data";
  ENV.HOME = "/home";
  FS.mkdir("/data");
  var persistent = typeof indexedDB !== "undefined" && typeof IDBFS !== "undefined";
  Module.vxStore = {
    persistent: persistent, written: "", writes: 0, reads: 0, writing: false, again: false,
    // The settings database's files as they stand (names, times, sizes): a write is due when
    // this differs from what was last written.
    mark: function(dir) {
      var mark = "";
      FS.readdir(dir).forEach(function(name) {
        if (name.indexOf("settings.db") !== 0) return;
        var st = FS.stat(dir + "/" + name);
        mark += name + ":" + st.mtime.getTime() + ":" + st.size + ";";
      });
      return mark;
    },
    // Writes the folder back to IndexedDB when the settings database changed since the last
    // write, or always with `force`. One write at a time: what changes meanwhile, or a forced
    // write asked for meanwhile, is written as soon as it ends.
    writeBack: function(dir, force) {
      var store = this;
      var mark;
      try {
        mark = store.mark(dir);
      } catch (e) {
        return;
      }
      if (!force && mark === store.written) return;
      if (store.writing) {
        store.again = true;
        return;
      }
      store.writing = true;
      store.written = mark;
      FS.syncfs(false, function(err) {
        store.writing = false;
        store.writes++;
        if (err) console.warn("storage: cannot write the settings to the browser's storage: " + err);
        var again = store.again;
        store.again = false;
        store.writeBack(dir, again);
      });
    },
    // Nothing changed is waiting to be written, and no write is in flight.
    settled: function(dir) {
      return !this.writing && !this.again && this.written === this.mark(dir);
    },
  };
  if (!persistent) return;
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("vexlor-settings");
  FS.syncfs(true, function(err) {
    if (err) console.warn("storage: cannot read the settings from the browser's storage", err);
    Module.vxStore.reads++;
    removeRunDependency("vexlor-settings");
  });
});
