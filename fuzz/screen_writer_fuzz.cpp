// The terminal presenter's screen writer under libFuzzer, against a
// terminal emulator that shares nothing with it (libvterm). Each input
// chooses a terminal type, a size, and a run of screens (cells of a few
// glyphs and any attributes, the cursor shown or hidden anywhere) with
// random scrolls of random rows between them, as the machine's BIOS makes
// them. Every update's bytes go to the emulator, which holds what the
// terminal showed before; after each, the emulator must show the new
// screen cell for cell, with its colours, bold and reverse video (of a
// blank cell only its background counts), the cursor where it is wanted
// when it is shown, and the terminal's own colours beside a screen smaller
// than the terminal; the VGA's colours, as direct colour or as the nearest
// of the 256, where they are sent. Any difference aborts, and libFuzzer
// keeps the input.
//
// tools/fuzz runs it for a bounded number of inputs. A longer run by hand:
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPEL_FUZZ=ON
//   ninja -C build-fuzz pel_screen_writer_fuzz
//   mkdir -p writer-corpus
//   build-fuzz/fuzz/pel_screen_writer_fuzz -timeout=10 -jobs=4 writer-corpus
// A kept input is replayed with build-fuzz/fuzz/pel_screen_writer_fuzz FILE.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <vterm.h>

#include "platform/pc/escaped_text.h"
#include "platform/pc/vga_palette.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_description.h"

