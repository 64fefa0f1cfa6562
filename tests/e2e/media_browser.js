// The exports that play, in Debian's chromium (driven by puppeteer-core): the GIF and the
// WebP decoded by the browser's own image decoder (frame count and each frame's time) and
// shown as images, the MP4 and WebM played by its video element, and the asciicast played
// to its end by asciinema-player, whose screen then shows the last page.
//   node media_browser.js WORK_DIR PLAYER_DIR EXPECTED_JSON
// WORK_DIR holds demo.gif, demo.webp, demo.mp4, demo.webm and demo.cast; PLAYER_DIR the
// asciinema-player package; EXPECTED_JSON {frames, durationsMs, lastText}.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [work, playerDir, expectedFile] = process.argv.slice(2);
const expected = JSON.parse(fs.readFileSync(expectedFile, 'utf8'));
let failures = 0;
function check(ok, what) {
  if (!ok) {
    ++failures;
    console.log('FAIL: ' + what);
  }
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const page = await browser.newPage();
    fs.writeFileSync(path.join(work, 'blank.html'), '<!doctype html><title>Medien</title><body></body>');
    await page.goto('file://' + path.join(work, 'blank.html'));

    for (const [name, type] of [['demo.gif', 'image/gif'], ['demo.webp', 'image/webp']]) {
      const data = fs.readFileSync(path.join(work, name)).toString('base64');
      const got = await page.evaluate(async (data, type) => {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        const decoder = new ImageDecoder({ data: bytes, type });
        await decoder.tracks.ready;
        const track = decoder.tracks.selectedTrack;
        const durations = [];
        for (let i = 0; i < track.frameCount; ++i) {
          const { image } = await decoder.decode({ frameIndex: i });
          durations.push(Math.round(image.duration / 1000));
          image.close();
        }
        // Shown as an image, as a page or a chat shows it.
        const img = new Image();
        img.src = URL.createObjectURL(new Blob([bytes], { type }));
        await img.decode();
        return { frames: track.frameCount, animated: track.animated, forever: track.repetitionCount === Infinity,
                 durations, width: img.naturalWidth, height: img.naturalHeight };
      }, data, type);
      check(got.animated, `${name}: the browser sees no animation`);
      check(got.forever, `${name}: does not play again and again`);
      check(got.frames === expected.frames, `${name}: ${got.frames} frames, not ${expected.frames}`);
      const want = name.endsWith('.gif') ? expected.gifDurationsMs : expected.durationsMs;
      check(JSON.stringify(got.durations) === JSON.stringify(want),
            `${name}: frame times ${got.durations} instead of ${want}`);
      check(got.width === expected.width && got.height === expected.height,
            `${name}: shown at ${got.width}x${got.height}`);
    }

    // The videos: the browser plays them to their end at their length.
    for (const name of ['demo.mp4', 'demo.webm']) {
      const data = fs.readFileSync(path.join(work, name)).toString('base64');
      const got = await page.evaluate(async (data, type) => {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        const video = document.createElement('video');
        video.muted = true;
        video.src = URL.createObjectURL(new Blob([bytes], { type }));
        document.body.appendChild(video);
        await new Promise((ok, bad) => { video.onloadedmetadata = ok; video.onerror = () => bad(video.error); });
        const duration = video.duration;
        video.currentTime = duration - 0.5;
        await new Promise((ok) => { video.onseeked = ok; });
        return { duration, width: video.videoWidth, height: video.videoHeight };
      }, data, name.endsWith('.mp4') ? 'video/mp4' : 'video/webm').catch((e) => ({ error: String(e) }));
      check(!got.error, `${name}: the browser cannot play it: ${got.error}`);
      check(Math.abs(got.duration - expected.seconds) < 0.1, `${name}: ${got.duration} s long, not ${expected.seconds}`);
      check(got.width === 2 * expected.width && got.height === 2 * expected.height,
            `${name}: ${got.width}x${got.height}`);
    }

    // The recording in asciinema-player, played fast to its end.
    const player = fs.readFileSync(path.join(playerDir, 'dist/bundle/asciinema-player.js'), 'utf8');
    const css = fs.readFileSync(path.join(playerDir, 'dist/bundle/asciinema-player.css'), 'utf8');
    const cast = fs.readFileSync(path.join(work, 'demo.cast'), 'utf8');
    fs.writeFileSync(path.join(work, 'player.html'),
      `<!doctype html><meta charset=utf-8><style>${css}</style><div id=p></div><script>${player}</script>`);
    await page.goto('file://' + path.join(work, 'player.html'));
    const text = await page.evaluate(async (cast) => {
      const p = AsciinemaPlayer.create({ data: cast }, document.getElementById('p'),
                                       { autoPlay: true, speed: 50, idleTimeLimit: 0.2 });
      await new Promise((ok) => p.addEventListener('ended', ok));
      await new Promise((ok) => setTimeout(ok, 200));
      return document.querySelector('.ap-term-text').innerText;
    }, cast);
    check(text.includes(expected.lastText), `asciinema-player ends without "${expected.lastText}": ${text.slice(0, 400)}`);
  } finally {
    await browser.close();
  }
  if (failures) {
    console.log(`${failures} browser checks failed`);
    process.exit(1);
  }
  console.log('the browser plays every export');
})().catch((e) => {
  console.log('FAIL: ' + e.stack);
  process.exit(1);
});
