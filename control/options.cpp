// The command line in the usual Unix form. Every option is one row of the
// table below: its names, the value it takes, its line of the usage and
// what it does; the reading of the arguments and the usage follow from the
// table, so an option is added by adding its row.
#include "control/options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/pc/code_pages.h"
#include "platform/pc/escaped_text.h"

namespace {

constexpr char code_page_variable[] = "PEL_CODEPAGE";
constexpr char option_variable[] = "PEL_OPTIONS";

// A code page pel knows, written as decimal digits alone.
bool read_code_page(std::string_view written, int16_t& code_page) {
    int number = 0;
    const char* end = written.data() + written.size();
    const auto [stop, error] = std::from_chars(written.data(), end, number);
    if (error != std::errc{} || stop != end || find_code_page(number) == nullptr) {
        return false;
    }
    code_page = static_cast<int16_t>(number);
    return true;
}

// "vga" or "terminal".
bool read_palette(std::string_view written, std::optional<Palette>& palette) {
    if (written == "vga") {
        palette = Palette::vga;
    } else if (written == "terminal") {
        palette = Palette::terminal;
    } else {
        return false;
    }
    return true;
}

struct Option {
    const char* long_name;  // after "--"
    char short_name;        // after "-"; 0 when there is none
    const char* value_name; // the value it takes, as the usage names it; nullptr when it takes none
    const char* help;       // its line of the usage
    // Applies the option with its value (nullptr when it takes none); false
    // when the value is refused.
    bool (*apply)(CommandLine& command, const char* value);
};

constexpr Option options[] = {
    // The usage, and nothing else.
    {"help", 'h', nullptr, "show this help and exit",
     [](CommandLine& command, const char*) {
         command.request = Request::help;
         return true;
     }},
    // The version, and nothing else.
    {"version", 0, nullptr, "show the version and exit",
     [](CommandLine& command, const char*) {
         command.request = Request::version;
         return true;
     }},
    // A document of any length: no limit on the lines, whose texts are
    // built from the file's bytes as they are shown.
    {"large", 'L', nullptr, "show FILE whatever its length, not only 16000 lines",
     [](CommandLine& command, const char*) {
         command.large = true;
         return true;
     }},
    // The colours that escape sequences in the text choose, as pagers of
    // coloured output show them; every other sequence is taken out.
    {"colours", 'R', nullptr, "show the colours of FILE's escape sequences (ESC [ ... m)",
     [](CommandLine& command, const char*) {
         command.colours = true;
         return true;
     }},
    // Smart case: a search text without capitals finds its letters in
    // either case, one with a capital finds itself.
    {"ignore-case", 'i', nullptr, "a search without capitals finds letters in either case",
     [](CommandLine& command, const char*) {
         command.ignore_case = true;
         return true;
     }},
    // A document that grows: shown from its end, which the page follows.
    {"follow", 'f', nullptr, "follow FILE's end as it grows, as tail -F does; takes -L",
     [](CommandLine& command, const char*) {
         command.follow = true;
         return true;
     }},
    // The code page the document is shown in.
    {"codepage", 'c', "N", "show FILE in code page N (PEL_CODEPAGE's, else 437)",
     [](CommandLine& command, const char* value) { return read_code_page(value, command.code_page); }},
    // The document's characters as UTF-8, each shown as the code page's.
    {"utf8", 'u', nullptr, "read FILE and its name as UTF-8, each character one cell",
     [](CommandLine& command, const char*) {
         command.utf8 = true;
         return true;
     }},
    // The PC's own colours, or the terminal's theme's.
    {"palette", 0, "P", "colours: vga (the PC's) or terminal (the theme's)",
     [](CommandLine& command, const char* value) { return read_palette(value, command.palette); }},
    // The terminal's mouse: the wheel scrolls, a click on a key's name
    // presses it; without it the terminal keeps its own selection.
    {"mouse", 0, nullptr, "the wheel scrolls, a click on a key's name presses the key",
     [](CommandLine& command, const char*) {
         command.mouse = true;
         return true;
     }},
};

constexpr char version_line[] = "pel " PEL_VERSION "\n";

constexpr char usage_head[] = "Usage: pel [OPTION]... [FILE]\n"
                              "Shows FILE on the whole terminal, in the PC's characters and colours.\n"
                              "FILE - is standard input, and so is no FILE when that is not the terminal.\n";

constexpr char usage_tail[] = "\n"
                              "Keys:\n"
                              "  Up, Down     one line            F1   the help panel (F10 removes it)\n"
                              "  PgUp, PgDn   one page            F2   search for a text\n"
                              "  Home, End    the start, the end  F3   the next line that holds it\n"
                              "  Left, Right  shift 60 columns    F4   search off\n"
                              "  Esc          leave               F5   go to a line number\n"
                              "Colours: ./pelset.up, else /pelset.up, else none with NO_COLOR. Manual: man pel\n";

// The argument as a message shows it: no argument reaches the terminal as
// a control sequence.
std::string shown(std::string_view argument) { return escaped_text(argument); }

// The refusal says why; where the words came from and the pointer to the
// usage are added once the reading has ended.
void refuse(CommandLine& command, const std::string& why) {
    command.request = Request::refused;
    command.refusal = why;
}

const Option* long_option(std::string_view name) {
    const auto* row = std::find_if(std::begin(options), std::end(options),
                                   [name](const Option& option) { return name == option.long_name; });
    return row == std::end(options) ? nullptr : row;
}

const Option* short_option(char name) {
    const auto* row = std::find_if(std::begin(options), std::end(options),
                                   [name](const Option& option) { return name == option.short_name; });
    return row == std::end(options) ? nullptr : row;
}

void apply(CommandLine& command, const Option& option, std::string_view written, const char* value) {
    if (!option.apply(command, value)) {
        refuse(command, "'" + shown(value) + "' is no value for " + shown(written));
    }
}

// "--name", "--name=value", or "--name" with the value in the next
// argument. Gives the index of the last argument taken.
int read_long_option(CommandLine& command, int at, int argc, char** argv) {
    const std::string_view argument = argv[at];
    const std::size_t equals = argument.find('=');
    const std::string_view written = argument.substr(0, equals);
    const Option* option = long_option(written.substr(2));
    if (option == nullptr) {
        refuse(command, "unknown option '" + shown(written) + "'");
    } else if (option->value_name == nullptr && equals != std::string_view::npos) {
        refuse(command, "option '" + shown(written) + "' takes no value");
    } else if (option->value_name == nullptr) {
        apply(command, *option, written, nullptr);
    } else if (equals != std::string_view::npos) {
        apply(command, *option, written, argv[at] + equals + 1);
    } else if (at + 1 < argc) {
        apply(command, *option, written, argv[++at]);
    } else {
        refuse(command, "option '" + shown(written) + "' needs a value");
    }
    return at;
}

// The bytes of the character that begins `text`: a whole UTF-8 character
// in its shortest form, else the byte alone, so that a refusal names the
// letter typed and not a part of it.
std::size_t character_length(std::string_view text) {
    const auto byte = [&](std::size_t at) -> int { return at < text.size() ? static_cast<uint8_t>(text[at]) : 0; };
    const int first = byte(0);
    const std::size_t length = first >= 0xC2 && first <= 0xDF   ? 2
                               : first >= 0xE0 && first <= 0xEF ? 3
                               : first >= 0xF0 && first <= 0xF4 ? 4
                                                                : 1;
    // The second byte's range rules out the longer forms and the surrogates.
    const int lowest = first == 0xE0 ? 0xA0 : first == 0xF0 ? 0x90 : 0x80;
    const int highest = first == 0xED ? 0x9F : first == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t k = 1; k < length; ++k) {
        if (byte(k) < (k == 1 ? lowest : 0x80) || byte(k) > (k == 1 ? highest : 0xBF)) {
            return 1;
        }
    }
    return length;
}