namespace {

// A terminal the writer is tried on: its description as terminfo has it,
// with some capabilities taken away to stand for a poorer terminal.
struct Terminal {
    const char* name;
    TerminalDescription description;
    bool colours;
    std::optional<Palette> palette; // the one asked for
    std::string_view colorterm;     // COLORTERM
};
std::vector<Terminal> terminals;

// Glyphs of one cell each: blanks, ASCII, box drawing and shades, accents,
// shown by the cells' first bytes.
constexpr std::array<char16_t, 8> some_glyphs = {u' ', u'a', u'Z', u'\u2550', u'\u2591', u'\u00e9', u'~', u'\u2500'};
const Glyphs glyphs = [] {
    Glyphs all{};
    all.fill(u' ');
    std::copy(some_glyphs.begin(), some_glyphs.end(), all.begin());
    return all;
}();

// The input read as a stream of choices; past its end every choice is 0.
class Choices {
  public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int below(int limit) { return limit <= 1 ? 0 : (at_ < size_ ? data_[at_++] : 0) % limit; }
    bool done() const { return at_ >= size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// What a failure report names: the terminal and the bytes of the update.
const char* terminal_tried = "";
std::string update_bytes;

void check(bool condition, const char* what, int row = -1, int column = -1) {
    if (!condition) {
        std::fprintf(stderr, "screen writer fuzz: %s (row %d, column %d) on %s after the bytes\n  %s\n", what, row,
                     column, terminal_tried, escaped_text(update_bytes).c_str());
        std::abort();
    }
}

// A direct colour as one number, apart from every index.
constexpr int direct_colour = 1 << 24;
int direct(int red, int green, int blue) { return direct_colour | red << 16 | green << 8 | blue; }

// How the emulator shows a colour: an index, a direct colour, or -1 for
// its default.
int index_of(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return -1;
    }
    if (VTERM_COLOR_IS_RGB(&colour)) {
        return direct(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
    }
    return colour.indexed.idx;
}

// The same for a colour of a pen: an ANSI index as it is, a PC colour of
// the VGA's as the writer is to send it.
int shown_as(int colour, const ColourOutput& colours) {
    if (colour < 0 || !colours.vga) {
        return colour;
    }
    const Rgb rgb = vga_palette[static_cast<size_t>(colour)];
    return *colours.vga == VgaForm::direct ? direct(rgb.red, rgb.green, rgb.blue) : nearest_256_colour(rgb);
}

bool cursor_visible = true;

int on_property(VTermProp property, VTermValue* value, void*) {
    if (property == VTERM_PROP_CURSORVISIBLE) {
        cursor_visible = value->boolean != 0;
    }
    return 1;
}

// The emulator's screen against the one wanted, cell for cell.
void compare(VTermScreen* screen, VTermState* state, const std::vector<Cell>& cells, int rows, int columns,
             int terminal_rows, int terminal_columns, CursorWanted cursor, const ColourOutput& colours, bool can_hide) {
    for (int row = 0; row < terminal_rows; ++row) {
        for (int column = 0; column < terminal_columns; ++column) {
            VTermScreenCell shown{};
            vterm_screen_get_cell(screen, VTermPos{row, column}, &shown);
            const char32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
            const int fg = index_of(shown.fg, true);
            const int bg = index_of(shown.bg, false);
            const int shown_background = shown.attrs.reverse ? fg : bg;
            if (row >= rows || column >= columns) {
                check(glyph == U' ' && shown_background == -1, "beside the screen", row, column);
                continue;
            }
            const Cell& wanted =
                cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
            const Pen pen = pen_of(wanted.attribute, colours);
            const char32_t wanted_glyph = glyphs[wanted.byte];
            const bool blank = wanted_glyph == U' ' || cell_look(wanted.attribute, colours.depth).blank;
            check(glyph == (blank ? U' ' : wanted_glyph), "a glyph", row, column);
            const int foreground = shown_as(pen.foreground, colours);
            const int background = shown_as(pen.background, colours);
            check(shown_background == (pen.reverse ? foreground : background), "a background", row, column);
            if (!blank) {
                check((shown.attrs.reverse ? bg : fg) == (pen.reverse ? background : foreground), "a foreground", row,
                      column);
                check(shown.attrs.bold == pen.bold, "bold", row, column);
            }
        }
    }
    const bool shown = cursor.shown && cursor.row < rows && cursor.column < columns;
    // A terminal that cannot hide its cursor shows it wherever it is.
    check(cursor_visible == shown || (!can_hide && !shown), "the cursor's visibility");
    if (shown) {
        VTermPos at{};
        vterm_state_get_cursorpos(state, &at);
        check(at.row == cursor.row && at.col == cursor.column, "the cursor's place", at.row, at.col);
    }
}

// The machine's own scroll of its screen: rows move, those brought in are
// blank.
void scroll_cells(std::vector<Cell>& cells, int columns, int top, int bottom, int by) {
    const auto row = [&](int r) { return cells.begin() + static_cast<std::ptrdiff_t>(r) * columns; };
    const int height = bottom - top + 1;
    if (by > 0) {
        std::copy(row(top + by), row(bottom + 1), row(top));
        std::fill(row(bottom + 1 - by), row(bottom + 1), Cell{});
    } else {
        std::copy_backward(row(top), row(top + height + by), row(bottom + 1));
        std::fill(row(top), row(top - by), Cell{});
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The type, then what is taken away from it, if anything.
    const auto add = [](const char* name, bool colours, auto change, std::optional<Palette> palette = std::nullopt,
                        std::string_view colorterm = {}) {
        Terminal terminal{name, {}, colours, palette, colorterm};
        const std::string type = std::string(name).substr(0, std::string(name).find(' '));
        check(read_terminal_description(type.c_str(), -1, terminal.description), "a terminal type terminfo lacks");
        change(terminal.description);
        terminals.push_back(terminal);
    };
    const auto as_it_is = [](TerminalDescription&) {};
    add("xterm-256color", true, as_it_is);
    add("tmux-256color", true, as_it_is);
    add("screen", true, as_it_is);
    add("linux", true, as_it_is);
    add("vt100", true, as_it_is);
    add("xterm-256color without colours", false, as_it_is); // NO_COLOR
    add("xterm-256color in direct colour", true, as_it_is, Palette::vga, "truecolor");
    add("xterm-256color in the VGA's nearest of the 256", true, as_it_is, Palette::vga);
    add("xterm-256color without csr", true, [](TerminalDescription& d) { d.csr.clear(); });
    add("xterm-256color without csr, il, dl, hpa, vpa, indn", true, [](TerminalDescription& d) {
        d.csr.clear();
        d.il.clear();
        d.il1.clear();
        d.dl.clear();
        d.dl1.clear();
        d.hpa.clear();
        d.vpa.clear();
        d.indn.clear();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Choices choose(data, size);
    const Terminal& terminal = terminals[static_cast<size_t>(choose.below(static_cast<int>(terminals.size())))];
    const int terminal_rows = 2 + choose.below(11);
    const int terminal_columns = 2 + choose.below(15);
    const bool smaller = choose.below(4) == 0;
    const int rows = smaller ? 1 + choose.below(terminal_rows) : terminal_rows;
    const int columns = smaller ? 1 + choose.below(terminal_columns) : terminal_columns;
    const ColourOutput colours =
        colour_output(terminal.description, terminal.colours, terminal.palette, terminal.colorterm);
    terminal_tried = terminal.name;
    // A few attributes most of the time, so that runs of one look are common.
    std::array<uint8_t, 4> usual{};
    for (uint8_t& attribute : usual) {
        attribute = static_cast<uint8_t>(choose.below(256));
    }

    VTerm* vt = vterm_new(terminal_rows, terminal_columns);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    VTermScreenCallbacks callbacks{};
    callbacks.settermprop = on_property;
    vterm_screen_set_callbacks(screen, &callbacks, nullptr);
    vterm_screen_reset(screen, 1);
    cursor_visible = true;
    VTermState* state = vterm_obtain_state(vt);

    ScreenWriter writer(terminal.description, colours);
    // Sometimes the rows to scroll most are told first, or rows that do
    // not fit.
    if (choose.below(2) == 0) {
        const int top = choose.below(terminal_rows + 1);
        writer.prefer_region(top, top + choose.below(terminal_rows + 1));
    }
    writer.forget(terminal_rows, terminal_columns);
    std::vector<Cell> cells(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int update = 0; update < 8 && (update == 0 || !choose.done()); ++update) {
        // The machine scrolls rows as wide as its screen, and the writer is
        // told, as the BIOS tells the presenter.
        for (int scrolls = choose.below(3); scrolls > 0; --scrolls) {
            const int top = choose.below(rows);
            const int bottom = top + choose.below(rows - top);
            const int height = bottom - top + 1;
            const int by = (choose.below(2) == 0 ? 1 : -1) * (1 + choose.below(height));
            if (by != 0 && std::abs(by) < height) {
                scroll_cells(cells, columns, top, bottom, by);
                writer.scroll(top, bottom, by);
            }
        }
        // Then it writes some cells, or all of them.
        const bool all = update == 0 || choose.below(4) == 0;
        for (int changes = all ? rows * columns : choose.below(2 * columns); changes > 0; --changes) {
            const size_t at =
                all ? static_cast<size_t>(changes - 1) : static_cast<size_t>(choose.below(rows * columns));
            const int kind = choose.below(8);
            cells[at].byte = static_cast<uint8_t>(choose.below(static_cast<int>(some_glyphs.size())));
            cells[at].attribute = kind == 0 ? static_cast<uint8_t>(choose.below(256)) : usual[kind % usual.size()];
        }
        CursorWanted cursor{choose.below(rows + 1), choose.below(columns + 1), choose.below(2) == 0};
        writer.update(reinterpret_cast<const uint8_t*>(cells.data()), glyphs, rows, columns, cursor);
        update_bytes = writer.bytes();
        writer.sent();
        vterm_input_write(vt, update_bytes.data(), update_bytes.size());
        compare(screen, state, cells, rows, columns, terminal_rows, terminal_columns, cursor, colours,
                !terminal.description.civis.empty());
    }
    vterm_free(vt);
    return 0;
}
