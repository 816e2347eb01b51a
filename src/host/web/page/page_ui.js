// The page: drive C: as the files dropped or chosen, a run of the program
// over them with the screen and the keys of this page, and the files the
// runs made, each behind a link and all as one zip. Each run gets a fresh
// module (createWadExtract) with drive C: written into its memory file
// system, and hands back what it made.
(function () {
  'use strict';

  // The largest WAD the page takes. The WAD, the files made from it, the
  // copies their links hold and their zip are all in the tab's memory at
  // once, up to about five times the WAD; README.md says what a tab held
  // where this was measured.
  var MostWadBytes = 512 * 1024 * 1024;
  var ScreenWidth = 80, ScreenHeight = 25;
  var Drive = '/C';  // drive C: in the module's file system

  function $(id) { return document.getElementById(id); }

  if (typeof WebAssembly !== 'object') {
    $('no-webassembly').hidden = false;
    $('run').hidden = true;
    $('drive').hidden = true;
    return;
  }

  var drive = new Map();  // name -> bytes: drive C: between runs
  var made = new Map();   // name -> Blob: what the runs made
  var lastWad = null;     // the name of the WAD dropped last
  var running = null;     // the console of the run in progress
  var links = [];         // object URLs to give back

  function megabytes(n) { return (n / (1024 * 1024)).toFixed(0) + ' MB'; }
  $('most-wad').textContent = megabytes(MostWadBytes);

  // --- the screen -------------------------------------------------------
  var screen = $('screen');
  var rows = [];
  for (var r = 0; r < ScreenHeight; r++) {
    var row = document.createElement('div');
    row.className = 'row';
    row.textContent = ' '.repeat(ScreenWidth);
    screen.appendChild(row);
    rows.push(row);
  }
  var cursor = document.createElement('div');
  cursor.id = 'cursor';
  screen.appendChild(cursor);

  // One update of the whole screen; rows that did not change stay.
  function draw(text, cursorRow, cursorColumn, shape) {
    var lines = text.split('\n');
    for (var i = 0; i < rows.length && i < lines.length; i++) {
      if (rows[i].textContent !== lines[i]) rows[i].textContent = lines[i];
    }
    var cell = rows[0].getBoundingClientRect();
    var height = cell.height;
    cursor.hidden = shape === 0;
    cursor.style.left = 'calc(4px + ' + (cursorColumn - 1) + 'ch)';
    var part = shape === 2 ? 1 : 0.15;  // a block, or an underline
    cursor.style.height = (height * part) + 'px';
    cursor.style.top = (4 + height * (cursorRow - part)) + 'px';
    window.wadScreenUpdates = (window.wadScreenUpdates || 0) + 1;
  }

  var audio = null;
  function beep() {
    window.wadBeeps = (window.wadBeeps || 0) + 1;
    try {
      audio = audio || new AudioContext();
      var tone = audio.createOscillator();
      var gain = audio.createGain();
      tone.frequency.value = 800;
      gain.gain.value = 0.1;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (e) {
      // No sound here: the count above is all there is.
    }
  }

  function modifiersOf(event) {
    return (event.shiftKey ? PageConsole.Shift : 0) |
           (event.ctrlKey ? PageConsole.Ctrl : 0) |
           (event.altKey ? PageConsole.Alt : 0) |
           (event.metaKey ? PageConsole.Meta : 0);
  }

  screen.addEventListener('keydown', function (event) {
    if (!running || event.isComposing) return;
    // Ctrl-V and Shift-Insert paste (the paste event types the text); a key
    // with Meta is the system's.
    var key = event.key;
    if (event.metaKey) return;
    if ((event.ctrlKey && !event.altKey && (key === 'v' || key === 'V')) ||
        (event.shiftKey && key === 'Insert')) return;
    event.preventDefault();
    running.type(key, modifiersOf(event));
  });
  screen.addEventListener('paste', function (event) {
    event.preventDefault();
    if (!running) return;
    var text = (event.clipboardData || window.clipboardData).getData('text');
    text = text.replace(/\r\n?/g, '\n');
    for (var c of text) {
      running.type(c === '\n' ? 'Enter' : c === '\t' ? 'Tab' : c, 0);
    }
  });
  function typeCtrl(letter) {
    return function () {
      if (running) running.type(letter, PageConsole.Ctrl);
      screen.focus();
    };
  }
  $('ctrl-n').onclick = typeCtrl('n');
  $('ctrl-t').onclick = typeCtrl('t');
  $('ctrl-w').onclick = typeCtrl('w');
  $('break').onclick = function () {
    if (running) running.interrupt();
    screen.focus();
  };

  // --- drive C: ---------------------------------------------------------
  function refuse(message) { $('refusal').textContent = message; }

  // The files of drive C:'s root one by one; a folder (what --unpack
  // made) as one line.
  function showDrive() {
    var list = $('drive-files');
    list.textContent = '';
    var folders = new Map();
    drive.forEach(function (bytes, name) {
      var slash = name.indexOf('/');
      if (slash >= 0) {
        var folder = name.slice(0, slash + 1);
        var seen = folders.get(folder) || {files: 0, bytes: 0};
        seen.files++;
        seen.bytes += bytes.length;
        folders.set(folder, seen);
        return;
      }
      var item = document.createElement('li');
      item.textContent = name + ' (' + bytes.length.toLocaleString('en') +
                         ' bytes)';
      list.appendChild(item);
    });
    folders.forEach(function (seen, folder) {
      var item = document.createElement('li');
      item.textContent = folder + ' (' + seen.files.toLocaleString('en') +
                         ' files, ' + seen.bytes.toLocaleString('en') + ' bytes)';
      list.appendChild(item);
    });
  }

  function isWad(name) { return /\.wad$/i.test(name); }

  // Files are read only once they pass the limit, so a WAD too large for
  // the tab is refused before it takes any memory.
  function takeFiles(files) {
    refuse('');
    var reads = [];
    Array.prototype.forEach.call(files, function (file) {
      if (file.size > MostWadBytes) {
        refuse(file.name + ' is ' + megabytes(file.size) + ': the page takes ' +
               'files of at most ' + megabytes(MostWadBytes) +
               ', since the files made from it and their zip must fit in ' +
               'the tab\'s memory too. The program for your system has no ' +
               'such limit.');
        return;
      }
      reads.push(file.arrayBuffer().then(function (buffer) {
        drive.set(file.name, new Uint8Array(buffer));
        if (isWad(file.name)) lastWad = file.name;
      }));
    });
    return Promise.all(reads).then(showDrive);
  }

  var drop = $('drop');
  drop.addEventListener('dragover', function (event) {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', function () {
    drop.classList.remove('over');
  });
  drop.addEventListener('drop', function (event) {
    event.preventDefault();
    drop.classList.remove('over');
    takeFiles(event.dataTransfer.files);
  });
  $('choose').addEventListener('change', function (event) {
    takeFiles(event.target.files).then(function () { event.target.value = ''; });
  });

  // --- the files made ---------------------------------------------------
  function link(name, parts) {
    var url = URL.createObjectURL(new Blob(parts));
    links.push(url);
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.textContent = name;
    return a;
  }

  function showMade() {
    links.forEach(function (url) { URL.revokeObjectURL(url); });
    links = [];
    var all = $('all-as-zip');
    all.removeAttribute('href');
    var list = $('made-files');
    list.textContent = '';
    made.forEach(function (blob, name) {
      var item = document.createElement('li');
      item.appendChild(link(name, [blob]));
      item.appendChild(document.createTextNode(
          ' (' + blob.size.toLocaleString('en') + ' bytes)'));
      list.appendChild(item);
    });
    all.hidden = made.size === 0;
  }

  // The zip of every file made is written only when asked for: it would
  // double the memory the files take.
  $('all-as-zip').addEventListener('click', function (event) {
    var a = event.currentTarget;
    if (a.href) return;  // written already: the browser downloads it
    event.preventDefault();
    var names = Array.from(made.keys());
    Promise.all(names.map(function (name) {
      return made.get(name).arrayBuffer();
    })).then(function (buffers) {
      var files = names.map(function (name, i) {
        return {name: name, bytes: new Uint8Array(buffers[i])};
      });
      var zip = link('wadextract-files.zip', StoredZip.make(files));
      a.href = zip.href;
      a.download = zip.download;
      a.click();
    });
  });

  // --- a run ------------------------------------------------------------
  // The command line as a shell splits it: words, "quoted" or 'quoted'.
  function splitArguments(text) {
    var words = [];
    var re = /"([^"]*)"|'([^']*)'|(\S+)/g;
    var m;
    while ((m = re.exec(text))) words.push(m[1] !== undefined ? m[1] :
                                           m[2] !== undefined ? m[2] : m[3]);
    return words;
  }

  function readDrive(FS, path, into, prefix) {
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var full = path + '/' + name;
      var stat = FS.stat(full);
      if (FS.isDir(stat.mode)) {
        readDrive(FS, full, into, prefix + name + '/');
      } else if (FS.isFile(stat.mode)) {
        var node = FS.lookupPath(full).node;
        var bytes = node.contents ? node.contents.subarray(0, node.usedBytes)
                                  : new Uint8Array(0);
        into.set(prefix + name, bytes);
      }
    });
  }

  function setButtons(disabled) {
    ['start', 'unpack', 'list'].forEach(function (id) {
      $(id).disabled = disabled;
    });
  }

  function run(args) {
    if (running) return Promise.resolve(null);
    $('output').textContent = '';
    $('status').textContent = 'Running: wadextract ' + args.join(' ');
    var decoder = new TextDecoder();
    var console_ = new PageConsole({
      width: ScreenWidth, height: ScreenHeight,
      input: 'console', output: 'console', error: 'console',
      draw: draw, beep: beep,
      // A line that ends in a carriage return is rewritten in place (the
      // progress of --unpack).
      show: function (stream, bytes) {
        var text = $('output').textContent + decoder.decode(bytes, {stream: true});
        $('output').textContent = text.replace(/[^\n\r]*\r(?!\n)(?=[^\n\r])/g, '');
      },
    });
    running = console_;
    setButtons(true);
    screen.focus();
    // Where the time of a run goes, for the bench (bench/web_page.mjs).
    var timings = {};
    var mark = performance.now();
    function took(what) {
      var now = performance.now();
      timings[what] = now - mark;
      mark = now;
    }
    var started = mark;
    var module;
    var given = new Map();  // name -> the bytes the run's file was given
    return createWadExtract({page: console_, noInitialRun: true,
                             print: function () {}, printErr: function () {}})
        .then(function (m) {
          took('instantiate');
          module = m;
          var FS = module.FS;
          FS.mkdir(Drive);
          // The module's file takes the bytes as they are, not a copy: a
          // file the run did not touch still has them afterwards.
          drive.forEach(function (bytes, name) {
            FS.writeFile(Drive + '/' + name, bytes, {canOwn: true});
            given.set(name, FS.lookupPath(Drive + '/' + name).node.contents);
          });
          FS.chdir(Drive);
          took('files');
          return module.runTool(args);
        })
        .then(function (code) {
          took('run');
          var after = new Map();
          readDrive(module.FS, Drive, after, '');
          var madeNow = [];
          after.forEach(function (bytes, name) {
            var node = module.FS.lookupPath(Drive + '/' + name).node;
            if (node.contents !== given.get(name) || !drive.has(name) ||
                bytes.length !== drive.get(name).length) {
              madeNow.push({name: name, bytes: bytes});
            }
            drive.set(name, bytes);
          });
          // --unpack makes a folder of every lump: it comes out as one zip
          // of that folder, NAME.zip, rather than thousands of links.
          var folder = args[0] === '--unpack' && args.length === 2
              ? args[1].replace(/\.[^.\/]*$/, '') + '/' : null;
          var unpacked = madeNow.filter(function (file) {
            return folder && file.name.startsWith(folder);
          });
          madeNow.forEach(function (file) {
            if (unpacked.indexOf(file) < 0) made.set(file.name, new Blob([file.bytes]));
          });
          if (unpacked.length) {
            made.set(folder.slice(0, -1) + '.zip', new Blob(StoredZip.make(unpacked)));
          }
          showDrive();
          showMade();
          took('collect');
          window.wadLastTimings = timings;
          var seconds = ((performance.now() - started) / 1000).toFixed(2);
          $('status').textContent = 'The run ended with exit code ' + code +
                                    ' (' + seconds + ' s).';
          window.wadLastExitCode = code;
          return code;
        }, function (error) {
          $('status').textContent = 'The run failed in the page: ' + error;
          window.wadLastExitCode = -1;
          return -1;
        })
        .finally(function () {
          running = null;
          setButtons(false);
          window.wadRuns = (window.wadRuns || 0) + 1;
        });
  }

  function needWad() {
    if (lastWad) return true;
    refuse('Drop a WAD file first.');
    return false;
  }

  $('start').onclick = function () {
    run(splitArguments($('arguments').value));
  };
  $('unpack').onclick = function () {
    if (needWad()) run(['--unpack', lastWad]);
  };
  $('list').onclick = function () {
    if (needWad()) run(['--list', lastWad, lastWad.replace(/\.wad$/i, '.LST')]);
  };

  // For the tests: a run and its end, without the buttons.
  window.wadRun = run;
  window.wadReady = true;
})();
