// The page's calls as the program imports them (page_calls.h): each hands
// its work to the console object of the page, `Module.page`.
mergeInto(LibraryManager.library, {
  wad_page_screen_width: function () {
    return Module.page.screenWidth();
  },
  wad_page_screen_height: function () {
    return Module.page.screenHeight();
  },
  wad_page_draw: function (text, length, cursorRow, cursorColumn, shape) {
    Module.page.draw(UTF8ToString(text, length), cursorRow, cursorColumn,
                     shape);
  },
  wad_page_beep: function () {
    Module.page.beep();
  },
  wad_page_take_key: function (name, capacity, modifiers) {
    var event = Module.page.takeKey();
    if (!event) return -1;
    var written = stringToUTF8(event.key, name, capacity + 1);
    HEAP32[modifiers >> 2] = event.modifiers;
    return written;
  },
  // The program's one wait, which gives the browser its turn. It goes
  // through Asyncify even when an event waits already (the page then wakes
  // it at once, and the stack stays as it is): a wait that returned by
  // itself would leave Asyncify's state behind (see page_run.js).
  wad_page_wait_input__deps: ['$Asyncify'],
  wad_page_wait_input: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.waitInput(wakeUp);
    });
  },
  wad_page_discard_input: function () {
    Module.page.discardInput();
  },
  wad_page_drop_interrupt: function () {
    Module.page.dropInterrupt();
  },
  wad_page_stream_kind: function (stream) {
    return Module.page.streamKind(stream);
  },
  wad_page_read_input: function () {
    return Module.page.readInput();
  },
  wad_page_write: function (stream, bytes, length) {
    return Module.page.write(stream, HEAPU8.slice(bytes, bytes + length))
        ? 1 : 0;
  },
});
