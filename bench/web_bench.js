// The measurements of web_bench.sh in headless chromium through puppeteer-core.
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');
const [show, projectPath, editor, runsText] = process.argv.slice(2);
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

// The share of one core that the tab's tasks took over `ms`.
async function idleCpu(page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => {
    const m = (await cdp.send('Performance.getMetrics')).metrics;
    return m.find((x) => x.name === 'TaskDuration').value;
  };
  const before = await metric();
  const start = Date.now();
  await sleep(ms);
  const after = await metric();
  return (after - before) / ((Date.now() - start) / 1000) * 100;
}

(async () => {
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                           args: ['--no-sandbox'] });
  const times = [];
  for (let i = 0; i < runs; ++i) times.push(await firstFrameOfPage1(browser));
  console.log('first frame of page 1 after navigation: median ' + median(times).toFixed(0) +
              ' ms of ' + runs + ' (' + times.map((t) => t.toFixed(0)).join(' ') +
              '; goal at most 1100 ms: 100 ms and the 1 s pause after loading)');

  const ed = await browser.newPage();
  await ed.goto('file://' + editor);
  await sleep(1500);
  await ed.keyboard.press('Enter');  // the info screen away: the editor waits for a key
  await sleep(1000);
  console.log('idle editor tab: ' + (await idleCpu(ed, 10000)).toFixed(2) + ' % of a core (goal below 0.5 %)');
  await ed.close();

  const sh = await browser.newPage();
  await sh.goto('file://' + show);
  await sleep(2000);
  await sh.keyboard.press('Space');  // page 2, the menu: no timer, the show waits for a key
  await sleep(1000);
  console.log('show waiting on a page without timer: ' + (await idleCpu(sh, 10000)).toFixed(2) + ' % of a core');
  await sh.close();
  await browser.close();
})();
