// Pictures of the player's own on the page: "Add pictures" (or files dropped
// on the page) takes GRF and PCX pictures and photos (PNG, JPEG, GIF, WebP,
// whatever the browser decodes), which the game's own conversion
// (src/convert, through src/host/web/pictures.cpp) makes into PCX
// pictures. Every file is tested as the picker and the game would test it
// before it is kept; it is kept in IndexedDB and copied into the game's
// folder (/pictures), where IMAGES and PCX list it. A PCX whose name is
// taken gets the next free one (ROSE1.PCX, ...), as grfmake gives it. "Your
// pictures" lists them and removes them, undoably until the page reloads.
'use strict';

window.tilvenPictures = (function () {
  const maxTotal = 64 << 20;     // bytes of all pictures kept
  const maxCount = 200;          // pictures kept
  const maxPicture = 4 << 20;    // one GRF or PCX file
  const maxPhoto = 64 << 20;     // one photo, before it is made a picture
  // grfmake's limits on a photo's size, read from its header before it is decoded.
  const maxSide = 16384, maxPixels = 25000000;
  const photoTypes = /\.(png|jpe?g|gif|webp|bmp|avif)$/i;

  let Module = null;
  let db = null;
  let started = false;            // the game runs: removed files stay in its folder till the next visit
  const kept = new Map();         // name -> { name, from, kind, size }
  const shipped = new Map();      // name -> bytes of a shipped picture an own one replaces
  const notes = document.getElementById('notes');
  const stats = { added: [], refused: [] };
  const removed = new Map();      // name -> record of a picture removed since the page loaded

  // One line of notes, never more: the newest, with how many came before it
  // in the last few seconds (all of them in its tooltip), gone after a while.
  const noteLine = document.createElement('div');
  noteLine.className = 'picture-note hidden';
  notes.appendChild(noteLine);
  let recent = [], noteTimer = 0;
  function note(text) {
    recent.push(text);
    noteLine.textContent = (recent.length > 1 ? '(' + recent.length + ' notes) ' : '') + text;
    noteLine.title = recent.join('\n');
    noteLine.classList.remove('hidden');
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => { recent = []; noteLine.classList.add('hidden'); }, 8000);
  }

  // --- IndexedDB: one store of { name, from, kind, bytes }.
  function openStore() {
    return new Promise((resolve, reject) => {
      const req = indexedDB.open('tilven-pictures', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('pictures', { keyPath: 'name' });
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
  }
  // Resolves once the transaction is complete: the picture is on disk.
  function store(mode, work) {
    return new Promise((resolve, reject) => {
      const t = db.transaction('pictures', mode);
      const out = work(t.objectStore('pictures'));
      t.oncomplete = () => resolve(out && out.result);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new Error('the browser would not keep it'));
    });
  }

  function place(name, bytes) {
    const path = '/pictures/' + name;
    if (!kept.has(name) && !shipped.has(name)) {
      try { shipped.set(name, Module.FS.readFile(path)); } catch (e) { /* not a shipped picture */ }
    }
    Module.FS.writeFile(path, bytes);
  }

  // Before the game starts: the kept pictures into the game's folder.
  function load(module) {
    Module = module;
    Module.addRunDependency('own-pictures');
    openStore()
      .then((d) => { db = d; return store('readonly', (s) => s.getAll()); })
      .then((all) => {
        for (const p of all) {
          place(p.name, new Uint8Array(p.bytes));
          kept.set(p.name, { name: p.name, from: p.from, kind: p.kind, size: p.bytes.byteLength });
        }
      })
      .catch((e) => console.info('TILVEN: pictures of your own are not kept here (' + e + ')'))
      .finally(() => { Module.removeRunDependency('own-pictures'); refreshList(); });
  }

  // --- The game's tests and conversion, in the wasm.
  function call(fn, bytes, extra) {
    const p = Module._tilven_alloc(bytes.length);
    Module.HEAPU8.set(bytes, p);
    try { return fn(p, extra); } finally { Module._tilven_free(p); }
  }
  function cstring(text) {
    const b = new TextEncoder().encode(text + '\0');
    const p = Module._tilven_alloc(b.length);
    Module.HEAPU8.set(b, p);
    return p;
  }
  function readcstring(p) {
    let end = p;
    while (Module.HEAPU8[end]) end++;
    return new TextDecoder().decode(Module.HEAPU8.slice(p, end));
  }
  // "+NAME" or "-REASON", as the picker and the game would see the file.
  function test(bytes, filename) {
    return call((p) => {
      const n = cstring(filename);
      try { return readcstring(Module._tilven_testpicture(p, bytes.length, n)); } finally { Module._tilven_free(n); }
    }, bytes);
  }

  // A photo's size as its header declares it (PNG, GIF, JPEG, WebP), or null.
  function declaredSize(b) {
    const be16 = (i) => (b[i] << 8) | b[i + 1], le16 = (i) => b[i] | (b[i + 1] << 8);
    const be32 = (i) => ((b[i] << 24) >>> 0) + (b[i + 1] << 16) + (b[i + 2] << 8) + b[i + 3];
    const ascii = (i, n) => String.fromCharCode(...b.subarray(i, i + n));
    if (b.length >= 24 && b[0] === 0x89 && ascii(1, 3) === 'PNG') return [be32(16), be32(20)];
    if (b.length >= 10 && ascii(0, 3) === 'GIF') return [le16(6), le16(8)];
    if (b.length >= 30 && ascii(0, 4) === 'RIFF' && ascii(8, 4) === 'WEBP') {
      const kind = ascii(12, 4);
      if (kind === 'VP8X') return [1 + (b[24] | (b[25] << 8) | (b[26] << 16)), 1 + (b[27] | (b[28] << 8) | (b[29] << 16))];
      if (kind === 'VP8L') {
        const v = b[21] | (b[22] << 8) | (b[23] << 16) | (b[24] << 24);
        return [1 + (v & 0x3FFF), 1 + ((v >>> 14) & 0x3FFF)];
      }
      if (kind === 'VP8 ') return [le16(26) & 0x3FFF, le16(28) & 0x3FFF];
    }
    if (b.length >= 4 && b[0] === 0xFF && b[1] === 0xD8) {
      // Markers up to the first start of frame, which holds the size.
      for (let i = 2; i + 9 < b.length;) {
        if (b[i] !== 0xFF) { i++; continue; }
        const m = b[i + 1];
        if (m === 0xFF) { i++; continue; }
        if (m >= 0xC0 && m <= 0xCF && m !== 0xC4 && m !== 0xC8 && m !== 0xCC) return [be16(i + 7), be16(i + 5)];
        if (m === 0xD8 || (m >= 0xD0 && m <= 0xD7) || m === 0x01) { i += 2; continue; }
        i += 2 + be16(i + 2);
      }
    }
    return null;
  }
  // Why a photo of this declared size is not decoded, in grfmake's words; '' when it may be.
  function sizeProblem(size) {
    if (!size) return '';
    const [w, h] = size;
    if (w <= maxSide && h <= maxSide && w * h <= maxPixels) return '';
    return 'the picture is ' + w + ' x ' + h + ' pixels; grfmake reads pictures of up to ' + maxSide +
           ' pixels a side and ' + maxPixels / 1000000 + ' million in all';
  }

  // A photo decoded by the browser, made into a PCX by the game's conversion.
  // Its header's size is read first: a photo over grfmake's limits is refused
  // undecoded; any other is decoded straight to at most twice the picture's
  // size (plenty to average down from), where the browser can.
  async function photoToPcx(file) {
    const head = new Uint8Array(await file.slice(0, 65536).arrayBuffer());
    const size = declaredSize(head);
    const why = sizeProblem(size);
    if (why) throw { refused: why };
    let bitmap;
    if (size) {
      const [sw, sh] = size;
      bitmap = await createImageBitmap(file, { resizeWidth: Math.max(1, Math.min(sw, 1280)),
        resizeHeight: Math.max(1, Math.min(sh, 678)), resizeQuality: 'high' });
    } else {
      bitmap = await createImageBitmap(file);
      const fault = sizeProblem([bitmap.width, bitmap.height]);
      if (fault) { bitmap.close(); throw { refused: fault }; }
    }
    const w = Math.max(1, Math.min(bitmap.width, 1280)), h = Math.max(1, Math.min(bitmap.height, 678));
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d');
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(bitmap, 0, 0, w, h);
    bitmap.close();
    const rgba = new Uint8Array(ctx.getImageData(0, 0, w, h).data.buffer);
    const length = call((p) => Module._tilven_makepcx(p, w, h), rgba);
    const at = Module._tilven_made();
    return Module.HEAPU8.slice(at, at + length);
  }

  function inFolder(name) {
    try { Module.FS.stat('/pictures/' + name); return true; } catch (e) { return false; }
  }
  // The first of NAME.EXT, NAME1.EXT, NAME2.EXT, ... (the stem cut short to
  // stay 8.3) that is not taken: grfmake's rule for the player's folder.
  function freeName(name, taken) {
    if (!taken(name)) return name;
    const dot = name.lastIndexOf('.'), stem = name.slice(0, dot), ext = name.slice(dot);
    for (let n = 1; n < 100000000; n++) {
      const c = stem.slice(0, 8 - String(n).length) + n + ext;
      if (!taken(c)) return c;
    }
    return '';
  }

  function totalBytes() {
    let n = 0;
    for (const p of kept.values()) n += p.size;
    return n;
  }

  // One file: a picture kept, or refused with its reason.
  async function addOne(file, takenNow) {
    const refuse = (why) => { stats.refused.push({ file: file.name, why }); note(file.name + ': refused: ' + why); };
    const isPicture = /\.(grf|pcx)$/i.test(file.name);
    const isPhoto = !isPicture && (photoTypes.test(file.name) || /^image\//.test(file.type));
    if (!isPicture && !isPhoto) return refuse('not a picture (GRF, PCX, or a photo: PNG, JPEG, GIF, WebP)');
    if (file.size === 0) return refuse('the file is empty');
    if (file.size > (isPicture ? maxPicture : maxPhoto))
      return refuse('too large (' + Math.round(file.size / 1048576) + ' MB; at most ' +
                    ((isPicture ? maxPicture : maxPhoto) >> 20) + ' MB)');
    let bytes, from = file.name, kind, made = '';
    try {
      if (isPicture) {
        bytes = new Uint8Array(await file.arrayBuffer());
      } else {
        bytes = await photoToPcx(file);
        made = ', made from the photo (dithered to 16 colours)';
      }
    } catch (e) {
      if (e && e.refused) return refuse(e.refused);
      return refuse('the browser cannot read it as a picture (' + (e && e.message ? e.message : e) + ')');
    }
    const answer = test(bytes, isPicture ? file.name : file.name.replace(/\.[^.]*$/, '') + '.pcx');
    if (answer[0] !== '+') return refuse(answer.slice(1));
    const wanted = answer.slice(1);
    kind = wanted.endsWith('.GRF') ? 'GRF' : 'PCX';
    const taken = (n) => takenNow.has(n) || kept.has(n) || inFolder(n);
    // A GRF is bound to its name inside the file, so only a PCX can take another.
    if (kind === 'GRF' && (takenNow.has(wanted) || kept.has(wanted))) {
      const first = takenNow.has(wanted) ? takenNow.get(wanted) : kept.get(wanted).from;
      return refuse(wanted + ' is already one of your pictures (from ' + first + '), and a GRF keeps the name it was made for; remove that one first under "Your pictures"');
    }
    const name = kind === 'PCX' ? freeName(wanted, taken) : wanted;
    if (!name) return refuse('no free name like ' + wanted);
    if (kept.size >= maxCount) return refuse('you keep ' + maxCount + ' pictures already, the most the page keeps; remove some first');
    if (totalBytes() + bytes.length > maxTotal)
      return refuse('your pictures would take more than ' + (maxTotal >> 20) + ' MB, the most the page keeps; remove some first');
    takenNow.set(name, file.name);
    try {
      await store('readwrite', (s) => s.put({ name, from, kind, bytes: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length) }));
    } catch (e) {
      return refuse('the browser would not keep it (' + (e && e.message ? e.message : e) + ')');
    }
    const replaces = shipped.has(name) || inFolder(name);
    place(name, bytes);
    kept.set(name, { name, from, kind, size: bytes.length });
    stats.added.push({ file: file.name, name });
    note('Added ' + name + ' from ' + file.name + made + (kind === 'GRF' ? ': choose it with IMAGES' : ': choose it with PCX') +
         (name !== wanted ? ' (' + wanted + ' is taken, so it is ' + name + ')' : '') +
         (replaces ? ' (in place of the one that ships)' : ''));
  }

  let queue = Promise.resolve();
  function add(files) {
    if (!Module || !db) { note('Still loading: add the pictures again in a moment'); return queue; }
    // One batch at a time, each file in turn, so that names are compared in order.
    queue = queue.then(async () => {
      const takenNow = new Map();
      for (const f of files) await addOne(f, takenNow);
      refreshList();
    });
    return queue;
  }

  // Removed, and kept in memory so that it can be put back until the page reloads.
  async function remove(name) {
    let record;
    try {
      record = await store('readonly', (s) => s.get(name));
      await store('readwrite', (s) => s.delete(name));
    } catch (e) {
      note('Could not remove ' + name + ': ' + e);
      return;
    }
    if (record) removed.set(name, record);
    kept.delete(name);
    // A file the game may be using stays in its folder till the next visit.
    if (!started) {
      if (shipped.has(name)) Module.FS.writeFile('/pictures/' + name, shipped.get(name));
      else Module.FS.unlink('/pictures/' + name);
      shipped.delete(name);
      note('Removed ' + name + ' (undo under "Your pictures")');
    } else {
      note('Removed ' + name + ': this game still lists it; the next visit will not (undo under "Your pictures")');
    }
    refreshList();
  }

  async function undo(name) {
    const record = removed.get(name);
    if (!record || kept.has(name)) return;
    try {
      await store('readwrite', (s) => s.put(record));
    } catch (e) {
      note('Could not put back ' + name + ': ' + e);
      return;
    }
    removed.delete(name);
    place(name, new Uint8Array(record.bytes));
    kept.set(name, { name, from: record.from, kind: record.kind, size: record.bytes.byteLength });
    note('Put back ' + name);
    refreshList();
  }

  // --- "Your pictures": the list, each with its remove button.
  const bar = document.getElementById('bar');
  const listButton = document.createElement('button');
  listButton.id = 'mine';
  listButton.textContent = 'Your pictures';
  listButton.title = 'List and remove the pictures you added';
  bar.insertBefore(listButton, bar.lastElementChild);
  const panel = document.createElement('div');
  panel.id = 'minelist';
  panel.className = 'hidden';
  // In the page's panel beside or below the picture, never over it: below
  // the page's notes, and the page makes room for it while it is open.
  notes.parentElement.insertBefore(panel, notes.nextSibling);
  listButton.addEventListener('click', () => {
    document.body.classList.toggle('listing', panel.classList.toggle('hidden') === false);
    window.dispatchEvent(new Event('resize'));
  });
  function refreshList() {
    panel.textContent = '';
    const head = document.createElement('div');
    head.className = 'minehead';
    head.textContent = kept.size + ' of ' + maxCount + ' pictures, ' + (totalBytes() / 1048576).toFixed(1) +
                       ' of ' + (maxTotal >> 20) + ' MB';
    panel.appendChild(head);
    const row = (name, title, size, label, act) => {
      const r = document.createElement('div');
      r.className = 'mine';
      r.dataset.name = name;
      const n = document.createElement('span');
      n.className = 'name';
      n.textContent = name;
      n.title = title;
      const k = document.createElement('span');
      k.className = 'size';
      k.textContent = size < 1024 ? size + ' B' : Math.round(size / 1024) + ' KB';
      const b = document.createElement('button');
      b.textContent = label;
      b.title = label + ' ' + name;
      b.addEventListener('click', act);
      r.append(n, k, b);
      panel.appendChild(r);
    };
    for (const p of [...kept.values()].sort((a, b) => a.name.localeCompare(b.name)))
      row(p.name, p.name + ', from ' + p.from, p.size, 'remove', () => remove(p.name));
    for (const p of [...removed.values()].filter((p) => !kept.has(p.name)))
      row(p.name, p.name + ', removed', p.bytes.byteLength, 'undo', () => undo(p.name));
  }

  const input = document.getElementById('files');
  input.accept = '.grf,.pcx,.GRF,.PCX,image/*';
  input.parentElement.title = 'Add pictures of your own: GRF, PCX or photos (or drop them on the page)';
  input.addEventListener('change', (e) => {
    add(Array.from(e.target.files));
    e.target.value = '';
  });
  window.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
  window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    if (e.dataTransfer && e.dataTransfer.files.length) add(Array.from(e.dataTransfer.files));
  });

  return {
    load, add, remove, undo, stats,
    started() { started = true; },
    list: () => [...kept.keys()].sort(),
    idle: () => queue,
  };
})();
