// The browser build in Debian's chromium (or Firefox ESR over WebDriver BiDi), driven by
// puppeteer-core: an exported show opened from file:// in a folder that holds nothing else,
// and the editor page.
//   node browser_test.js WORK_DIR BUILD_DIR [chromium|firefox]
// WORK_DIR holds show/demo.html (the exported demo), show/kiosk.html (the same with
// --no-links), music/music.html (a show whose melody starts on page 3, after two timers;
// page 4 has no jump data) and DEMO.ZOK, DEMO.BMP (what the demo was made of).
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const zlib = require('zlib');

const [work, build, kind = 'chromium'] = process.argv.slice(2);
const firefox = kind === 'firefox';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0, passed = 0;
function check(ok, what) {
  if (ok) { ++passed; return true; }
  ++failures;
  console.log('FAIL: ' + what);
  return false;
}

// The screen of page n of a project file: 4000 bytes at offset 96 of its 4096-byte record.
function pageScreen(project, n) {
  const start = (n - 1) * 4096 + 96;
  return Array.from(project.subarray(start, start + 4000));
}

// Waits until the text screen satisfies the test, at most ms.
async function waitText(page, test, ms = 5000) {
  const until = Date.now() + ms;
  let text = '';
  while (Date.now() < until) {
    // A page being loaded anew has no context to ask for a moment.
    text = await page.evaluate(() => window.presenterText && window.presenterText()).catch(() => '');
    if (text && test(text)) return text;
    await sleep(50);
  }
  return text || '';
}

// The pixels of the canvas as 0xRRGGBB numbers, row by row.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const out = new Array(c.width * c.height);
    for (let i = 0; i < out.length; ++i) out[i] = (d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2];
    return { w: c.width, h: c.height, px: out };
  });
}

// A 640x480 4-bit BMP as 0xRRGGBB pixels the way the adapter shows it: each 8-bit component
// cut to 6 bits, then widened again.
function bmpPixels(bmp) {
  const dataAt = bmp.readUInt32LE(10);
  const six = (v) => { v >>= 2; return (v << 2) | (v >> 4); };
  const colours = [];
  for (let i = 0; i < 16; ++i) {
    const b = bmp[54 + 4 * i], g = bmp[55 + 4 * i], r = bmp[56 + 4 * i];
    colours.push((six(r) << 16) | (six(g) << 8) | six(b));
  }
  const px = new Array(640 * 480);
  for (let row = 0; row < 480; ++row) {
    const y = 479 - row;
    for (let i = 0; i < 320; ++i) {
      const byte = bmp[dataAt + row * 320 + i];
      px[y * 640 + 2 * i] = colours[byte >> 4];
      px[y * 640 + 2 * i + 1] = colours[byte & 15];
    }
  }
  return px;
}

// Waits until the page's state satisfies the test, at most ms; the last state.
async function waitFor(page, fn, ms = 5000, ...args) {
  const until = Date.now() + ms;
  let v;
  while (Date.now() < until) {
    v = await page.evaluate(fn, ...args).catch(() => undefined);
    if (v) return v;
    await sleep(50);
  }
  return v;
}
const hintShown = (page) => page.evaluate(() => !document.getElementById('hint').hidden);
const endedShown = (page) => waitFor(page, () => !document.getElementById('ended').hidden);

