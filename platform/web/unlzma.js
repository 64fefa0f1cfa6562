// Unpacks LZMA data (the .lzma file format of xz and Python's lzma module: properties,
// dictionary size, size or -1, then the range-coded stream, ended by its size or its end
// marker). The page's code stands packed so in the page: LZMA takes a fifth less than gzip,
// which is all the browser could unpack on its own.
function unlzma(src) {
  'use strict';
  const fail = function (why) { throw new Error('unlzma: ' + why); };
  if (src.length < 18) fail('too short');
  const lc = src[0] % 9, lp = Math.floor(src[0] / 9) % 5, pb = Math.floor(src[0] / 45);
  if (pb > 4) fail('bad properties');
  const dictSize = Math.max((src[1] | src[2] << 8 | src[3] << 16 | src[4] << 24) >>> 0, 4096);
  let size = 0, known = false;
  for (let i = 12; i >= 5; --i) { size = size * 256 + src[i]; if (src[i] !== 0xFF) known = true; }
  let out = new Uint8Array(known ? size : src.length * 4), n = 0;
  let at = 13, range = 0xFFFFFFFF, code = 0;
  if (src[at++] !== 0) fail('bad stream');
  for (let i = 0; i < 4; ++i) code = (code * 256 + src[at++]) >>> 0;

  // The probabilities, all in one array.
  const IS_MATCH = 0, IS_REP = 192, IS_REP_G0 = 204, IS_REP_G1 = 216, IS_REP_G2 = 228,
        IS_REP0_LONG = 240, POS_SLOT = 432, SPEC_POS = 688, ALIGN = 803, LEN = 819,
        REP_LEN = 1333, LITERAL = 1847;
  const probs = new Uint16Array(LITERAL + (0x300 << (lc + lp))).fill(1024);
  const byte = function () { if (at >= src.length) fail('truncated'); return src[at++]; };
  const bit = function (p) {
    const bound = (range >>> 11) * probs[p];
    let b;
    if (code < bound) { range = bound; probs[p] += (2048 - probs[p]) >> 5; b = 0; }
    else { range -= bound; code -= bound; probs[p] -= probs[p] >> 5; b = 1; }
    if (range < 0x1000000) { range = (range * 256) >>> 0; code = (code * 256 + byte()) >>> 0; }
    return b;
  };
  const tree = function (p, bits) {
    let m = 1;
    for (let i = 0; i < bits; ++i) m = (m << 1) | bit(p + m);
    return m - (1 << bits);
  };
  const reverseTree = function (p, bits) {
    let m = 1, v = 0;
    for (let i = 0; i < bits; ++i) { const b = bit(p + m); m = (m << 1) | b; v |= b << i; }
    return v;
  };
  const direct = function (bits) {
    let v = 0;
    for (let i = 0; i < bits; ++i) {
      range >>>= 1;
      let b = 0;
      if (code >= range) { code -= range; b = 1; }
      v = ((v << 1) | b) >>> 0;
      if (range < 0x1000000) { range = (range * 256) >>> 0; code = (code * 256 + byte()) >>> 0; }
    }
    return v;
  };
  // A length: 0..7, 8..15 or 16..271 (2 is added by the caller).
  const length = function (p, posState) {
    if (!bit(p)) return tree(p + 2 + posState * 8, 3);
    if (!bit(p + 1)) return 8 + tree(p + 130 + posState * 8, 3);
    return 16 + tree(p + 258, 8);
  };
  const put = function (b) {
    if (n === out.length) { const bigger = new Uint8Array(out.length * 2); bigger.set(out); out = bigger; }
    out[n++] = b;
  };

  let state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  while (!known || n < size) {
    const posState = n & ((1 << pb) - 1);
    if (!bit(IS_MATCH + (state << 4) + posState)) {
      const prev = n > 0 ? out[n - 1] : 0;
      const p = LITERAL + 0x300 * (((n & ((1 << lp) - 1)) << lc) + (prev >> (8 - lc)));
      let symbol = 1;
      if (state >= 7) {
        let match = out[n - rep0 - 1];
        while (symbol < 0x100) {
          const matchBit = (match >> 7) & 1;
          match <<= 1;
          const b = bit(p + ((1 + matchBit) << 8) + symbol);
          symbol = (symbol << 1) | b;
          if (b !== matchBit) break;
        }
      }
      while (symbol < 0x100) symbol = (symbol << 1) | bit(p + symbol);
      put(symbol & 0xFF);
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    let len;
    if (bit(IS_REP + state)) {
      if (n === 0) fail('bad stream');
      if (!bit(IS_REP_G0 + state)) {
        if (!bit(IS_REP0_LONG + (state << 4) + posState)) {
          state = state < 7 ? 9 : 11;
          put(out[n - rep0 - 1]);
          continue;
        }
      } else {
        let dist;
        if (!bit(IS_REP_G1 + state)) dist = rep1;
        else {
          if (!bit(IS_REP_G2 + state)) dist = rep2;
          else { dist = rep3; rep3 = rep2; }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = dist;
      }
      len = length(REP_LEN, posState);
      state = state < 7 ? 8 : 11;
    } else {
      rep3 = rep2; rep2 = rep1; rep1 = rep0;
      len = length(LEN, posState);
      state = state < 7 ? 7 : 10;
      const slot = tree(POS_SLOT + (len < 3 ? len : 3) * 64, 6);
      if (slot < 4) rep0 = slot;
      else {
        const bits = (slot >> 1) - 1;
        rep0 = ((2 | (slot & 1)) << bits) >>> 0;
        if (slot < 14) rep0 += reverseTree(SPEC_POS + rep0 - slot, bits);
        else rep0 = (rep0 + direct(bits - 4) * 16 + reverseTree(ALIGN, 4)) >>> 0;
        if (rep0 === 0xFFFFFFFF) break;  // the end marker
      }
      if (rep0 >= n || rep0 >= dictSize) fail('bad distance');
    }
    for (len += 2; len > 0; --len) {
      if (known && n >= size) fail('too long');
      put(out[n - rep0 - 1]);
    }
  }
  if (known && n !== size) fail('truncated');
  return out.subarray(0, n);
}
