// Starts the page. Its script and the program's WebAssembly stand packed in the element
// #code: base64 of LZMA (unlzma.js) of the WebAssembly's size in 4 bytes, the WebAssembly
// and the script (in this order they pack smaller). The script runs as the page's own, the
// WebAssembly waits in presenterCode.
(function () {
  'use strict';
  const text = atob(document.getElementById('code').textContent);
  const packed = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
  const all = unlzma(packed);
  const n = (all[0] | all[1] << 8 | all[2] << 16 | all[3] << 24) >>> 0;
  window.presenterCode = all.subarray(4, 4 + n);
  (0, eval)(new TextDecoder().decode(all.subarray(4 + n)));
})();