async function openPage(browser, url, spyOnSound, viewport = { width: 800, height: 600 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  if (spyOnSound) {
    // What the page gives the oscillators: their type and every frequency.
    await page.evaluateOnNewDocument(() => {
      window.testTones = [];
      window.testOscillators = [];
      const create = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function () {
        const o = create.call(this);
        window.testOscillators.push(o);
        const set = o.frequency.setValueAtTime.bind(o.frequency);
        o.frequency.setValueAtTime = (v, t) => { window.testTones.push(v); return set(v, t); };
        return o;
      };
    });
  }
  await page.goto(url);
  // Puppeteer's evaluate counts as a user's gesture in chromium, which would let the sound
  // in before the page has asked: the start is awaited without one.
  const started = 'window.Module && Module.web && Module.web.started ? 1 : 0';
  if (firefox) {
    await waitFor(page, started, 10000);
  } else {
    const cdp = await page.createCDPSession();
    for (let i = 0; i < 200; ++i) {
      const r = await cdp.send('Runtime.evaluate', { expression: started, userGesture: false, returnByValue: true });
      if (r.result && r.result.value) break;
      await sleep(50);
    }
    await cdp.detach();
  }
  return page;
}

async function exportedShow(browser) {
  const project = fs.readFileSync(path.join(work, 'DEMO.ZOK'));
  const page = await openPage(browser, 'file://' + path.join(work, 'show', 'demo.html'), true);

  // Page 1 cell for cell as its record.
  const wanted = pageScreen(project, 1);
  let screen = null;
  for (let i = 0; i < 100; ++i) {
    screen = await page.evaluate(() => window.presenterScreen && window.presenterScreen());
    if (screen && screen.every((b, k) => b === wanted[k])) break;
    await sleep(50);
  }
  check(screen && screen.length === 4000 && screen.every((b, k) => b === wanted[k]),
        'page 1 of the exported demo shows its record cell for cell');
  // At 800x600 the text takes 720x540 device pixels, scaled in the page as in the window.
  const frame = await canvasPixels(page);
  check(frame.w === 720 && frame.h === 540, 'the text screen is 720x540 pixels, not ' + frame.w + 'x' + frame.h);
  const pngPath = path.join(work, 'page1.rgb');
  if (fs.existsSync(pngPath) && frame.h === 540) {
    // Each row is the exported picture's row that it covers, or lies between the two it
    // covers (channel by channel): no row is doubled at the expense of another.
    const rgb = fs.readFileSync(pngPath);
    const at = (y, x) => (rgb[3 * (y * 720 + x)] << 16) | (rgb[3 * (y * 720 + x) + 1] << 8) | rgb[3 * (y * 720 + x) + 2];
    const between = (c, a, b) => [16, 8, 0].every((s) => {
      const v = (c >> s) & 255, p = (a >> s) & 255, q = (b >> s) & 255;
      return v >= Math.min(p, q) && v <= Math.max(p, q);
    });
    let same = rgb.length === 720 * 400 * 3, mixed = 0;
    for (let y = 0; same && y < 540; ++y) {
      const s0 = Math.floor(y * 400 / 540), s1 = Math.floor(((y + 1) * 400 - 1) / 540);
      for (let x = 0; same && x < 720; ++x) {
        const c = frame.px[y * 720 + x], a = at(s0, x), b = at(s1, x);
        same = s0 === s1 ? c === a : between(c, a, b);
        if (s0 !== s1 && c !== a && c !== b) ++mixed;
      }
    }
    check(same && mixed > 0, 'page 1 in the canvas is the exported picture of page 1, scaled evenly down');
  }

  // The demo plays a melody on page 9: the browser holds the sound back, so the page asks
  // for a key at once, and the key that lets the sound in is no key of the show.
  check(await hintShown(page), 'a show with a melody on a later page asks for a key at the start (' + await page.evaluate(() => Module.web.audio && Module.web.audio.state) + ')');
  await page.keyboard.press(' ');
  await sleep(300);
  check(!(await hintShown(page)) && (await page.evaluate(() => presenterText())).includes('Textseiten'),
        'the first key takes the hint away and stays on page 1');

  // Keys by the jump data: any key leads to the menu (page 2), its 4 to the picture (page 8).
  await page.keyboard.press(' ');
  let text = await waitText(page, (t) => t.includes('Seite  2 von 12'));
  check(text.includes('Seite  2 von 12'), 'a key of the jump data leads from page 1 to page 2');
  await page.keyboard.press('4');
  let pixels = null;
  for (let i = 0; i < 60; ++i) {
    pixels = await canvasPixels(page);
    if (pixels.w === 640) break;
    await sleep(50);
  }
  check(pixels.w === 640 && pixels.h === 480, 'the picture page shows a 640x480 frame');
  const picture = bmpPixels(fs.readFileSync(path.join(work, 'DEMO.BMP')));
  let differing = 0;
  for (let i = 0; i < picture.length; ++i) if (pixels.px[i] !== picture[i]) ++differing;
  check(pixels.w === 640 && differing === 0, 'the picture shows every pixel of the BMP (' + differing + ' differ)');

  // A key leaves the picture for page 9, whose melody plays square waves: C D E F G first.
  await page.keyboard.press(' ');
  text = await waitText(page, (t) => t.includes('Seite  9 von 12'));
  check(text.includes('Seite  9 von 12'), 'a key leaves the picture for the melody page');
  check((await page.evaluate(() => location.hash)) === '#page=9', 'the address follows the page: #page=9');
  await sleep(2500);
  const sound = await page.evaluate(() => ({ tones: window.testTones, types: window.testOscillators.map((o) => o.type) }));
  const hz = (f) => 1193181 / Math.floor(1193181 / f);
  const melody = [523, 587, 659, 698, 784].map(hz);
  const heard = sound.tones.filter((v, i, a) => v > 0 && (i === 0 || a[i - 1] !== v)).slice(0, 5);
  check(melody.every((f, i) => heard[i] !== undefined && Math.abs(heard[i] - f) < 0.01),
        'the melody gives the oscillator C D E F G at 1193181/divisor Hz, got ' + heard.join(' '));
  check(sound.types.length > 0 && sound.types.every((t) => t === 'square'), 'the oscillator is a square wave');

  // Chatter answers on the page's own screen (page 11 starts it).
  await page.keyboard.press('Enter');
  await waitText(page, (t) => t.includes('Seite 10 von 12'));
  await page.keyboard.press('Enter');
  // chatter clears the screen and greets in its first row.
  text = await waitText(page, (t) => !t.includes('Vorführung') && t.split('\n')[0].trim() !== '');
  check(!text.includes('Vorführung') && text.split('\n')[0].trim() !== '', 'chatter greets on the page');
  await page.keyboard.type('Ich bin traurig');
  await page.keyboard.press('Enter');
  text = await waitText(page, (t) => t.split('\n')[1].startsWith('Ich bin traurig') && t.split('\n')[2].trim() !== '');
  const rows = text.split('\n');
  check(rows[1].startsWith('Ich bin traurig') && rows[2].trim() !== '', 'chatter answers a typed line: ' + rows.slice(0, 3).join(' | '));
  await page.keyboard.type('ENDE');
  await page.keyboard.press('Enter');
  text = await waitText(page, (t) => t.includes('Seite 11 von 12'));
  check(text.includes('Seite 11 von 12'), 'the page is back when chatter has ended');

  // Back to the menu, then page 3 starts the three timer pages: 4, 5 and 6 move on by themselves.
  await page.keyboard.press('m');
  await waitText(page, (t) => t.includes('Seite  2 von 12'));
  await page.keyboard.press('2');
  text = await waitText(page, (t) => t.includes('Seite  4 von 12'), 3000);
  check(text.includes('Seite  4 von 12'), 'the menu leads to the first timer page');
  text = await waitText(page, (t) => t.includes('Seite  7 von 12'), 8000);
  check(text.includes('Seite  7 von 12'), 'the timer pages move on by themselves to page 7');

  // The end of the show: a last screen that offers to play it again.
  await page.keyboard.press('m');
  await waitText(page, (t) => t.includes('Seite  2 von 12'));
  await page.keyboard.press('e');
  await waitText(page, (t) => t.includes('Seite 12 von 12'));
  await page.keyboard.press('Enter');
  let ended = false;
  for (let i = 0; i < 60 && !ended; ++i) {
    ended = await page.evaluate(() => !document.getElementById('ended').hidden);
    if (!ended) await sleep(50);
  }
  const endText = await page.evaluate(() => document.getElementById('ended').innerText);
  check(ended && endText.includes('zu Ende') && endText.includes('Noch einmal'), 'the last screen says the show has ended: ' + endText);
  await endScreenByKeys(page);
  await page.close();
}

// The last screen's button has the focus, Tab comes back to it, Enter plays the show again
// from page 1 (whatever page the address named).
async function endScreenByKeys(page) {
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  check((await focused()) === 'again', 'the last screen\'s button has the focus');
  await page.evaluate(() => document.activeElement.blur());
  let reached = false;
  for (let i = 0; i < 4 && !reached; ++i) {
    await page.keyboard.press('Tab');
    reached = (await focused()) === 'again';
  }
  check(reached, 'Tab reaches the button of the last screen');
  await page.keyboard.press('Enter');
  await sleep(500);
  const text = await waitText(page, (t) => t.includes('Textseiten'), 8000);
  check(text.includes('Textseiten') && (await page.evaluate(() => document.getElementById('ended').hidden)),
        'Enter on the last screen plays the show again from page 1');
}

// What a screen reader gets: the page's title, its text in the live region, and the next
// page's text after a key; the canvas is no part of it.
async function readAloud(browser) {
  const page = await openPage(browser, 'file://' + path.join(work, 'show', 'demo.html'), false);
  const head = await page.evaluate(() => ({
    title: document.title,
    description: (document.querySelector('meta[name=description]') || {}).content || '',
    icon: (document.querySelector('link[rel=icon]') || {}).href || '',
  }));
  check(head.title === 'DEMO', 'the page is titled with the project\'s name: ' + head.title);
  check(head.description.startsWith('Präsentationen aus Textseiten erstellen'), 'the description is page 1\'s text: ' + head.description);
  check(head.icon.startsWith('data:image/svg+xml;base64,'), 'the icon is the program\'s, inside the page');
  const spoken = async (want) => {
    let all = '';
    for (let i = 0; i < 60; ++i) {
      const tree = await page.accessibility.snapshot();
      all = JSON.stringify(tree);
      if (all.includes(want)) return all;
      await sleep(100);
    }
    return all;
  };
  let tree = await spoken('Präsentationen aus Textseiten');
  check(tree.includes('Präsentationen aus Textseiten') && tree.includes('"live":"polite"'),
        'the accessibility tree reads page 1\'s text in a live region');
  check(!tree.includes('░') && !tree.includes('═'), 'frames and shades are not read out');
  await page.keyboard.press(' ');  // lets the sound in
  await page.keyboard.press(' ');
  tree = await spoken('Hauptmenü');
  check(tree.includes('Hauptmenü') && tree.includes('Farben und blinkende Schrift') && !tree.includes('Textseiten'),
        'after a key the accessibility tree reads page 2\'s text');
  await page.close();
}

// #page=N starts the show on page N; an export for kiosks (--no-links) starts on page 1 and
// leaves the address alone.
async function links(browser) {
  let page = await openPage(browser, 'file://' + path.join(work, 'show', 'demo.html') + '#page=5', false);
  let text = await waitText(page, (t) => t.includes('Seite  5 von 12'));
  check(text.includes('Seite  5 von 12'), '#page=5 starts the show on page 5');
  await page.close();
  page = await openPage(browser, 'file://' + path.join(work, 'show', 'kiosk.html') + '#page=5', false);
  text = await waitText(page, (t) => t.includes('Textseiten'));
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  text = await waitText(page, (t) => t.includes('Seite  2 von 12'));
  check(text.includes('Seite  2 von 12') && (await page.evaluate(() => location.hash)) === '#page=5',
        'a show exported with --no-links starts on page 1 and leaves the address as it was');
  await page.close();
}

// A file dropped onto a show changes nothing of it.
async function dropIgnored(browser) {
  const page = await openPage(browser, 'file://' + path.join(work, 'show', 'demo.html'), false);
  await waitText(page, (t) => t.includes('Textseiten'));
  const before = await page.evaluate(() => Module.FS.readFile('/show/DEMO.BMP').length);
  await page.evaluate(() => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(100)], 'DEMO.BMP'));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  });
  await sleep(500);
  const after = await page.evaluate(() => ({ size: Module.FS.readFile('/show/DEMO.BMP').length,
                                             note: !document.getElementById('dropped').hidden }));
  check(before === 153718 && after.size === before && !after.note, 'a file dropped onto a show is ignored');
  await page.close();
}

