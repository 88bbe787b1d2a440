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
  Module.vxStore = {persistent: persistent, written: "", writes: 0, reads: 0};
  if (!persistent) return;
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("vexlor-settings");
  FS.syncfs(true, function(err) {
    if (err) console.warn("storage: cannot read the settings from the browser's storage", err);
    Module.vxStore.reads++;
    removeRunDependency("vexlor-settings");
  });
});
