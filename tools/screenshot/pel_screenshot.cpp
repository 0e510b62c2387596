// Draws the README's picture of the screen: the viewer runs on the headless
// machine over a document, and the cells of its text screen are written out
// as an SVG image, each with its glyph and its PC colours.
// Usage: pel_screenshot DOCUMENT OUTPUT.svg
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "control/command_loop.h"
#include "control/program_state.h"
#include "control/startup.h"
#include "platform/headless/headless.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/vga_palette.h"
#include "platform/pc/video_memory.h"

namespace {

namespace fs = std::filesystem;

constexpr int cell_width = 9;
constexpr int cell_height = 18;
constexpr int baseline = 14;
constexpr int font_size = 15;
// A black border around the screen, as the tube has.
constexpr int margin = 9;

// A PC colour as SVG writes it, "#aa5500".
std::string hex(int colour) {
    const Rgb rgb = vga_palette[colour];
    char written[8];
    std::snprintf(written, sizeof written, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return written;
}

int foreground(uint16_t cell) { return high(cell) & 0x0F; }

// With blinking on, bit 7 blinks instead of brightening the background; a
// still picture shows such a cell in its steady colours.
int background(uint16_t cell) { return (high(cell) >> 4) & (pc.blink_enabled ? 0x07 : 0x0F); }

// Bytes 0, 32 and 255 all show as a blank.
bool blank(uint16_t cell) { return code_page_glyph(*pc.code_page, low(cell)) == U' '; }

void put_utf8(std::ostream& out, char32_t c) {
    if (c == U'&') {
        out << "&amp;";
    } else if (c == U'<') {
        out << "&lt;";
    } else if (c == U'>') {
        out << "&gt;";
    } else if (c < 0x80) {
        out << static_cast<char>(c);
    } else if (c < 0x800) {
        out << static_cast<char>(0xC0 | (c >> 6)) << static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out << static_cast<char>(0xE0 | (c >> 12)) << static_cast<char>(0x80 | ((c >> 6) & 0x3F))
            << static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One rectangle for each run of cells with the same background.
void write_backgrounds(std::ostream& out, int row) {
    int start = 0;
    for (int column = 1; column <= screen_columns(); ++column) {
        if (column == screen_columns() || background(video_cell(row, column)) != background(video_cell(row, start))) {
            const int colour = background(video_cell(row, start));
            if (colour != 0) {
                out << "<rect x=\"" << start * cell_width << "\" y=\"" << row * cell_height << "\" width=\""
                    << (column - start) * cell_width << "\" height=\"" << cell_height << "\" fill=\"" << hex(colour)
                    << "\"/>\n";
            }
            start = column;
        }
    }
}

// One text element for each run of visible glyphs in the same colour, each
// glyph placed on its own cell so that no font can shift the columns.
void write_glyphs(std::ostream& out, int row) {
    int column = 0;
    while (column < screen_columns()) {
        if (blank(video_cell(row, column))) {
            ++column;
            continue;
        }
        const int colour = foreground(video_cell(row, column));
        std::ostringstream xs;
        std::ostringstream glyphs;
        for (; column < screen_columns() && !blank(video_cell(row, column)) &&
               foreground(video_cell(row, column)) == colour;
             ++column) {
            xs << (xs.tellp() > 0 ? " " : "") << column * cell_width;
            put_utf8(glyphs, code_page_glyph(*pc.code_page, low(video_cell(row, column))));
        }
        out << "<text x=\"" << xs.str() << "\" y=\"" << row * cell_height + baseline << "\" fill=\"" << hex(colour)
            << "\">" << glyphs.str() << "</text>\n";
    }
}

void write_svg(std::ostream& out) {
    const int width = screen_columns() * cell_width + 2 * margin;
    const int height = screen_rows() * cell_height + 2 * margin;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height << "\" viewBox=\""
        << -margin << " " << -margin << " " << width << " " << height
        << "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" << font_size << "\">\n"
        << "<title>pel showing its sample document</title>\n"
        << "<rect x=\"" << -margin << "\" y=\"" << -margin << "\" width=\"" << width << "\" height=\"" << height
        << "\" fill=\"" << hex(0) << "\"/>\n";
    for (int row = 0; row < screen_rows(); ++row) {
        write_backgrounds(out, row);
    }
    for (int row = 0; row < screen_rows(); ++row) {
        write_glyphs(out, row);
    }
    out << "</svg>\n";
}

// The viewer as a user starts it with `pel samples/sample.txt` from a
// folder without a settings file: the name on the title row and the colours
// are then the same on every machine.
void run_viewer_on(const fs::path& document, const fs::path& folder) {
    fs::create_directories(folder / "samples");
    fs::create_symlink(document, folder / "samples" / "sample.txt");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    reset_program_state();
    headless_start(80, 25);
    // A search for "pel" and Home: the first page with the highlight colour
    // on it. The keys wait in the type-ahead buffer as a user's would, and
    // the Esc that follows them ends the command loop with the screen still
    // drawn.
    pc.stdin_is_console = true;
    type_scan_codes({scan_code::f2});
    type_text("pel\r");
    type_scan_codes({scan_code::home});
    if (start_viewer("samples/sample.txt", {.settings_root = (folder / "no-settings").string()})) {
        command_loop();
    }
    fs::current_path(before);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: pel_screenshot DOCUMENT OUTPUT.svg\n", stderr);
        return 2;
    }
    const fs::path document = fs::absolute(argv[1]);
    const fs::path output = fs::absolute(argv[2]);
    if (!fs::is_regular_file(document)) {
        std::fprintf(stderr, "pel_screenshot: no document %s\n", document.c_str());
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "pel_screenshot_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("pel_screenshot");
        return 1;
    }
    const fs::path folder = pattern;
    std::error_code error;
    try {
        run_viewer_on(document, folder);
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "pel_screenshot: %s\n", e.what());
        fs::remove_all(folder, error);
        return 1;
    }
    fs::remove_all(folder, error);
    std::ofstream out(output, std::ios::binary);
    write_svg(out);
    out.close();
    if (!out) {
        std::fprintf(stderr, "pel_screenshot: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
