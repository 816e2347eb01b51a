// Appended to the module (emscripten's --post-js), inside its scope: one
// run of the program with the page's arguments. The promise gives its exit
// code. A run that waited for a key returned from main only once the last
// wait was over, so its code comes from Asyncify's promise.
Module['runTool'] = function (args) {
  var code = callMain(args);
  if (Asyncify.currData) return Asyncify.whenDone();
  return Promise.resolve(code);
};