// The canvas lies inside the visible area, centred, and the page cannot scroll.
async function placement(page, w, h) {
  return waitFor(page, (w, h) => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const e = document.documentElement;
    const fits = r.left >= 0 && r.top >= 0 && r.right <= w + 0.5 && r.bottom <= h + 0.5;
    const centred = Math.abs(r.left - (w - r.right)) <= 1;
    const scrolls = e.scrollWidth > e.clientWidth || e.scrollHeight > e.clientHeight;
    // As large as 4:3 allows above the font's line (a whole multiple where it nearly fills).
    const wide = r.width >= 0.9 * Math.min(w, (h - 20) * 4 / 3) && Math.abs(r.width / r.height - 4 / 3) < 0.01;
    return fits && centred && !scrolls && wide && (!window.visualViewport || window.visualViewport.scale === 1)
      ? { x: r.left, y: r.top, w: r.width, h: r.height } : null;
  }, 3000, w, h);
}

// A phone held upright, then turned across, then upright again; taps on the bands beside
// the frame count as the click the show takes.
async function phone(browser) {
  const upright = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  const across = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  const page = await openPage(browser, 'file://' + path.join(work, 'show', 'demo.html'), false, upright);
  await waitText(page, (t) => t.includes('Textseiten'));
  let r = await placement(page, 390, 844);
  check(!!r, 'upright (390x844) the show lies inside the screen, centred, unscrolled');
  await page.setViewport(across);
  r = await placement(page, 844, 390);
  check(!!r, 'turned across (844x390) the show fits again, centred, unscrolled');
  await page.setViewport(upright);
  r = await placement(page, 390, 844);
  check(!!r, 'turned upright again the show fits again');
  if (r) {
    const px = await page.evaluate(() => document.getElementById('screen').width);
    check(px === 1170, 'the canvas has the device pixels of its place (' + px + ')');
    await page.touchscreen.tap(195, Math.max(r.y / 2, 5));  // the band above: lets the sound in
    await sleep(300);
    await page.touchscreen.tap(195, r.y + r.h + (844 - r.y - r.h) / 2);  // the band below
    const text = await waitText(page, (t) => t.includes('Seite  2 von 12'));
    check(text.includes('Seite  2 von 12'), 'a tap on the band beside the show counts as its click');
  }
  await page.close();
}

