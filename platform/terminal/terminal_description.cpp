// Reading the description through terminfo, the lower half of the terminal
// library: its database and its parameter strings, and nothing that draws.
#include "platform/terminal/terminal_description.h"

#include <cstdint>
#include <term.h>

#include "platform/terminal/keys.h"

namespace {

std::string without_delays(std::string bytes) {
    for (size_t at = bytes.find("$<"); at != std::string::npos; at = bytes.find("$<", at)) {
        const size_t close = bytes.find('>', at);
        if (close == std::string::npos) {
            break;
        }
        bytes.erase(at, close + 1 - at);
    }
    return bytes;
}

std::string string_capability(const char* name) {
    const char* value = tigetstr(name);
    // The library answers -1 for a name that is not a string capability.
    return (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) ? std::string() : value;
}

bool flag(const char* name) { return tigetflag(name) > 0; }

int number(const char* name) {
    const int value = tigetnum(name);
    return value < 0 ? 0 : value;
}

// SGR reports (1006) of the buttons and the wheel (1000), on with 1 and
// off with 0.
constexpr char xterm_mouse_mode[] = "\x1b[?1006;1000%?%p1%{1}%=%th%el%;";

} // namespace

bool read_terminal_description(const char* term, int fd, TerminalDescription& d) {
    int problem = 0;
    if (setupterm(term, fd, &problem) != 0) { // OK
        return false;
    }
    struct Named {
        std::string* field;
        const char* name;
    };
    const Named strings[] = {
        {&d.cup, "cup"},     {&d.hpa, "hpa"},   {&d.vpa, "vpa"},     {&d.cuf, "cuf"},     {&d.cuf1, "cuf1"},
        {&d.cub, "cub"},     {&d.cub1, "cub1"}, {&d.cud, "cud"},     {&d.cud1, "cud1"},   {&d.cuu, "cuu"},
        {&d.cuu1, "cuu1"},   {&d.cr, "cr"},     {&d.home, "home"},   {&d.csr, "csr"},     {&d.ind, "ind"},
        {&d.indn, "indn"},   {&d.ri, "ri"},     {&d.rin, "rin"},     {&d.il, "il"},       {&d.il1, "il1"},
        {&d.dl, "dl"},       {&d.dl1, "dl1"},   {&d.clear, "clear"}, {&d.el, "el"},       {&d.sgr0, "sgr0"},
        {&d.bold, "bold"},   {&d.rev, "rev"},   {&d.setaf, "setaf"}, {&d.setab, "setab"}, {&d.smcup, "smcup"},
        {&d.rmcup, "rmcup"}, {&d.smkx, "smkx"}, {&d.rmkx, "rmkx"},   {&d.civis, "civis"}, {&d.cnorm, "cnorm"},
    };
    for (const Named& s : strings) {
        *s.field = string_capability(s.name);
    }
    // Strings without parameters go out as they are; those with parameters
    // lose their delays once expanded.
    for (std::string* plain :
         {&d.cuf1, &d.cub1, &d.cud1, &d.cuu1, &d.cr,    &d.home,  &d.ind,  &d.ri,   &d.il1,   &d.dl1,  &d.clear,
          &d.el,   &d.sgr0, &d.bold, &d.rev,  &d.smcup, &d.rmcup, &d.smkx, &d.rmkx, &d.civis, &d.cnorm}) {
        *plain = without_delays(*plain);
    }
    d.mouse_mode = string_capability("XM");
    if (d.mouse_mode.empty() && !string_capability("kmous").empty()) {
        d.mouse_mode = xterm_mouse_mode;
    }
    d.am = flag("am");
    d.xenl = flag("xenl");
    d.bce = flag("bce");
    // Extended capabilities, which a description may give in any of the
    // three kinds.
    d.rgb = flag("RGB") || tigetnum("RGB") > 0 || !string_capability("RGB").empty();
    d.tc = flag("Tc");
    d.colours = number("colors");
    d.pairs = number("pairs");
    d.described_lines = number("lines");
    d.described_columns = number("cols");
    d.keys.clear();
    for (const char* name : terminfo_key_names()) {
        if (std::string sequence = string_capability(name); !sequence.empty()) {
            d.keys.push_back({name, std::move(sequence)});
        }
    }
    // Everything is copied out; expanding a string needs no description.
    del_curterm(cur_term);
    return true;
}

std::string expand(const std::string& capability, int first, int second) {
    if (capability.empty()) {
        return {};
    }
    const char* expanded = tiparm(capability.c_str(), first, second);
    return expanded == nullptr ? std::string() : without_delays(expanded);
}
