// Touch screens: controls drawn by the page beside or under the canvas, and the phone's
// own keyboard for name entry. A touch on a control is a key held like the keyboard's
// (set-1 codes, latched so that a tap shorter than a frame still counts once); the pump
// reads them, so the game never learns about touch. State lives in Module.zxHost.touch.
mergeInto(LibraryManager.library, {
  $zxTouch: {
    // The key of each control on each screen, by InputContext (gfx/host.h): Menu, Play,
    // Question, Paused, NameEntry. 0: no key (Back in name entry deletes a typed letter).
    keys: {
      left: [75, 75, 75, 75, 75],
      right: [77, 77, 77, 77, 77],
      up: [72, 72, 72, 72, 72], // turns the piece in play
      down: [80, 80, 80, 80, 80],
      ok: [28, 28, 21, 28, 28], // Enter, Y at a question
      back: [1, 1, 49, 1, 0], // Esc, N at a question
      pause: [0xc5, 0xc5, 0xc5, 0xc5, 0], // name entry: brings the phone's keyboard back
    },
    labels: {
      ok: ['OK', 'OK', 'YES', 'OK', 'OK'],
      back: ['BACK', 'BACK', 'NO', 'BACK', 'DEL'],
      pause: ['PAUSE', 'PAUSE', 'PAUSE', 'PAUSE', 'KEYS'],
    },
    contextMenu: 0,
    contextNameEntry: 4,
    // What the name field holds between letters, so that Backspace has something to delete.
    fieldRest: '\u00a0\u00a0\u00a0\u00a0',

    // The controls take their room and the screen element gets the rest (layout below);
    // the host's layout then fits the picture into that element as on any page.
    css: [
      'body.zx-touch { position: fixed; top: 0; right: 0; bottom: 0; left: 0; overflow: hidden;',
      '  overscroll-behavior: none; touch-action: none; user-select: none; -webkit-user-select: none; -webkit-touch-callout: none;',
      '  -webkit-tap-highlight-color: transparent; }',
      // The key list is about a keyboard, and its button never gets a click here (touches
      // are taken before the browser makes clicks of them).
      'body.zx-touch #help-button, body.zx-touch #help { display: none; }',
      'body.zx-touch #screen { position: fixed; flex: none; touch-action: none; }',
      '.zx-pad { position: absolute; touch-action: none; }',
      '.zx-pad svg { display: block; width: 100%; height: 100%; overflow: visible; }',
      '.zx-arm { fill: #0b1d4a; stroke: #3d6cf0; stroke-width: 2; }',
      '.zx-arm.down { fill: #2a55d8; stroke: #fd4; }',
      '.zx-arrow { fill: #fd4; }',
      '.zx-hub { fill: #0b1d4a; }',
      '.zx-button { position: absolute; box-sizing: border-box; display: flex; align-items: center;',
      '  justify-content: center; border-radius: 50%; font: bold 15px/1 monospace; letter-spacing: 1px;',
      '  touch-action: none; }',
      '.zx-button.down { transform: scale(0.94); filter: brightness(1.4); }',
      '.zx-ok { background: #7a1010; border: 3px solid #ff4a3a; color: #fff; }',
      '.zx-back { background: #0b1d4a; border: 3px solid #3d6cf0; color: #dde6ff; }',
      '.zx-pause { border-radius: 22px; background: #101018; border: 2px solid #778; color: #ccd; font-size: 12px; }',
      // After QUIT only OK is left, as the way to play again.
      'body.zx-ended #touch-cross, body.zx-ended #touch-back, body.zx-ended #touch-pause { display: none; }',
      '#touch-text { position: fixed; left: 0; top: 0; width: 1px; height: 1px; padding: 0; border: 0;',
      '  opacity: 0; font-size: 16px; pointer-events: none; }',
    ],

    // refit lays the picture out again in the screen element (the host's layout).
    install: function (zx, refit) {
      var T = zxTouch;
      var t = (zx.touch = {
        on: false,
        refit: refit,
        fingers: {}, // touch identifier: the control under it, '' for none
        pressed: {}, // control: fingers on it
        latched: {}, // controls touched since the last pump
        ignored: {}, // held into a screen where they mean something else: dead until lifted
        context: -1, // the screen the labels were last written for
        keyContext: 0, // the screen the last pump's keys were read for
        rects: {},
        gap: null, // upright: the room between the picture and the controls
        // Adds the keys of the touched controls to the pump's snapshot of held keys.
        addKeys: function (out) {
          var c = zx.context | 0;
          if (c !== t.keyContext) {
            // As a pad's buttons: Back held from play into the quit question must not answer
            // it, nor ask again once answered.
            for (var held in t.pressed) if (T.keys[held][t.keyContext] !== T.keys[held][c]) t.ignored[held] = true;
            t.keyContext = c;
          }
          for (var name in T.keys) {
            if (!(t.pressed[name] && !t.ignored[name]) && !t.latched[name]) continue;
            var code = T.keys[name][c];
            if (code) out[code] = 1;
          }
          t.latched = {};
          if (t.on && c !== t.context) T.relabel(t, c);
          T.hints.contextNow(zx, c);
        },
        // Every finger on the screen now counts as held from before: it acts again only
        // once lifted (a new game after the tap that asked for it).
        deadenHeld: function () {
          for (var name in t.pressed) t.ignored[name] = true;
          t.latched = {};
        },
        // Name entry began (true) or ended: the phone's keyboard comes up, or goes.
        textInput: function (on) {
          if (!t.on || !t.field) return;
          if (on) T.focusField(t);
          else if (document.activeElement === t.field) t.field.blur();
        },
        // The page lost focus: touches that end meanwhile are never seen.
        releaseAll: function () {
          t.fingers = {};
          t.pressed = {};
          t.ignored = {};
          T.paint(t);
        },
      });
      var onTouch = function (e) {
        T.touches(zx, e);
      };
      ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
        document.addEventListener(type, onTouch, { passive: false, capture: true });
      });
      // A phone shows its controls at once; another device on its first touch.
      if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) T.show(zx);
    },

    show: function (zx) {
      var T = zxTouch,
        t = zx.touch;
      if (t.on) return;
      t.on = true;
      var style = document.createElement('style');
      style.textContent = T.css.join('\n');
      document.head.appendChild(style);
      document.body.classList.add('zx-touch');
      // The controls live beside the screen element, not in it: it holds the picture only.
      var pad = document.body;
      var svg = 'http://www.w3.org/2000/svg';
      var make = function (tag, cls, parent, ns) {
        var el = ns ? document.createElementNS(ns, tag) : document.createElement(tag);
        if (cls) el.setAttribute('class', cls);
        parent.appendChild(el);
        return el;
      };

      // The cross: four arms round a hub, each with its arrow, in a 90 by 90 box.
      t.cross = make('div', 'zx-pad', pad);
      t.cross.id = 'touch-cross';
      var s = make('svg', '', t.cross, svg);
      s.setAttribute('viewBox', '0 0 90 90');
      t.arms = {};
      var arms = {
        up: ['M30 2h30v32l-15 11l-15-11z', 'M45 10l9 12h-18z'],
        down: ['M30 88h30v-32l-15-11l-15 11z', 'M45 80l9-12h-18z'],
        left: ['M2 30v30h32l11-15l-11-15z', 'M10 45l12 9v-18z'],
        right: ['M88 30v30h-32l-11-15l11-15z', 'M80 45l-12 9v-18z'],
      };
      for (var name in arms) {
        var arm = make('path', 'zx-arm', s, svg);
        arm.setAttribute('d', arms[name][0]);
        arm.setAttribute('data-control', name);
        var arrow = make('path', 'zx-arrow', s, svg);
        arrow.setAttribute('d', arms[name][1]);
        arrow.setAttribute('data-control', name);
        t.arms[name] = arm;
      }
      var hub = make('circle', 'zx-hub', s, svg);
      hub.setAttribute('cx', '45');
      hub.setAttribute('cy', '45');
      hub.setAttribute('r', '9');

      t.buttons = {};
      ['ok', 'back', 'pause'].forEach(function (name) {
        var b = make('div', 'zx-button zx-' + name, pad);
        b.id = 'touch-' + name;
        b.setAttribute('data-control', name);
        b.textContent = T.labels[name][0];
        t.buttons[name] = b;
      });

      // The name field: never seen, focused while the game wants typed letters.
      var field = (t.field = make('input', '', document.body));
      field.id = 'touch-text';
      field.type = 'text';
      field.setAttribute('autocomplete', 'off');
      field.setAttribute('autocorrect', 'off');
      field.setAttribute('autocapitalize', 'characters');
      field.setAttribute('spellcheck', 'false');
      field.setAttribute('enterkeyhint', 'done');
      field.setAttribute('aria-label', 'Your name');
      T.clearField(t);
      field.addEventListener('input', function (e) {
        T.fieldChanged(zx, e.isComposing);
      });
      field.addEventListener('compositionend', function () {
        T.fieldChanged(zx, false);
      });

      // Reads the notch's and rounded corners' insets (CSS alone knows them).
      t.safe = make('div', '', document.body);
      t.safe.style.cssText =
        'position: fixed; left: 0; top: 0; width: 0; height: 0; visibility: hidden; pointer-events: none;' +
        'padding: env(safe-area-inset-top, 0px) env(safe-area-inset-right, 0px) env(safe-area-inset-bottom, 0px) env(safe-area-inset-left, 0px);';

      var relayout = function () {
        T.layout(zx);
      };
      window.addEventListener('resize', relayout);
      window.addEventListener('orientationchange', relayout);
      document.addEventListener('fullscreenchange', relayout);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', relayout);
      T.layout(zx);
      T.relabel(t, zx.context | 0);
      if (zx.textInput) T.focusField(t);
      // Standing, the picture is as large as the screen's width allows: say once that
      // turning the phone gives a larger one.
      if (t.upright && t.gap) T.hints.say(zx, 'turn');
    },

    // The room the page may use, in CSS pixels: the visible part of the viewport (a page
    // an on-screen keyboard shrank, or covers), less the notch's and rounded corners'
    // insets.
    room: function (t) {
      var w = window.innerWidth,
        h = window.innerHeight,
        vv = window.visualViewport;
      if (vv && vv.scale > 0.99 && vv.scale < 1.01) {
        w = Math.min(w, vv.width);
        h = Math.min(h, vv.height);
      }
      var cs = t.safe ? getComputedStyle(t.safe) : null;
      var px = function (v) {
        return cs ? parseFloat(cs[v]) || 0 : 0;
      };
      var l = px('paddingLeft'),
        r = px('paddingRight'),
        top = px('paddingTop'),
        b = px('paddingBottom');
      return { x: l, y: top, w: Math.max(1, w - l - r), h: Math.max(1, h - top - b) };
    },

    // Gives the controls their room, under the picture when the screen stands upright and
    // on both sides of it when it lies, and the screen element the rest; the host's layout
    // then puts the picture in that element.
    layout: function (zx) {
      var t = zx.touch;
      var R = zxTouch.room(t),
        x0 = R.x,
        y0 = R.y,
        w = R.w,
        h = R.h;
      var box, S, D, cross, ok, back, pause;
      t.upright = h >= w;
      if (t.upright) {
        // As wide as the screen allows (the picture can be no larger standing), leaving
        // the controls at least 200 px; the controls sit low, within the thumbs' reach.
        var top = Math.min(w * 0.75, Math.max(h - 200, h * 0.5)),
          area = h - top;
        box = [x0, y0, w, top];
        S = Math.min(area - 70, w / 2 - 24, 210);
        D = Math.max(56, Math.min(84, S * 0.44));
        var mid = top + Math.max(area * 0.55, 60 + S / 2);
        mid = Math.min(mid, h - 16 - S / 2);
        cross = [x0 + w * 0.06 + S / 2, y0 + mid];
        ok = [x0 + w - 16 - D / 2, y0 + mid - D * 0.45];
        back = [x0 + w - 16 - D * 1.6, y0 + mid + D * 0.55];
        // Pause sits above the pad, between the cross and the buttons, out of a thumb's way.
        pause = [x0 + Math.max(w / 2 + 20, w * 0.06 + S + 52), y0 + Math.max(top + 34, mid - S / 2 - 30)];
      } else {
        var side = Math.max(156, (w - (h * 4) / 3) / 2);
        box = [x0 + side, y0, w - 2 * side, h];
        S = Math.min(side - 20, h * 0.55, 210);
        D = Math.max(56, Math.min(84, side * 0.4));
        cross = [x0 + side / 2, y0 + h * 0.6];
        ok = [x0 + w - side * 0.3, y0 + h * 0.5];
        back = [x0 + w - side * 0.7, y0 + h * 0.5 + D * 1.1];
        pause = [x0 + w - side / 2, y0 + 34];
      }
      var st = zx.canvas.parentElement.style;
      st.left = box[0] + 'px';
      st.top = box[1] + 'px';
      st.width = box[2] + 'px';
      st.height = box[3] + 'px';
      var place = function (el, centre, width, height) {
        el.style.left = centre[0] - width / 2 + 'px';
        el.style.top = centre[1] - height / 2 + 'px';
        el.style.width = width + 'px';
        el.style.height = height + 'px';
        return { x: centre[0], y: centre[1], w: width, h: height };
      };
      t.rects = {
        cross: place(t.cross, cross, S, S),
        ok: place(t.buttons.ok, ok, D, D),
        back: place(t.buttons.back, back, D, D),
        pause: place(t.buttons.pause, pause, 88, 44),
      };
      // Upright, the band between the picture (as wide as the screen, 4:3) and the
      // controls holds the notes and hints, so they never cover the game.
      t.gap = null;
      if (t.upright) {
        var below = y0 + top,
          controlsTop = Math.min(cross[1] - S / 2, pause[1] - 22, ok[1] - D / 2);
        if (controlsTop - below >= 30) t.gap = { left: x0, top: below, width: w, height: controlsTop - below };
      }
      // At once, not when the element's size is next observed: a box that only moved must
      // start on a whole device pixel again too.
      if (t.refit) t.refit();
      var H = zxTouch.hints;
      if (!t.upright && H.until.turn) {
        delete H.until.turn; // turned: said
        H.show(zx);
      } else H.place(zx);
    },

    // The control under a point: the one drawn there (the page knows the round buttons'
    // and the arms' shapes; the hub is none). Off every drawn control, a point in the
    // cross's square is the arm in its direction (a thumb strays off the arm it is on), and
    // a point just outside a button is that button.
    hit: function (t, x, y) {
      var el = document.elementFromPoint(x, y);
      var drawn = el && el.closest && el.closest('[data-control]');
      if (drawn) return drawn.getAttribute('data-control');
      if (el && el.classList && el.classList.contains('zx-hub')) return '';
      var r = t.rects.cross;
      if (r) {
        var dx = x - r.x,
          dy = y - r.y;
        if (Math.abs(dx) <= r.w / 2 && Math.abs(dy) <= r.w / 2) {
          if (Math.abs(dx) > Math.abs(dy)) return dx < 0 ? 'left' : 'right';
          return dy < 0 ? 'up' : 'down';
        }
      }
      var names = ['ok', 'back', 'pause'];
      for (var i = 0; i < names.length; i++) {
        var b = t.rects[names[i]];
        if (!b) continue;
        // The button's box grown by a margin, its corners rounded as the button's.
        var m = 8,
          rx = Math.min(b.w, b.h) / 2 + m;
        var qx = Math.max(0, Math.abs(x - b.x) - (b.w / 2 + m - rx)),
          qy = Math.max(0, Math.abs(y - b.y) - (b.h / 2 + m - rx));
        if (qx * qx + qy * qy <= rx * rx) return names[i];
      }
      return '';
    },

    touches: function (zx, e) {
      var T = zxTouch,
        t = zx.touch;
      if (!t.on) T.show(zx);
      var ended = e.type === 'touchend' || e.type === 'touchcancel';
      var lifted = null; // the control a finger just left, '' for none
      for (var i = 0; i < e.changedTouches.length; i++) {
        var p = e.changedTouches[i];
        var name = ended ? '' : T.hit(t, p.clientX, p.clientY);
        if (!ended) t.fingers[p.identifier] = name;
        else {
          lifted = t.fingers[p.identifier] || '';
          delete t.fingers[p.identifier];
        }
      }
      var pressed = {};
      for (var id in t.fingers) {
        var n = t.fingers[id];
        if (n) pressed[n] = (pressed[n] || 0) + 1;
      }
      for (var b in pressed) {
        if (t.pressed[b]) continue;
        // After QUIT, OK starts the game again; nothing else acts.
        if (zx.ended) {
          if (b === 'ok') zx.playAgain();
          continue;
        }
        t.latched[b] = true;
        // Back in name entry deletes the last letter, as Backspace does.
        if (b === 'back' && zx.context === T.contextNameEntry) zx.typed.push(8);
      }
      for (var dead in t.ignored) if (!pressed[dead]) delete t.ignored[dead];
      t.pressed = pressed;
      if (e.type === 'touchstart') T.hints.touched(zx);
      // The button that plays again after QUIT, touched rather than clicked.
      if (e.type === 'touchend' && zx.ended && e.target && e.target.closest && e.target.closest('#again'))
        zx.playAgain();
      T.paint(t);
      // The page must not scroll, zoom or select while the game is played.
      if (e.cancelable) e.preventDefault();
      // A phone may open its keyboard only when a finger leaves the screen (Safari): in
      // name entry a tap on the picture or on KEYS opens it again.
      if (e.type === 'touchend' && zx.textInput && (lifted === '' || lifted === 'pause')) T.focusField(t, true);
    },

    paint: function (t) {
      if (!t.on) return;
      for (var a in t.arms) t.arms[a].classList.toggle('down', !!t.pressed[a]);
      for (var b in t.buttons) t.buttons[b].classList.toggle('down', !!t.pressed[b]);
    },

    relabel: function (t, context) {
      t.context = context;
      for (var name in zxTouch.labels)
        t.buttons[name].textContent = zxTouch.labels[name][context] || zxTouch.labels[name][0];
    },

    // After QUIT: OK, the one control left, plays again.
    relabelEnded: function (t) {
      t.buttons.ok.textContent = 'PLAY';
    },

    // Focuses the name field; again (so the keyboard opens) when reopen is set.
    focusField: function (t, reopen) {
      if (document.activeElement === t.field) {
        if (!reopen) return;
        t.field.blur();
      }
      zxTouch.clearField(t);
      try {
        t.field.focus({ preventScroll: true });
      } catch (e) {
        t.field.focus();
      }
    },

    clearField: function (t) {
      t.field.value = zxTouch.fieldRest;
      t.fieldWas = t.field.value;
      var end = t.field.value.length;
      try {
        t.field.setSelectionRange(end, end);
      } catch (e) {}
    },

    // What the phone's keyboard changed in the field, as typed characters: letters added
    // at the end, Backspace (8) for each one taken away. A word still being composed is
    // followed as it grows; the field is emptied again once it is done.
    fieldChanged: function (zx, composing) {
      var t = zx.touch,
        was = t.fieldWas,
        now = t.field.value;
      var same = 0;
      while (same < was.length && same < now.length && was.charCodeAt(same) === now.charCodeAt(same)) same++;
      for (var i = same; i < was.length; i++) zx.typed.push(8);
      for (var j = same; j < now.length; j++) {
        var c = now.charCodeAt(j);
        if (c >= 32 && c < 127) zx.typed.push(c);
      }
      t.fieldWas = now;
      if (!composing) zxTouch.clearField(t);
    },

    // ---- Hints: what the controls do, said once when the first input of a kind arrives
    // (touch, a pad), and that turning a standing phone gives a larger picture. Shown
    // outside the picture (upright, between it and the controls) or, where there is no
    // room, over the menu only: they go as soon as another screen comes, or after a while.
    hints: {
      said: {}, // kind: true once shown
      until: {}, // kind: when it goes (performance.now())
      pending: {}, // kinds waiting for the menu, with no room outside the picture
      timer: 0,
      lines: {
        touch: [
          'OK chooses, goes on from a pause, YES at a question \u00b7 BACK goes back, asks to quit, NO at a question',
          'PAUSE pauses \u00b7 the cross moves the cursor and the piece: Up turns it, Down drops it',
          'Your name: the phone\u2019s keyboard types it, DEL deletes a letter, KEYS brings the keyboard back',
        ],
        pad: [
          'A chooses and turns the piece, YES at a question \u00b7 B goes back, asks to quit, NO at a question \u00b7 Start pauses',
          'Your name: Up and Down pick a letter, A or Right adds it, B or Left deletes one, Start ends',
        ],
        turn: ['Turn the phone on its side for a larger picture.'],
      },
      ms: { touch: 9000, pad: 9000, turn: 8000 },

      // Says kind once (now, or when the menu next shows if it can only go over the picture).
      say: function (zx, kind) {
        var H = zxTouch.hints;
        if (H.said[kind]) return;
        if (!H.roomOutside(zx) && (zx.context | 0) !== zxTouch.contextMenu) {
          H.pending[kind] = true;
          return;
        }
        delete H.pending[kind];
        H.said[kind] = true;
        H.until[kind] = performance.now() + H.ms[kind];
        H.show(zx);
      },
      touched: function (zx) {
        zxTouch.hints.say(zx, 'touch');
      },
      padUsed: function (zx) {
        zxTouch.hints.say(zx, 'pad');
      },
      // Room for the hints off the picture: the band under it upright, or one above it
      // (a tablet's).
      bandAbove: 56,
      roomOutside: function (zx) {
        if (zx.touch && zx.touch.on && zx.touch.gap) return true;
        return zx.canvas.getBoundingClientRect().top >= zxTouch.hints.bandAbove;
      },
      // Called every frame with the screen's InputContext.
      contextNow: function (zx, context) {
        var H = zxTouch.hints;
        if (context === zxTouch.contextMenu) {
          for (var kind in H.pending) H.say(zx, kind);
        } else if (!H.roomOutside(zx) && H.visible()) {
          H.until = {};
          H.show(zx);
        }
      },
      visible: function () {
        var el = document.getElementById('hint');
        return !!el && !el.hidden;
      },
      show: function (zx) {
        var H = zxTouch.hints,
          el = document.getElementById('hint');
        if (!el) return;
        var now = performance.now(),
          text = [],
          next = Infinity;
        ['touch', 'pad', 'turn'].forEach(function (kind) {
          if (!(H.until[kind] > now)) return;
          text = text.concat(H.lines[kind]);
          next = Math.min(next, H.until[kind]);
        });
        clearTimeout(H.timer);
        el.textContent = '';
        text.forEach(function (line) {
          var p = document.createElement('p');
          p.textContent = line;
          el.appendChild(p);
        });
        el.hidden = text.length === 0;
        if (text.length) {
          H.place(zx);
          H.timer = setTimeout(
            function () {
              H.show(zx);
            },
            next - now + 20,
          );
        }
      },
      // Upright on a touch screen the hints and the page's notes take the band between the
      // picture and the controls; elsewhere the hint goes over the top of the picture.
      place: function (zx) {
        var el = document.getElementById('hint'),
          notes = document.getElementById('notes');
        var gap = zx.touch && zx.touch.on ? zx.touch.gap : null;
        if (notes) {
          notes.classList.toggle('in-gap', !!gap);
          notes.style.top = gap ? gap.top + 'px' : '';
          notes.style.left = gap ? gap.left + 'px' : '';
          notes.style.width = gap ? gap.width + 'px' : '';
        }
        if (!el) return;
        el.classList.toggle('in-gap', !!gap);
        if (gap) {
          el.style.left = gap.left + 'px';
          el.style.width = gap.width + 'px';
          el.style.top = '';
          el.style.bottom = window.innerHeight - gap.top - gap.height + 4 + 'px';
        } else {
          // Over the band above the picture when there is one, else over its top (the
          // menu only: the hint goes when another screen comes).
          var r = zx.canvas.getBoundingClientRect(),
            above = r.top >= zxTouch.hints.bandAbove;
          el.style.left = r.left + 'px';
          el.style.width = r.width + 'px';
          el.style.top = above ? '' : r.top + 8 + 'px';
          el.style.bottom = above ? window.innerHeight - r.top + 2 + 'px' : '';
        }
      },
    },
  },
});