// One or more short options after a "-"; one that takes a value takes the
// rest of the argument, or the next argument when nothing is left. Gives
// the index of the last argument taken.
int read_short_options(CommandLine& command, int at, int argc, char** argv) {
    for (const char* name = argv[at] + 1; *name != '\0' && command.request == Request::view; ++name) {
        const Option* option = short_option(*name);
        const std::string written = "-" + std::string(name, option == nullptr ? character_length(name) : 1);
        if (option == nullptr) {
            refuse(command, "unknown option '" + shown(written) + "'");
        } else if (option->value_name == nullptr) {
            apply(command, *option, written, nullptr);
        } else if (name[1] != '\0') {
            apply(command, *option, written, name + 1);
            break;
        } else if (at + 1 < argc) {
            apply(command, *option, written, argv[++at]);
        } else {
            refuse(command, "option '" + shown(written) + "' needs a value");
        }
    }
    return at;
}

// "  -h, --help" and the like, as the usage's option column shows it.
std::string option_column(const Option& option) {
    std::string column = option.short_name != 0 ? std::string("  -") + option.short_name + ", " : "      ";
    column += std::string("--") + option.long_name;
    if (option.value_name != nullptr) {
        column += std::string(" ") + option.value_name;
    }
    return column;
}

// The numbers -c and PEL_CODEPAGE take, on one line right under the
// options, so that the usage fits a screen of 24 lines.
std::string code_page_list() {
    std::string text = "Code pages:";
    for (const CodePage& code_page : code_pages()) {
        text += " " + std::to_string(code_page.number);
    }
    return text + "\n";
}

