// The page's side of the web edition: the grid of cells that shows the
// PC's screen, the browser's keys typed into the PC, and the documents the
// user chooses or drops, written into the program's file system in a
// folder of their own, which is the viewer's current folder. Each run of
// the viewer starts on a fresh PC whose size fits the window, and follows
// the window's size as the viewer follows a terminal's; when it has ended
// the page offers to open another file.
(() => {
    const page = {
        glyphs : [],   // the text each byte shows as in the code page in force
        code_page : 0, // the number of that code page
        looks : [],    // the classes of each attribute: foreground, then background
        cells : [],    // one element a cell, in reading order
        shown : null,  // the words of video memory as the cells show them
        rows : 0,
        columns : 0,
        cursor : null, // the cell that shows the cursor
        running : false,
        offered : null, // the size the run was started with or last offered
        document : "",  // the name of the document in the folder, "" for none
        next : null,    // the document of the run to start once this one has ended
    };

    const smallest = {columns : 80, rows : 25};
    const largest = {columns : 132, rows : 50};
    const settings_name = "pelset.up";
    const modifier = {shift : 1, ctrl : 2, alt : 4};

    function element(id) { return document.getElementById(id); }

    // The size of one cell in the screen's font.
    function measure_cell() {
        const probe = element("probe");
        probe.style.font = getComputedStyle(element("screen")).font;
        probe.textContent = "\u2588".repeat(10);
        const box = probe.getBoundingClientRect();
        return {width : box.width / 10, height : Math.ceil(box.height)};
    }

    // As many columns and rows as the window has room for, within the sizes
    // the viewer is made for.
    function fitted_size() {
        const cell = measure_cell();
        const screen = element("screen");
        screen.style.setProperty("--cell-width", `${cell.width}px`);
        screen.style.setProperty("--cell-height", `${cell.height}px`);
        const left = screen.getBoundingClientRect().left;
        const top = element("bar").getBoundingClientRect().bottom;
        const fit = (room, size, low, high) => Math.max(low, Math.min(high, Math.floor(room / size)));
        return {
            columns : fit(window.innerWidth - 2 * left, cell.width, smallest.columns, largest.columns),
            rows : fit(window.innerHeight - top - left, cell.height, smallest.rows, largest.rows),
        };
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
    }

    // The program shows its screen: every cell whose word changed since, and
    // the cursor where the BIOS keeps it.
    Module["pelShow"] = (pointer, rows, columns, cursor_row, cursor_column, cursor_shown, code_page, state) => {
        if (rows !== page.rows || columns !== page.columns || code_page !== page.code_page) {
            build_grid(rows, columns);
            page.glyphs = Array.from({length : 256}, (_, byte) => String.fromCodePoint(call("pel_web_glyph", byte)));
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
            if (before < 0 || word >> 8 !== before >> 8) {
                cell.className = page.looks[word >> 8];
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

    function start(name) {
        page.running = true;
        page.document = name;
        document.body.classList.remove("ended");
        element("screen").dataset.state = "starting";
        const size = fitted_size();
        page.offered = size;
        const code_page = Number(element("code-page").value);
        const utf8 = element("utf8").checked ? 1 : 0;
        ccall("pel_web_run", "number", [ "number", "number", "number", "number", "string" ],
              [ size.columns, size.rows, code_page, utf8, name ], {async : true})
            .then(run_ended);
    }

    function run_ended() {
        page.running = false;
        if (page.next !== null) {
            const name = page.next;
            page.next = null;
            start(name);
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
        if (settings !== undefined) {
            FS.writeFile(settings_name, new Uint8Array(await settings.arrayBuffer()));
        }
        let name = page.document;
        if (document_file !== undefined) {
            const bytes = new Uint8Array(await document_file.arrayBuffer());
            for (const old of FS.readdir(".")) {
                if (old !== "." && old !== ".." && old !== settings_name) {
                    FS.unlink(old);
                }
            }
            name = document_file.name;
            FS.writeFile(name, bytes);
        }
        if (!page.running) {
            start(name);
        } else if (settings === undefined && typeable(name) && call("pel_web_asks_for_name")) {
            page.document = name;
            call("pel_web_answer_name", name);
            wake();
        } else {
            page.next = name;
            call("pel_web_end_run");
            wake();
        }
    }

    // The window changed size: the size that fits it now is offered to the
    // program, which takes it when the viewer waits for a command.
    function window_resized() {
        if (!page.running) {
            return;
        }
        const size = fitted_size();
        if (size.columns !== page.offered.columns || size.rows !== page.offered.rows) {
            page.offered = size;
            call("pel_web_offer_size", size.columns, size.rows);
            wake();
        }
    }

    // Keys the PC has are typed into it and kept from the browser; the rest
    // (Alt, Meta and Ctrl with Shift among them) stay the browser's.
    function key_down(event) {
        if (!page.running || event.isComposing || event.metaKey) {
            return;
        }
        const characters = [...event.key ];
        const character = characters.length === 1 ? characters[0].codePointAt(0) : 0;
        const modifiers = (event.shiftKey ? modifier.shift : 0) | (event.ctrlKey ? modifier.ctrl : 0) |
                          (event.altKey ? modifier.alt : 0);
        const typed = call("pel_web_key", event.key, event.code, character, modifiers);
        if (typed) {
            event.preventDefault();
            element("screen").dataset.state = "busy";
            wake();
        }
    }

    // The document shown again, after a change of how it is to be read.
    function show_again() {
        if (page.running) {
            page.next = page.document;
            call("pel_web_end_run");
            wake();
        }
    }

    // The code pages to choose from, and UTF-8 or not; a choice shows the
    // document again.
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
        const utf8 = element("utf8");
        utf8.addEventListener("change", () => {
            utf8.blur();
            show_again();
        });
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