// The melody starts on page 3, after two short timers: the page asks for a key at once and
// waits on page 1 (no timer behind the hint); after the key the melody plays on page 3. The
// stop at page 4 (no jump data) ends the show: no editor for a visitor, no question.
async function melodyHint(browser) {
  const page = await openPage(browser, 'file://' + path.join(work, 'music', 'music.html'), !firefox);
  await waitText(page, (t) => t.includes('EINS'));
  check(await hintShown(page), 'a show whose melody starts on page 3 asks for a key at once');
  await sleep(1500);
  const held = await page.evaluate(() => ({ text: presenterText(), tones: window.testTones || [] }));
  check(held.text.includes('EINS') && held.tones.every((v) => !v), 'the show waits on page 1 behind the hint, silent');
  await page.keyboard.press('Enter');
  let text = await waitText(page, (t) => t.includes('DREI'));
  check(!(await hintShown(page)) && text.includes('DREI'), 'after the key the timers lead on to page 3');
  if (!firefox) {
    const tones = await waitFor(page, () => window.testTones.some((v) => Math.abs(v - 1193181 / Math.floor(1193181 / 523)) < 0.01));
    check(!!tones, 'the melody of page 3 plays after the key');
    // In silence the audio context sleeps (and the browser's audio thread with it); the
    // next sound wakes it. (Headless Firefox never lets its context run at all.)
    const asleep = await waitFor(page, () => !Module.web.osc && Module.web.audio.state === 'suspended', 8000);
    check(asleep, 'the audio context sleeps after the melody: ' + await page.evaluate(() => Module.web.audio.state));
    await page.evaluate(() => Module.web.tone(440));
    check(await waitFor(page, () => Module.web.audio.state === 'running'), 'the next tone wakes the audio context');
    await page.evaluate(() => Module.web.tone(0));
  }
  await page.keyboard.press('Enter');
  text = await waitText(page, (t) => t.includes('keine Sprungdaten'));
  check(text.includes('Diese Seite hat keine Sprungdaten'), 'the show stops at a page without jump data');
  await page.keyboard.press('Enter');
  check(await endedShown(page), 'the stopped show ends with the last screen, not in the editor');
  const asked = new Promise((resolve) => {
    page.once('dialog', async (d) => { await d.dismiss(); resolve(d.type()); });
    setTimeout(() => resolve('no question'), 2000);
  });
  page.evaluate(() => location.reload()).catch(() => {});
  check((await asked) === 'no question', 'leaving a stopped show asks nothing');
  await page.close();
}

