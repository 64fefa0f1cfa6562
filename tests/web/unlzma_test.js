// The page's LZMA unpacker against Python's lzma: every case of unlzma_cases.py unpacks to
// its data, bit for bit; a stream cut short or with a wrong header is refused; and streams
// with random bytes changed either unpack to their stated size or are refused with the
// unpacker's own error (never another exception, never more data than stated).
//   node unlzma_test.js UNLZMA_JS CASE_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [unlzmaPath, dir] = process.argv.slice(2);
const context = {};
vm.runInNewContext(fs.readFileSync(unlzmaPath, 'utf8') + '\nthis.unlzma = unlzma;', context);
const unlzma = context.unlzma;
let failures = 0, passed = 0;
function check(ok, what) {
  if (ok) ++passed;
  else if (++failures <= 20) console.log('FAIL: ' + what);
}
// The unpacker's verdict: its bytes, or its error's text; any other exception fails.
function attempt(packed, what) {
  try {
    return { out: unlzma(packed) };
  } catch (e) {
    // (the unpacker runs in a context of its own, with an Error of its own)
    if (!e || e.name !== 'Error' || !String(e.message).startsWith('unlzma: ')) {
      check(false, what + ': not the unpacker\'s error: ' + e);
    }
    return { error: String(e.message) };
  }
}
const same = (a, b) => a.length === b.length && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;

const names = fs.readFileSync(path.join(dir, 'cases.txt'), 'utf8').split('\n').filter(Boolean);
let random = 23;
const next = (n) => { random = (random * 1103515245 + 12345) % 2147483648; return random % n; };
for (const name of names) {
  const raw = fs.readFileSync(path.join(dir, name + '.raw'));
  const packed = new Uint8Array(fs.readFileSync(path.join(dir, name + '.lzma')));
  const r = attempt(packed, name);
  check(r.out && same(r.out, raw), name + ': unpacks to its ' + raw.length + ' bytes' + (r.error ? ' (' + r.error + ')' : ''));

  // Cut short anywhere: refused (a stream with its end marker may lose the marker's last
  // bytes only if all data came before; a sized one may lose nothing the data needs).
  for (const keep of [0, 5, 13, 17, Math.floor(packed.length / 2), packed.length - 6]) {
    if (keep < 0 || keep >= packed.length) continue;
    const cut = attempt(packed.subarray(0, keep), name + ' cut');
    check(cut.error !== undefined || (cut.out && same(cut.out, raw)),
          name + ': cut to ' + keep + ' of ' + packed.length + ' bytes is refused, not ' + (cut.out && cut.out.length) + ' bytes');
  }
  // Changed bytes in the stream (the header kept): the stated size or a refusal.
  if (packed.length > 20 && raw.length < 400000) {
    const stated = packed.subarray(5, 13).every((b) => b === 0xFF) ? undefined : raw.length;
    for (let k = 0; k < 40; ++k) {
      const bad = Uint8Array.from(packed);
      for (let j = 1 + next(3); j > 0; --j) bad[14 + next(bad.length - 14)] ^= 1 + next(255);
      const b = attempt(bad, name + ' changed');
      if (b.out && stated !== undefined) check(b.out.length === stated, name + ': a changed stream gives ' + b.out.length + ' bytes, not ' + stated);
    }
  }
}
// Headers the unpacker cannot use.
const good = new Uint8Array(fs.readFileSync(path.join(dir, names[0] + '.lzma')));
for (const [what, change] of [['properties beyond 224', (h) => { h[0] = 225; }],
                              ['a first stream byte that is not 0', (h) => { h[13] = 1; }]]) {
  const h = Uint8Array.from(good);
  change(h);
  check(attempt(h, what).error !== undefined, what + ' is refused');
}
check(attempt(new Uint8Array(10), 'short').error !== undefined, 'a stream shorter than its header is refused');
console.log('unlzma: ' + passed + ' passed, ' + failures + ' failed');
process.exit(failures ? 1 : 0);
