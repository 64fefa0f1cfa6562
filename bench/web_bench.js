// The measurements of web_bench.sh in headless chromium through puppeteer-core.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const [show, projectPath, editor, runsText, peerJs, peerCss, work] = process.argv.slice(2);
const runs = Number(runsText) || 5;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const page1 = Array.from(fs.readFileSync(projectPath).subarray(96, 4096));
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

// Every frame put into the canvas is looked at: the first one after which the text screen
// is page 1 gives the time since the navigation began.
async function firstFrameOfPage1(browser) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((wanted) => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      if (window.benchFirstFrame === undefined && window.presenterScreen) {
        const s = window.presenterScreen();
        if (s && s.every((b, i) => b === wanted[i])) window.benchFirstFrame = performance.now();
      }
    };
  }, page1);
  await page.goto('file://' + show);
  let t;
  for (let i = 0; i < 200 && t === undefined; ++i) {
    t = await page.evaluate(() => window.benchFirstFrame);
    if (t === undefined) await sleep(25);
  }
  await page.close();
  return t;
}

// The share of one core that the tab took over `ms`: its renderer process (the browser's
// own process list, all threads) and its main thread (the task metrics).
async function idleCpu(browser, page, ms) {
  const cdp = await page.createCDPSession();
  const sys = await browser.target().createCDPSession();
  await cdp.send('Performance.enable');
  const main = async () => (await cdp.send('Performance.getMetrics')).metrics.find((x) => x.name === 'TaskDuration').value;
  // The one renderer of this browser that runs a page (each page has a browser of its own).
  const renderer = async () => {
    const info = await sys.send('SystemInfo.getProcessInfo');
    return info.processInfo.filter((p) => p.type === 'renderer').reduce((a, p) => a + p.cpuTime, 0);
  };
  const m0 = await main(), r0 = await renderer(), start = Date.now();
  await sleep(ms);
  const m1 = await main(), r1 = await renderer(), s = (Date.now() - start) / 1000;
  return { renderer: (r1 - r0) / s * 100, main: (m1 - m0) / s * 100 };
}
// The machine's load average at the end of a measurement: the figures mean little on a busy
// machine.
const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
const shown = (c) => c.renderer.toFixed(2) + ' % of a core in the renderer, ' + c.main.toFixed(2) +
  ' % on its main thread (load ' + load() + ')';

// The floor: a bare page that only shows and hides a 9x16 box over a black canvas every
// `frames` of the adapter's 70 frames per second (8 for the cursor, 16 for blinking cells).
const floorPage = (frames) => 'data:text/html,' + encodeURIComponent(
  '<!doctype html><body style="margin:0;background:#000">' +
  '<canvas width="720" height="400" style="position:fixed;left:40px;top:100px;width:720px;height:400px"></canvas>' +
  '<div id="box" style="position:fixed;left:100px;top:150px;width:9px;height:16px;background:#aaa;will-change:opacity"></div>' +
  '<script>let on = true; setInterval(function () { on = !on; ' +
  'document.getElementById("box").style.opacity = on ? "1" : "0"; }, ' + frames + ' * 1000 / 70);</script></body>');

// Software compositing, as on a machine without a GPU. Each idle page gets a browser of its
// own, so that no renderer of an earlier page counts with it.
const launch = () => puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                        args: ['--no-sandbox', '--disable-gpu'] });
async function alone(measure) {
  const browser = await launch();
  try {
    for (const p of await browser.pages()) await p.close();
    await measure(browser, await browser.newPage());
  } finally {
    await browser.close();
  }
}

(async () => {
  const browser = await launch();
  const times = [];
  for (let i = 0; i < runs; ++i) times.push(await firstFrameOfPage1(browser));
  console.log('first frame of page 1 after navigation: median ' + median(times).toFixed(0) +
              ' ms of ' + runs + ' (' + times.map((t) => t.toFixed(0)).join(' ') +
              '; goal at most 1100 ms: 100 ms and the 1 s pause after loading)');
  await browser.close();

  await alone(async (browser, bare) => {
    await bare.goto('data:text/html,<body style="background:%23000"></body>');
    await sleep(1000);
    console.log('bare page, nothing on it: ' + shown(await idleCpu(browser, bare, 10000)));
  });
  for (const [frames, what] of [[8, 'the cursor'], [16, 'blinking cells']]) {
    await alone(async (browser, bare) => {
      await bare.goto(floorPage(frames));
      await sleep(1000);
      console.log('bare page toggling a 9x16 box at the rate of ' + what + ' (its floor): ' + shown(await idleCpu(browser, bare, 10000)));
    });
  }
  await alone(async (browser, ed) => {
    await ed.goto('file://' + editor);
    await sleep(1500);
    await ed.keyboard.press('Enter');  // the info screen away: the editor waits for a key
    await sleep(1000);
    console.log('idle editor, its cursor blinking: ' + shown(await idleCpu(browser, ed, 10000)) + ' (goal below 1 %)');
  });
  await alone(async (browser, sh) => {
    await sh.goto('file://' + show);
    await sleep(2000);
    await sh.keyboard.press(' ');  // lets the sound in
    await sh.keyboard.press(' ');  // page 2, the menu
    await sleep(500);
    await sh.keyboard.press('1');  // page 3: the colours and a blinking row, no timer
    await sleep(1000);
    console.log('show on a page with a blinking row: ' + shown(await idleCpu(browser, sh, 10000)) + ' (goal below 1 %)');
    await sh.keyboard.press('m');  // the menu: nothing blinks
    await sleep(1000);
    console.log('show waiting on a page without timer or blinking: ' + shown(await idleCpu(browser, sh, 10000)));
  });
  if (peerJs && peerCss) {
    // The peer with a recording whose last row blinks, played to its end.
    const cast = JSON.stringify({ version: 2, width: 80, height: 25 }) + '\n' +
                 JSON.stringify([0.1, 'o', 'Seite 3\r\n\u001b[5mblinkende Zeile\u001b[0m']) + '\n';
    const html = path.join(work, 'peer.html');
    fs.writeFileSync(html, '<!doctype html><html><head><meta charset="utf-8"><link rel="stylesheet" href="file://' +
      peerCss + '"></head><body style="margin:0;background:#000"><div id="player"></div><script src="file://' + peerJs +
      '"></script><script>AsciinemaPlayer.create({ data: ' + JSON.stringify(cast) +
      ' }, document.getElementById("player"), { autoPlay: true, cols: 80, rows: 25 });</script></body></html>');
    await alone(async (browser, peer) => {
      await peer.goto('file://' + html);
      await sleep(2000);
      console.log('asciinema-player at the end of a recording whose last row blinks (it blinks no more then): ' + shown(await idleCpu(browser, peer, 10000)));
    });
  }
})();