// Typing in the editor page, in both browsers: umlauts, and in chromium a character made by
// an input method; the hidden field that takes the text keeps a selection and so shows no
// caret (which the browser would blink with a frame of the page twice a second).
// A PNG of 8-bit RGB or RGBA pixels (a screenshot) as 0xRRGGBB numbers, row by row.
function pngPixels(png) {
  const w = png.readUInt32BE(16), h = png.readUInt32BE(20), bpp = png[25] === 6 ? 4 : 3;
  if (png[24] !== 8 || (png[25] !== 2 && png[25] !== 6) || png[28] !== 0) throw new Error('unexpected PNG');
  const idat = [];
  for (let at = 8; at < png.length;) {
    const n = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + n));
    at += n + 12;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = w * bpp;
  const row = Buffer.alloc(stride), up = Buffer.alloc(stride), px = new Array(w * h);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i], a = i >= bpp ? row[i - bpp] : 0, b = up[i], c = i >= bpp ? up[i - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      row[i] = (x + [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f]) & 255;
    }
    for (let x = 0; x < w; ++x) px[y * w + x] = (row[x * bpp] << 16) | (row[x * bpp + 1] << 8) | row[x * bpp + 2];
    row.copy(up);
  }
  return px;
}

// The looks the page shows at the canvas's place over ms (screenshots, as a viewer sees it:
// the canvas and the layers over it), each look once.
async function looksOver(page, ms) {
  const clip = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { x: b.left, y: b.top, width: b.width, height: b.height };
  });
  const shots = new Set();
  for (const until = Date.now() + ms; Date.now() < until;) {
    shots.add((await page.screenshot({ clip, encoding: 'base64' })));
    await sleep(15);
  }
  const looks = new Map();
  for (const s of shots) {
    const px = pngPixels(Buffer.from(s, 'base64'));
    looks.set(px.join(), px);
  }
  return [...looks.values()];
}

