// The page's side of the web edition: the grid of cells that shows the
// PC's screen, the browser's keys typed into the PC, and the documents the
// user chooses or drops, written into the program's file system in a
// folder of their own, which is the viewer's current folder. Each run of
// the viewer starts on a fresh PC whose size fits the window, and follows
// the window's size as the viewer follows a terminal's; when it has ended
// the page offers to open another file. The mouse and touch type the keys
// they stand for: the wheel and a swipe scroll, and a click or a tap on a
// key's name on the screen presses that key; on a touch screen or a window
// too narrow for 80 columns the screen is scaled to fit, with keys to tap
// under it and a field for the device's keyboard at the prompts.
(() => {
  const page = {
    glyphs: [],        // the text each byte shows as in the code page in force
    joined: [],        // the glyph is a frame's line or a block, which joins its neighbours
    code_page: 0,      // the number of that code page
    looks: [],         // the classes of each attribute: foreground, then background
    cells: [],         // one element a cell, in reading order
    shown: null,       // the words of video memory as the cells show them
    rows: 0,
    columns: 0,
    cursor: null,      // the cell that shows the cursor
    running: false,
    offered: null,     // the size the run was started with or last offered
    document: "",      // the name of the document in the folder, "" for none
    next: null,        // the document of the run to start once this one has ended
    cell: null,        // the size a cell is shown at, in CSS pixels
    wheel_rest: 0,     // notches of a fine wheel (a touchpad) not yet typed
    swipe: null,       // the finger that moves the view: its id, where it started, the lines typed
    swiped: false,     // the last touch was a swipe, not a tap
    prompting: false,  // the viewer reads a line at the F2 or F5 prompt
    typed: "",         // what the device's keyboard typed into that line so far
  };

  const smallest = { columns: 80, rows: 25 };
  const natural_font_size = 16; // CSS pixels, where the window has room
  const laid_out_width = 10;    // a cell as the grid is laid out, before it is scaled
  const margins = { roomy: 12, keyed: 4 };
  const settings_name = "pelset.up";
  const modifier = { shift: 1, ctrl: 2, alt: 4 };
  const slice_size = 1 << 22; // bytes of a handed-over document read from the browser at a time

  function element(id) {
    return document.getElementById(id);
  }

  // The screen's font, per pixel of its size: the width of a glyph and the
  // height of the box its glyphs fill.
  function font_ratios() {
    const probe = element("probe");
    probe.style.fontFamily = getComputedStyle(element("screen")).fontFamily;
    probe.style.fontSize = "100px";
    probe.textContent = "\u2588".repeat(10);
    const box = probe.getBoundingClientRect();
    probe.textContent = ""; // so that it never widens the page
    return { width: box.width / 1000, height: box.height / 100 };
  }

  // A cell as the grid is laid out, before it is scaled: a whole number of
  // CSS pixels, as wide as the font's glyphs and as high as the box they
  // fill.
  function laid_out_cell(ratios) {
    const font_size = laid_out_width / ratios.width;
    return { font_size, width: laid_out_width, height: Math.floor(font_size * ratios.height) };
  }

  function touch_device() {
    return navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;
  }

  // As many columns and rows as the window has room for, within the sizes
  // the viewer is made for, in cells of the font's natural size; where not
  // even 80 x 25 of those fit, 80 x 25 cells as large as fit. A cell is a
  // whole number of the device's pixels wide and high, and a glyph fills
  // its cell's width and overflows its height, so that box-drawing glyphs
  // join. On a touch screen and where 80 columns do not fit, the keys to
  // tap show under the screen.
  function fitted_size() {
    const largest = { columns: Module["_pel_web_widest_screen"](), rows: Module["_pel_web_tallest_screen"]() };
    const ratios = font_ratios();
    const laid_out = laid_out_cell(ratios);
    const scale = window.devicePixelRatio || 1;
    const pixels = (css, round) => Math.max(1, round(css * scale + 1e-6)) / scale;
    const cell_of_width = (width) => ({ width, height: pixels(width * laid_out.height / laid_out.width, Math.floor) });
    const natural = cell_of_width(pixels(ratios.width * natural_font_size, Math.round));
    const keyed = touch_device() || window.innerWidth - 2 * margins.roomy < smallest.columns * natural.width;
    document.body.classList.toggle("keyed", keyed);
    const margin = keyed ? margins.keyed : margins.roomy;
    const top = element("bar").getBoundingClientRect().bottom;
    const below = (keyed ? element("keys").getBoundingClientRect().height + margin : 0) + margin +
      element("pointer-hint").getBoundingClientRect().height + margin;
    const room = { width: window.innerWidth - 2 * margin, height: window.innerHeight - top - below };
    const fit = (space, size, low, high) => Math.max(low, Math.min(high, Math.floor(space / size)));
    if (room.width >= smallest.columns * natural.width && room.height >= smallest.rows * natural.height) {
      return {
        columns: fit(room.width, natural.width, smallest.columns, largest.columns),
        rows: fit(room.height, natural.height, smallest.rows, largest.rows),
        cell: natural,
      };
    }
    const width = Math.min(room.width / smallest.columns,
      room.height / smallest.rows * laid_out.width / laid_out.height);
    return { columns: smallest.columns, rows: smallest.rows, cell: cell_of_width(pixels(width, Math.floor)) };
  }

  // The grid, laid out in cells of whole CSS pixels, scaled to the size the
  // cells are shown at.
  function show_cells_at(cell) {
    page.cell = cell;
    const laid_out = laid_out_cell(font_ratios());
    const screen = element("screen");
    screen.style.fontSize = `${laid_out.font_size}px`;
    screen.style.setProperty("--cell-width", `${laid_out.width}px`);
    screen.style.setProperty("--cell-height", `${laid_out.height}px`);
    screen.style.transform = `scale(${cell.width / laid_out.width}, ${cell.height / laid_out.height})`;
    fit_frame();
  }

  // The frame that shows the scaled grid is as large as it, and starts on
  // a pixel of the device, as its cells do. It is moved there by a
  // transform: the layout places boxes in 64ths of a CSS pixel, and no
  // multiple of those is a whole device pixel at some ratios (1.25 among
  // them), where cells started between two device pixels and each showed
  // a faint seam at its edge.
  function fit_frame() {
    const frame = element("frame");
    frame.style.width = `${page.columns * page.cell.width}px`;
    frame.style.height = `${page.rows * page.cell.height}px`;
    frame.style.transform = "";
    const scale = window.devicePixelRatio || 1;
    const box = frame.getBoundingClientRect();
    const to_pixel = (css) => Math.ceil(css * scale - 1e-3) / scale - css;
    const shift = { x: to_pixel(box.left + window.scrollX), y: to_pixel(box.top + window.scrollY) };
    frame.style.transform = `translate(${shift.x}px, ${shift.y}px)`;
  }

  function build_grid(rows, columns) {
    const screen = element("screen");
    screen.replaceChildren();
    page.cells = [];
    for (let r = 0; r < rows; ++r) {
      const row = document.createElement("div");
      row.className = "row";
      for (let c = 0; c < columns; ++c) {
        page.cells.push(row.appendChild(document.createElement("span")));
      }
      screen.appendChild(row);
    }
    page.shown = new Int32Array(rows * columns).fill(-1);
    page.rows = rows;
    page.columns = columns;
    page.cursor = null;
    screen.dataset.rows = rows;
    screen.dataset.columns = columns;
    fit_frame();
  }

  // The program shows its screen: every cell whose word changed since, and
  // the cursor where the BIOS keeps it.
  Module["pelShow"] = (pointer, rows, columns, cursor_row, cursor_column, cursor_shown, code_page, state) => {
    if (rows !== page.rows || columns !== page.columns || code_page !== page.code_page) {
      build_grid(rows, columns);
      page.glyphs = Array.from({ length: 256 }, (_, byte) => String.fromCodePoint(call("pel_web_glyph", byte)));
      page.joined = page.glyphs.map((glyph) => glyph >= "\u2500" && glyph <= "\u259f");
      page.code_page = code_page;
    }
    const words = HEAPU16.subarray(pointer >> 1, (pointer >> 1) + rows * columns);
    for (let at = 0; at < words.length; ++at) {
      const word = words[at];
      const before = page.shown[at];
      if (word === before) {
        continue;
      }
      const cell = page.cells[at];
      if (before < 0 || (word & 0xff) !== (before & 0xff)) {
        cell.textContent = page.glyphs[word & 0xff];
      }
      const joined = page.joined[word & 0xff];
      if (before < 0 || word >> 8 !== before >> 8 || joined !== page.joined[before & 0xff]) {
        cell.className = joined ? `${page.looks[word >> 8]} joined` : page.looks[word >> 8];
      }
      page.shown[at] = word;
    }
    if (page.cursor !== null) {
      page.cursor.classList.remove("cursor");
      page.cursor = null;
    }
    if (cursor_shown && cursor_row < rows && cursor_column < columns) {
      page.cursor = page.cells[cursor_row * columns + cursor_column];
      page.cursor.classList.add("cursor");
    }
    element("screen").dataset.state = state;
    prompt_for_typing(state === "waiting line" && !Module["_pel_web_asks_for_name"]());
  };

  // Calls the program while a run sleeps. Emscripten's ccall would take such
  // a call for the sleeping run's own and give the run's promise to it, so
  // the exported function is called itself, with the strings it takes
  // copied into the program's memory for the call.
  function call(name, ...args) {
    const copies = [];
    const values = args.map((arg) => {
      if (typeof arg !== "string") {
        return arg;
      }
      const size = lengthBytesUTF8(arg) + 1;
      const copy = _malloc(size);
      stringToUTF8(arg, copy, size);
      copies.push(copy);
      return copy;
    });
    const result = Module[`_${name}`](...values);
    copies.forEach((copy) => _free(copy));
    return result;
  }

  function wake() {
    const resume = Module["pelWake"];
    if (resume) {
      Module["pelWake"] = null;
      resume();
    }
  }

  // A key or a pointer has typed into the PC: the run goes on with it.
  function typed() {
    element("screen").dataset.state = "busy";
    wake();
  }

  // What was typed while the page handed a file over goes to the viewer
  // now, after the name it was handed.
  function release_keys() {
    call("pel_web_release_keys");
    wake();
  }

  function start(name) {
    page.running = true;
    page.document = name;
    document.body.classList.remove("ended");
    element("screen").dataset.state = "starting";
    const size = fitted_size();
    show_cells_at(size.cell);
    page.offered = size;
    const code_page = Number(element("code-page").value);
    const utf8 = element("utf8").checked ? 1 : 0;
    const large = element("large").checked ? 1 : 0;
    const colours = element("colours").checked ? 1 : 0;
    const either_case = element("ignore-case").checked ? 1 : 0;
    ccall("pel_web_run", "number", ["number", "number", "number", "number", "number", "number", "number", "string"],
      [size.columns, size.rows, code_page, utf8, large, colours, either_case, name], { async: true }).then(run_ended);
  }

  function run_ended() {
    page.running = false;
    prompt_for_typing(false);
    if (page.next !== null) {
      const name = page.next;
      page.next = null;
      start(name);
      release_keys();
      return;
    }
    document.body.classList.add("ended");
    element("screen").dataset.state = "ended";
    element("files").focus();
  }

  // A name the file-name prompt can take as typed: DOS takes 127 characters
  // into a line, and control characters are not typed.
  function typeable(name) {
    return new TextEncoder().encode(name).length < 127 && !/[\u0000-\u001f\u007f]/.test(name);
  }

  // Files chosen or dropped: the settings file among them is written into
  // the folder, where the viewer reads it at start; the first other file is
  // the document, and takes the place of the one before. A document answers
  // the file-name prompt when the viewer asks for one; otherwise the viewer
  // starts again, with the new colours or the new document.
  async function hand_over(files) {
    const chosen = Array.from(files);
    const settings = chosen.find((file) => file.name === settings_name);
    const document_file = chosen.find((file) => file.name !== settings_name);
    if (settings === undefined && document_file === undefined) {
      return;
    }
    // Reading the files takes a while; until the program has them the
    // page is busy, as it is while the program works, and what is typed
    // meanwhile waits for the viewer that shows them.
    element("screen").dataset.state = "busy";
    call("pel_web_hold_keys");
    if (settings !== undefined) {
      FS.writeFile(settings_name, new Uint8Array(await settings.arrayBuffer()));
    }
    let name = page.document;
    if (document_file !== undefined) {
      const slices = await first_slice_of(document_file);
      for (const old of FS.readdir(".")) {
        if (old !== "." && old !== ".." && old !== settings_name) {
          FS.unlink(old);
        }
      }
      name = document_file.name;
      place_document(name, slices);
    }
    if (!page.running) {
      start(name);
      release_keys();
    } else if (settings === undefined && typeable(name) && call("pel_web_asks_for_name")) {
      page.document = name;
      call("pel_web_answer_name", name);
      release_keys();
    } else {
      page.next = name;
      call("pel_web_end_run");
      wake();
    }
  }

  // A document handed over is a file in the folder as large as it, whose
  // bytes come from the browser's file a slice at a time, as the program
  // reads them: the first page waits for the slices it shows, not for the
  // whole file. Each slice is kept once it has come. The first comes before
  // the program starts, as most documents' first page is in it.
  async function first_slice_of(file) {
    const slices = { file, arrived: new Map(), coming: new Map() };
    await bring_in_slice(slices, 0);
    return slices;
  }

  function place_document(name, slices) {
    const node = FS.create(name, 0o666);
    node.usedBytes = slices.file.size;
    node.slices = slices;
    node.stream_ops = Object.assign({}, node.stream_ops, { read: read_slices });
  }

  // Reads from the slices that have come; one that has not (the browser
  // could not read it) is a read error there.
  function read_slices(stream, buffer, offset, length, position) {
    const { file, arrived } = stream.node.slices;
    const end = Math.min(position + length, file.size);
    let at = position;
    while (at < end) {
      const slice = arrived.get(Math.floor(at / slice_size));
      if (slice === undefined) {
        if (at === position) {
          throw new FS.ErrnoError(29); // EIO
        }
        break;
      }
      const from = at % slice_size;
      const count = Math.min(end - at, slice.length - from);
      buffer.set(slice.subarray(from, from + count), offset + at - position);
      at += count;
    }
    return at - position;
  }

  // The slices of the document open as `handle` that hold the bytes from
  // `offset` on, `count` of them, and have not come yet.
  function missing_slices(handle, offset, count) {
    const stream = FS.getStream(handle);
    const slices = stream ? stream.node.slices : undefined;
    if (slices === undefined) {
      return [];
    }
    const end = Math.min(offset + count, slices.file.size);
    const missing = [];
    for (let k = Math.floor(offset / slice_size); k * slice_size < end; ++k) {
      if (!slices.arrived.has(k)) {
        missing.push(k);
      }
    }
    return missing;
  }

  // Asks the browser for slice `k`, once; a slice the browser cannot read
  // stays missing.
  function bring_in_slice(slices, k) {
    if (slices.arrived.has(k) || k * slice_size >= slices.file.size) {
      return Promise.resolve();
    }
    if (!slices.coming.has(k)) {
      const bytes = slices.file.slice(k * slice_size, (k + 1) * slice_size).arrayBuffer();
      slices.coming.set(k, bytes.then((buffer) => slices.arrived.set(k, new Uint8Array(buffer)), () => {})
        .finally(() => slices.coming.delete(k)));
    }
    return slices.coming.get(k);
  }

  Module["pelBytesIn"] = (handle, offset, count) => missing_slices(handle, offset, count).length === 0;

  // The program waits for the slices it reads next; the one after them is
  // asked for meanwhile, as reading mostly goes on from there.
  Module["pelBringIn"] = async (handle, offset, count) => {
    const missing = missing_slices(handle, offset, count);
    const slices = FS.getStream(handle).node.slices;
    const wanted = missing.map((k) => bring_in_slice(slices, k));
    bring_in_slice(slices, missing[missing.length - 1] + 1);
    await Promise.all(wanted);
  };

  // The window changed size: the size that fits it now is offered to the
  // program, which takes it when the viewer waits for a command.
  function window_resized() {
    if (!page.running) {
      return;
    }
    const size = fitted_size();
    show_cells_at(size.cell);
    if (size.columns !== page.offered.columns || size.rows !== page.offered.rows) {
      page.offered = size;
      call("pel_web_offer_size", size.columns, size.rows);
      wake();
    }
  }

  // Keys the PC has are typed into it and kept from the browser; the rest
  // (Alt, Meta and Ctrl with Shift among them) stay the browser's. In the
  // field for the device's keyboard, characters and Backspace edit the
  // field, which types them (typed_into_field).
  function key_down(event) {
    if (!page.running || event.isComposing || event.metaKey) {
      return;
    }
    const characters = [...event.key];
    const character = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    if (event.target === element("typing") && ((character !== 0 && !event.ctrlKey) || event.key === "Backspace")) {
      return;
    }
    const modifiers = (event.shiftKey ? modifier.shift : 0) | (event.ctrlKey ? modifier.ctrl : 0) |
      (event.altKey ? modifier.alt : 0);
    const typed_key = call("pel_web_key", event.key, event.code, character, modifiers);
    if (typed_key) {
      event.preventDefault();
      line_taken_back(event.key);
      typed();
    }
  }

  // Enter ends the line typed at a prompt and Esc takes it back: the field
  // starts again empty.
  function line_taken_back(key) {
    if (page.prompting && (key === "Enter" || key === "Escape")) {
      element("typing").value = "";
      page.typed = "";
    }
  }

  // The viewer reads a line at a prompt, or no longer: on a touch screen
  // the field for the device's keyboard takes the focus, so that the
  // device's keyboard shows, and gives it back when the line is read.
  function prompt_for_typing(prompting) {
    const typing = element("typing");
    if (prompting !== page.prompting) {
      page.prompting = prompting;
      document.body.classList.toggle("prompting", prompting);
      typing.value = "";
      page.typed = "";
    }
    if (!prompting && document.activeElement === typing) {
      typing.blur();
    }
    typing.disabled = !prompting;
    if (prompting && document.body.classList.contains("keyed") && document.activeElement !== typing) {
      typing.focus();
    }
  }

  // The field changed: what was taken from its end is typed as Backspaces,
  // what came in as its characters. A character the code page lacks is
  // not taken, and leaves the field again.
  function typed_into_field() {
    const typing = element("typing");
    const before = [...page.typed];
    const after = [...typing.value];
    let same = 0;
    while (same < before.length && same < after.length && before[same] === after[same]) {
      ++same;
    }
    for (let n = same; n < before.length; ++n) {
      call("pel_web_key", "Backspace", "", 0, 0);
    }
    const taken = after.slice(same).filter((character) => call("pel_web_key", character, "", character.codePointAt(0), 0));
    page.typed = before.slice(0, same).concat(taken).join("");
    if (typing.value !== page.typed) {
      typing.value = page.typed;
    }
    typed();
  }

  // The cell under a point of the window, if the screen has one there.
  function cell_at(x, y) {
    const box = element("screen").getBoundingClientRect();
    const row = Math.floor((y - box.top) / (box.height / page.rows));
    const column = Math.floor((x - box.left) / (box.width / page.columns));
    return row >= 0 && row < page.rows && column >= 0 && column < page.columns ? { row, column } : null;
  }

  // A click, or a tap that was no swipe, on a key's name presses that key.
  function clicked(event) {
    const at = cell_at(event.clientX, event.clientY);
    const swiped = page.swiped;
    page.swiped = false;
    if (!page.running || swiped || at === null) {
      return;
    }
    if (call("pel_web_click", at.row, at.column)) {
      typed();
    }
  }

  // A notch of the wheel scrolls three lines, one with Shift (which turns
  // the wheel sideways in some browsers). A wheel reports a notch in one
  // event, of 100 pixels or 3 lines in most browsers (a half notch counts
  // whole); a touchpad reports small steps, which add up.
  function wheel(event) {
    if (!page.running) {
      return;
    }
    event.preventDefault();
    const fine = event.shiftKey;
    const delta = event.deltaY !== 0 ? event.deltaY : (fine ? event.deltaX : 0);
    const notches = delta / [100, 3, 1][event.deltaMode];
    let whole = 0;
    if (Math.abs(notches) >= 0.5) {
      whole = Math.sign(notches) * Math.round(Math.abs(notches));
      page.wheel_rest = 0;
    } else {
      page.wheel_rest = Math.sign(page.wheel_rest) === -Math.sign(notches) ? notches : page.wheel_rest + notches;
      whole = Math.trunc(page.wheel_rest);
      page.wheel_rest -= whole;
    }
    if (whole !== 0) {
      call("pel_web_wheel", whole, fine ? 1 : 0);
      typed();
    }
  }

  // A finger moved up the screen scrolls down the document by the rows it
  // has covered, and down it scrolls up; the view stops where the finger
  // lifts. A touch that moved by less than half a row is a tap.
  function touch_down(event) {
    if (event.pointerType !== "touch" || !page.running || page.swipe !== null) {
      return;
    }
    page.swipe = { id: event.pointerId, y: event.clientY, lines: 0, moved: false };
    page.swiped = false;
  }

  function touch_moved(event) {
    const swipe = page.swipe;
    if (swipe === null || event.pointerId !== swipe.id) {
      return;
    }
    const row_height = element("screen").getBoundingClientRect().height / page.rows;
    const distance = swipe.y - event.clientY;
    swipe.moved = swipe.moved || Math.abs(distance) >= row_height / 2;
    const lines = Math.trunc(distance / row_height);
    if (lines !== swipe.lines && page.running) {
      call("pel_web_scroll", lines - swipe.lines);
      swipe.lines = lines;
      typed();
    }
  }

  function touch_up(event) {
    if (page.swipe !== null && event.pointerId === page.swipe.id) {
      page.swiped = page.swipe.moved;
      page.swipe = null;
    }
  }

  // The keys under the screen type as the keyboard's; they never take the
  // focus from the field for the device's keyboard. F2 and F5 give it the
  // focus at once, while the tap lasts, as some devices show their keyboard
  // only then.
  function connect_keys() {
    const keys = element("keys");
    for (const button of keys.querySelectorAll("button")) {
      button.addEventListener("pointerdown", (event) => event.preventDefault());
      button.addEventListener("mousedown", (event) => event.preventDefault());
      button.addEventListener("click", () => {
        const key = button.dataset.key;
        if (!page.running || !call("pel_web_key", key, "", 0, 0)) {
          return;
        }
        if (key === "F2" || key === "F5") {
          const typing = element("typing");
          typing.disabled = false;
          typing.focus();
        }
        line_taken_back(key);
        typed();
      });
    }
    element("typing").addEventListener("input", typed_into_field);
  }

  // The document shown again, after a change of how it is to be read;
  // what is typed meanwhile waits for it.
  function show_again() {
    if (page.running) {
      call("pel_web_hold_keys");
      page.next = page.document;
      call("pel_web_end_run");
      wake();
    }
  }

  // The code pages to choose from, UTF-8 or not, and all lines or the
  // first 16000; a choice shows the document again.
  function offer_code_pages() {
    const choice = element("code-page");
    for (const line of UTF8ToString(call("pel_web_code_pages")).trim().split("\n")) {
      const [number, ...made_for] = line.split(" ");
      choice.add(new Option(`${number} ${made_for.join(" ")}`, number, number === "437", number === "437"));
    }
    choice.addEventListener("change", () => {
      choice.blur();
      show_again();
    });
    for (const box of [element("utf8"), element("large"), element("colours"), element("ignore-case")]) {
      box.addEventListener("change", () => {
        box.blur();
        show_again();
      });
    }
  }

  function connect_page() {
    const files = element("files");
    files.addEventListener("change", () => {
      hand_over(files.files);
      files.value = "";
    });
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      document.body.classList.remove("dragging");
      hand_over(event.dataTransfer.files);
    });
    document.addEventListener("keydown", key_down);
    window.addEventListener("resize", window_resized);
    const screen = element("screen");
    screen.addEventListener("click", clicked);
    screen.addEventListener("wheel", wheel, { passive: false });
    screen.addEventListener("pointerdown", touch_down);
    screen.addEventListener("pointermove", touch_moved);
    screen.addEventListener("pointerup", touch_up);
    screen.addEventListener("pointercancel", touch_up);
    connect_keys();
  }

  Module["onRuntimeInitialized"] = () => {
    for (let attribute = 0; attribute < 256; ++attribute) {
      page.looks.push(`f${attribute & 15} b${attribute >> 4}`);
    }
    FS.mkdir("/documents");
    FS.chdir("/documents");
    offer_code_pages();
    connect_page();
    start("");
  };
})();
