// A zip file of stored (uncompressed) entries, as every unzip tool reads
// it: a local header and the bytes of each file, then the central directory
// and its end. Names are UTF-8 (flag bit 11). Sizes and offsets must stay
// below 4 GiB, which the page's limit on a WAD keeps them.
var StoredZip = (function () {
  var crcTable = (function () {
    var table = new Uint32Array(256);
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    var c = 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; i++) {
      c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    }
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  // The DOS date and time of `date`, as a zip entry keeps them.
  function dosTime(date) {
    return (date.getHours() << 11) | (date.getMinutes() << 5) |
           (date.getSeconds() >> 1);
  }
  function dosDate(date) {
    return ((date.getFullYear() - 1980) << 9) | ((date.getMonth() + 1) << 5) |
           date.getDate();
  }

  // `files`: [{name, bytes}]. Gives the parts of the zip, for a Blob.
  function make(files, date) {
    date = date || new Date();
    var encoder = new TextEncoder();
    var parts = [];
    var central = [];
    var offset = 0;
    // The fields a local header and its central directory entry share, in
    // the same order, from `at` on.
    function describe(view, at, name, crc, size) {
      view.setUint16(at, 10, true);           // version needed: 1.0
      view.setUint16(at + 2, 0x0800, true);   // UTF-8 names
      view.setUint16(at + 4, 0, true);        // stored
      view.setUint16(at + 6, dosTime(date), true);
      view.setUint16(at + 8, dosDate(date), true);
      view.setUint32(at + 10, crc, true);
      view.setUint32(at + 14, size, true);    // compressed: the same
      view.setUint32(at + 18, size, true);
      view.setUint16(at + 22, name.length, true);
    }
    files.forEach(function (file) {
      var name = encoder.encode(file.name);
      var crc = crc32(file.bytes);
      var local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034B50, true);
      describe(local, 4, name, crc, file.bytes.length);
      local.setUint16(28, 0, true);
      parts.push(new Uint8Array(local.buffer), name, file.bytes);

      var entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014B50, true);
      entry.setUint16(4, 0x031E, true);    // made by: UNIX, 3.0
      describe(entry, 6, name, crc, file.bytes.length);
      entry.setUint32(38, 0o100644 << 16, true);  // a regular file, rw-r--r--
      entry.setUint32(42, offset, true);
      central.push(new Uint8Array(entry.buffer), name);
      offset += 30 + name.length + file.bytes.length;
    });
    var centralSize = central.reduce(function (n, p) { return n + p.length; }, 0);
    var end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054B50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return parts.concat(central, [new Uint8Array(end.buffer)]);
  }

  return {make: make, crc32: crc32};
})();