// The blinking cells and the cursor as a viewer sees them: the canvas always holds the
// visible look; over it the page shows the other look in its phase, for the blinking cells
// exactly those cells (their foreground gone), for the cursor its cell alone.
async function blinking(browser) {
  const project = fs.readFileSync(path.join(work, 'DEMO.ZOK'));
  const page = await openPage(browser, 'file://' + path.join(work, 'show', 'demo.html'), false);
  await waitText(page, (t) => t.includes('Textseiten'));
  await page.keyboard.press(' ');  // lets the sound in
  await page.keyboard.press(' ');
  await waitText(page, (t) => t.includes('Seite  2 von 12'));
  await page.keyboard.press('1');
  check((await waitText(page, (t) => t.includes('Seite  3 von 12'))).includes('Seite  3 von 12'), kind + ': the page with a blinking row');
  await sleep(300);
  const visible = (await canvasPixels(page)).px;
  const looks = await looksOver(page, 1200);
  const other = looks.filter((l) => l.join() !== visible.join());
  check(looks.length === 2 && other.length === 1, kind + ': the blinking page shows two looks in 1.2 s, one the canvas (' + looks.length + ' looks)');
  if (other.length === 1) {
    // Cell of a pixel of the 720x540 canvas, where its rows cover one row of the text frame.
    const screen = pageScreen(project, 3);
    const vga = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA];
    let outside = 0, wrong = 0, changed = 0;
    for (let y = 0; y < 540; ++y) {
      const s0 = Math.floor(y * 400 / 540), s1 = Math.floor(((y + 1) * 400 - 1) / 540);
      for (let x = 0; x < 720; ++x) {
        const i = y * 720 + x;
        const cell = (r) => 2 * (Math.floor(r / 16) * 80 + Math.floor(x / 9));
        const blinks = (r) => (screen[cell(r) + 1] & 0x80) !== 0;
        // Where a pixel lies in one blinking cell, the hidden look is the cell's background.
        const inOne = blinks(s0) && Math.floor(s0 / 16) === Math.floor(s1 / 16);
        if (inOne && other[0][i] !== vga[(screen[cell(s0) + 1] >> 4) & 7]) ++wrong;
        if (other[0][i] === visible[i]) continue;
        ++changed;
        if (!blinks(s0) && !blinks(s1)) ++outside;
      }
    }
    check(changed > 200 && outside === 0 && wrong === 0,
          kind + ': the hidden look differs in the blinking cells alone, there in their background (' + changed + ' pixels, ' + outside + ' outside, ' + wrong + ' in another colour)');
  }
  await page.close();

  // The cursor: after typing it blinks on its new cell, and nothing is left where it was.
  const ed = await openPage(browser, 'file://' + path.join(build, 'web', 'presenter.html'), false);
  await waitText(ed, (t) => t.includes('Information'));
  await ed.keyboard.press('Enter');
  await waitText(ed, (t) => !t.includes('Information'));
  await ed.keyboard.type('Hallo');
  await ed.keyboard.press('ArrowDown');
  await waitText(ed, (t) => t.startsWith('Hallo'));
  await sleep(300);
  const plain = (await canvasPixels(ed)).px;
  const cursorLooks = await looksOver(ed, 600);
  const withCursor = cursorLooks.filter((l) => l.join() !== plain.join());
  let where = [];
  if (withCursor.length === 1) {
    for (let i = 0; i < plain.length; ++i) {
      if (withCursor[0][i] !== plain[i]) where.push([Math.floor((i % 720) / 9) + 1, Math.floor(Math.floor(Math.floor(i / 720) * 400 / 540) / 16) + 1]);
    }
  }
  const cells = [...new Set(where.map((c) => c.join(',')))];
  check(cursorLooks.length === 2 && withCursor.length === 1 && cells.length === 1 && cells[0] === '6,2',
        kind + ': the cursor blinks on its cell alone, column 6 of row 2 (' + cursorLooks.length + ' looks, cells ' + cells.join(' ') + ')');
  await ed.close();
}

