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
      up: [72, 72, 72, 72, 72],      // turns the piece in play
      down: [80, 80, 80, 80, 80],
      ok: [28, 28, 21, 28, 28],      // Enter, Y at a question
      back: [1, 1, 49, 1, 0],        // Esc, N at a question
      pause: [0xC5, 0xC5, 0xC5, 0xC5, 0]  // name entry: brings the phone's keyboard back
    },
    labels: {
      ok: ['OK', 'OK', 'YES', 'OK', 'OK'],
      back: ['BACK', 'BACK', 'NO', 'BACK', 'DEL'],
      pause: ['PAUSE', 'PAUSE', 'PAUSE', 'PAUSE', 'KEYS']
    },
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
      '#touch-text { position: fixed; left: 0; top: 0; width: 1px; height: 1px; padding: 0; border: 0;',
      '  opacity: 0; font-size: 16px; pointer-events: none; }'
    ],

    // refit lays the picture out again in the screen element (the host's layout).
    install: function(zx, refit) {
      var T = zxTouch;
      var t = zx.touch = {
        on: false,
        refit: refit,
        fingers: {},   // touch identifier: the control under it, '' for none
        pressed: {},   // control: fingers on it
        latched: {},   // controls touched since the last pump
        context: -1,   // the screen the labels were last written for
        rects: {},
        // Adds the keys of the touched controls to the pump's snapshot of held keys.
        addKeys: function(out) {
          var c = zx.context | 0;
          for (var name in T.keys) {
            if (!t.pressed[name] && !t.latched[name]) continue;
            var code = T.keys[name][c];
            if (code) out[code] = 1;
          }
          t.latched = {};
          if (t.on && c !== t.context) T.relabel(t, c);
        },
        // Name entry began (true) or ended: the phone's keyboard comes up, or goes.
        textInput: function(on) {
          if (!t.on || !t.field) return;
          if (on) T.focusField(t);
          else if (document.activeElement === t.field) t.field.blur();
        },
        // The page lost focus: touches that end meanwhile are never seen.
        releaseAll: function() {
          t.fingers = {};
          t.pressed = {};
          T.paint(t);
        }
      };
      var onTouch = function(e) { T.touches(zx, e); };
      ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
        document.addEventListener(type, onTouch, { passive: false, capture: true });
      });
      // A phone shows its controls at once; another device on its first touch.
      if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) T.show(zx);
    },

    show: function(zx) {
      var T = zxTouch, t = zx.touch;
      if (t.on) return;
      t.on = true;
      var style = document.createElement('style');
      style.textContent = T.css.join('\n');
      document.head.appendChild(style);
      document.body.classList.add('zx-touch');
      // The controls live beside the screen element, not in it: it holds the picture only.
      var pad = document.body;
      var svg = 'http://www.w3.org/2000/svg';
      var make = function(tag, cls, parent, ns) {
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
        right: ['M88 30v30h-32l-11-15l11-15z', 'M80 45l-12 9v-18z']
      };
      for (var name in arms) {
        var arm = make('path', 'zx-arm', s, svg);
        arm.setAttribute('d', arms[name][0]);
        make('path', 'zx-arrow', s, svg).setAttribute('d', arms[name][1]);
        t.arms[name] = arm;
      }
      var hub = make('circle', 'zx-hub', s, svg);
      hub.setAttribute('cx', '45');
      hub.setAttribute('cy', '45');
      hub.setAttribute('r', '9');

      t.buttons = {};
      ['ok', 'back', 'pause'].forEach(function(name) {
        var b = make('div', 'zx-button zx-' + name, pad);
        b.id = 'touch-' + name;
        b.textContent = T.labels[name][0];
        t.buttons[name] = b;
      });

      // The name field: never seen, focused while the game wants typed letters.
      var field = t.field = make('input', '', document.body);
      field.id = 'touch-text';
      field.type = 'text';
      field.setAttribute('autocomplete', 'off');
      field.setAttribute('autocorrect', 'off');
      field.setAttribute('autocapitalize', 'characters');
      field.setAttribute('spellcheck', 'false');
      field.setAttribute('enterkeyhint', 'done');
      field.setAttribute('aria-label', 'Your name');
      T.clearField(t);
      field.addEventListener('input', function(e) {
        T.fieldChanged(zx, e.isComposing);
      });
      field.addEventListener('compositionend', function() {
        T.fieldChanged(zx, false);
      });

      var relayout = function() { T.layout(zx); };
      window.addEventListener('resize', relayout);
      window.addEventListener('orientationchange', relayout);
      document.addEventListener('fullscreenchange', relayout);
      T.layout(zx);
      T.relabel(t, zx.context | 0);
      if (zx.textInput) T.focusField(t);
    },

    // Gives the controls their room, under the picture when the screen stands upright and
    // on both sides of it when it lies, and the screen element the rest; the host's layout
    // then puts the picture in that element.
    layout: function(zx) {
      var t = zx.touch;
      var w = window.innerWidth, h = window.innerHeight;
      var box, S, D, cross, ok, back, pause;
      if (h >= w) {
        // As wide as the screen, but leaving the controls at least 200 px.
        var top = Math.min(w * 0.75, Math.max(h - 200, h * 0.5)), area = h - top;
        box = [0, 0, w, top];
        S = Math.min(area - 70, w / 2 - 24, 210);
        D = Math.max(56, Math.min(84, S * 0.44));
        var mid = top + Math.max(area * 0.55, 60 + S / 2);
        mid = Math.min(mid, h - 16 - S / 2);
        cross = [w * 0.06 + S / 2, mid];
        ok = [w - 16 - D / 2, mid - D * 0.45];
        back = [w - 16 - D * 1.6, mid + D * 0.55];
        // Pause sits above the pad, between the cross and the buttons, out of a thumb's way.
        pause = [w / 2 + 20, Math.max(top + 34, mid - S / 2 - 30)];
      } else {
        var side = Math.max(156, (w - h * 4 / 3) / 2);
        box = [side, 0, w - 2 * side, h];
        S = Math.min(side - 20, h * 0.55, 210);
        D = Math.max(56, Math.min(84, side * 0.4));
        cross = [side / 2, h * 0.6];
        ok = [w - side * 0.3, h * 0.5];
        back = [w - side * 0.7, h * 0.5 + D * 1.1];
        pause = [w - side / 2, 34];
      }
      var st = zx.canvas.parentElement.style;
      st.left = box[0] + 'px';
      st.top = box[1] + 'px';
      st.width = box[2] + 'px';
      st.height = box[3] + 'px';
      var place = function(el, centre, width, height) {
        el.style.left = (centre[0] - width / 2) + 'px';
        el.style.top = (centre[1] - height / 2) + 'px';
        el.style.width = width + 'px';
        el.style.height = height + 'px';
        return { x: centre[0], y: centre[1], w: width, h: height };
      };
      t.rects = {
        cross: place(t.cross, cross, S, S),
        ok: place(t.buttons.ok, ok, D, D),
        back: place(t.buttons.back, back, D, D),
        pause: place(t.buttons.pause, pause, 88, 44)
      };
      // At once, not when the element's size is next observed: a box that only moved must
      // start on a whole device pixel again too.
      if (t.refit) t.refit();
    },

    // The control under a point: the cross by the direction from its middle (a thumb may
    // stray past its edge), a button by the nearest centre within reach.
    hit: function(t, x, y) {
      var r = t.rects.cross;
      if (r) {
        var dx = x - r.x, dy = y - r.y;
        var reach = r.w * 0.65;
        if (Math.abs(dx) <= reach && Math.abs(dy) <= reach) {
          if (Math.abs(dx) < r.w * 0.1 && Math.abs(dy) < r.w * 0.1) return '';
          if (Math.abs(dx) > Math.abs(dy)) return dx < 0 ? 'left' : 'right';
          return dy < 0 ? 'up' : 'down';
        }
      }
      var best = '', bestD = Infinity;
      ['ok', 'back', 'pause'].forEach(function(name) {
        var b = t.rects[name];
        if (!b) return;
        var nx = (x - b.x) / (b.w / 2 + 8), ny = (y - b.y) / (b.h / 2 + 8);
        var d = nx * nx + ny * ny;
        if (d <= 1 && d < bestD) {
          best = name;
          bestD = d;
        }
      });
      return best;
    },

    touches: function(zx, e) {
      var T = zxTouch, t = zx.touch;
      if (!t.on) T.show(zx);
      var ended = e.type === 'touchend' || e.type === 'touchcancel';
      var lifted = null;  // the control a finger just left, '' for none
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
        t.latched[b] = true;
        // Back in name entry deletes the last letter, as Backspace does.
        if (b === 'back' && zx.context === T.contextNameEntry) zx.typed.push(8);
      }
      t.pressed = pressed;
      T.paint(t);
      // The page must not scroll, zoom or select while the game is played.
      if (e.cancelable) e.preventDefault();
      // A phone may open its keyboard only when a finger leaves the screen (Safari): in
      // name entry a tap on the picture or on KEYS opens it again.
      if (e.type === 'touchend' && zx.textInput && (lifted === '' || lifted === 'pause')) T.focusField(t, true);
    },

    paint: function(t) {
      if (!t.on) return;
      for (var a in t.arms) t.arms[a].classList.toggle('down', !!t.pressed[a]);
      for (var b in t.buttons) t.buttons[b].classList.toggle('down', !!t.pressed[b]);
    },

    relabel: function(t, context) {
      t.context = context;
      for (var name in zxTouch.labels) t.buttons[name].textContent = zxTouch.labels[name][context] || zxTouch.labels[name][0];
    },

    // Focuses the name field; again (so the keyboard opens) when reopen is set.
    focusField: function(t, reopen) {
      if (document.activeElement === t.field) {
        if (!reopen) return;
        t.field.blur();
      }
      zxTouch.clearField(t);
      try { t.field.focus({ preventScroll: true }); } catch (e) { t.field.focus(); }
    },

    clearField: function(t) {
      t.field.value = zxTouch.fieldRest;
      t.fieldWas = t.field.value;
      var end = t.field.value.length;
      try { t.field.setSelectionRange(end, end); } catch (e) {}
    },

    // What the phone's keyboard changed in the field, as typed characters: letters added
    // at the end, Backspace (8) for each one taken away. A word still being composed is
    // followed as it grows; the field is emptied again once it is done.
    fieldChanged: function(zx, composing) {
      var t = zx.touch, was = t.fieldWas, now = t.field.value;
      var same = 0;
      while (same < was.length && same < now.length && was.charCodeAt(same) === now.charCodeAt(same)) same++;
      for (var i = same; i < was.length; i++) zx.typed.push(8);
      for (var j = same; j < now.length; j++) {
        var c = now.charCodeAt(j);
        if (c >= 32 && c < 127) zx.typed.push(c);
      }
      t.fieldWas = now;
      if (!composing) zxTouch.clearField(t);
    }
  }
});
