// Put before the module (emscripten's --pre-js), inside its scope: two
// ways in which emscripten 3.1.6's file system answers otherwise than
// POSIX, put right once the file system is made and before main runs.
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
});
