// The page side of the Web Audio device, kept in Module.zxAudio.
mergeInto(LibraryManager.library, {
  zxAudioInit__deps: ['$FS'],
  zxAudioInit: function(channels) {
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
    // Browsers let sound start only after the player did something: the first key.
    var start = function() {
      if (a.ctx.state === 'suspended') a.ctx.resume();
      window.removeEventListener('keydown', start, true);
      window.removeEventListener('pointerdown', start, true);
    };
    window.addEventListener('keydown', start, true);
    window.addEventListener('pointerdown', start, true);
    Module.zxAudio = a;
    return 1;
  },

  zxAudioLoad: function(path) {
    var a = Module.zxAudio;
    var bytes;
    try {
      bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
      return -1;
    }
    var handle = a.buffers.length;
    a.buffers.push(null);
    // Decoding runs beside the game; an effect asked for before it is ready stays silent,
    // as does one the browser cannot decode.
    a.ctx.decodeAudioData(bytes.slice().buffer).then(function(b) {
      a.buffers[handle] = b;
    }, function() {});
    return handle;
  },

  zxAudioPlay: function(handle) {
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
      src.onended = function() {
        this.playing = null;
      }.bind(ch);
      ch.playing = src;
      src.start();
      return;
    }
  },

  zxAudioSetMaster: function(gain) {
    Module.zxAudio.channels.forEach(function(ch) {
      if (!ch.absolute) ch.gain.gain.value = gain;
    });
  },

  zxAudioSetChannel: function(channel, gain) {
    var ch = Module.zxAudio.channels[channel];
    if (!ch) return;
    ch.absolute = true;
    ch.gain.gain.value = gain;
  }
});
