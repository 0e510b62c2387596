// The stand-in PC: its first megabyte of memory (BIOS data area and text
// video memory inside it), the keyboard type-ahead buffer, the adapter's
// answers to the identification services, and the code page its display
// and keyboard have loaded. One record, `pc`, exists for the whole run; the BIOS and DOS
// services in this folder work on it, and a presenter (headless, terminal
// or web) shows it and feeds it keys. The registers, the BIOS data area's
// offsets and text video memory have headers of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/code_pages.h"

// Real-mode memory: 1 MiB plus the high memory area, so that any
// segment:offset pair lands inside it. Its pages come zeroed from the system
// when first touched, so the machine costs only the few pages the program
// uses, and making it new again writes nothing.
class Memory {
  public:
    static constexpr std::size_t bytes = 0x110000;

    Memory() { renew(); }
    void renew(); // all zeros again

    uint8_t& operator[](std::size_t at) { return data_.get()[at]; }
    const uint8_t& operator[](std::size_t at) const { return data_.get()[at]; }
    uint8_t* begin() { return data_.get(); }
    uint8_t* end() { return data_.get() + bytes; }
    std::size_t size() const { return bytes; }

  private:
    struct Release {
        void operator()(uint8_t* block) const;
    };
    std::unique_ptr<uint8_t, Release> data_;
};

// A screen's size in character cells.
struct ScreenSize {
    int columns;
    int rows;
};

// A file the host could not open for want of a descriptor.
struct UnopenedFile {
    std::string name; // as the program named it
    int error = 0;    // the host's reason, an errno value
};

struct Pc {
    Memory memory;
    std::deque<uint16_t> type_ahead; // scan code in the high byte, character in the low byte

    // Answers of the adapter identification services.
    bool ega_services = true;         // INT 10h AH=12h BL=10h answers
    uint8_t ega_display_is_mono = 0;  // BH of that answer
    bool combination_services = true; // INT 10h AX=1A00h answers
    uint8_t active_display_code = 0x08;

    // The rows the screen has. The BIOS data area may not say: MDA and CGA
    // leave 0 there for their 25 rows, and a 1-row screen would read the same.
    int rows = 25;
    // The size the display has taken and the program not yet: the text mode
    // follows the display only when the program asks for it, between two
    // commands, never under a pop-up that holds a copy of the screen.
    std::optional<ScreenSize> offered_size;
    // The wait between two commands ended at the document's news last: a
    // key typed goes before the next news.
    bool news_taken_last = false;

    bool blink_enabled = true; // bit 7 of an attribute blinks until INT 10h AX=1003h BL=0
    // What the bytes of video memory show as and the byte a typed character
    // becomes: the font the display has loaded and the keyboard's table.
    const CodePage* code_page = find_code_page(default_code_page);
    bool stdin_is_console = false;
    // Standard input was closed when the program began: "-" names no
    // document. The process's, not the machine's: a reset keeps it.
    bool stdin_closed = false;
    // What the user typed on the console and standard input has not yet
    // taken: a line longer than the buffer of one read waits for the next.
    std::string typed_line_rest;
    // Settings files that are there and did not open because no
    // descriptor was left, which DOS knows only as files that did not
    // open: the program tells of them as it ends.
    std::vector<UnopenedFile> unopened_files;
};

extern Pc pc;

// Makes the machine new: memory cleared, the given text mode and geometry in
// the BIOS data area, the screen blank in attribute 07h, the cursor at (0, 0)
// with the usual underline shape, code page 437 and nothing typed. A
// watcher (platform/pc/machine_watcher.h) stays installed.
// `bda_rows` is what the BIOS keeps at 0040:0084h: rows - 1, or 0 on
// adapters whose BIOS does not keep it. `rows` is the screen's own count;
// 0 takes it from `bda_rows` (25 for a byte of 0).
void pc_reset(uint8_t video_mode, int columns, uint8_t bda_rows, int rows = 0);

uint8_t peek8(uint16_t segment, uint16_t offset);
uint16_t peek16(uint16_t segment, uint16_t offset);
void poke8(uint16_t segment, uint16_t offset, uint8_t value);
void poke16(uint16_t segment, uint16_t offset, uint16_t value);

// The display has changed size: its presenter offers the new size, which
// the machine keeps (the last offer wins) until the program takes it.
void offer_screen_size(ScreenSize size);
// The program takes the size offered last, if any. True when the text mode
// has changed: the BIOS data area tells the new geometry, the screen is
// blank in attribute 07h, and the cursor keeps its place and shape.
bool take_offered_screen_size();

// An OUT to an I/O port (the program writes only the CGA's mode-control
// port): the watcher is told, and nothing more happens.
void port_out(uint16_t port, uint8_t value);
