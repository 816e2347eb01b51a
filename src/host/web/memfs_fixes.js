// Put before the module (emscripten's --pre-js), inside its scope: where
// emscripten 3.1.6's file system answers otherwise than POSIX, or grows a
// file in quadratic time, put right once it is made and before main runs.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  // A rename over an existing file leaves the file it replaced in the
  // table of names, where a later look-up finds it again once the renamed
  // file is gone. It is taken out.
  var rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    var replaced = null;
    try {
      replaced = FS.lookupPath(newPath, {follow: false}).node;
    } catch (e) {
      // Nothing stood there.
    }
    rename(oldPath, newPath);
    if (replaced && replaced !== FS.lookupPath(newPath, {follow: false}).node) {
      FS.hashRemoveNode(replaced);
    }
  };

  // An open whose path leads through a file says "no such file" (or "not
  // allowed", from the look-up in the file); POSIX says "not a folder".
  var open = FS.open;
  var notAFolder = 54;
  function fileOnTheWay(path) {
    var parts = PATH.normalize(path).split('/');
    for (var i = 1; i < parts.length; i++) {
      var prefix = parts.slice(0, i).join('/') || '/';
      var node;
      try {
        node = FS.lookupPath(prefix).node;
      } catch (e) {
        return false;
      }
      if (!FS.isDir(node.mode)) return true;
    }
    return false;
  }
  FS.open = function (path) {
    try {
      return open.apply(this, arguments);
    } catch (e) {
      if (e instanceof FS.ErrnoError && typeof path === 'string' &&
          fileOnTheWay(path)) {
        throw new FS.ErrnoError(notAFolder);
      }
      throw e;
    }
  };

  // A file written at its end grows by an eighth each time once past
  // 1 MiB, copying all it holds: 900 MB of copies for a 100 MB file. It
  // doubles instead, as a vector does, so the copies stay below its size.
  MEMFS.expandFileStorage = function (node, newCapacity) {
    var capacity = node.contents ? node.contents.length : 0;
    if (capacity >= newCapacity) return;
    var contents = new Uint8Array(Math.max(newCapacity, capacity * 2, 256));
    if (node.usedBytes > 0) contents.set(node.contents.subarray(0, node.usedBytes));
    node.contents = contents;
  };
});
