// Put before the module (emscripten's --pre-js), inside its scope: the
// program's WebAssembly, which the module holds as a data: address, is
// decoded and compiled by this code, once for the page, and every run is
// an instance of it. So no run fetches anything, not even that address.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  if (!globalThis.wadExtractCompiled) {
    globalThis.wadExtractCompiled =
        WebAssembly.compile(tryParseAsDataURI(wasmBinaryFile));
  }
  globalThis.wadExtractCompiled
      .then(function (compiled) {
        return WebAssembly.instantiate(compiled, imports).then(
            function (instance) { receiveInstance(instance, compiled); });
      })
      .catch(function (error) {
        if (Module['onAbort']) Module['onAbort'](error);
      });
  return {};  // the exports come through receiveInstance
};
