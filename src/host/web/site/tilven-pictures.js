// Pictures of the player's own on the page: "Add pictures" (or files dropped
// on the page) takes GRF and PCX pictures and photos (PNG, JPEG, GIF, WebP,
// whatever the browser decodes), which the game's own conversion
// (src/convert, through src/host/web/pictures.cpp) makes into PCX
// pictures. Every file is tested as the picker and the game would test it
// before it is kept; it is kept in IndexedDB and copied into the game's
// folder (/pictures), where IMAGES and PCX list it. "Your pictures" lists
// them and removes them.
'use strict';

window.tilvenPictures = (function () {
  const maxTotal = 64 << 20;     // bytes of all pictures kept
  const maxCount = 200;          // pictures kept
  const maxPicture = 4 << 20;    // one GRF or PCX file
  const maxPhoto = 64 << 20;     // one photo, before it is made a picture
  const photoTypes = /\.(png|jpe?g|gif|webp|bmp|avif)$/i;

  let Module = null;
  let db = null;
  let started = false;            // the game runs: removed files stay in its folder till the next visit
  const kept = new Map();         // name -> { name, from, kind, size }
  const shipped = new Map();      // name -> bytes of a shipped picture an own one replaces
  const notes = document.getElementById('notes');
  const stats = { added: [], refused: [] };

  function note(text, stay) {
    const d = document.createElement('div');
    d.textContent = text;
    d.className = 'picture-note';
    notes.appendChild(d);
    if (!stay) setTimeout(() => d.remove(), 8000);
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

  // A photo decoded by the browser, made into a PCX by the game's conversion.
  async function photoToPcx(file) {
    const bitmap = await createImageBitmap(file);
    // Twice the picture's size is plenty to average down from.
    const w = Math.max(1, Math.min(bitmap.width, 1280)), h = Math.max(1, Math.min(bitmap.height, 678));
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d');
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(bitmap, 0, 0, w, h);
    bitmap.close();
    const rgba = new Uint8Array(ctx.getImageData(0, 0, w, h).data.buffer);
    const size = call((p) => Module._tilven_makepcx(p, w, h), rgba);
    const at = Module._tilven_made();
    return Module.HEAPU8.slice(at, at + size);
  }

  function totalBytes() {
    let n = 0;
    for (const p of kept.values()) n += p.size;
    return n;
  }

  // One file: a picture kept, or refused with its reason.
  async function addOne(file, takenNow) {
    const refuse = (why) => { stats.refused.push({ file: file.name, why }); note(file.name + ': refused: ' + why, true); };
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
      return refuse('the browser cannot read it as a picture (' + (e && e.message ? e.message : e) + ')');
    }
    const answer = test(bytes, isPicture ? file.name : file.name.replace(/\.[^.]*$/, '') + '.pcx');
    if (answer[0] !== '+') return refuse(answer.slice(1));
    const name = answer.slice(1);
    kind = name.endsWith('.GRF') ? 'GRF' : 'PCX';
    if (takenNow.has(name)) return refuse(name + ' is the name of ' + takenNow.get(name) + ', added just before; add them one at a time, or rename one');
    if (kept.has(name)) return refuse(name + ' is already one of your pictures (from ' + kept.get(name).from + '); remove it first under "Your pictures"');
    if (kept.size >= maxCount) return refuse('you keep ' + maxCount + ' pictures already, the most the page keeps; remove some first');
    if (totalBytes() + bytes.length > maxTotal)
      return refuse('your pictures would take more than ' + (maxTotal >> 20) + ' MB, the most the page keeps; remove some first');
    takenNow.set(name, file.name);
    try {
      await store('readwrite', (s) => s.put({ name, from, kind, bytes: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length) }));
    } catch (e) {
      return refuse('the browser would not keep it (' + (e && e.message ? e.message : e) + ')');
    }
    const replaces = shipped.has(name) || (() => { try { Module.FS.stat('/pictures/' + name); return true; } catch (e) { return false; } })();
    place(name, bytes);
    kept.set(name, { name, from, kind, size: bytes.length });
    stats.added.push({ file: file.name, name });
    note('Added ' + name + ' from ' + file.name + made + (kind === 'GRF' ? ': choose it with IMAGES' : ': choose it with PCX') +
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

  async function remove(name) {
    try {
      await store('readwrite', (s) => s.delete(name));
    } catch (e) {
      note('Could not remove ' + name + ': ' + e);
      return;
    }
    kept.delete(name);
    // A file the game may be using stays in its folder till the next visit.
    if (!started) {
      if (shipped.has(name)) Module.FS.writeFile('/pictures/' + name, shipped.get(name));
      else Module.FS.unlink('/pictures/' + name);
      shipped.delete(name);
      note('Removed ' + name);
    } else {
      note('Removed ' + name + ': this game still lists it; the next visit will not');
    }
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
  // In the page's panel beside or below the picture, never over it.
  bar.parentElement.insertBefore(panel, bar.nextSibling);
  listButton.addEventListener('click', () => panel.classList.toggle('hidden'));
  function refreshList() {
    panel.textContent = '';
    const head = document.createElement('div');
    head.textContent = kept.size + ' of ' + maxCount + ' pictures, ' + (totalBytes() / 1048576).toFixed(1) +
                       ' of ' + (maxTotal >> 20) + ' MB';
    panel.appendChild(head);
    for (const p of [...kept.values()].sort((a, b) => a.name.localeCompare(b.name))) {
      const row = document.createElement('div');
      row.className = 'mine';
      row.dataset.name = p.name;
      const b = document.createElement('button');
      b.textContent = 'remove';
      b.title = 'Remove ' + p.name;
      b.addEventListener('click', () => remove(p.name));
      row.append(b, ' ' + p.name + ' (' + p.from + ')');
      panel.appendChild(row);
    }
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
    load, add, remove, stats,
    started() { started = true; },
    list: () => [...kept.keys()].sort(),
    idle: () => queue,
  };
})();
