// The page as the web host's tests give it (page_stub.h): a PageConsole of
// the page's own code, made anew for each rig, whose updates are kept for
// the rig to read back. Waits are answered at once: what the tests type
// "while waiting" comes at the program's next wait, and a wait with
// nothing to come ends the input (and is counted as a fault).
mergeInto(LibraryManager.library, {
  wad_stub_make: function (width, height, inputKind, input, inputLength,
                           output, error) {
    var kind = UTF8ToString(inputKind);
    var stub = {draws: 0, beeps: 0, rows: null, row: 1, column: 1, shape: 1,
                atWait: [], vainWaits: 0};
    Module.stub = stub;
    var page = new PageConsole({
      width: width, height: height,
      input: kind === 'file' ? HEAPU8.slice(input, input + inputLength)
                             : kind === 'closed' ? null : kind,
      output: UTF8ToString(output), error: UTF8ToString(error),
      draw: function (text, row, column, shape) {
        stub.rows = text.split('\n').map(function (r) { return Array.from(r); });
        stub.row = row;
        stub.column = column;
        stub.shape = shape;
        stub.draws++;
      },
      beep: function () { stub.beeps++; },
    });
    var wait = page.waitInput.bind(page);
    page.waitInput = function (wakeUp) {
      var next = stub.atWait.shift();
      if (next) next();
      if (!page.interrupted && !page.events.length && !page.ended) {
        stub.vainWaits++;
        page.ended = true;
      }
      wait(wakeUp);
    };
    Module.page = page;
  },
  wad_stub_cell: function (row, column) {
    var rows = Module.stub.rows;
    if (!rows || !rows[row - 1] || rows[row - 1][column - 1] === undefined) {
      return 32;
    }
    return rows[row - 1][column - 1].codePointAt(0);
  },
  wad_stub_number: function (what) {
    var stub = Module.stub;
    return [stub.row, stub.column, stub.shape, stub.draws, stub.beeps,
            stub.vainWaits][what];
  },
  // `events`: a JSON array of [name, modifiers]. `when`: 0 now, 1 at the
  // next wait, 2 an interrupt at the next wait and the keys at the one after.
  wad_stub_type: function (events, when) {
    var list = JSON.parse(UTF8ToString(events));
    var type = function () {
      list.forEach(function (e) {
        Module.page.events.push({key: e[0], modifiers: e[1]});
      });
    };
    var stub = Module.stub;
    if (when === 0) {
      type();
    } else if (when === 1) {
      stub.atWait.push(type);
    } else {
      stub.atWait.push(function () { Module.page.interrupted = true; });
      if (list.length) stub.atWait.push(type);
    }
  },
  wad_stub_interrupt: function () {
    Module.page.interrupt();
  },
  wad_stub_end_input: function () {
    Module.page.endInput();
  },
  wad_stub_file_length: function (stream) {
    return Module.page.fileBytes(stream).length;
  },
  wad_stub_file_bytes: function (stream, into) {
    HEAPU8.set(Module.page.fileBytes(stream), into);
  },
});