std::string usage() {
    std::size_t width = 0;
    for (const Option& option : options) {
        width = std::max(width, option_column(option).size());
    }
    std::string text = std::string(usage_head) + "Options (PEL_OPTIONS may hold some too, taken first):\n";
    const auto add_line = [&](const std::string& column, const char* help) {
        text += column + std::string(width + 2 - column.size(), ' ') + help + "\n";
    };
    for (const Option& option : options) {
        add_line(option_column(option), option.help);
    }
    add_line("  --", "end the options: what follows is FILE");
    return text + code_page_list() + usage_tail;
}

// Standard output may be a closed pipe or a full disc: the answer then
// failed, and the status and a line on standard error say so.
int answer(const std::string& text, const char* what) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) {
        return 0;
    }
    const int error = errno;
    std::fprintf(stderr, "pel: the %s could not be written: %s\n", what,
                 error != 0 ? std::strerror(error) : "standard output failed");
    return 1;
}

// The code page PEL_CODEPAGE gives, or 437; the variable counts only when
// the document is to be viewed.
void read_code_page_variable(CommandLine& command) {
    command.code_page = default_code_page;
    const char* variable = std::getenv(code_page_variable);
    if (command.request == Request::view && variable != nullptr && variable[0] != '\0' &&
        !read_code_page(variable, command.code_page)) {
        refuse(command, "'" + shown(variable) + "' in " + code_page_variable + " is no code page pel knows");
    }
}

// The arguments after the program's name, into `command`. Words from PEL_OPTIONS
// (`options_only`) must all be options: a file there, or "--", is refused.
void read_arguments(CommandLine& command, int argc, char** argv, bool options_only) {
    bool options_ended = false;
    for (int at = 1; at < argc && argv[at] != nullptr && command.request == Request::view; ++at) {
        const std::string_view argument = argv[at];
        const bool document = options_ended || argument == standard_input_argument || !argument.starts_with('-');
        if (options_only && (document || argument == "--")) {
            refuse(command, "'" + shown(argument) + "' is no option");
        } else if (document) {
            if (command.document == nullptr) {
                command.document = argv[at];
            }
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument.starts_with("--")) {
            at = read_long_option(command, at, argc, argv);
        } else {
            at = read_short_options(command, at, argc, argv);
        }
    }
}

// The blanks of the C locale's isspace, whatever the locale is.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The words of PEL_OPTIONS as an argument list after a program name, kept
// for the run: an option's value may point into them, as into the command
// line's.
std::shared_ptr<OptionWords> split_option_variable() {
    auto words = std::make_shared<OptionWords>();
    const char* variable = std::getenv(option_variable);
    words->text = variable != nullptr ? variable : "";
    words->text += '\0';
    words->arguments.push_back(nullptr);
    bool in_word = false;
    for (char& c : words->text) {
        if (is_blank(c)) {
            c = '\0';
        }
        if (c != '\0' && !in_word) {
            words->arguments.push_back(&c);
        }
        in_word = c != '\0';
    }
    words->arguments.push_back(nullptr);
    return words;
}

} // namespace

CommandLine read_command_line(int argc, char** argv) {
    CommandLine command;
    command.code_page = 0; // none chosen yet
    command.option_words = split_option_variable();
    std::vector<char*>& words = command.option_words->arguments;
    read_arguments(command, static_cast<int>(words.size()) - 1, words.data(), true);
    // The command line wins: a request of its own, or its refusal, comes
    // before what PEL_OPTIONS asked for or got refused for.
    const Request variable_request = command.request;
    std::string place = command.request == Request::refused ? std::string(" in ") + option_variable : "";
    command.request = Request::view;
    read_arguments(command, argc, argv, false);
    if (command.request == Request::view && variable_request != Request::view) {
        command.request = variable_request;
    } else if (command.request != Request::view) {
        place.clear();
        if (command.request != Request::refused) {
            command.refusal.clear();
        }
    }
    if (command.code_page == 0) {
        read_code_page_variable(command);
    }
    if (command.request == Request::refused) {
        command.refusal = "pel: " + command.refusal + place + "; see 'pel --help'";
    }
    return command;
}

int answer_command_line(const CommandLine& command) {
    switch (command.request) {
    case Request::help: return answer(usage(), "usage");
    case Request::version: return answer(version_line, "version");
    case Request::refused: std::fprintf(stderr, "%s\n", command.refusal.c_str()); return 2;
    case Request::view: break;
    }
    return 0;
}
