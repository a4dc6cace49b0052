// The page side of WebHost: the canvas, the keyboard, the clock and the storage folder
// (touch controls: touch_controls.js).
// Everything lives in Module.zxHost, which the page and the browser tests may read.
mergeInto(LibraryManager.library, {
  // zxSetOne, KeyboardEvent.code to PC set-1 code, is made at build time from the table
  // the desktop host reads too (platform/key_codes.inc).
  $zxHostState__deps: ['$FS', '$IDBFS', '$PATH_FS', '$zxTouch', '$zxSetOne'],
  $zxHostState: {
    // The set-1 code a key holds: a letter key by the letter it types in the player's
    // layout (the key labelled Y answers yes on a German keyboard too), any other key by
    // its place.
    codeOf: function (e) {
      var k = e.key || '';
      if (zxSetOne[e.code] && k.length === 1 && /[a-zA-Z]/.test(k)) return zxSetOne['Key' + k.toUpperCase()];
      return zxSetOne[e.code] || 0;
    },

    // The buttons of every pad together, by SDL's GameController numbers (the player's
    // controls name them so), shifted left by 8, and the left stick beyond the dead zone as
    // the direction bits of platform/pad_input.h (Up 1, Down 2, Left 4, Right 8).
    // sdlButton: the standard mapping's buttons in SDL's numbers (the triggers are none).
    sdlButton: [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5],
    controls: '', // the player's controls as last shown
    padButtons: function () {
      var pads = [];
      try {
        pads = (navigator.getGamepads && navigator.getGamepads()) || [];
      } catch (e) {}
      var bits = 0,
        dead = 0.5;
      var down = function (pad, i) {
        var b = pad.buttons && pad.buttons[i];
        return !!b && (typeof b === 'object' ? b.pressed : b > 0.5);
      };
      var zx = Module.zxHost;
      var sdl = zxHostState.sdlButton;
      for (var p = 0; p < pads.length; p++) {
        var pad = pads[p];
        if (!pad || pad.connected === false) continue;
        var ax = (pad.axes && pad.axes[0]) || 0,
          ay = (pad.axes && pad.axes[1]) || 0;
        if (ay <= -dead) bits |= 1;
        if (ay >= dead) bits |= 2;
        if (ax <= -dead) bits |= 4;
        if (ax >= dead) bits |= 8;
        for (var i = 0; i < sdl.length; i++) if (sdl[i] >= 0 && down(pad, i)) bits |= 1 << (8 + sdl[i]);
      }
      if (bits && zx && !zx.padSeen) {
        zx.padSeen = true;
        zxTouch.hints.padUsed(zx);
      }
      return bits;
    },

    // Keys that type nothing and are no key of their own for the game.
    silent: {
      Shift: 1,
      Control: 1,
      Alt: 1,
      AltGraph: 1,
      Meta: 1,
      OS: 1,
      CapsLock: 1,
      NumLock: 1,
      ScrollLock: 1,
      Dead: 1,
      Unidentified: 1,
      Process: 1,
      Compose: 1,
    },
    // The browser keeps these: reload, developer tools, its own help and search.
    browserKeys: { F1: 1, F2: 1, F3: 1, F4: 1, F5: 1, F6: 1, F7: 1, F8: 1, F9: 1, F10: 1, F12: 1 },

    install: function () {
      var zx = (Module.zxHost = {
        canvas: Module.canvas || document.getElementById('canvas'),
        held: new Uint8Array(256),
        latched: new Uint8Array(256), // went down since the last pump
        downCode: {}, // KeyboardEvent.code -> the set-1 code it holds
        typed: [], // characters since the last pump
        flags: 0,
        context: 0, // the InputContext of the frame being played
        textInput: false, // the game wants typed characters (name entry)
        ended: false, // QUIT was chosen: the page offers to play again
        again: false, // ... and the player asked for it
        padSeen: false,
        controls: zxHostState.controls, // the player's controls, as a controls file's text
        controlRequests: [], // changes from the ? panel, for the next pump
        capture: null, // the ? panel waits for a key: it gets the next one
        wantFull: false,
        image: null,
        frames: 0, // pages presented
        pumps: 0, // frames begun
        typedReads: 0, // times the game asked for a typed character
        firstNow: -1, // the first timer reading (it seeds the game)
        firstFrameMs: -1,
        frameBegin: 0,
        frameMs: [], // main-thread time of each frame, pump to present
        storage: zxHostState.storage,
      });
      // The game's page goes into a 640x480 canvas of its own (zx.ctx, what tests read);
      // presenting copies it, enlarged as the layout says, into the canvas on the page.
      zx.page = document.createElement('canvas');
      zx.page.width = 640;
      zx.page.height = 480;
      zx.ctx = zx.page.getContext('2d', { alpha: false });
      zx.view = zx.canvas.getContext('2d', { alpha: false });
      var st = zxHostState;

      var typedOf = function (e) {
        if (e.key === 'Backspace') return 8;
        if (e.key === 'Enter') return 13;
        if (e.key === 'Tab') return 9;
        if (e.key === 'Escape') return 27;
        if (e.key.length === 1) {
          var c = e.key.charCodeAt(0);
          // Printable ASCII only; the game's font has nothing else.
          return c >= 32 && c < 127 && !e.ctrlKey && !e.metaKey ? c : -1;
        }
        var code = zxSetOne[e.code] || 0;
        if (code === 0 || st.silent[e.key]) return -1;
        return 256 + code; // no character: 255, then the key's code
      };

      zx.playAgain = function () {
        if (zx.ended) zx.again = true;
      };
      window.addEventListener(
        'keydown',
        function (e) {
          // A phone's keyboard composing in the name field: its text arrives as input there.
          if (e.keyCode === 229 || e.key === 'Process') return;
          if (zx.ended) {
            // After QUIT, Enter plays again; the game hears no key until it runs again.
            if ((e.code === 'Enter' || e.code === 'NumpadEnter') && !e.repeat) zx.playAgain();
            if (!e.ctrlKey && !e.metaKey && !st.browserKeys[e.code]) e.preventDefault();
            return;
          }
          if (e.code === 'F11' || (e.code.indexOf('Enter') >= 0 && e.altKey)) {
            // Switches the screen mode; the key itself never reaches the game.
            e.preventDefault();
            if (!e.repeat) zx.flags |= 1;
            return;
          }
          var code = st.codeOf(e);
          if (zx.capture && !st.browserKeys[e.code]) {
            // The ? panel binds this key: the game never hears it.
            e.preventDefault();
            e.stopImmediatePropagation();
            if (!e.repeat) zx.capture(code);
            return;
          }
          // The arrows, space and the rest must not scroll or search the page; browser
          // shortcuts with Ctrl or Cmd and its own function keys stay the browser's.
          if (!e.ctrlKey && !e.metaKey && !st.browserKeys[e.code]) e.preventDefault();
          zx.flags |= 4; // the keyboard, not a pad, was used last
          if (code !== 0) {
            // Released by the place it went down at, whatever the layout says by then.
            zx.downCode[e.code] = code;
            zx.held[code] = 1;
            // The browser's own repeats are no new presses: the game repeats by itself.
            if (!e.repeat) zx.latched[code] = 1;
          }
          var t = typedOf(e);
          if (t >= 0) zx.typed.push(t);
        },
        true,
      );
      window.addEventListener(
        'keyup',
        function (e) {
          var code = zx.downCode[e.code] || st.codeOf(e);
          delete zx.downCode[e.code];
          if (code !== 0) zx.held[code] = 0;
        },
        true,
      );

      // A hidden tab or a page without focus is the desktop window losing focus; keys
      // released meanwhile are never seen, so none stays held.
      var away = function () {
        zx.flags |= 2;
        zx.held.fill(0);
        zx.touch.releaseAll();
      };
      window.addEventListener('blur', away);
      document.addEventListener('visibilitychange', function () {
        if (document.hidden) away();
      });

      document.addEventListener('fullscreenchange', function () {
        var full = !!document.fullscreenElement;
        // Left by the browser itself (Esc): the game's setting follows.
        if (full !== zx.wantFull) {
          zx.wantFull = full;
          zx.flags |= 1;
        }
        st.fit();
      });
      st.watchLayout();
    },

    // ---- Layout: the picture as large as the screen element allows, in device pixels.
    // Whole device pixels when that fills the space well; otherwise enlarged by whole
    // pixels in the canvas and then smoothly fitted by the browser, so every game pixel
    // comes out the same size at any size and any devicePixelRatio.
    // On a touch screen, room is short: only an exact fit is taken whole (a tablet's 2x in
    // 2.2x would leave wide bands); a desktop page keeps the sharper whole pixels.
    layoutFor: function (width, height, tight) {
      var s = Math.min(width / 640, height / 480);
      var whole = Math.floor(s);
      if (whole >= 1 && whole >= (tight ? 0.98 : 0.875) * s)
        return { whole: true, backing: 1, width: 640 * whole, height: 480 * whole };
      var fitted = Math.max(1, Math.floor(640 * s));
      return {
        whole: false,
        backing: Math.max(1, Math.ceil(s)),
        width: fitted,
        height: Math.max(1, Math.round((fitted * 3) / 4)),
      };
    },

    fit: function () {
      var zx = Module.zxHost;
      if (!zx) return;
      var r = zx.canvas.parentElement.getBoundingClientRect();
      var dpr = window.devicePixelRatio || 1;
      var L = zxHostState.layoutFor(
        Math.floor(r.width * dpr + 0.01),
        Math.floor(r.height * dpr + 0.01),
        zx.touch && zx.touch.on,
      );
      var c = zx.canvas;
      c.style.left = zxHostState.edge(r.left, r.width, L.width, dpr) + 'px';
      c.style.top = zxHostState.edge(r.top, r.height, L.height, dpr) + 'px';
      c.style.width = L.width / dpr + 'px';
      c.style.height = L.height / dpr + 'px';
      c.classList.toggle('smooth', !L.whole);
      if (c.width !== 640 * L.backing) {
        c.width = 640 * L.backing;
        c.height = 480 * L.backing;
      }
      zx.view.imageSmoothingEnabled = false;
      zx.layout = L;
      zx.layoutRatio = dpr;
      zx.scale = L.width / 640 / dpr; // CSS pixels per game pixel
      zxHostState.show();
    },

    // Where a picture of size device pixels starts, in CSS pixels from the screen
    // element's edge at from (CSS) of a room CSS pixels long: centred, on a whole device
    // pixel, and at a position the browser's layout holds exactly (it counts in 1/64 CSS
    // pixels, so at 150 % a third of a pixel would land a device pixel off).
    edge: function (from, room, size, dpr) {
      var centre = Math.round(from * dpr + (room * dpr - size) / 2);
      for (var step = 0; step <= 8; step++) {
        var at = centre + (step % 2 ? (step + 1) / 2 : -step / 2);
        var css = (at - from * dpr) / dpr;
        if (
          at - from * dpr >= 0 &&
          at + size <= (from + room) * dpr &&
          Math.abs(css * 64 - Math.round(css * 64)) < 1e-6
        )
          return css;
      }
      return (centre - from * dpr) / dpr;
    },

    // Resizes, rotations, full screen, zoom (a new devicePixelRatio) and anything else
    // that changes the screen element's size in device pixels lay the picture out again
    // at once; presenting checks the ratio too, for browsers that tell no one.
    watchLayout: function () {
      var st = zxHostState,
        zx = Module.zxHost;
      window.addEventListener('resize', st.fit);
      if (window.ResizeObserver) {
        var watcher = new ResizeObserver(function () {
          st.fit();
        });
        try {
          watcher.observe(zx.canvas.parentElement, { box: 'device-pixel-content-box' });
        } catch (e) {
          watcher.observe(zx.canvas.parentElement);
        }
      }
      st.fit();
      zxTouch.install(zx, st.fit);
    },

    // Copies the page into the canvas on the page at the layout's size.
    show: function () {
      var zx = Module.zxHost;
      zx.view.drawImage(zx.page, 0, 0, zx.canvas.width, zx.canvas.height);
    },

    // The score folder is a copy of the browser's storage, which every tab of the game
    // shares. A tab writes back only the file it saved, as a record of its own, and never
    // removes one; before it reads a table to record a row, and again under the lock
    // before it saves, it takes that file fresh from storage.
    storage: {
      kept: true,
      warned: false,
      mountPoint: '',
      writesInFlight: 0,
      writesDone: 0,
      refreshes: 0,
      locksHeld: 0,
      release: null,
    },

    // The stored record of path, or null.
    storedPath: function (pathPtr) {
      var s = zxHostState.storage;
      if (!s.kept || !s.mountPoint) return null;
      var full = PATH_FS.resolve(UTF8ToString(pathPtr));
      return full.indexOf(s.mountPoint + '/') === 0 ? full : null;
    },

    // Runs work(store) in one transaction of the storage's database; done(error) once it
    // has been carried out (or failed).
    withStore: function (mode, work, done) {
      IDBFS.getDB(zxHostState.storage.mountPoint, function (err, db) {
        if (err) return done(err);
        var tx;
        try {
          tx = db.transaction([IDBFS.DB_STORE_NAME], mode);
        } catch (e) {
          return done(e);
        }
        tx.oncomplete = function () {
          done(null);
        };
        tx.onabort = function () {
          done(tx.error || new Error('aborted'));
        };
        work(tx.objectStore(IDBFS.DB_STORE_NAME));
      });
    },

    warnStorage: function () {
      var s = zxHostState.storage;
      s.kept = false;
      if (s.warned) return;
      s.warned = true;
      var text = 'This browser does not let the page keep data: your scores will not be kept after you leave.';
      if (window.zxNotes) window.zxNotes.show('storage-note', text);
    },
  },

  // 1 when the switch is made (or under way), 0 when this browser has no full screen for
  // a page (a phone's Safari): the game's setting then stays as it is.
  zxHostOpen__deps: ['$zxHostState'],
  zxHostOpen: function (fullScreen) {
    if (!Module.zxHost) zxHostState.install();
    var zx = Module.zxHost;
    var want = !!fullScreen;
    if (want === zx.wantFull) return 1;
    // With touch controls the whole page goes full screen: they are beside the screen element.
    var target = zx.touch && zx.touch.on ? document.documentElement : zx.canvas.parentElement;
    if (want && (typeof target.requestFullscreen !== 'function' || document.fullscreenEnabled === false)) return 0;
    zx.wantFull = want;
    try {
      if (want && !document.fullscreenElement) {
        var p = target.requestFullscreen();
        if (p && p.catch)
          p.catch(function () {
            // Refused (no recent key press): stay in the page, and say so to the game.
            zx.wantFull = false;
            zx.flags |= 1;
          });
      } else if (!want && document.fullscreenElement) {
        document.exitFullscreen();
      }
    } catch (e) {}
    return 1;
  },

  zxHostVisible: function () {
    return document.hidden ? 0 : 1;
  },

  zxHostPresent__deps: ['$zxHostState'],
  zxHostPresent: function (rgba) {
    var zx = Module.zxHost;
    if (!zx) return;
    // The ImageData views the module's memory directly; it is made again only when the
    // memory grows.
    if (!zx.image || zx.image.data.buffer !== HEAPU8.buffer || zx.imagePtr !== rgba) {
      zx.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
      zx.imagePtr = rgba;
    }
    zx.ctx.putImageData(zx.image, 0, 0);
    if (zx.layoutRatio !== window.devicePixelRatio) zxHostState.fit();
    zxHostState.show();
    var now = performance.now();
    if (zx.frames === 0) {
      zx.firstFrameMs = now;
      performance.mark('zephalox-first-frame');
      var status = document.getElementById('status');
      if (status) status.hidden = true;
    }
    zx.frames++;
    if (zx.frameMs.length < 100000) zx.frameMs.push(now - zx.frameBegin);
  },

  zxHostPump: function (held) {
    var zx = Module.zxHost;
    if (!zx) return 0;
    zx.frameBegin = performance.now();
    zx.pumps++;
    // Browser tests press keys between two exact frames through this.
    if (zx.beforePump) zx.beforePump(zx.pumps);
    // A tap shorter than a frame is down and up again between two pumps: still seen once.
    for (var i = 0; i < 256; i++) HEAPU8[held + i] = zx.held[i] | zx.latched[i];
    HEAPU8.set(zx.latched, held + 256);
    zx.latched.fill(0);
    HEAPU8.fill(0, held + 512, held + 768);
    zx.touch.addKeys(HEAPU8.subarray(held + 512, held + 768));
    zx.ready = zx.typed;
    zx.typed = [];
    var f = zx.flags;
    zx.flags = 0;
    return f;
  },

  zxHostSetContext: function (context) {
    if (Module.zxHost) Module.zxHost.context = context;
  },

  zxHostTextInput: function (on) {
    var zx = Module.zxHost;
    if (!zx) return;
    zx.textInput = !!on;
    zx.touch.textInput(zx.textInput);
  },

  zxHostPadButtons__deps: ['$zxHostState'],
  zxHostPadButtons: function () {
    return Module.zxHost ? zxHostState.padButtons() : 0;
  },

  // The player's controls, kept for the site as a controls file's text.
  zxHostControlsText: function (out, size) {
    var text = null;
    try {
      text = window.localStorage.getItem('zephalox-controls');
    } catch (e) {}
    if (text === null) return -1;
    stringToUTF8(text, out, size);
    return lengthBytesUTF8(text);
  },

  zxHostSaveControls: function (textPtr, keep) {
    var text = UTF8ToString(textPtr);
    var zx = Module.zxHost;
    zxHostState.controls = text; // read before the screen opens, when there is no zxHost yet
    if (zx) zx.controls = text;
    if (keep) {
      try {
        window.localStorage.setItem('zephalox-controls', text);
      } catch (e) {}
    }
    if (typeof window.zxControlsShown === 'function') window.zxControlsShown(text);
  },

  zxHostControlsRequest: function () {
    var zx = Module.zxHost;
    return zx && zx.controlRequests.length ? zx.controlRequests.shift() : -1;
  },

  zxHostTypedRead: function () {
    Module.zxHost.typedReads++;
  },

  zxHostTakeTyped: function () {
    var zx = Module.zxHost;
    if (!zx || !zx.ready || zx.ready.length === 0) return -1;
    return zx.ready.shift();
  },

  zxHostKeyWaiting: function () {
    var zx = Module.zxHost;
    return zx && zx.typed.length > 0 ? 1 : 0;
  },

  zxHostNow: function () {
    var now = performance.now();
    var zx = Module.zxHost;
    if (zx && zx.firstNow < 0) zx.firstNow = now;
    return now;
  },

  zxHostHideCursor: function () {
    var zx = Module.zxHost;
    if (zx) zx.canvas.style.cursor = 'none';
  },

  // QUIT: the page says the game has ended and offers one way to play again (its button,
  // the touch OK, Enter, a pad's A or Start).
  zxHostEnded__deps: ['$zxHostState', '$zxTouch'],
  zxHostEnded: function () {
    var zx = Module.zxHost;
    if (!zx) return;
    zx.ended = true;
    zx.again = false;
    zx.held.fill(0);
    zx.latched.fill(0);
    zx.endPads = zxHostState.padButtons(); // buttons already down do not count
    zx.ctx.fillStyle = '#000';
    zx.ctx.fillRect(0, 0, 640, 480);
    zxHostState.show();
    document.body.classList.add('zx-ended');
    if (zx.touch.on) zxTouch.relabelEnded(zx.touch);
    var status = document.getElementById('status');
    if (!status) return;
    status.textContent = '';
    var line = document.createElement('p');
    line.textContent = 'The game has ended.';
    var button = document.createElement('button');
    button.id = 'again';
    button.type = 'button';
    button.textContent = 'PLAY AGAIN';
    button.addEventListener('click', zx.playAgain);
    status.appendChild(line);
    status.appendChild(button);
    status.hidden = false;
    button.focus();
  },

  // 1 once the player asked to play again after QUIT: the page is the game's again.
  zxHostPlayAgain__deps: ['$zxHostState', '$zxTouch'],
  zxHostPlayAgain: function () {
    var zx = Module.zxHost;
    if (!zx) return 1;
    var pads = zxHostState.padButtons();
    // A or Start (SDL's 0 and 6, shifted as padButtons gives them), pressed afresh.
    if (pads & ~zx.endPads & ((1 << 8) | (1 << 14))) zx.again = true;
    zx.endPads = pads;
    if (!zx.again) return 0;
    zx.ended = false;
    zx.again = false;
    zx.held.fill(0);
    zx.latched.fill(0);
    zx.typed = [];
    zx.touch.deadenHeld();
    document.body.classList.remove('zx-ended');
    if (zx.touch.on) zxTouch.relabel(zx.touch, zx.context | 0);
    var status = document.getElementById('status');
    if (status) {
      status.hidden = true;
      status.textContent = '';
    }
    zx.canvas.focus();
    return 1;
  },

  // Start-up cannot go on (no sprite sheet): said on the page, by the page's own way
  // of showing a fatal message when it has one.
  zxHostFatal: function (line) {
    var text = UTF8ToString(line);
    if (typeof Module.showFatal === 'function') {
      Module.showFatal(text);
      return;
    }
    var status = document.getElementById('status');
    if (status) {
      status.textContent = text;
      status.hidden = false;
    }
  },

  zxStorageOpen__deps: ['$zxHostState'],
  zxStorageOpen: function (folder) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.zxStorage = zxHostState.storage;
      var path = UTF8ToString(folder);
      zxHostState.storage.mountPoint = path;
      try {
        FS.mkdir(path);
      } catch (e) {}
      var answered = false;
      var answer = function (kept) {
        if (answered) return;
        answered = true;
        if (!kept) zxHostState.warnStorage();
        wakeUp(kept ? 1 : 0);
      };
      var refused = function () {
        answer(false);
      };
      // A database that never answers (another tab blocking it) must not stop the game.
      setTimeout(refused, 5000);
      // A browser may withhold IndexedDB altogether (or throw on touching it).
      var db = null;
      try {
        db = window.indexedDB;
      } catch (e) {}
      if (!db) {
        refused();
        return;
      }
      try {
        FS.mount(IDBFS, {}, path);
        FS.syncfs(true, function (err) {
          answer(!err);
        });
      } catch (e) {
        refused();
      }
    });
  },

  zxStorageRefresh__deps: ['$zxHostState'],
  zxStorageRefresh: function (pathPtr) {
    return Asyncify.handleSleep(function (wakeUp) {
      var st = zxHostState,
        s = st.storage,
        full = st.storedPath(pathPtr);
      if (!full) return wakeUp(0);
      var entry = null;
      st.withStore(
        'readonly',
        function (store) {
          IDBFS.loadRemoteEntry(store, full, function (err, e) {
            if (!err) entry = e;
          });
        },
        function (err) {
          // No record: nothing was stored yet, so the tab's own copy stands.
          if (!err && entry && FS.isFile(entry.mode)) {
            IDBFS.storeLocalEntry(full, entry, function () {});
            s.refreshes++;
          }
          wakeUp(0);
        },
      );
    });
  },

  // Waits (up to a few seconds) until no other tab is saving a score file; held until
  // zxStorageUnlock. A browser without Web Locks saves without.
  zxStorageLock__deps: ['$zxHostState'],
  zxStorageLock: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      var s = zxHostState.storage;
      if (!s.kept || !navigator.locks) return wakeUp(0);
      var woken = false;
      var wake = function (held) {
        if (woken) return false;
        woken = true;
        wakeUp(held);
        return true;
      };
      // A tab stuck holding it must not stop this one for ever.
      setTimeout(function () {
        wake(0);
      }, 5000);
      navigator.locks
        .request('zephalox-scores', function () {
          return new Promise(function (release) {
            if (!wake(1)) return release(); // granted after giving up: not wanted any more
            s.locksHeld++;
            s.release = release;
          });
        })
        .catch(function () {
          wake(0);
        });
    });
  },

  zxStorageUnlock__deps: ['$zxHostState'],
  zxStorageUnlock: function () {
    var s = zxHostState.storage;
    if (!s.release) return;
    var release = s.release;
    s.release = null;
    release();
  },

  // Writes path, that file alone, to storage; waits until it is stored.
  zxStorageWriteBack__deps: ['$zxHostState'],
  zxStorageWriteBack: function (pathPtr) {
    return Asyncify.handleSleep(function (wakeUp) {
      var st = zxHostState,
        s = st.storage,
        full = st.storedPath(pathPtr);
      if (!full) return wakeUp(0);
      s.writesInFlight++;
      var finish = function (err) {
        s.writesInFlight--;
        if (err) st.warnStorage();
        else s.writesDone++;
        wakeUp(0);
      };
      IDBFS.loadLocalEntry(full, function (err, entry) {
        if (err) return finish(err);
        st.withStore(
          'readwrite',
          function (store) {
            IDBFS.storeRemoteEntry(store, full, entry, function () {});
          },
          finish,
        );
      });
    });
  },

  // fsync: in the browser the library's own would mirror the whole folder into storage
  // (removing every table another tab stored meanwhile). A save is made lasting by its
  // write-back of that one file after the rename (zxStorageWriteBack) instead.
  fd_sync: function (fd) {
    return 0;
  },
});