async function typing(browser) {
  const page = await openPage(browser, 'file://' + path.join(build, 'web', 'presenter.html'), false);
  await waitText(page, (t) => t.includes('Information'));
  await page.keyboard.press('Enter');
  await waitText(page, (t) => !t.includes('Information'));
  await page.keyboard.type('Grüße ß');
  let text = await waitText(page, (t) => t.startsWith('Grüße ß'));
  check(text.startsWith('Grüße ß'), kind + ': typed umlauts arrive: ' + text.split('\n')[0]);
  if (!firefox) {
    const cdp = await page.createCDPSession();
    await cdp.send('Input.imeSetComposition', { text: '´', selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.imeSetComposition', { text: 'é', selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.insertText', { text: 'é' });
    await page.keyboard.type('x');
    text = await waitText(page, (t) => t.startsWith('Grüße ßéx'));
    check(text.startsWith('Grüße ßéx'), 'a composed character arrives once, and typing goes on: ' + text.split('\n')[0]);
    await cdp.detach();
  }
  const field = await page.evaluate(() => {
    const k = document.getElementById('keys');
    return { focused: document.activeElement === k, selected: k.selectionEnd > k.selectionStart };
  });
  check(field.focused && field.selected, kind + ': the field for the keys has the focus and shows no caret: ' + JSON.stringify(field));
  await page.close();
}

async function editor(browser, downloads) {
  const url = 'file://' + path.join(build, 'web', 'presenter.html');
  const page = await openPage(browser, url, false);
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  let text = await waitText(page, (t) => t.includes('Information'));
  check(text.includes('Information'), 'the editor starts with the info screen');
  await page.keyboard.press('Enter');
  await waitText(page, (t) => !t.includes('Information'));

  await page.keyboard.type('Grüße äöü ß');
  text = await waitText(page, (t) => t.startsWith('Grüße äöü ß'));
  check(text.startsWith('Grüße äöü ß'), 'typed umlauts arrive: ' + text.split('\n')[0]);
  const cells = await page.evaluate(() => presenterScreen().slice(0, 22).filter((b, i) => i % 2 === 0));
  check(cells[2] === 0x81 && cells[6] === 0x84 && cells[10] === 0xE1, 'umlauts are code page 437 bytes on the screen');

  // A click places the cursor on the cell under it: what is typed then lands there.
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  await page.mouse.click(box.x + (10 - 0.5) * box.w / 80, box.y + (5 - 0.5) * box.h / 25);
  await page.keyboard.type('X');
  text = await waitText(page, (t) => t.split('\n')[4].charAt(9) === 'X');
  check(text.split('\n')[4].charAt(9) === 'X', 'a click at column 10, row 5 places the cursor there');

  await page.keyboard.down('AltLeft');
  text = await waitText(page, (t) => t.split('\n')[0].includes('Projekt'));
  check(text.split('\n')[0].includes('Projekt'), 'held Alt shows the menu bar');
  await page.keyboard.up('AltLeft');
  await page.keyboard.press('Escape');
  text = await waitText(page, (t) => t.startsWith('Grüße'));
  check(text.startsWith('Grüße'), 'Esc leaves the menu with the page as it was');
  await page.keyboard.press('F12');
  text = await waitText(page, (t) => t.split('\n')[0].includes('Projekt'));
  check(text.split('\n')[0].includes('Projekt'), 'F12 opens the menu bar');
  await page.keyboard.press('Escape');
  await waitText(page, (t) => t.startsWith('Grüße'));

  // F1 saves: the project is offered as a download and kept for the next visit.
  await page.keyboard.press('F1');
  const saved = path.join(downloads, 'Neu.ZOK');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await sleep(50);
  const bytes = fs.existsSync(saved) ? fs.readFileSync(saved) : Buffer.alloc(0);
  check(bytes.length === 4096 && bytes.subarray(0, 4).toString('latin1') === 'ZOK\r', 'the save is offered as a download of the project');
  check(bytes.length === 4096 && bytes[96] === 'G'.charCodeAt(0) && bytes[98] === 'r'.charCodeAt(0), 'the download holds the typed page');

  // "exportieren ..." of the page as PNG is offered as a download too (not kept).
  await page.keyboard.down('AltLeft');
  await waitText(page, (t) => t.includes('exportieren'));
  await page.keyboard.up('AltLeft');
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await waitText(page, (t) => t.includes('Neu.png'));
  await page.keyboard.press('Enter');
  await waitText(page, (t) => t.includes('exportiert'));
  await page.keyboard.press('Enter');
  const png = path.join(downloads, 'Neu.png');
  for (let i = 0; i < 100 && !fs.existsSync(png); ++i) await sleep(50);
  const pngBytes = fs.existsSync(png) ? fs.readFileSync(png) : Buffer.alloc(0);
  check(pngBytes.length > 24 && pngBytes.readUInt32BE(16) === 720 && pngBytes.readUInt32BE(20) === 400,
        'an exported page is offered as a 720x400 PNG download');
  // Through the browser's own encoder: compressed (a stored 720x400 page takes 864,533 bytes).
  check(pngBytes.length > 0 && pngBytes.length < 40000, 'the PNG is compressed: ' + pngBytes.length + ' bytes');

  // "exportieren ..." to .html writes the show, page 1 with the jump data !>0 entered by
  // F9; it plays in a second tab, and Enter ends it.
  await page.keyboard.press('F9');
  await waitText(page, (t) => t.includes('Sprungdaten'));
  await page.keyboard.type('!>0');
  await page.keyboard.press('Enter');
  await waitText(page, (t) => !t.includes('Sprungdaten'));
  await page.keyboard.down('AltLeft');
  await waitText(page, (t) => t.includes('exportieren'));
  await page.keyboard.up('AltLeft');
  await page.keyboard.press('Enter');  // the menu opens on the item chosen last: exportieren
  await waitText(page, (t) => t.includes('Neu.png'));
  for (let i = 0; i < 3; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.type('html');
  await page.keyboard.press('Enter');
  text = await waitText(page, (t) => t.includes('Ablauf exportiert'));
  check(text.includes('Ablauf exportiert'), 'the editor exports the show as .html: ' + text.split('\n').filter((r) => r.trim()).join(' | '));
  await page.keyboard.press('Enter');
  const html = path.join(downloads, 'Neu.html');
  for (let i = 0; i < 100 && !fs.existsSync(html); ++i) await sleep(50);
  if (check(fs.existsSync(html), 'the show is offered as a download of Neu.html')) {
    const second = await openPage(browser, 'file://' + html, false);
    const shown = await waitText(second, (t) => t.startsWith('Grüße'));
    check(shown.startsWith('Grüße') && (await second.evaluate(() => document.title)) === 'Neu',
          'the exported show plays in a second tab with the unsaved page');
    await second.keyboard.press('Enter');
    check(await endedShown(second), 'its jump data ends it');
    await second.close();
  }
  await page.bringToFront();
  await page.keyboard.press('F1');  // the jump data saved: the reload below asks nothing

  await sleep(300);
  await page.reload();
  const kept = await page.evaluate(() => new Promise((resolve) => {
    const req = indexedDB.open('presenter', 1);
    req.onsuccess = () => {
      const get = req.result.transaction('files').objectStore('files').get('/home/web_user/Neu.ZOK');
      get.onsuccess = () => resolve(get.result ? get.result.length : 0);
      get.onerror = () => resolve(-1);
    };
    req.onerror = () => resolve(-2);
  }));
  check(kept === 4096, 'the saved project is kept in the browser\'s storage (' + kept + ')');

  // A file dropped onto the page lands in the editor's folder; one that is no project gets
  // the program's message in "laden", and the page being edited stays.
  text = await waitText(page, (t) => t.includes('Information'));
  await page.keyboard.press('Enter');
  await page.keyboard.type('Bleibt');
  await waitText(page, (t) => t.startsWith('Bleibt'));
  await page.evaluate(() => {
    const dt = new DataTransfer();
    dt.items.add(new File([new TextEncoder().encode('kein Projekt\r\n')], 'kaputt.ZOK'));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  });
  await sleep(300);
  await page.keyboard.down('AltLeft');
  await waitText(page, (t) => t.includes('laden'));
  await page.keyboard.up('AltLeft');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  text = await waitText(page, (t) => t.includes('kaputt.ZOK'));
  check(text.includes('Neu.ZOK') && text.includes('kaputt.ZOK'), 'laden lists the saved and the dropped file');
  // The cursor starts on ../; the dropped file is one or two entries further on.
  const listRow = text.split('\n').find((r) => r.includes('kaputt.ZOK')) || '';
  const steps = listRow.indexOf('Neu.ZOK') >= 0 && listRow.indexOf('Neu.ZOK') < listRow.indexOf('kaputt.ZOK') ? 2 : 1;
  for (let i = 0; i < steps; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  text = await waitText(page, (t) => t.includes('kein Projekt'));
  check(text.includes('Die gewählte Datei enthält kein Projekt!'), 'a dropped file that is no project gets the program\'s message');
  await page.keyboard.press('Escape');
  text = await waitText(page, (t) => t.startsWith('Bleibt') && !t.includes('kein Projekt'));
  check(text.startsWith('Bleibt'), 'nothing of the page is lost: ' + text.split('\n')[0]);

  // Leaving the tab with unsaved work asks first, and staying keeps the page.
  const asked = new Promise((resolve) => {
    page.once('dialog', async (d) => { const type = d.type(); await d.dismiss(); resolve(type); });
    setTimeout(() => resolve('no question'), 3000);
  });
  page.evaluate(() => location.reload()).catch(() => {});
  check((await asked) === 'beforeunload', 'leaving the page with unsaved work asks first');
  text = await waitText(page, (t) => t.startsWith('Bleibt'));
  check(text.startsWith('Bleibt'), 'the page stays when the user stays');
  await page.close();
}

(async () => {
  // The browser's own autoplay rule: sound only after a key or a tap.
  const browser = await puppeteer.launch(firefox
    ? { browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true }
    : { executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
  try {
    await exportedShow(browser);
    await melodyHint(browser);
    await links(browser);
    await dropIgnored(browser);
    await typing(browser);
    await blinking(browser);
    if (!firefox) {
      // Touch, the accessibility tree and downloads through chromium's own protocol.
      await phone(browser);
      await readAloud(browser);
      const downloads = path.join(work, 'downloads');
      fs.mkdirSync(downloads, { recursive: true });
      await editor(browser, downloads);
    }
  } catch (e) {
    ++failures;
    console.log('FAIL: ' + (e && e.stack || e));
  } finally {
    await browser.close();
  }
  console.log(kind + ': ' + passed + ' passed, ' + failures + ' failed');
  process.exit(failures ? 1 : 0);
})();
