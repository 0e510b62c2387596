// What the terminal's description says it can do, read from terminfo once
// and then held as plain data: the strings that move the cursor, scroll,
// erase and set colours, the keys' strings, and the flags that say how the
// cursor behaves at the right margin. Everything that writes to the
// terminal works from this record, so that a test or a fuzz target can
// hold the description of any terminal type at once.
#pragma once

#include <string>
#include <vector>

struct TerminalDescription {
    // Cursor moves; `cup` is always there (a terminal without it is refused).
    std::string cup, hpa, vpa, cuf, cuf1, cub, cub1, cud, cud1, cuu, cuu1, cr, home;
    // Scrolling: the region, the scrolls within it, and lines put in or
    // taken out for terminals without a region.
    std::string csr, ind, indn, ri, rin, il, il1, dl, dl1;
    std::string clear, el;
    // Looks and colours.
    std::string sgr0, bold, rev, setaf, setab;
    // Modes taken and given back: the alternate screen, the keypad's
    // application mode, the cursor hidden and shown.
    std::string smcup, rmcup, smkx, rmkx, civis, cnorm;
    // The mouse's reports in the SGR form switched on (parameter 1) and off
    // (0): the description's XM, else, for a terminal that names a mouse
    // key (kmous), the sequence xterm's XM has; empty for a terminal with
    // no mouse.
    std::string mouse_mode;
    bool am = false;   // writing the last column moves the cursor on to the next row
    bool xenl = false; // ... only when the next character comes
    bool bce = false;  // erasing fills with the colour set, not the terminal's default
    bool rgb = false;  // RGB (a flag, a number or a string): the terminal takes direct colours
    bool tc = false;   // tmux's Tc, which says the same
    int colours = 0;
    int pairs = 0;
    int described_lines = 0; // the size the description gives, where the terminal tells none
    int described_columns = 0;
    // Key strings the terminal's description names, each with its
    // capability's name (kcuu1, kf1 ...).
    struct Key {
        std::string name;
        std::string sequence;
    };
    std::vector<Key> keys;
};

// The description of the terminal type `term` (nullptr: TERM's), for a
// terminal on `fd`; false when terminfo has no such type.
bool read_terminal_description(const char* term, int fd, TerminalDescription& description);

// A capability with its parameters filled in, without the delays a
// description may ask for ("$<5>"), which only a slow terminal needs.
std::string expand(const std::string& capability, int first = 0, int second = 0);
