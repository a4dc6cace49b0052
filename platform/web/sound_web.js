// The page side of the Web Audio device, kept in Module.zxAudio.
mergeInto(LibraryManager.library, {
  zxAudioInit__deps: ['$FS'],
  zxAudioInit: function (channels) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var a;
    try {
      a = { ctx: new Context(), buffers: [], channels: [] };
    } catch (e) {
      return 0;
    }
    // One gain per channel, as the mixer has a volume per channel. A channel given a
    // volume of its own keeps it; the others follow the master volume.
    for (var i = 0; i < channels; i++) {
      var g = a.ctx.createGain();
      g.connect(a.ctx.destination);
      a.channels.push({ gain: g, playing: null, absolute: false });
    }
    // Browsers let sound start only in an event the player made (for a finger that is the
    // touch's end, not its start), and suspend it again for a call or a hidden tab: every
    // such event asks again until the sound runs.
    var start = function () {
      if (a.ctx.state === 'running' || a.ctx.state === 'closed') return;
      try {
        var p = a.ctx.resume();
        if (p && p.catch) p.catch(function () {});
      } catch (e) {}
    };
    ['keydown', 'mousedown', 'pointerup', 'touchend', 'click'].forEach(function (type) {
      window.addEventListener(type, start, true);
    });
    document.addEventListener('visibilitychange', function () {
      if (!document.hidden) start();
    });
    a.resume = start;
    Module.zxAudio = a;
    return 1;
  },

  zxAudioLoad: function (path) {
    var a = Module.zxAudio;
    var name = UTF8ToString(path);
    // A game started again after QUIT loads its effects again: the same ones.
    if (a.byPath && a.byPath[name] !== undefined) return a.byPath[name];
    var bytes;
    try {
      bytes = FS.readFile(name);
    } catch (e) {
      return -1;
    }
    var handle = a.buffers.length;
    a.buffers.push(null);
    (a.byPath = a.byPath || {})[name] = handle;
    // Decoding runs beside the game; an effect asked for before it is ready stays silent,
    // as does one the browser cannot decode.
    a.ctx.decodeAudioData(bytes.slice().buffer).then(
      function (b) {
        a.buffers[handle] = b;
      },
      function () {},
    );
    return handle;
  },

  zxAudioPlay: function (handle) {
    var a = Module.zxAudio;
    var buffer = a.buffers[handle];
    // Before the first key the browser holds the context; nothing is queued for later.
    if (!buffer || a.ctx.state !== 'running') return;
    // The first free channel, as the mixer picks one; with none free the effect is dropped.
    for (var i = 0; i < a.channels.length; i++) {
      var ch = a.channels[i];
      if (ch.playing) continue;
      var src = a.ctx.createBufferSource();
      src.buffer = buffer;
      src.connect(ch.gain);
      src.onended = function () {
        this.playing = null;
      }.bind(ch);
      ch.playing = src;
      src.start();
      return;
    }
  },

  zxAudioSetMaster: function (gain) {
    Module.zxAudio.channels.forEach(function (ch) {
      if (!ch.absolute) ch.gain.gain.value = gain;
    });
  },

  zxAudioSetChannel: function (channel, gain) {
    var ch = Module.zxAudio.channels[channel];
    if (!ch) return;
    ch.absolute = true;
    ch.gain.gain.value = gain;
  },
});
