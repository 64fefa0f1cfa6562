// The page's own part of the program: the screen, the keys, the mouse, the speaker, the files,
// the end; and the settings with which it starts the program (window.Module).
(function () {
  'use strict';
  const show = window.PresenterShow || null;  // an exported show: its files and its start
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const keys = document.getElementById('keys');
  const hint = document.getElementById('hint');
  const W = {
    queue: [], wake: null, screen: 0, glyphs: 0, view: [0, 0], viewChanged: true,
    audio: null, osc: null, gain: null, hintShown: false, editorHome: '/home/web_user', images: {},
  };

  function post(e) {
    W.queue.push(e);
    if (W.wake) { const w = W.wake; W.wake = null; w(); }
  }
  function focusKeys() { if (document.activeElement !== keys) keys.focus({ preventScroll: true }); }

  // ----- the screen -----
  W.start = function (screen, glyphs) { W.screen = screen; W.glyphs = glyphs; };
  W.present = function (ptr, fw, fh, x, y, w, h) {
    if (canvas.width !== fw || canvas.height !== fh) { canvas.width = fw; canvas.height = fh; }
    ctx.putImageData(imageOf(ctx, ptr, fw, x, y, w, h), x, y);
  };
  // The area x, y, w, h of a frame fw pixels wide in the program's memory as image data.
  function imageOf(ctx, ptr, fw, x, y, w, h) {
    const src = new Uint32Array(Module.HEAPU8.buffer, ptr, fw * (y + h));
    // Small images are kept, one of each size: a blinking cursor puts the same 9x16 cell
    // again and again (the few sizes of at most 4096 pixels take less than 1 MB).
    let img;
    if (w * h <= 4096) {
      const key = w + 'x' + h;
      img = W.images[key] || (W.images[key] = ctx.createImageData(w, h));
    } else {
      img = ctx.createImageData(w, h);
    }
    const out = new Uint32Array(img.data.buffer);
    for (let j = 0; j < h; ++j) {
      let s = (y + j) * fw + x, d = j * w;
      for (let i = 0; i < w; ++i, ++s, ++d) {
        const v = src[s];  // 0xAARRGGBB to the canvas's bytes R, G, B, A
        out[d] = (v & 0xFF00FF00) | ((v >>> 16) & 0xFF) | ((v & 0xFF) << 16);
      }
    }
    return img;
  }

  // ----- the blinking cells and the cursor -----
  // Each layer is an image over the canvas that the browser animates by itself: the layer's
  // look in its phase of the adapter's frames (the blinking cells' hidden look in the second
  // 16 frames of 32, the cursor in the first 8 of 16), clear in the other. No script runs and
  // the page is not updated for a blink. A new look starts playing at the next change of
  // phase on the program's clock; until then the layer holds the look still, or nothing, as
  // the phase asks.
  const layers = [
    { img: document.getElementById('blinkLayer'), frames: 16, shownIn: 1 },
    { img: document.getElementById('cursorLayer'), frames: 8, shownIn: 0 },
  ];
  W.clockOrigin = 0; W.fps = 70;
  W.blinkClock = function (origin, fps) {
    W.clockOrigin = origin; W.fps = fps;
    layers.forEach(play);
  };
  function placeLayer(l) {
    const s = l.img.style;
    if (!l.area) { l.img.hidden = true; return; }
    const f = canvas.getBoundingClientRect().width / canvas.width;
    s.left = (parseFloat(canvas.style.left) + l.area[0] * f) + 'px';
    s.top = (parseFloat(canvas.style.top) + l.area[1] * f) + 'px';
    s.width = (l.area[2] * f) + 'px';
    s.height = (l.area[3] * f) + 'px';
    l.img.classList.toggle('sharp', canvas.classList.contains('sharp'));
  }
  W.layer = function (n, ptr, fw, fh, x, y, w, h) {
    const l = layers[n];
    l.area = w > 0 && h > 0 ? [x, y, w, h] : null;
    l.png = null;
    if (l.area) l.png = layerImage(imageOf(ctx, ptr, fw, x, y, w, h).data, w, h, l.frames);
    placeLayer(l);
    play(l);
  };
  // Shows the layer's look as its phase on the program's clock asks, and at the phase's end
  // starts the animation that goes on from there.
  function play(l) {
    clearTimeout(l.timer);
    l.img.hidden = true;
    if (!l.png) return;
    const t = performance.now() - W.clockOrigin;
    const phase = Math.floor(Math.floor(t * W.fps / 1000) / l.frames);
    const shown = phase % 2 === l.shownIn;
    if (shown) setImage(l, l.png.still);
    l.timer = setTimeout(function () {
      setImage(l, shown ? l.png.clearFirst : l.png.lookFirst);
    }, Math.max(0, (phase + 1) * l.frames * 1000 / W.fps - t));
  }
  // The layer shows the image once the browser has it, never the one before in its new place.
  function setImage(l, image) {
    const old = l.url;
    l.url = URL.createObjectURL(image);
    l.img.hidden = true;
    l.img.onload = function () { l.img.hidden = false; };
    l.img.src = l.url;
    if (old) URL.revokeObjectURL(old);
  }
  // ----- the layers' images -----
  // A layer's look as PNG files: the look alone, and two frames of one phase each that begin
  // with the look or with a clear frame. The look's few colours make a palette (index 0 is
  // clear); the pixels are stored, not compressed: a layer is a few cells, and the browser
  // takes the file at once, with no encoder to wait for.
  const crcTable = new Int32Array(256).map(function (_, n) {
    for (let k = 0; k < 8; ++k) n = n & 1 ? 0xEDB88320 ^ (n >>> 1) : n >>> 1;
    return n;
  });
  // Big-endian 4-byte numbers, then bytes.
  function bytes(longs, more) {
    const out = new Uint8Array(longs.length * 4 + more.length);
    longs.forEach(function (x, i) { new DataView(out.buffer).setUint32(i * 4, x); });
    out.set(more, longs.length * 4);
    return out;
  }
  // A chunk as its pieces: the data's length and the type (4 letters as a number), the data,
  // the check sum of type and data.
  function chunk(type, data) {
    const head = bytes([0, type], []);
    let n = 0, c = -1;
    [head.subarray(4)].concat(data).forEach(function (p) {
      n += p.length;
      for (let i = 0; i < p.length; ++i) c = crcTable[(c ^ p[i]) & 255] ^ (c >>> 8);
    });
    new DataView(head.buffer).setUint32(0, n - 4);
    return [head].concat(data, [bytes([~c >>> 0], [])]);
  }
  // The rows (each led by filter byte 0) as the pieces of a zlib stream of stored blocks.
  function storedZlib(raw) {
    const out = [new Uint8Array([0x78, 1])];
    let a = 1, b = 0;
    for (let i = 0; i < raw.length; i += 65535) {
      const part = raw.subarray(i, i + 65535), n = part.length;
      out.push(new Uint8Array([i + n >= raw.length ? 1 : 0, n, n >> 8, ~n, ~n >> 8]), part);
    }
    for (let i = 0; i < raw.length; ++i) {
      a += raw[i]; b += a;
      if ((i & 4095) === 4095) { a %= 65521; b %= 65521; }
    }
    out.push(bytes([(b % 65521) * 65536 + a % 65521], []));
    return out;
  }
  function layerImage(rgba, w, h, frames) {
    const colours = new Map([[-1, 0]]), look = new Uint8Array((w + 1) * h);
    for (let y = 0, s = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x, s += 4) {
        const rgb = rgba[s] << 16 | rgba[s + 1] << 8 | rgba[s + 2];
        if (!colours.has(rgb)) colours.set(rgb, Math.min(colours.size, 255));
        look[y * (w + 1) + 1 + x] = colours.get(rgb);
      }
    }
    const palette = new Uint8Array(colours.size * 3);
    colours.forEach(function (i, rgb) { palette.set([rgb >> 16, rgb >> 8, rgb], i * 3); });
    const IDAT = 0x49444154, lookData = storedZlib(look), clearData = storedZlib(new Uint8Array(look.length));
    const file = function (chunks) {
      return new Blob([new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]),
                       chunk(0x49484452, [bytes([w, h], [8, 3, 0, 0, 0])]),  // IHDR: 8-bit palette
                       chunk(0x504C5445, [palette]), chunk(0x74524E53, [new Uint8Array(1)])]  // PLTE, tRNS
        .concat(chunks, [chunk(0x49454E44, [])]).flat(), { type: 'image/png' });
    };
    // fcTL: its number, size, place 0 0, lasting frames/fps seconds, kept, drawn over nothing.
    const control = function (n) { return chunk(0x6663544C, [bytes([n, w, h, 0, 0, frames << 16 | W.fps], [0, 0])]); };
    const twoFrames = function (first, second) {
      return file([chunk(0x6163544C, [bytes([2, 0], [])]), control(0), chunk(IDAT, first),  // acTL
                   control(1), chunk(0x66644154, [bytes([2], [])].concat(second))]);  // fdAT
    };
    return { still: file([chunk(IDAT, lookData)]),
             lookFirst: twoFrames(lookData, clearData), clearFirst: twoFrames(clearData, lookData) };
  }

  // The frame takes the page above the line that names the font (in fullscreen, all of it).
  const licence = document.getElementById('licence');
  W.viewport = function () {
    const r = window.devicePixelRatio || 1;
    const full = !!document.fullscreenElement;
    licence.hidden = full;
    const below = full ? 0 : licence.offsetHeight + 4;
    // The page's own size, not the window's: on a phone the window's inner size is that of
    // the zoomed page, which a canvas too wide for it has widened.
    const page = document.documentElement;
    const v = [Math.round(page.clientWidth * r), Math.round(Math.max(page.clientHeight - below, 1) * r)];
    const changed = W.viewChanged || v[0] !== W.view[0] || v[1] !== W.view[1];
    W.view = v; W.viewChanged = false;
    return [v[0], v[1], changed ? 1 : 0];
  };
  W.place = function (x, y, w, h, sharp) {
    const r = window.devicePixelRatio || 1;
    const s = canvas.style;
    s.left = (x / r) + 'px'; s.top = (y / r) + 'px'; s.width = (w / r) + 'px'; s.height = (h / r) + 'px';
    canvas.classList.toggle('sharp', !!sharp);
    layers.forEach(placeLayer);
  };
  function resized() { W.viewChanged = true; post({ kind: 5 }); }
  window.addEventListener('resize', resized);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', resized);
  window.addEventListener('orientationchange', resized);
  document.addEventListener('fullscreenchange', function () { W.viewChanged = true; post({ kind: 5 }); });

  // ----- waiting -----
  W.wait = function (ms, wakeForInput) {
    return new Promise(function (resolve) {
      if (wakeForInput && W.queue.length) { resolve(); return; }
      let done = false;
      const finish = function () { if (!done) { done = true; W.wake = null; resolve(); } };
      const timer = setTimeout(finish, ms);
      if (wakeForInput) W.wake = function () { clearTimeout(timer); finish(); };
    });
  };

  // ----- keys -----
  // The keys that type text go to the hidden field (layouts, dead keys, input methods);
  // every other key is the program's alone and never reaches the browser's own menus.
  let altLeft = false;
  function types(e) {
    if (e.isComposing || e.keyCode === 229 || e.key === 'Dead' || e.key === 'Process') return true;
    return e.key.length === 1 || (e.key.length === 2 && e.key.codePointAt(0) > 0xFFFF);
  }
  function modifierFlags(e) {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    return ((e.ctrlKey && !altGraph) ? 1 : 0) | (e.shiftKey ? 2 : 0) |
           (e.getModifierState && e.getModifierState('NumLock') ? 4 : 0);
  }
  window.addEventListener('keydown', function (e) {
    if (W.hintShown) { e.preventDefault(); dismissHint(); return; }  // no key of the show
    // The last screen is the page's own: Tab reaches its button, Enter and Space press it.
    if (W.endedShown) { if (e.key === 'Enter' || e.key === ' ') W.endedKey = true; return; }
    if (e.code === 'AltLeft') altLeft = true;
    const ctrl = modifierFlags(e) & 1;
    const paste = ctrl && (e.code === 'KeyV' || e.key === 'v');
    if ((!types(e) || ctrl || altLeft) && !paste) e.preventDefault();
    const letter = /^[a-zA-Z]$/.test(e.key) ? e.key.toLowerCase().charCodeAt(0) : 0;
    post({ kind: 1, text: e.code, flags: modifierFlags(e), letter: letter });
    focusKeys();
  }, true);
  window.addEventListener('keyup', function (e) {
    if (W.endedShown) return;
    if (e.code === 'AltLeft') altLeft = false;
    if (!types(e)) e.preventDefault();
    post({ kind: 2, text: e.code, flags: modifierFlags(e) });
  }, true);
  window.addEventListener('blur', function () { altLeft = false; post({ kind: 4 }); });
  // The field holds one selected zero-width space, which what is typed replaces: with a
  // selection the browser shows no caret, and so does not wake twice a second to blink one
  // (each blink a frame of the whole page).
  const filler = '\u200b';
  function fillKeys() { keys.value = filler; keys.select(); }
  function takeText() {
    const t = keys.value.split(filler).join('');
    fillKeys();
    if (t) post({ kind: 3, text: t });
  }
  keys.addEventListener('input', function (e) { if (!e.isComposing) takeText(); });
  keys.addEventListener('compositionend', function () { setTimeout(takeText, 0); });
  keys.addEventListener('focus', function () { if (keys.value === filler) keys.select(); else takeText(); });
  fillKeys();
  window.addEventListener('focus', function () { if (!W.endedShown) focusKeys(); });

  // ----- the mouse, the finger and pasted text -----
  // Pointer events: a tap is a click. In a show a tap anywhere counts, also on the bands
  // beside the frame (most of a phone's screen): the show takes any click as Enter.
  function cellOf(e) {
    const r = canvas.getBoundingClientRect();
    return { col: Math.floor((e.clientX - r.left) / r.width * 80) + 1,
             row: Math.floor((e.clientY - r.top) / r.height * 25) + 1 };
  }
  function onPage(e) {
    const t = e.target;
    return !(t.closest && t.closest('a, button, #ended, #dropped'));
  }
  let buttonsHeld = 0;
  window.addEventListener('pointerdown', function (e) {
    if (W.hintShown) { e.preventDefault(); dismissHint(); return; }
    if (W.endedShown || !onPage(e)) return;
    e.preventDefault();
    focusKeys();
    if (e.target !== canvas && !show) return;  // the editor takes clicks on the page only
    buttonsHeld |= 1 << e.button;
    if (e.pointerType !== 'mouse' && e.target.setPointerCapture) e.target.setPointerCapture(e.pointerId);
    const c = cellOf(e);
    post({ kind: 6, flags: e.button, letter: 0, col: c.col, row: c.row });
  });
  window.addEventListener('pointermove', function (e) {
    if (!buttonsHeld) return;
    const c = cellOf(e);
    if (W.lastDrag && W.lastDrag.col === c.col && W.lastDrag.row === c.row) return;
    W.lastDrag = c;
    post({ kind: 6, flags: Math.log2(buttonsHeld & -buttonsHeld), letter: 1, col: c.col, row: c.row });
  });
  function pointerUp(e) {
    if (!(buttonsHeld & (1 << e.button))) return;
    buttonsHeld &= ~(1 << e.button);
    W.lastDrag = null;
    const c = cellOf(e);
    post({ kind: 6, flags: e.button, letter: 2, col: c.col, row: c.row });
  }
  window.addEventListener('pointerup', pointerUp);
  window.addEventListener('pointercancel', pointerUp);
  canvas.addEventListener('wheel', function (e) {
    e.preventDefault();
    if (!e.deltaY) return;
    const c = cellOf(e);
    post({ kind: 6, flags: e.deltaY < 0 ? -1 : 1, letter: 3, col: c.col, row: c.row });
  }, { passive: false });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  keys.addEventListener('paste', function (e) {
    e.preventDefault();
    const t = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    if (t) post({ kind: 7, text: t });
  });
  W.setClipboard = function (t) {
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(t).catch(function () {});
  };

  // ----- the speaker -----
  function audio() {
    if (!W.audio) {
      const A = window.AudioContext || window.webkitAudioContext;
      if (!A) return null;
      W.audio = new A();
      W.gain = W.audio.createGain();
      W.gain.gain.value = 0.08;
      W.gain.connect(W.audio.destination);
    }
    return W.audio;
  }
  // A running audio context keeps the browser's audio thread at work even in silence: it
  // sleeps a second after the last sound has ended (ms from now) and wakes with the next one
  // (sounding(a)); a page that has been let in once may wake it without a key.
  function sounding(a, ms) {
    clearTimeout(W.quietTimer);
    if (ms === undefined) {
      if (W.quiet) { W.quiet = false; a.resume(); }
      return;
    }
    W.quietTimer = setTimeout(function () {
      if (!W.osc && a.state === 'running') { W.quiet = true; a.suspend(); }
    }, ms + 1000);
  }
  W.tone = function (hz) {
    const a = audio();
    if (!a) return;
    if (hz <= 0) {
      if (W.osc) { W.osc.stop(); W.osc.disconnect(); W.osc = null; sounding(a, 0); }
      return;
    }
    sounding(a);
    if (!W.osc) {
      W.osc = a.createOscillator();
      W.osc.type = 'square';
      W.osc.frequency.setValueAtTime(hz, a.currentTime);
      W.osc.connect(W.gain);
      W.osc.start();
    } else {
      W.osc.frequency.setValueAtTime(hz, a.currentTime);
    }
  };
  W.bell = function () {
    const a = audio();
    if (!a) return;
    sounding(a);
    const o = a.createOscillator();
    o.type = 'square';
    o.frequency.setValueAtTime(800, a.currentTime);
    o.connect(W.gain);
    o.start();
    o.stop(a.currentTime + 0.12);
    sounding(a, 120);
  };
  // Browsers let a page sound only after a key or a tap. Where the browser holds the sound
  // back, a show with a melody on any page says so at once and waits on its first page
  // until then (its clock stands still: no timer runs behind the hint); the key or tap
  // that lets the sound in is no key of the show.
  function askForSound() {
    const a = audio();
    if (!a || a.state === 'running') return;
    W.hintShown = true;
    hint.hidden = false;
    a.addEventListener('statechange', function () { if (a.state === 'running' && W.hintShown) dismissHint(); });
  }
  function dismissHint() {
    W.hintShown = false;
    hint.hidden = true;
    const a = audio();
    if (a && a.resume) a.resume();
    if (W.held) { const h = W.held; W.held = null; h(); }
  }
  W.hold = function () {
    return new Promise(function (resolve) {
      if (!W.hintShown) { resolve(0); return; }
      const from = performance.now();
      W.held = W.wake = function () { W.held = W.wake = null; resolve(performance.now() - from); };
    });
  };
  // The key or tap that lets the sound in; the context then sleeps until it has to sound.
  function resumeSound() {
    const a = W.audio;
    if (a && a.state === 'suspended' && !W.quiet) { a.resume(); sounding(a, 0); }
  }
  window.addEventListener('keydown', resumeSound);
  window.addEventListener('pointerdown', resumeSound);

  // ----- the page's text and its address -----
  // The text of each page a show reaches, as Unicode, goes to the live region that screen
  // readers read out (left out: the shades, lines and blocks of frames and drawings, and
  // cells in their own background colour such as a hidden page command); the address names
  // the page, so that #page=N can be shared and starts there.
  const pageText = document.getElementById('pageText');
  function screenText() {
    const g = new Uint32Array(Module.HEAPU8.buffer, W.glyphs, 256);
    const rows = [];
    for (let r = 0; r < 25; ++r) {
      let line = '';
      for (let c = 0; c < 80; ++c) {
        const at = W.screen + (r * 80 + c) * 2, ch = Module.HEAPU8[at], attr = Module.HEAPU8[at + 1];
        const hidden = (attr & 15) === ((attr >> 4) & 7) || ch === 0 || ch === 255 || (ch >= 0xB0 && ch <= 0xDF);
        line += hidden ? ' ' : String.fromCodePoint(g[ch]);
      }
      line = line.replace(/\s+/g, ' ').trim();
      if (line) rows.push(line);
    }
    return rows.join('\n');
  }
  W.pageShown = function (page) {
    pageText.textContent = screenText();
    if (show && show.links) {
      try { history.replaceState(null, '', '#page=' + page); } catch (e) { location.replace('#page=' + page); }
    }
  };

  W.fullscreen = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(function () {});
  };

  // ----- files: the embedded show, the editor's saved projects, files from the user -----
  const dbName = 'presenter', storeName = 'files';
  function openDb() {
    return new Promise(function (resolve) {
      if (!window.indexedDB) { resolve(null); return; }
      let req;
      try { req = indexedDB.open(dbName, 1); } catch (e) { resolve(null); return; }
      req.onupgradeneeded = function () { req.result.createObjectStore(storeName); };
      req.onsuccess = function () { resolve(req.result); };
      req.onerror = function () { resolve(null); };
    });
  }
  function writeFile(path, bytes, mode) {
    const slash = path.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(path.substring(0, slash));
    FS.writeFile(path, bytes);
    if (mode) FS.chmod(path, mode);
  }
  function fromBase64(b64) {
    const bin = atob(b64);
    const out = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; ++i) out[i] = bin.charCodeAt(i);
    return out;
  }
  W.saved = function (path) {
    let data;
    try { data = FS.readFile(path); } catch (e) { return; }
    const name = path.substring(path.lastIndexOf('/') + 1);
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url; a.download = name; a.style.display = 'none';
    document.body.appendChild(a); a.click(); a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    // Projects are kept for the next visit; other files (exported pages) are only offered.
    if (!show && /\.zok$/i.test(name)) openDb().then(function (db) {
      if (!db) return;
      db.transaction(storeName, 'readwrite').objectStore(storeName).put(data, path);
    });
  };
  function restoreSaved() {
    return openDb().then(function (db) {
      if (!db) return;
      return new Promise(function (resolve) {
        const req = db.transaction(storeName, 'readonly').objectStore(storeName).openCursor();
        req.onsuccess = function () {
          const c = req.result;
          if (!c) { resolve(); return; }
          try { writeFile(c.key, c.value); } catch (e) {}
          c.continue();
        };
        req.onerror = function () { resolve(); };
      });
    });
  }
  // A file from the user's disk lands in the editor's folder, where "laden" and
  // "hinzufügen" find it.
  const dropped = document.getElementById('dropped');
  function takeFiles(list) {
    const names = [];
    let left = list.length;
    Array.prototype.forEach.call(list, function (f) {
      f.arrayBuffer().then(function (buf) {
        try { writeFile(FS.cwd() + '/' + f.name, new Uint8Array(buf)); names.push(f.name); } catch (e) {}
        if (--left === 0 && names.length) {
          dropped.textContent = names.join(', ') + ' liegt im Ordner ' + FS.cwd() + ' bereit: öffnen mit „laden“ oder „hinzufügen“.';
          dropped.hidden = false;
          setTimeout(function () { dropped.hidden = true; }, 6000);
        }
      });
    });
  }
  window.addEventListener('dragover', function (e) { e.preventDefault(); });
  window.addEventListener('drop', function (e) {
    e.preventDefault();
    if (show) return;  // a show has only its own files
    if (e.dataTransfer && e.dataTransfer.files.length) takeFiles(e.dataTransfer.files);
  });
  const picker = document.getElementById('picker');
  document.getElementById('open').addEventListener('click', function (e) { e.preventDefault(); picker.click(); });
  picker.addEventListener('change', function () { if (picker.files.length) takeFiles(picker.files); picker.value = ''; focusKeys(); });

  // ----- the end -----
  const again = document.getElementById('again');
  W.ended = function () {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    layers.forEach(function (l) { l.area = null; l.png = null; placeLayer(l); play(l); });
    document.getElementById('endedText').textContent = show ? 'Die Vorführung ist zu Ende.' : 'Das Programm ist beendet.';
    again.textContent = show ? 'Noch einmal abspielen' : 'Neu starten';
    pageText.textContent = '';
    W.endedShown = true;
    W.endedKey = false;
    document.getElementById('ended').hidden = false;
    again.focus();
  };
  // Played again from page 1. A press of Enter or Space counts only when it began on this
  // screen: the Space that ended the show must not start it again as it is let go.
  again.addEventListener('click', function (e) {
    if (e.detail === 0 && !W.endedKey) return;
    try { history.replaceState(null, '', location.pathname + location.search); } catch (x) {}
    location.reload();
  });

  // ----- leaving the page -----
  // Unsaved work is never dropped silently: the browser asks before the tab is closed or
  // reloaded, as the program asks before it ends.
  window.addEventListener('beforeunload', function (e) {
    if (show || W.endedShown) return;  // a visitor's show holds no work of theirs
    if (typeof Module._presenter_unsaved === 'function' && Module._presenter_unsaved()) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // ----- test hooks: the text screen as bytes and as text -----
  window.presenterScreen = function () {
    return W.screen ? Array.from(Module.HEAPU8.subarray(W.screen, W.screen + 4000)) : null;
  };
  window.presenterText = function () {
    if (!W.screen) return null;
    const g = new Uint32Array(Module.HEAPU8.buffer, W.glyphs, 256);
    const rows = [];
    for (let r = 0; r < 25; ++r) {
      let line = '';
      for (let c = 0; c < 80; ++c) line += String.fromCodePoint(Module.HEAPU8[W.screen + (r * 80 + c) * 2] ? g[Module.HEAPU8[W.screen + (r * 80 + c) * 2]] : 32);
      rows.push(line);
    }
    return rows.join('\n');
  };

  // ----- the player's own source, from which the editor writes shows -----
  // Taken when the page has been read, before the program has changed anything in it.
  function takeSource() {
    if (!W.source) W.source = '<!doctype html>\n' + document.documentElement.outerHTML + '\n';
  }
  W.writePlayer = function (path) {
    if (!W.source) return 0;
    FS.writeFile(path, W.source);
    return 1;
  };

  // An address #page=N starts the show on page N.
  function startArguments() {
    if (!show) return [];
    const m = show.links && /^#page=([1-9][0-9]{0,2})$/.exec(location.hash);
    return m && Number(m[1]) <= 125 ? ['--page', m[1]].concat(show.arguments) : show.arguments;
  }

  window.Module = {
    web: W,
    canvas: canvas,
    arguments: startArguments(),
    // The program's WebAssembly, unpacked from the page by start.js before this script ran.
    wasmBinary: window.presenterCode,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    preRun: [function () {
      if (show) {
        document.getElementById('opener').hidden = true;  // a show needs no files from the disk
        show.files.forEach(function (f) { writeFile(f.path, fromBase64(f.data), f.mode); });
        FS.mkdirTree(show.folder);
        FS.chdir(show.folder);
        if (show.music) askForSound();
      } else {
        if (document.readyState === 'loading') {
          addRunDependency('page-source');
          document.addEventListener('DOMContentLoaded', function () { takeSource(); removeRunDependency('page-source'); });
        } else {
          takeSource();
        }
        FS.mkdirTree(W.editorHome);
        FS.chdir(W.editorHome);
        addRunDependency('saved-projects');
        restoreSaved().then(function () { removeRunDependency('saved-projects'); },
                            function () { removeRunDependency('saved-projects'); });
      }
      W.started = true;  // the page has decided what it asks of the visitor
    }],
  };
  focusKeys();
})();
