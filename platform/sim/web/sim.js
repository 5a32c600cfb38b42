// The simulator's page: keeps the drawn screen current and sends a
// person's clicks, drags, wheel turns and typing back to the application.
//
// The drawing comes as a tree of elements ({t, k, a, s, x, c}: tag, key,
// attributes, style, text, children). It is patched into the DOM by key
// with createElement, setAttribute, style.setProperty and textContent only:
// no text from the application is ever parsed as markup or run as script.
'use strict';

(() => {
  const phone = document.querySelector('main.phone');
  const status = document.getElementById('status');
  let run = phone.dataset.run;
  let version = Number(phone.dataset.version) || 0;

  // ---- patching ----

  const TAGS = new Set(['div', 'span', 'img', 'input', 'textarea', 'iframe']);
  const FRAME_SANDBOX = 'allow-forms allow-scripts';
  const ATTRIBUTE = /^(data-[a-z-]+|aria-[a-z]+|role|class|id|tabindex|alt|src|sandbox|referrerpolicy|placeholder|type|value|title|inputmode|enterkeyhint|autocomplete|spellcheck|readonly|draggable|inert)$/;

  // Vector drawing: SVG elements, each attribute with the form its value
  // must have (numbers, the screen layer's colours, references inside the
  // page, pictures from the server).
  const SVG_NS = 'http://www.w3.org/2000/svg';
  const SVG_TAGS = new Set(['svg', 'g', 'path', 'defs', 'clipPath', 'mask', 'rect', 'image', 'text']);
  const NUMBER = /^-?[0-9]+(\.[0-9]+)?$/;
  const NUMBERS = /^-?[0-9]+(\.[0-9]+)?( -?[0-9]+(\.[0-9]+)?)*$/;
  const COLOUR = /^(none|rgba\([0-9.,e-]+\))$/;
  const REFERENCE = /^url\(#[A-Za-z0-9-]+\)$/;
  const SVG_ATTRIBUTE = {
    d: /^([MLAZ][0-9 .-]*)*$/,
    fill: COLOUR,
    stroke: COLOUR,
    'fill-rule': /^(nonzero|evenodd)$/,
    'stroke-width': NUMBER,
    'stroke-linecap': /^(butt|round|square)$/,
    'stroke-linejoin': /^(miter|round|bevel)$/,
    'stroke-dasharray': NUMBERS,
    'stroke-dashoffset': NUMBER,
    opacity: NUMBER,
    'clip-path': REFERENCE,
    mask: REFERENCE,
    maskUnits: /^userSpaceOnUse$/,
    transform: /^matrix\(-?[0-9]+(\.[0-9]+)?( -?[0-9]+(\.[0-9]+)?){5}\)$/,
    x: NUMBER,
    y: NUMBER,
    width: NUMBER,
    height: NUMBER,
    viewBox: NUMBERS,
    preserveAspectRatio: /^none$/,
    'font-size': NUMBER,
    'text-anchor': /^(start|middle|end)$/,
    'dominant-baseline': /^central$/,
    focusable: /^false$/,
    href: /^\/img\/[A-Za-z0-9._\/-]+$/,
    id: /^[A-Za-z0-9-]+$/,
    class: /^[a-z ]+$/,
    'aria-hidden': /^true$/,
  };

  function allowed(tag, name, value) {
    if (SVG_TAGS.has(tag)) {
      const form = Object.prototype.hasOwnProperty.call(SVG_ATTRIBUTE, name) ? SVG_ATTRIBUTE[name] : null;
      if (!form || !form.test(value)) return false;
      return name !== 'href' || tag === 'image';
    }
    if (!ATTRIBUTE.test(name)) return false;
    if (name === 'src') {
      if (tag === 'img') return value.startsWith('/img/');
      if (tag === 'iframe') return /^https?:\/\//i.test(value) || /^\/page\/[0-9a-f]{32}$/.test(value);
      return false;
    }
    if (name === 'sandbox') return tag === 'iframe' && value === FRAME_SANDBOX;
    return true;
  }

  function setAttributes(el, node) {
    const tag = node.t;
    // Every frame is sandboxed alike, whatever the drawing says: a page of
    // its own opaque origin, never this page's.
    const want = tag === 'iframe' ? { ...node.a, sandbox: FRAME_SANDBOX } : node.a || {};
    for (const name of el.getAttributeNames()) {
      if (name !== 'data-k' && name !== 'style' && !(name in want)) el.removeAttribute(name);
    }
    // A frame's sandbox goes on before anything that loads it.
    const names = Object.keys(want).sort((x, y) => (y === 'sandbox') - (x === 'sandbox'));
    for (const name of names) {
      const value = String(want[name]);
      if (!allowed(tag, name, value)) continue;
      // A field's text is its value, which followField keeps (the attribute
      // would put the caret back at the start of a field never typed into).
      if (tag === 'input' && name === 'value') continue;
      if (el.getAttribute(name) !== value) el.setAttribute(name, value);
    }
    if (tag === 'iframe' && !('src' in want) && el.hasAttribute('src')) {
      el.removeAttribute('src');
    }
    if ('data-settling' in want) settleLater(el, String(want['data-settling']));
  }

  // A view that has just come or moved (data-settling: how long it takes
  // to stand, in milliseconds, and which placement that is) takes no press
  // from the application until then; the mark goes that long after the
  // page first drew that placement, on whichever element draws it (one
  // drawn anew meanwhile waits no longer). Placed again meanwhile, it is
  // marked for as long again; a placement once stood is not marked again.
  const settleEnds = new Map();  // placement mark -> when it has stood
  const settling = new WeakMap();
  function settleLater(el, mark) {
    const now = performance.now();
    if (!settleEnds.has(mark)) {
      settleEnds.set(mark, now + (parseInt(mark, 10) || 0));
      for (const [old, end] of settleEnds) if (end < now - 10000) settleEnds.delete(old);
    }
    const left = settleEnds.get(mark) - now;
    const was = settling.get(el);
    if (was && was.mark === mark) return;
    if (was) clearTimeout(was.timer);
    if (left <= 0) {
      settling.delete(el);
      el.removeAttribute('data-settling');
      return;
    }
    const timer = setTimeout(() => {
      settling.delete(el);
      el.removeAttribute('data-settling');
    }, left);
    settling.set(el, { mark, timer });
  }

  function setStyle(el, node) {
    const want = node.s || {};
    const had = el.sim_style || {};
    for (const p of Object.keys(had)) {
      if (p in want) continue;
      // A change the page plays goes on to its end, however soon the next
      // drawing (the application at rest already) comes.
      if (p === 'transition' && playing(el)) afterPlaying(el, () => {
        if (!('transition' in (el.sim_style || {}))) el.style.removeProperty('transition');
      });
      else el.style.removeProperty(p);
    }
    for (const [p, v] of Object.entries(want)) if (had[p] !== v) el.style.setProperty(p, v);
    el.sim_style = want;
  }

  // The transitions the page plays on the element (and, with `inside`, on
  // the views inside it).
  function transitions(el, inside = false) {
    return el.getAnimations({ subtree: inside }).filter((a) => a instanceof CSSTransition && a.playState === 'running');
  }
  const playing = (el, inside = false) => transitions(el, inside).length > 0;

  // Runs `then` once the transitions the element plays now have ended.
  function afterPlaying(el, then, inside = false) {
    Promise.allSettled(transitions(el, inside).map((a) => a.finished)).then(then);
  }

  function setText(el, node) {
    const text = node.x || '';
    if (node.t === 'textarea') return;
    const first = el.firstChild;
    if (first && first.nodeType === Node.TEXT_NODE) {
      if (!text) first.remove();
      else if (first.data !== text) first.data = text;
    } else if (text) {
      el.insertBefore(document.createTextNode(text), first);
    }
  }

  // The elements of views that left the screen, by key, the latest kept
  // longest: a view that comes back (a tab shown again, the screen under a
  // pushed one) is patched into its old element, not built again. An
  // element is only ever kept here while it is out of the page.
  const spare = new Map();
  const SPARE_MAX = 256;
  // The views that left in the drawing being patched (leave).
  let departing = [];

  function keep(el) {
    const k = el.getAttribute('data-k');
    if (!k) return;
    spare.delete(k);
    spare.set(k, el);
    if (spare.size > SPARE_MAX) spare.delete(spare.keys().next().value);
  }

  // The element of a view that comes back, patched to the node; or null.
  // One that left elsewhere in the drawing being patched (a view moved to
  // another superview) moves here.
  function reuse(node) {
    const gone = departing.find((d) => d.sim_leaving && d.getAttribute('data-k') === node.k);
    const el = gone || spare.get(node.k);
    if (!el || el.localName !== node.t) return null;
    if (el === gone) {
      el.sim_leaving = false;
      el.removeAttribute('inert');
      el.removeAttribute('aria-hidden');
      el.remove();
    } else spare.delete(node.k);
    update(el, node);
    startFrom(el, node);
    return el;
  }

  function create(node) {
    const el = SVG_TAGS.has(node.t)
      ? document.createElementNS(SVG_NS, node.t)
      : document.createElement(TAGS.has(node.t) ? node.t : 'div');
    el.setAttribute('data-k', node.k);
    update(el, { ...node, t: el.localName });
    startFrom(el, node);
    return el;
  }

  // A view that fades or moves in as it comes: its element, made now, first
  // shows the values the animation starts from (node.f); once the browser
  // has drawn them (playEntering, after the patch), it takes its own, and
  // its transition plays the change. An element the page has shows where
  // the change starts already.
  let entering = [];

  function startFrom(el, node) {
    if (!node.f) return;
    for (const [p, v] of Object.entries(node.f)) el.style.setProperty(p, String(v));
    entering.push([el, Object.keys(node.f)]);
  }

  function playEntering() {
    if (!entering.length) return;
    const started = entering;
    entering = [];
    // One style computation for them all: the values they start from.
    for (const [el] of started) getComputedStyle(el).getPropertyValue('opacity');
    for (const [el, properties] of started) {
      const own = el.sim_style || {};
      for (const p of properties) {
        if (p in own) el.style.setProperty(p, own[p]);
        else el.style.removeProperty(p);
      }
    }
  }

  // ---- the field being edited ----
  //
  // One model of the field the person edits, which the drawing and the keys
  // both read: the version of its text the application drew (drawn), the
  // edits the page made on its own copy of it since (ahead: a key shows at
  // once, and the next key's range is measured on the text with it, as in a
  // desktop field, however far the drawing is behind), the events about it
  // sent and not yet answered (open), and the selection the application
  // has (told). Every edit and selection names the text it was measured on
  // ({version, ahead}); the application moves it through the edits made
  // since, or refuses it. While events are open, or a word is being
  // composed, the page's copy stands; once all are answered, the
  // application's text, version and selection are the page's.
  //
  // Keys that come before the application has drawn the field edited (at
  // once after the click or the Tab that chose it) begin the model on the
  // text drawn, with the caret where the application begins its editing
  // (the end of its text), or the selection the person made there with
  // the pointer (chooseField): every key, the caret keys, Shift with them,
  // cut and paste included, is measured on the page's copy in its order,
  // as in the field edited, and the page waits for them all to be answered
  // before it takes a drawing of the field. Only keys typed on a control
  // that stands for a field begin it unmeasured: they go where its editing
  // begins, in their order.
  let field = null;

  function beginField(el, measuredNow = true) {
    field = {
      id: el.getAttribute('data-input'), el, drawn: Number(el.getAttribute('data-version')) || 0, ahead: 0, open: 0,
      told: null, wanted: null, telling: null, inSight: false, composing: false, skipped: null, latest: null,
      unmeasured: !measuredNow, shown: el.value,
    };
    return field;
  }

  function fieldOf(el) {
    return field && field.el === el ? field : null;
  }

  // The field the person chose (clicked or tabbed to, not yet drawn
  // edited), as their first key comes: the model begins on the text drawn,
  // its caret where the application begins the editing, at the end of its
  // text (a click's caret is the application's, as when it has drawn the
  // field edited), a selection the person made kept. It stays while the
  // field has the focus, through drawings of the field not edited yet.
  function chooseField(el) {
    const f = beginField(el);
    f.chosen = true;
    if (el.selectionStart === el.selectionEnd) el.setSelectionRange(el.value.length, el.value.length);
    return f;
  }

  // The model of a field a key is typed into: the one the page has, else
  // one begun for it (unmeasured while keys typed on its stand-in are on
  // their way).
  function fieldForKeys(el) {
    return fieldOf(el) || (heldFor(el.getAttribute('data-input')) ? beginField(el, false) : chooseField(el));
  }

  // A pointer held down on a field: the selection it makes is the person's.
  let pointerOn = null;

  // A field's text, and its caret or selection, as the application has
  // them. A selection the person made that the application has yet to hear
  // of stays as the person made it, and is told: one that differs from what
  // the application was told, one a pointer is making, and one made with the
  // pointer (a double click, a drag) in a field the application begins to
  // edit as it is drawn (on the text it shows).
  // `now`: taken while events are open (the application went otherwise
  // than the page's copy has it: its text is shown at once).
  function followField(el, node, now = false) {
    const value = valueOf(node);
    if (value === undefined) return;
    const f = fieldOf(el);
    // Keys typed on the control that stood for it still go to it: its
    // drawing waits for them (the keys typed into it meanwhile go after
    // them, where its editing is).
    if (heldFor(el.getAttribute('data-input'))) {
      const g = f || beginField(el, false);
      g.skipped = node;
      g.latest = node;
      return;
    }
    if (f) f.latest = node;
    if (f && !now && (f.composing || f.open > 0)) {
      // Followed once all is answered, where no answer draws it (an event
      // refused before it reached the application).
      f.skipped = node;
      return;
    }
    if (f) f.skipped = null;
    const a = node.a || {};
    const selection = a['data-selection'];
    const kept = [el.selectionStart, el.selectionEnd];
    const focused = document.activeElement === el;
    const own = !now && focused && (pointerOn === el || (f ? !!f.told && !sameSelection(kept, f.told)
      : !!selection && kept[0] !== kept[1] && el.value === value));
    if (el.value !== value) {
      el.value = value;
      if (own) el.setSelectionRange(Math.min(kept[0], value.length), Math.min(kept[1], value.length));
    }
    // Not edited (any more): the next editing begins at the application's,
    // unless the person chose the field and typed into it (its editing
    // begins with their keys).
    if (!selection) {
      if (f && f.chosen && focused) {
        f.drawn = Number(a['data-version']) || 0;
        f.ahead = 0;
      } else if (f) field = null;
      return;
    }
    const g = f || beginField(el);
    g.latest = node;
    g.drawn = Number(a['data-version']) || 0;
    g.ahead = 0;
    g.unmeasured = false;
    if (own) {
      tellSelection(el);
      return;
    }
    const [from, to] = selection.split(' ').map(Number);
    if (el.selectionStart !== from || el.selectionEnd !== to) el.setSelectionRange(from, to);
    g.told = [from, to];
    caretInSight(el);
  }

  // A field's text as the drawing has it (a secure field's in its bullets).
  function valueOf(node) {
    return node.t === 'textarea' ? node.x || '' : (node.a || {}).value;
  }

  // The characters a person sees as one (grapheme clusters): where each
  // begins, in UTF-16 units, and the text's end.
  const graphemes = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
  function characterBounds(text) {
    const bounds = [...graphemes.segment(text)].map((s) => s.index);
    bounds.push(text.length);
    return bounds;
  }

  // The whole characters a range covers: a caret inside one goes to its
  // start, as the application puts it.
  function wholeCharacters(text, from, to) {
    const bounds = characterBounds(text);
    const start = bounds.filter((b) => b <= from).pop() ?? 0;
    if (to <= from) return [start, start];
    return [start, bounds.find((b) => b >= to) ?? text.length];
  }

  // An edit as the application makes it, made on the page's copy: the text
  // replaces the whole characters selected (line breaks as the field holds
  // them: a blank each in a one-line field, a line feed in a text view; a
  // secure field's characters as the bullets it shows, one a character, as
  // its drawing has them), the delete keys take the selection or a whole
  // character. Answers whether the copy changed.
  function editCopy(el, event) {
    const text = el.value;
    let [from, to] = wholeCharacters(text, el.selectionStart, el.selectionEnd);
    let put = '';
    if (event.type === 'type' || event.type === 'paste') {
      put = event.text.replace(/\r\n?|\n/g, el.localName === 'textarea' ? '\n' : ' ');
      if (el.type === 'password') put = '\u2022'.repeat(characterBounds(put).length - 1);
    } else if (from === to) {
      const bounds = characterBounds(text);
      if (event.forward) to = bounds.find((b) => b > from) ?? from;
      else from = bounds.filter((b) => b < from).pop() ?? from;
    }
    if (from === to && !put) return false;
    el.value = text.slice(0, from) + put + text.slice(to);
    el.setSelectionRange(from + put.length, from + put.length);
    return true;
  }

  // A one-line field shows the part of a long text where its caret is, as
  // it does when the person types: a caret put there by the page (the
  // application's) is brought into sight too.
  const measure = document.createElement('canvas').getContext('2d');
  function caretInSight(el) {
    if (el.localName !== 'input' || document.activeElement !== el || el.scrollWidth <= el.clientWidth) return;
    const style = getComputedStyle(el);
    measure.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const x = measure.measureText(el.value.slice(0, el.selectionEnd)).width;
    const room = el.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
    if (x < el.scrollLeft) el.scrollLeft = x;
    else if (x > el.scrollLeft + room) el.scrollLeft = x - room + 1;
  }

  function update(el, node) {
    setAttributes(el, node);
    setStyle(el, node);
    setText(el, node);
    if ((node.t === 'input' || node.t === 'textarea') && node.a && 'data-input' in node.a) followField(el, node);
    if (node.t === 'input' || node.t === 'img') return;
    const kids = node.c || [];
    // The children that go are removed first, so that those that stay move
    // only when their order changed: a frame that is moved loads its page
    // again (a form half filled in, a payment page), as when a view before
    // it goes away. One that still plays a change (a screen a pop slides
    // away, drawn late) stays where it is, out of reach, until it has
    // played it.
    const wanted = new Map(kids.map((kid) => [kid.k, kid.t]));
    const old = new Map();
    for (const child of [...el.children]) {
      const k = child.getAttribute('data-k');
      if (wanted.get(k) === child.localName) {
        child.sim_leaving = false;
        old.set(k, child);
      } else if (!child.sim_leaving) leave(child);
    }
    let at = el.firstChild && el.firstChild.nodeType === Node.TEXT_NODE ? el.firstChild.nextSibling : el.firstChild;
    for (const kid of kids) {
      while (at && at.sim_leaving) at = at.nextSibling;
      let child = old.get(kid.k);
      if (child) update(child, kid);
      else child = reuse(kid) || create(kid);
      if (child !== at) el.insertBefore(child, at);
      else at = at.nextSibling;
    }
  }

  // A view that left the screen stays where it is, out of reach, until the
  // whole drawing is patched; then it goes, unless it or a view beside it
  // still moves (the screen a push slides over, also one the first drawing
  // of the slide the page patches has gone already or standing still,
  // beside the screen coming in): then it stays until they have stopped.
  // So the screen a slide leaves shows until the page has played the
  // slide, whichever drawings of it come, and however late.
  function leave(child) {
    child.sim_leaving = {};
    child.setAttribute('inert', '');
    child.setAttribute('aria-hidden', 'true');
    departing.push(child);
  }

  // The moves the page plays now (a frame's transitions).
  const FRAME = new Set(['left', 'top', 'width', 'height']);
  function moves() {
    return document.getAnimations()
      .filter((a) => a instanceof CSSTransition && a.playState === 'running' && FRAME.has(a.transitionProperty));
  }

  function depart(child, leaving, playingNow = moves()) {
    if (child.sim_leaving !== leaving) return;
    const beside = (a) => a.effect.target !== child && a.effect.target.parentElement === child.parentElement;
    const moving = child.isConnected ? [...transitions(child, true), ...playingNow.filter(beside)] : [];
    if (moving.length) {
      Promise.allSettled(moving.map((a) => a.finished)).then(() => depart(child, leaving));
      return;
    }
    child.sim_leaving = false;
    child.remove();
    keep(child);
  }

  function departAll() {
    const gone = departing;
    departing = [];
    if (!gone.length) return;
    const playingNow = moves();
    for (const child of gone) if (child.sim_leaving) depart(child, child.sim_leaving, playingNow);
  }

  // The pictures asked for so far, by address (an address never changes
  // its picture), each settled once it has loaded and decoded, or failed.
  const pictures = new Map();
  const PICTURE_WAIT_MS = 1000;

  function picturesOf(node, out) {
    const a = node.a || {};
    const src = node.t === 'img' ? a.src : node.t === 'image' ? a.href : null;
    if (typeof src === 'string' && src.startsWith('/img/')) out.add(src);
    // A resizable picture is drawn as its box's border image.
    const caps = /^url\("(\/img\/[^"]+)"\)/.exec((node.s || {})['border-image'] || '');
    if (caps) out.add(caps[1]);
    for (const kid of node.c || []) picturesOf(kid, out);
    return out;
  }

  // Settles when every picture of the drawing is ready to paint (or after
  // PICTURE_WAIT_MS at most): a new screen shows whole, never first without
  // its pictures. Null when all of them are ready already.
  function picturesReady(screen) {
    const waits = [];
    for (const src of picturesOf(screen, new Set())) {
      let p = pictures.get(src);
      if (!p) {
        const img = new Image();
        img.src = src;
        p = { done: false };
        p.promise = img.decode().catch(() => {}).then(() => { p.done = true; });
        pictures.set(src, p);
      }
      if (!p.done) waits.push(p.promise);
    }
    if (!waits.length) return null;
    return Promise.race([Promise.all(waits), new Promise((r) => setTimeout(r, PICTURE_WAIT_MS))]);
  }

  function show(answer) {
    if (!answer || !answer.screen) return;
    if (answer.run !== run) {
      location.reload();
      return;
    }
    if (answer.version <= version) return;
    const waiting = picturesReady(answer.screen);
    if (waiting) return waiting.then(() => draw(answer));
    draw(answer);
  }

  function draw(answer) {
    if (answer.version <= version) return;
    version = answer.version;
    const screen = document.getElementById('screen');
    if (screen) update(screen, answer.screen);
    else phone.appendChild(create(answer.screen));
    // Events still unanswered: the drawing, which knows nothing of them,
    // leaves the mark on.
    if (pending) document.getElementById('screen').setAttribute('data-waiting', '');
    playEntering();
    departAll();
    noteDrawing(version);
    followBusy(answer.screen);
    phone.dataset.version = String(version);
    followFocus();
  }

  // A screen change the application makes (a screen sliding in, an alert
  // or a sheet coming or going) plays here from the drawing that begins it,
  // for as long as the application said it takes (data-busy); the screen
  // takes no clicks for that long, even when the application, which began
  // it a little earlier, is at rest first. Each change is its own scene
  // (data-scene): its time runs from when this page first drew it, and a
  // drawing of it that comes late (a loaded machine) holds it no longer.
  let busyScene = null;
  let restAt = 0;
  let restTimer = 0;
  let busyTimed = true;  // the screen moves for a known time (else until the application says)
  function followBusy(node) {
    const a = node.a || {};
    const busyThere = a['aria-busy'] === 'true';
    const length = Number(a['data-busy']) || 0;
    if (busyThere && a['data-scene'] !== busyScene) {
      busyScene = a['data-scene'];
      restAt = Math.max(restAt, performance.now() + length);
    }
    clearTimeout(restTimer);
    const screen = document.getElementById('screen');
    const left = restAt - performance.now();
    busyTimed = !(busyThere && !length);
    if (!busyTimed) return;
    if (left <= 0) {
      screen.removeAttribute('aria-busy');
      return;
    }
    screen.setAttribute('aria-busy', 'true');
    restTimer = setTimeout(() => screen.removeAttribute('aria-busy'), left);
  }

  // When this page drew each drawing (its version), kept for the last few
  // seconds and the one before them: a click says when it was made and what
  // the page had drawn by then, and the application judges it on those
  // times (how long what lies under the pointer had shown, how far apart a
  // hand's clicks fell), not on when the click reached it.
  // On the clock of the events' time stamps, whatever a test does to the
  // page's own timers.
  const drawnNow = performance.now.bind(performance);
  const DRAWINGS_KEPT = 5000;
  const drawings = [];
  // The drawing the page came with.
  noteDrawing(version);
  function noteDrawing(drawn) {
    const now = drawnNow();
    drawings.push({ version: drawn, at: now });
    while (drawings.length > 1 && drawings[1].at < now - DRAWINGS_KEPT) drawings.shift();
  }
  // When the event was made, on the drawings' clock: its time stamp, as far
  // behind the handler as the page's own clock says it is.
  function madeTime(e) {
    const behind = Math.min(Math.max(performance.now() - e.timeStamp, 0), DRAWINGS_KEPT);
    return drawnNow() - behind;
  }
  function madeAt(event, at) {
    const drawn = drawings.filter((d) => d.at <= at).map((d) => [d.version, Math.round(at - d.at)]);
    return { ...event, at: Math.round(at), drawn };
  }

  // The field the application edits has the browser's focus once it
  // begins editing it (a tap, a screen that begins with it, the return key
  // moving on), and whenever the focus has nowhere else to be (the element
  // it was on left the page); a redraw leaves the focus where the person
  // put it (Tab, a click), which the application follows (focusin). While
  // an alert, a sheet or a pop-up is up, the focus is inside it.
  let editingDrawn = null;
  let following = false;
  let chosen = null;  // the field the person chose with Tab, asked of the application
  let returnTo = null;  // where the focus was when an alert, a sheet or a pop-up took it
  let returnPlace = null;  // the middle of it then: its row drawn anew there is the same stop
  let scopeParts = [];  // the parts of the one up at the last drawing
  function focusOn(el) {
    following = true;
    try {
      el.focus({ preventScroll: true });
    } finally {
      following = false;
    }
    caretInSight(el);
  }

  function rememberOpener(el) {
    returnTo = el;
    const r = el.getBoundingClientRect();
    returnPlace = r.width > 0 && r.height > 0 ? { x: r.left + r.width / 2, y: r.top + r.height / 2 } : null;
  }
  // The stop drawn at a place: what opened a picker or a pop-up, drawn
  // anew as its closing changed it (a form's row read again).
  function stopAt(place) {
    if (!place) return null;
    for (const el of document.elementsFromPoint(place.x, place.y)) {
      const stop = el.closest('#screen [tabindex],#screen [data-input]');
      if (stop && stop.tabIndex >= 0 && !stop.closest('[inert]')) return stop;
    }
    return null;
  }

  function followFocus() {
    const scope = focusScope();
    const active = document.activeElement;
    const editing = document.querySelector('#screen [data-editing]');
    const id = editing ? editing.getAttribute('data-input') : null;
    // A field the person chose (and may have left for the next already) is
    // not given the focus again when the application begins editing it.
    const began = id !== editingDrawn && id !== chosen;
    editingDrawn = id;
    if (id === chosen) chosen = null;
    // Where the element it was on has left the page, or is going.
    const lost = !active || active === document.body || !!active.closest('[inert]');
    if (scope) {
      if (!scope.contains(active)) {
        // What opened it: the control the person pressed, else the one
        // the key that opened it was on.
        const opener = pressedControl && pressedControl.isConnected ? pressedControl : null;
        pressedControl = null;
        if (opener || (!lost && active !== document.body)) rememberOpener(opener || active);
        // Its field being edited, else its default (the choice that
        // changes nothing), else its first control.
        const first = scope.find('[data-editing]') || scope.find('[data-default]') || focusables(scope)[0];
        if (first) focusOn(first);
        else if (active && active.closest && active.closest('#screen')) active.blur();
      } else {
        // The opener that belongs to what it opened (a drop-down's button)
        // keeps the focus, and has it back as that closes.
        if (!scopeParts.length && !lost) rememberOpener(active);
        if (began && editing && scope.contains(editing) && active !== editing) focusOn(editing);
      }
      scopeParts = scope.parts;
      return;
    }
    // Back from what held the keys (closed, or gone), the focus goes back
    // to what opened it, else the screen's first stop: it never rests on
    // nothing, where the keys would reach nothing. A focus still on what
    // held them (going, and soon out of reach) is as lost.
    const left = scopeParts.some((p) => p.contains(active));
    if ((lost || left) && !editing && (scopeParts.length || returnTo)) {
      const back = returnTo && returnTo.isConnected && !returnTo.closest('[inert]') ? returnTo : stopAt(returnPlace);
      const first = back || focusables({ contains: (el) => !!el.closest('#screen') && !el.closest('[inert]') })[0];
      if (first) focusOn(first);
    }
    returnTo = null;
    returnPlace = null;
    scopeParts = [];
    if (editing && active !== editing && (began || lost)) focusOn(editing);
    else if (!editing && began && active && active.matches && active.matches('#screen [data-input]') &&
      active.getAttribute('data-input') !== chosen) active.blur();
  }

  // ---- talking to the application ----

  // This page's name, in its long poll and its actions: the answer to an
  // action brings the screen it changed, so the server leaves this page's
  // long poll waiting for the next change rather than sending it twice.
  const pageName = Array.from(crypto.getRandomValues(new Uint8Array(8)), (b) => b.toString(16).padStart(2, '0')).join('');
  let queue = Promise.resolve();

  let pending = 0;  // events sent or waiting to be, not yet answered

  // The event may be a function that makes it when its turn comes (null:
  // nothing to send); heard(ok) learns whether the action reached something.
  // While one is unanswered the screen drawn may be about to change
  // (data-waiting on the screen).
  function send(event, heard) {
    pending += 1;
    document.getElementById('screen').setAttribute('data-waiting', '');
    queue = queue.then(async () => {
      try {
        await deliver(typeof event === 'function' ? event() : event, heard);
      } finally {
        pending -= 1;
        if (!pending) document.getElementById('screen').removeAttribute('data-waiting');
      }
    });
    return queue;
  }

  async function deliver(body, heard) {
    if (!body) return;
    try {
      const res = await fetch('/event?page=' + pageName, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
        cache: 'no-store',
      });
      if (res.ok) {
        const answer = await res.json();
        if (heard) heard(answer.ok === true);
        await show(answer);
      } else if (res.status === 413 && body.type === 'paste') {
        // A text too long to carry: the application says so, in its words.
        await deliver({ type: 'pasteRefused', id: body.id });
      } else {
        status.textContent = res.status === 413 ? 'That was too long to send to the application.'
          : 'The application did not take that.';
        await catchUp();
      }
    } catch (e) {
      status.textContent = 'The application does not answer.';
      await catchUp();
    }
  }

  // The screen as it is now, asked for at once when an action's answer is
  // lost: what the action changed reaches this page in that answer only (its
  // long poll waits for the change after it).
  async function catchUp() {
    try {
      const res = await fetch('/screen?since=0', { cache: 'no-store' });
      if (res.ok) await show(await res.json());
    } catch (e) {
      // The long poll keeps trying.
    }
  }

  async function watch() {
    for (;;) {
      try {
        const res = await fetch('/screen?since=' + version + '&page=' + pageName, { cache: 'no-store' });
        if (!res.ok) throw new Error(String(res.status));
        await show(await res.json());
        status.textContent = '';
      } catch (e) {
        status.textContent = 'The application does not answer; trying again.';
        await new Promise((r) => setTimeout(r, 1000));
      }
    }
  }

  // ---- a person's actions ----

  function screenElement() {
    return document.getElementById('screen');
  }

  // Page coordinates to the screen's points.
  function pointOf(clientX, clientY) {
    const screen = screenElement();
    const r = screen.getBoundingClientRect();
    const k = screen.offsetWidth / r.width || 1;
    return { x: (clientX - r.left) * k, y: (clientY - r.top) * k };
  }

  function centreOf(el) {
    const r = el.getBoundingClientRect();
    return pointOf(r.left + r.width / 2, r.top + r.height / 2);
  }

  // The screen drawn now, by name (data-scene): it changes whenever a
  // window or a screen comes or goes, animated or not.
  function drawnScene() {
    const screen = screenElement();
    return screen ? screen.getAttribute('data-scene') : null;
  }

  // The event, naming the scene it was aimed at when it has one.
  function aimed(event, scene) {
    return scene === undefined ? event : { ...event, scene };
  }

  let press = null;
  const DRAG = 6;
  const LONG = 500;

  // The finger goes to the application as it goes down (a control there
  // takes it: held) and, while held, as it moves, one move at a time with
  // the latest place; its lift is the tap, long press or drag below.
  function onScreenPoint(target) {
    return !target.closest('[data-action],.keyboard,[data-alert-index]');
  }

  // A click made while the page still waited for the answers to earlier
  // ones goes after them. When its turn comes, what it was aimed at may be
  // gone: a double click's first click opened another screen, whose drawing
  // (and its pictures) the second one waited for, or the screen now slides
  // or an alert appears, when the application takes no touches. Such a
  // click reaches nothing, as the second tap of a double tap does on the
  // phone. (A click made with nothing pending goes to its point on the
  // scene it names, whatever the server redrew of that screen meanwhile: a
  // list that reloads keeps its place.) A control that only turned to its
  // other face meanwhile, showing the same text in its place (马上登录 from
  // grey to green as the keys typed before the click filled the form), is
  // still what the person aimed at: the click goes, and the application
  // judges it as every press.
  function aimedAtWhatIsGone(p) {
    if (!p.behind) return false;
    if (busy()) return true;
    if (p.target.isConnected) return false;
    const now = document.elementFromPoint(p.x, p.y);
    return !(p.shown && now && now.closest('#screen') && !now.closest('[inert]') && shownText(now) === p.shown);
  }

  // The text the view under the pointer shows (its name, else its text).
  function shownText(el) {
    const view = el.closest('[data-view-id]');
    return view ? (view.getAttribute('aria-label') || view.textContent || '').trim() : '';
  }

  // The screen moves (a screen slides, an alert or a sheet comes or goes)
  // and the application takes no touches.
  function busy() {
    return document.querySelector('#screen[aria-busy="true"]') !== null;
  }

  // A click acts on what it lands on, on the screen the person saw: it
  // names the scene drawn as it went down, and the application lets it
  // reach nothing on another (a screen that came meanwhile, with or without
  // a slide, a sheet or a pop-up that came or went). While the screen moves
  // (aria-busy: a change has not yet stood as long as the phone's movement
  // takes) it takes no pointer, and a click there reaches nothing.
  phone.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    const made = madeTime(e);
    const target = pressedTarget(e, made);
    if (!target) return;
    // In the text being edited the pointer is the browser's, as on a
    // desktop: a click puts the caret, a drag or a double click selects, and
    // the application hears where (tellSelection).
    if (target.matches('#screen [data-input][data-editing]')) return;
    // Held how long is read from the events' own times, when the finger went
    // down and up: a page busy drawing may run the handlers much later.
    const p = {
      id: e.pointerId, x: e.clientX, y: e.clientY, at: e.timeStamp, target, drag: false, behind: pending > 0,
      scene: drawnScene() ?? undefined, made, shown: shownText(target),
    };
    press = p;
    if (!onScreenPoint(target)) return;
    p.held = null;
    // A finger already lifted when its turn comes goes as its lift alone
    // (the tap below): a quick click costs one round trip, not two.
    const down = pointOf(e.clientX, e.clientY);
    send(() => (press === p && !aimedAtWhatIsGone(p) ? madeAt(aimed({ type: 'touchDown', ...down }, p.scene), p.made) : null),
      (ok) => { p.held = ok; });
    holdLong(p, down);
  });

  // What a press on the screen lands on. While the screen moves it takes
  // no pointer, and the click reaches nothing; the application still hears
  // it as a click at its spot (missed), so a steady stream stays one
  // stream however late the page draws. Its rest is over when the click
  // was made that long after the page drew the change, whether or not the
  // page's timer that takes the mark off has run yet: the click lands on
  // the screen at rest.
  function pressedTarget(e, made) {
    // While the screen moves, only a field or a control that stands for one
    // is let through: such a click gives it the keys, as its focus (a key
    // waits for no rest), and presses nothing until the rest is over.
    if (e.target.closest('#screen') && !busy()) return e.target;
    const screen = screenElement();
    if (!screen || !busy()) return null;
    const r = screen.getBoundingClientRect();
    if (e.clientX < r.left || e.clientX >= r.right || e.clientY < r.top || e.clientY >= r.bottom) return null;
    if (!busyTimed || made < restAt) {
      send(missed(pointOf(e.clientX, e.clientY), made));
      return null;
    }
    clearTimeout(restTimer);
    screen.removeAttribute('aria-busy');
    const under = document.elementFromPoint(e.clientX, e.clientY);
    return under && under.closest('#screen') ? under : null;
  }

  // A click that reaches nothing, at a point of the screen.
  function missed(point, made) {
    return madeAt({ type: 'missed', x: point.x, y: point.y }, made);
  }

  // A press held in place for a long press's time is one while the button
  // is still down: a long press there begins and follows the pointer
  // (p.pressed: sent, then whether it took the finger) until it lifts.
  function holdLong(p, down) {
    // A page busy drawing runs the timer late: the lift queued meanwhile
    // goes first (the second, empty wait lets it).
    setTimeout(() => setTimeout(() => {
      if (press !== p || p.drag) return;
      p.pressed = null;
      try {
        phone.setPointerCapture(p.id);
      } catch (_) { /* the pointer is gone */ }
      send(() => (press === p && !aimedAtWhatIsGone(p) ? { type: 'longPressBegin', ...down } : null),
        (ok) => { p.pressed = ok; });
    }, 0), LONG);
  }

  // The pointer's place while a long press follows it: one move at a time,
  // with the latest place.
  function moveLongPress(p, e) {
    p.last = { x: e.clientX, y: e.clientY };
    if (p.moving) return;
    p.moving = true;
    send(() => {
      p.moving = false;
      if (press !== p || p.pressed !== true) return null;
      const s = pointOf(p.x, p.y);
      const t = pointOf(p.last.x, p.last.y);
      return { type: 'dragMove', x: s.x, y: s.y, dx: s.x - t.x, dy: s.y - t.y };
    });
  }

  phone.addEventListener('pointermove', (e) => {
    const p = press;
    if (!p || p.id !== e.pointerId) return;
    if (p.pressed !== undefined) {
      if (p.pressed !== false) moveLongPress(p, e);
      else followDrag(p, e);
      return;
    }
    followDrag(p, e);
  });

  function followDrag(p, e) {
    if (!p.drag && Math.hypot(e.clientX - p.x, e.clientY - p.y) > DRAG) {
      p.drag = true;
      try {
        phone.setPointerCapture(e.pointerId);
      } catch (_) { /* the pointer is gone */ }
    }
    if (!p.drag || p.held === undefined) return;
    // Nothing holds the finger: a view that follows a pan there follows the
    // drag as it goes (the first move learns whether one does); for anything
    // else the drag goes once, as the finger lifts.
    if (p.held === false) {
      if (p.pans === false) return;
      p.last = { x: e.clientX, y: e.clientY };
      if (p.moving) return;
      p.moving = true;
      send(() => {
        p.moving = false;
        if (press !== p || p.pans === false) return null;
        const s = pointOf(p.x, p.y);
        const t = pointOf(p.last.x, p.last.y);
        return { type: 'dragMove', x: s.x, y: s.y, dx: s.x - t.x, dy: s.y - t.y };
      }, (ok) => { p.pans = ok; });
      return;
    }
    p.last = { x: e.clientX, y: e.clientY };
    if (p.moving) return;
    p.moving = true;
    send(() => {
      p.moving = false;
      return press === p && p.held ? { type: 'touchMove', ...pointOf(p.last.x, p.last.y) } : null;
    }, (ok) => { p.held = ok; });
  }

  phone.addEventListener('pointerup', (e) => {
    if (!press || press.id !== e.pointerId) return;
    const p = press;
    press = null;
    const start = pointOf(p.x, p.y);
    const end = pointOf(e.clientX, e.clientY);
    const lift = { type: 'scroll', x: start.x, y: start.y, dx: start.x - end.x, dy: start.y - end.y, drag: true };
    // A long press that took the finger lifts where the pointer is.
    if (p.pressed !== undefined && p.pressed !== false) {
      send(() => (p.pressed ? lift : p.drag ? lift : { type: 'longPress', x: start.x, y: start.y }));
      return;
    }
    if (p.drag) {
      send(lift);
      return;
    }
    const action = p.target.closest('[data-action]');
    if (action) {
      send({ type: action.getAttribute('data-action') });
      return;
    }
    // The drawn keys are for the look; a click on them reaches no view under them.
    if (p.target.closest('.keyboard')) return;
    const alertButton = p.target.closest('[data-alert-index]');
    if (alertButton) {
      const index = Number(alertButton.getAttribute('data-alert-index'));
      send(() => (aimedAtWhatIsGone(p) ? missed(start, p.made)
        : madeAt(aimed({ type: 'alertButton', index, ...start }, p.scene), p.made)));
      return;
    }
    const type = e.timeStamp - p.at >= LONG ? 'longPress' : 'tap';
    // A finger the application holds (taken on the screen it was aimed at)
    // is lifted whatever came meanwhile.
    send(() => {
      if (p.held) return madeAt({ type, x: start.x, y: start.y }, p.made);
      return aimedAtWhatIsGone(p) ? missed(start, p.made) : madeAt(aimed({ type, x: start.x, y: start.y }, p.scene), p.made);
    });
  });

  phone.addEventListener('pointercancel', (e) => {
    if (!press || press.id !== e.pointerId) return;
    const p = press;
    press = null;
    if (p.held !== undefined) send(() => (p.held === false ? null : { type: 'touchCancel' }));
  });

  // The wheel: turns close together go as one scroll. A pinch on a
  // trackpad comes as the wheel with ctrl (the browser's own zoom is kept
  // off): it goes as a pinch. Heard on the window, before anything else:
  // with a handler on one element only, Chromium hands the page only the
  // turns it finds over that element's handler area as it last recorded
  // it, and drops the rest unseen; and a turn is over the screen by its
  // point, not by the element it lands on (while the screen moves its
  // views take no pointer, and the turn lands on the phone's frame). The
  // application judges the scroll, as it judges a touch.
  let wheel = null;
  window.addEventListener('wheel', (e) => {
    const screen = screenElement();
    const r = screen && screen.getBoundingClientRect();
    if (!r || e.clientX < r.left || e.clientX >= r.right || e.clientY < r.top || e.clientY >= r.bottom) return;
    e.preventDefault();
    const k = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1;
    if (!wheel) {
      const p = pointOf(e.clientX, e.clientY);
      wheel = { x: p.x, y: p.y, dx: 0, dy: 0, pinch: false };
      setTimeout(() => {
        const w = wheel;
        wheel = null;
        send({ type: 'scroll', x: w.x, y: w.y, dx: w.dx, dy: w.dy, pinch: w.pinch });
      }, 50);
    }
    wheel.dx += e.deltaX * k;
    wheel.dy += pinchStep(e.deltaY * k, e.ctrlKey);
    wheel.pinch = wheel.pinch || e.ctrlKey;
  }, { capture: true, passive: false });

  // A trackpad's pinch comes as the wheel with ctrl in small steps, which go
  // as they are; a mouse's notch with ctrl (a hundred pixels or so) zooms by
  // a modest step, as much as a short pinch.
  const PINCH_NOTCH = 20;
  function pinchStep(dy, ctrl) {
    return ctrl ? Math.sign(dy) * Math.min(Math.abs(dy), PINCH_NOTCH) : dy;
  }

  const CARET_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End']);

  // While an alert, a sheet, a pop-up or a picker is up (aria-modal: what
  // the application's KeyScope says takes the keys), the keys stay in the
  // topmost, its head and the parts that name it (data-modal: a picker's
  // toolbar, the button that opened a drop-down): Tab goes round their
  // controls, and what lies behind takes no key. Null when none is up.
  function focusScope() {
    const live = (el) => !el.closest('[inert]');
    const heads = [...document.querySelectorAll('#screen [aria-modal="true"]')].filter(live);
    if (!heads.length) return null;
    const head = heads[heads.length - 1].getAttribute('data-view-id');
    const parts = [...document.querySelectorAll('#screen [data-modal]')]
      .filter((el) => el.getAttribute('data-modal') === head && live(el));
    const contains = (el) => !!el && parts.some((p) => p.contains(el));
    const find = (selector) => [...document.querySelectorAll('#screen ' + selector)].find(contains) || null;
    return { contains, find, parts };
  }

  function focusables(scope) {
    return [...document.querySelectorAll('#screen [tabindex],#screen [data-input]')]
      .filter((el) => scope.contains(el) && el.tabIndex >= 0 && el.getClientRects().length > 0);
  }

  function controlOfKey(scope, key) {
    return [...document.querySelectorAll('#screen [aria-keyshortcuts][data-view-id]')]
      .find((c) => (!scope || scope.contains(c)) && !c.closest('[inert]')
        && c.getAttribute('aria-keyshortcuts').split(' ').includes(key)) || null;
  }

  function tabWithin(scope, back) {
    const list = focusables(scope);
    if (!list.length) return;
    const at = list.indexOf(document.activeElement);
    const next = at < 0 ? (back ? list.length - 1 : 0) : (at + (back ? list.length - 1 : 1)) % list.length;
    list[next].focus({ preventScroll: true });
  }

  // A click on the screen outside the field being edited leaves the keys
  // with that field, as a tap leaves the phone's keyboard up (a tap that
  // ends the editing ends it in the application, and the page follows);
  // a click on another field, or on a control that stands for one, gives
  // it the keys, as its tap makes it the one edited: the keys typed after
  // the click go to that field, never to the one edited before, whether
  // or not the tap took.
  phone.addEventListener('mousedown', (e) => {
    const active = document.activeElement;
    if (e.button !== 0 || !active || !active.matches('#screen [data-input][data-editing]')) return;
    if (!e.target.closest('#screen') || e.target.closest('[data-input],[data-field]')) return;
    e.preventDefault();
  });

  // The overlay that holds the screen while a change is out (data-overlay)
  // takes the presses under it, but not the click that gives a field
  // beneath it the caret (the application lets that tap through): typing
  // changes nothing, so the field, or the control that stands for one,
  // has the focus and the keys typed at once.
  phone.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !e.target.closest || !e.target.closest('#screen [data-overlay]')) return;
    const under = document.elementsFromPoint(e.clientX, e.clientY).find((el) => !el.closest('[data-overlay]'));
    const field = under && under.closest('#screen [data-input],#screen [data-field]');
    if (!field || field.closest('[inert]') || (focusScope() && !focusScope().contains(field))) return;
    e.preventDefault();
    if (document.activeElement !== field) field.focus({ preventScroll: true });
  });

  // The control the person last pressed with the pointer (what opens an
  // alert, a sheet or a picker gets the focus back as it closes); a key
  // acts on the focused control, which is then the one.
  let pressedControl = null;
  phone.addEventListener('pointerdown', (e) => {
    if (e.button === 0) pressedControl = e.target.closest('#screen [tabindex],#screen [data-input]');
  }, true);
  phone.addEventListener('keydown', () => { pressedControl = null; }, true);

  // While an alert, a sheet, a pop-up or a picker is up, a click on what
  // takes no focus (its dimmed background, a label in it) or on anything
  // behind it leaves the focus in it, so Enter, Escape and Tab still work.
  phone.addEventListener('mousedown', (e) => {
    const scope = e.button === 0 && e.target.closest('#screen') ? focusScope() : null;
    if (!scope) return;
    if (scope.contains(e.target) && e.target.closest('[tabindex],[data-input]')) return;
    e.preventDefault();
  });

  // Keyboard users: Enter or Space on a control acts on that control (its
  // view, where nothing covers it), on the screen the page showed as the key
  // went down.
  phone.addEventListener('keydown', (e) => {
    const el = e.target;
    const scope = focusScope();
    // Escape closes the alert, sheet, pop-up, menu or picker in front
    // without choosing (an alert by its cancel button), as a desktop's
    // does; a field's wheel in place of the keys ends its editing. A key is
    // no press: it acts as soon as what it closes is drawn, moving or not.
    if (e.key === 'Escape' && !e.isComposing) {
      e.preventDefault();
      send(aimed({ type: 'escape' }, drawnScene() ?? undefined));
      return;
    }
    if (e.key === 'Tab' && scope) {
      e.preventDefault();
      tabWithin(scope, e.shiftKey);
      return;
    }
    if (scope && !scope.contains(el)) {
      if (e.key === 'Enter' || e.key === ' ') e.preventDefault();
      return;
    }
    if (el.matches('[data-input]')) {
      // The first key on a field the person chose begins the page's model
      // of it, before the browser moves its caret for the key.
      if (e.key !== 'Tab' && !e.isComposing && !el.readOnly) fieldForKeys(el);
      if (holdKey(el, e)) return;
      // The delete keys go to the application whatever the page's field
      // holds: the browser would let them do nothing where its own text,
      // which follows the application's a drawing late, has nothing at the
      // caret (a field clicked at the start of its text, the caret after a
      // character typed a moment ago, not yet drawn).
      if ((e.key === 'Backspace' || e.key === 'Delete') && !e.isComposing && !el.readOnly) {
        e.preventDefault();
        edit(el, { type: 'delete', ...(e.key === 'Delete' ? { forward: true } : {}) });
        return;
      }
      if (e.key === 'Enter' && el.localName === 'input' && !e.isComposing) {
        e.preventDefault();
        send({ type: 'return', id: el.getAttribute('data-input') });
      }
      // The page keys move a text view's caret a page of what it shows
      // (which the page's text area, as tall as its text, cannot tell):
      // the application moves it and scrolls the text.
      if (el.localName === 'textarea' && (e.key === 'PageUp' || e.key === 'PageDown') && !e.isComposing) {
        e.preventDefault();
        sendOnField(fieldOf(el),
          { type: 'page', id: el.getAttribute('data-input'), pages: e.key === 'PageUp' ? -1 : 1, ...measured(el) });
      } else if (el.localName === 'textarea' && CARET_KEYS.has(e.key) && fieldOf(el) && !e.isComposing) {
        // The view brings the caret into sight, where it went or stayed
        // (read once the key moved it).
        setTimeout(() => tellSelection(el, true), 0);
      }
      return;
    }
    const standIn = el.matches('#screen [data-field]') && standInKey(e, el);
    if (standIn) {
      e.preventDefault();
      typeOnStandIn(el, standIn);
      return;
    }
    // A key that stands for a control (aria-keyshortcuts: a pad's digits
    // and its delete key) is that control's key, in the pop-up that keeps
    // the keys, else on the screen: no press, it waits for no rest, so the
    // digits typed on a pad as it slides in land, in their order.
    const shortcut = !e.ctrlKey && !e.metaKey && !e.altKey && controlOfKey(scope, e.key);
    if (shortcut) {
      e.preventDefault();
      send(aimed({ type: 'shortcut', key: e.key }, drawnScene() ?? undefined));
      return;
    }
    if ((e.key === 'Enter' || e.key === ' ') && el.matches('[role=button],[role=tab],[role=switch]')) {
      e.preventDefault();
      // A key is a tap: none while the screen moves (a button still focused
      // on a sheet that closes is no longer there to press).
      if (busy()) return;
      const scene = drawnScene() ?? undefined;
      if (el.matches('[data-action]')) send({ type: el.getAttribute('data-action') });
      else if (el.matches('[data-alert-index]')) {
        send(aimed({ type: 'alertButton', index: Number(el.getAttribute('data-alert-index')) }, scene));
      } else if (el.hasAttribute('data-view-id')) {
        send(aimed({ type: 'activate', id: el.getAttribute('data-view-id') }, scene));
      } else send(aimed({ type: 'tap', ...centreOf(el) }, scene));
    }
  });

  // ---- keys typed on a control that stands for a field ----
  //
  // An invitation drawn in a field's place until its tap turns it into the
  // field (data-field: that field's input) takes the keys as the field
  // would: each goes, in its order, to the field, after the control's tap
  // that begins the editing (the application taps it with the first key,
  // unless a click on it has already). The page takes no drawing of the
  // field until they are answered, and keys typed into the field meanwhile
  // go after them, where its editing is.
  const held = new Map();  // field → keys sent through its stand-in, not yet answered
  const heldFor = (id) => held.has(id);

  // The key as the field would take it: a character typed, the delete
  // keys; null for any other key (Enter and Space press the control, a
  // Space once the keys go to the field is typed).
  function standInKey(e, control) {
    if (e.ctrlKey || e.metaKey || e.altKey || e.isComposing) return null;
    if (e.key === 'Backspace' || e.key === 'Delete') return { type: 'delete', ...(e.key === 'Delete' ? { forward: true } : {}) };
    if ([...e.key].length !== 1 || (e.key === ' ' && !heldFor(control.getAttribute('data-field')))) return null;
    return typed(e.key);
  }

  function typeOnStandIn(control, event) {
    const id = control.getAttribute('data-field');
    held.set(id, (held.get(id) || 0) + 1);
    const via = control.getAttribute('data-view-id');
    send(aimed({ ...event, id, via }, drawnScene() ?? undefined)).finally(() => {
      const left = held.get(id) - 1;
      if (left > 0) {
        held.set(id, left);
        return;
      }
      held.delete(id);
      const f = field && field.id === id ? field : null;
      if (f && f.skipped && f.open === 0 && !f.composing && f.el.isConnected) followField(f.el, f.skipped);
    });
  }

  // Where the person put the caret or what they selected, as the page
  // shows it: the application's field takes the same (a select event), so
  // that what the application draws and a key that needs no range agree
  // with the page. A change of the page's own (a click, a drag, a double
  // click, Shift and the arrows, Ctrl+A) goes in one select event, with the
  // latest selection, in its turn among the person's keys.
  function sameSelection(a, b) {
    return !!a && !!b && a[0] === b[0] && a[1] === b[1];
  }

  // The range an edit goes over and the text it was measured on: in the
  // field being edited, the page's selection on its copy; in one the
  // application has yet to draw edited, a selection the person made there
  // (a double click, a drag) on the text drawn; else none, and the edit
  // goes where the application's editing begins (the phone's caret at the
  // end of the text, where a click that begins the editing put none).
  function measured(el) {
    const f = fieldOf(el);
    const [from, to] = [el.selectionStart, el.selectionEnd];
    if (f && f.unmeasured) return {};
    if (f) return { from, to, version: f.drawn, ahead: f.ahead };
    if (from !== to && document.activeElement === el) {
      return { from, to, version: Number(el.getAttribute('data-version')) || 0 };
    }
    return {};
  }

  // An event about the field being edited: open until answered (the
  // answer's drawing comes after it is closed). An edit made on the page's
  // copy names the text the copy has with it (`expect`): where the
  // application holds another once it has answered (it refused the key, or
  // its delegate changed the text), the field shows what the application
  // holds at once, never the page's own text, however many keys are still
  // on their way (each of them is placed by the application where it can
  // be, and the field follows again as it answers them).
  function sendOnField(f, event, expect) {
    if (!f) return send(event);
    f.open += 1;
    let open = true;
    const answered = () => {
      if (open) f.open -= 1;
      open = false;
    };
    // An answer draws what the application has now, if anything changed:
    // a drawing skipped before it is older than that (one of a field the
    // page has no copy of is what the application has, if none comes).
    const heard = () => {
      if (!f.unmeasured) f.skipped = null;
      answered();
    };
    return send(event, heard).finally(() => {
      answered();
      if (f.composing || field !== f || !f.el.isConnected || heldFor(f.id)) return;
      if (expect !== undefined && f.latest && valueOf(f.latest) !== expect) {
        followField(f.el, f.latest, true);
        return;
      }
      if (f.open > 0) return;
      if (f.skipped) followField(f.el, f.skipped);
      // Nothing drawn since: the field shows what it showed before the
      // keys, never text the application did not take.
      else if (f.unmeasured && f.el.value !== f.shown) f.el.value = f.shown;
    });
  }

  // An edit: made on the page's copy at once, where the page holds the
  // field being edited (or one it has a selection in), and sent with the
  // range it went over.
  function edit(el, event) {
    const f = fieldForKeys(el);
    const where = measured(el);
    const sent = { ...event, id: el.getAttribute('data-input'), ...where };
    if (!f.unmeasured) {
      // A select waiting for its turn is said by the edit.
      f.wanted = null;
      f.telling = null;
      if (editCopy(el, event)) f.ahead += 1;
      f.told = [el.selectionStart, el.selectionEnd];
      caretInSight(el);
    }
    const answered = sendOnField(f, sent, f.unmeasured ? undefined : el.value);
    if (event.text === '\n' && el.localName === 'textarea') holdUntil(f, answered);
  }

  // ---- keys held after a line break ----
  //
  // A line break typed in a text view may go in, be refused, or end the
  // editing (a return key that ends it): what the field holds after it is
  // known only once it is answered. The keys typed on the field meanwhile
  // (characters, the delete keys, the caret keys with Shift and Ctrl,
  // Ctrl+A, cut and paste, the page keys) are held in their order and then
  // made on the text the application holds, as a plain field makes them on
  // its own text: none is measured on a copy that may be wrong, none is
  // lost.
  function holdUntil(f, answered) {
    const keys = [];
    f.hold = keys;
    answered.finally(() => {
      if (f.hold === keys) f.hold = null;
      if (keys.length) replayHeld(f.el, keys);
    });
  }

  const holding = (el) => {
    const f = fieldOf(el);
    return f && f.hold ? f.hold : null;
  };

  // A key on a field whose keys are held: kept for its turn (the browser
  // does nothing with it meanwhile). Answers whether it was kept.
  function holdKey(el, e) {
    const keys = holding(el);
    if (!keys || e.isComposing) return false;
    const ctrl = e.ctrlKey || e.metaKey;
    let key = null;
    if (e.key === 'Backspace' || e.key === 'Delete') key = { edit: { type: 'delete', ...(e.key === 'Delete' ? { forward: true } : {}) } };
    else if (CARET_KEYS.has(e.key)) key = { caret: e.key, shift: e.shiftKey, ctrl };
    else if (e.key === 'PageUp' || e.key === 'PageDown') key = { page: e.key === 'PageUp' ? -1 : 1 };
    else if (ctrl && !e.altKey && (e.key === 'a' || e.key === 'A')) key = { all: true };
    else if (ctrl && !e.altKey && (e.key === 'x' || e.key === 'X')) key = { cut: true };
    else if (e.key === 'Enter' && !ctrl) key = { edit: { type: 'type', text: '\n' } };
    // Characters come as the text they put in (beforeinput), a paste too.
    if (!key) return false;
    e.preventDefault();
    keys.push(key);
    return true;
  }

  // A text put in on a field whose keys are held: kept for its turn.
  function holdInput(el, e) {
    const keys = holding(el);
    if (!keys) return false;
    const text = e.data || (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
    switch (e.inputType) {
      case 'insertText':
      case 'insertReplacementText':
        if (text) keys.push({ edit: typed(text) });
        break;
      case 'insertFromPaste':
      case 'insertFromDrop':
        // After a cut held before it, the text that cut takes.
        if (text) keys.push({ edit: { type: 'paste', text }, afterCut: keys.some((k) => k.cut) });
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        keys.push({ edit: { type: 'type', text: '\n' } });
        break;
      case 'deleteByCut':
        keys.push({ cut: true });
        break;
      case 'insertCompositionText':
        return false;
      default:
        if (e.inputType.startsWith('delete')) keys.push({ edit: { type: 'delete', ...(/Forward$/.test(e.inputType) ? { forward: true } : {}) } });
    }
    e.preventDefault();
    return true;
  }

  // The held keys made on the field, in their order, on the text the
  // application holds now: the caret keys move the browser's caret as
  // they would have (by the line as drawn, the word, the character), the
  // edits go as typed. A line break among them holds those after it again.
  function replayHeld(el, keys) {
    if (!el.isConnected) {
      status.textContent = 'The field those keys were typed into has gone; they went nowhere.';
      return;
    }
    const back = document.activeElement !== el && document.activeElement !== document.body ? document.activeElement : null;
    if (document.activeElement !== el) focusOn(el);
    let cut = null;
    for (let i = 0; i < keys.length; i++) {
      const k = keys[i];
      fieldForKeys(el);
      if (k.edit) {
        const text = k.afterCut && cut !== null ? cut : k.edit.text;
        edit(el, { ...k.edit, ...(text !== undefined ? { text } : {}) });
        const again = holding(el);
        if (again) {
          again.push(...keys.slice(i + 1));
          break;
        }
      } else if (k.caret) {
        moveCaret(el, k);
        tellSelection(el, el.localName === 'textarea');
      } else if (k.all) {
        el.setSelectionRange(0, el.value.length);
        tellSelection(el);
      } else if (k.cut) {
        cut = el.value.slice(el.selectionStart, el.selectionEnd);
        if (cut && navigator.clipboard) navigator.clipboard.writeText(cut).catch(() => {});
        if (el.selectionStart !== el.selectionEnd) edit(el, { type: 'delete' });
      } else if (k.page) {
        sendOnField(fieldOf(el), { type: 'page', id: el.getAttribute('data-input'), pages: k.page, ...measured(el) });
      }
    }
    if (back && back.isConnected) focusOn(back);
  }

  // A caret key as the browser makes it in a plain field.
  function moveCaret(el, k) {
    const backward = k.caret === 'ArrowLeft' || k.caret === 'ArrowUp' || k.caret === 'Home';
    const by = k.caret === 'ArrowUp' || k.caret === 'ArrowDown' ? 'line'
      : k.caret === 'Home' || k.caret === 'End' ? (k.ctrl ? 'documentboundary' : 'lineboundary')
        : k.ctrl ? 'word' : 'character';
    getSelection().modify(k.shift ? 'extend' : 'move', backward ? 'backward' : 'forward', by);
  }

  // Told even when it did not move (`inSight`: a caret key where the
  // caret was, which a text view that scrolled away brings back into sight).
  function tellSelection(el, inSight = false) {
    const f = fieldOf(el);
    if (!f || f.unmeasured) return;
    const now = [el.selectionStart, el.selectionEnd];
    // Told already, or waiting for its turn to be (f.wanted, the same).
    if (sameSelection(now, f.told) && !inSight) return;
    f.wanted = { from: now[0], to: now[1], version: f.drawn, ahead: f.ahead };
    f.told = now;
    f.inSight = f.inSight || inSight;
    if (f.telling) return;
    const turn = {};
    f.telling = turn;
    sendOnField(f, () => {
      if (f.telling !== turn) return null;
      f.telling = null;
      const w = f.wanted;
      f.wanted = null;
      f.inSight = false;
      if (!w || !el.isConnected) return null;
      return { type: 'select', id: f.id, ...w };
    });
  }

  document.addEventListener('selectionchange', (e) => {
    const el = e.target && e.target.matches ? e.target : document.activeElement;
    const f = el && fieldOf(el);
    if (!f || f.composing) return;
    tellSelection(el);
  });

  // The person's pointer in a field: the selection it makes is told when it
  // lifts (a drag, a double click, in the field being edited or in one its
  // press begins to edit).
  phone.addEventListener('pointerdown', (e) => {
    if (e.button === 0 && e.target.matches('#screen [data-input]')) pointerOn = e.target;
  }, true);
  addEventListener('pointerup', () => {
    const el = pointerOn;
    pointerOn = null;
    if (el && fieldOf(el)) setTimeout(() => tellSelection(el), 0);
  }, true);

  // A drag of selected text out of a field moves nothing: on a desktop it
  // would move the text, and the page cannot make it one edit.
  phone.addEventListener('dragstart', (e) => {
    if (e.target.closest && e.target.closest('#screen [data-input]')) e.preventDefault();
  });

  // Typing goes through the application's field; the field shows what the
  // application kept. A key is typed; a longer string at once (a composed
  // word, a text put in by the browser) goes in whole, as the phone's
  // keyboard commits it.
  function typed(text) {
    return { type: [...text].length > 1 ? 'paste' : 'type', text };
  }

  phone.addEventListener('beforeinput', (e) => {
    const el = e.target;
    if (!el.matches) return;
    // A text an input method, an emoji picker or dictation puts in while the
    // focus is on a control (Tab went on from the field) is the control's,
    // never the field's the browser's selection was left in: a control that
    // stands for a field takes it as typed, any other nothing.
    const active = document.activeElement;
    if (!el.matches('[data-input]') || (active !== el && e.inputType !== 'insertFromDrop')) {
      e.preventDefault();
      const text = e.inputType === 'insertText' || e.inputType === 'insertReplacementText' ? e.data : null;
      if (text && active && active.matches('#screen [data-field]')) typeOnStandIn(active, typed(text));
      return;
    }
    // A field whose value only its picker sets (a wheel in place of the
    // keys), or one that is not editable, takes no text: its copy on the
    // page is never edited either.
    if (el.readOnly) {
      e.preventDefault();
      return;
    }
    // Behind an alert, a sheet or a pop-up nothing is typed.
    const scope = focusScope();
    if (scope && !scope.contains(el)) {
      e.preventDefault();
      return;
    }
    if (holdInput(el, e)) return;
    switch (e.inputType) {
      case 'insertText':
      case 'insertReplacementText':
        e.preventDefault();
        if (e.data) edit(el, typed(e.data));
        break;
      case 'insertFromPaste':
      case 'insertFromDrop': {
        // A field's text comes in data (Chromium), an editable element's
        // in dataTransfer.
        e.preventDefault();
        const text = e.data || (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
        if (text) edit(el, { type: 'paste', text });
        break;
      }
      case 'insertLineBreak':
      case 'insertParagraph':
        e.preventDefault();
        if (el.localName === 'textarea') edit(el, { type: 'type', text: '\n' });
        else send({ type: 'return', id: el.getAttribute('data-input') });
        break;
      case 'deleteByCut':
        // The browser has copied the selection: it goes as an edit.
        e.preventDefault();
        if (el.selectionStart !== el.selectionEnd) edit(el, { type: 'delete' });
        break;
      case 'deleteContentBackward':
      case 'deleteWordBackward':
      case 'deleteSoftLineBackward':
      case 'deleteHardLineBackward':
        e.preventDefault();
        edit(el, { type: 'delete' });
        break;
      case 'deleteContentForward':
      case 'deleteWordForward':
      case 'deleteSoftLineForward':
      case 'deleteHardLineForward':
        e.preventDefault();
        edit(el, { type: 'delete', forward: true });
        break;
      case 'insertCompositionText':
        break;
      default:
        e.preventDefault();
    }
  });

  // A composed word replaces what was selected when the composing began
  // (the browser shows it in the field meanwhile, on the page's copy).
  let composedOver = null;
  phone.addEventListener('compositionstart', (e) => {
    const el = e.target;
    if (!el.matches || !el.matches('[data-input]')) return;
    const f = fieldForKeys(el);
    f.composing = true;
    composedOver = measured(el);
  });

  phone.addEventListener('compositionend', (e) => {
    const el = e.target;
    if (!el.matches || !el.matches('[data-input]')) return;
    const f = fieldOf(el);
    const over = composedOver || {};
    composedOver = null;
    if (f) {
      f.composing = false;
      if (!f.unmeasured) {
        if (e.data) f.ahead += 1;
        f.told = [el.selectionStart, el.selectionEnd];
      }
    }
    if (e.data) sendOnField(f, { ...typed(e.data), id: el.getAttribute('data-input'), ...over });
    else if (f && f.unmeasured && f.open === 0) f.el.value = f.shown;
  });

  // The field the person chose with the keys (Tab, Shift+Tab) is the one
  // the application edits. A click chooses it by its tap; the page's own
  // focus (following the application) tells nothing.
  phone.addEventListener('focusin', (e) => {
    const el = e.target;
    if (following || !el.matches('#screen [data-input]') || el.hasAttribute('data-editing')) return;
    if (press && press.target === el) return;
    const id = el.getAttribute('data-input');
    chosen = id;
    // Answered (taken or refused), the choice is done with.
    send({ type: 'focus', id }).finally(() => {
      if (chosen === id) chosen = null;
    });
  });

  // A web view's page has arrived in its frame.
  document.addEventListener('load', (e) => {
    const frame = e.target;
    if (frame.localName !== 'iframe' || !frame.hasAttribute('data-loading')) return;
    send({ type: 'webLoaded', id: frame.getAttribute('data-web'), url: frame.getAttribute('data-url') });
  }, true);

  // Frames that finished before this script listened.
  window.addEventListener('load', () => {
    for (const frame of document.querySelectorAll('#screen iframe[data-loading]')) {
      send({ type: 'webLoaded', id: frame.getAttribute('data-web'), url: frame.getAttribute('data-url') });
    }
  });

  // A link followed or a form sent in a web view's page goes to the web
  // view, which asks the application and loads the next page itself (the
  // documents served at /page/ tell this page of them, in place of going).
  // Only a frame of the screen is heard, and only what a page may ask for.
  addEventListener('message', (e) => {
    const m = e.data && typeof e.data === 'object' ? e.data.qelvoraNavigation : null;
    if (!m || typeof m !== 'object') return;
    const frame = [...document.querySelectorAll('#screen iframe[data-web]')].find((f) => f.contentWindow === e.source);
    if (!frame) return;
    const text = (v, most) => typeof v === 'string' && v.length <= most;
    if (!['link', 'form'].includes(m.kind) || !['GET', 'POST'].includes(m.method)) return;
    if (!text(m.url, 8192) || !text(m.body, 16 * 1024) || !text(m.contentType, 64)) return;
    let to;
    try {
      to = new URL(m.url);
    } catch {
      return;
    }
    // A form sent to the document's own address goes to the address the
    // document stands for (by GET with the form's fields as its query).
    if (to.origin === location.origin) {
      if (to.pathname !== new URL(frame.src, location.href).pathname) return;
      const base = new URL(frame.getAttribute('data-url') || 'about:blank');
      if (!/^https?:$/.test(base.protocol)) return;
      if (m.method === 'GET') base.search = to.search;
      to = base;
    }
    send({
      type: 'webNavigate', id: frame.getAttribute('data-web'), url: frame.getAttribute('data-url'), to: to.href,
      kind: m.kind, method: m.method, body: m.body, contentType: m.contentType,
    });
  });

  // ---- the phone in the window ----

  // The whole phone shows in the window at any size and zoom of the page:
  // drawn smaller than its points where the window is too small for it.
  const ROOM = 16;
  function fitPhone() {
    const k = Math.min(1, (innerWidth - ROOM) / phone.offsetWidth, (innerHeight - ROOM) / phone.offsetHeight);
    phone.style.setProperty('--fit', String(k > 0 ? k : 1));
  }
  addEventListener('resize', fitPhone);
  fitPhone();

  followFocus();
  watch();
})();
