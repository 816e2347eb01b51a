// The console of one run as the program's calls find it (page_calls.js):
// the screen's size and its updates, the key events typed and not taken
// yet, the one wait for them, and where the standard streams go. The page
// and the tests' stub of it make one for each run and hand it the display.
//
//   new PageConsole({
//     width, height,         // the screen in cells; width 0: no display
//     input,                 // 'console', a Uint8Array (a file), or null (closed)
//     output, error,         // 'console', 'file', 'closed' or 'closedPipe'
//     draw(text, row, column, shape), beep(), show(stream, bytes),
//   })
function PageConsole(options) {
  this.options = options;
  this.events = [];        // {key, modifiers}, in the order typed
  this.waiter = null;      // the program's wait, while it waits
  this.interrupted = false;
  this.ended = false;
  this.inputAt = 0;
  this.files = {1: [], 2: []};  // the bytes of output and error sent to files
}

// The modifier bits of browser_keys.h.
PageConsole.Shift = 1;
PageConsole.Ctrl = 2;
PageConsole.Alt = 4;
PageConsole.Meta = 8;

PageConsole.prototype.screenWidth = function () {
  return this.options.width;
};
PageConsole.prototype.screenHeight = function () {
  return this.options.height;
};
PageConsole.prototype.draw = function (text, row, column, shape) {
  if (this.options.draw) this.options.draw(text, row, column, shape);
};
PageConsole.prototype.beep = function () {
  if (this.options.beep) this.options.beep();
};

PageConsole.prototype.wake = function (how) {
  var waiter = this.waiter;
  this.waiter = null;
  if (waiter) waiter(how);
};
// A key typed at the screen.
PageConsole.prototype.type = function (key, modifiers) {
  this.events.push({key: key, modifiers: modifiers || 0});
  this.wake(0);
};
// The Break sent from outside the screen (the page's button).
PageConsole.prototype.interrupt = function () {
  this.interrupted = true;
  this.wake(1);
};
// No key can come any more (the run is given up).
PageConsole.prototype.endInput = function () {
  this.ended = true;
  this.wake(2);
};

PageConsole.prototype.takeKey = function () {
  return this.events.length ? this.events.shift() : null;
};
PageConsole.prototype.waitInput = function (wakeUp) {
  if (this.interrupted) {
    this.interrupted = false;
    wakeUp(1);
  } else if (this.events.length) {
    wakeUp(0);
  } else if (this.ended) {
    wakeUp(2);
  } else {
    this.waiter = wakeUp;
  }
};
PageConsole.prototype.discardInput = function () {
  this.events = [];
};
PageConsole.prototype.dropInterrupt = function () {
  this.interrupted = false;
};

// The numbers of page_calls.h.
var StreamKinds = {console: 0, file: 1, closed: 2, closedPipe: 3};
PageConsole.prototype.streamKind = function (stream) {
  var where = [this.options.input, this.options.output,
               this.options.error][stream];
  if (where === undefined) return StreamKinds.console;
  if (where === null) return StreamKinds.closed;
  if (where instanceof Uint8Array) return StreamKinds.file;
  return StreamKinds[where];
};
PageConsole.prototype.readInput = function () {
  var input = this.options.input;
  if (!(input instanceof Uint8Array) || this.inputAt >= input.length) return -1;
  return input[this.inputAt++];
};
PageConsole.prototype.write = function (stream, bytes) {
  switch (this.streamKind(stream)) {
    case StreamKinds.console:
      if (this.options.show) this.options.show(stream, bytes);
      return true;
    case StreamKinds.file:
      this.files[stream].push(bytes);
      return true;
    default:
      return false;
  }
};
// What went to the file of output (1) or error (2), as one array.
PageConsole.prototype.fileBytes = function (stream) {
  var parts = this.files[stream];
  var length = parts.reduce(function (n, p) { return n + p.length; }, 0);
  var all = new Uint8Array(length);
  var at = 0;
  parts.forEach(function (p) { all.set(p, at); at += p.length; });
  return all;
};
