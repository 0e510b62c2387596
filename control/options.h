// The command line: the options, the document they leave, and the answers
// that need no terminal (the usage, the version, a refused option).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/palette.h"

// The words of PEL_OPTIONS, split at blanks, as an argument list.
struct OptionWords {
    std::string text;             // the variable's text, a NUL after each word
    std::vector<char*> arguments; // nullptr for the program's name, the words, nullptr
};

// What the command line asks for.
enum class Request { view, help, version, refused };

struct CommandLine {
    Request request = Request::view;
    const char* document = nullptr; // the first argument that is no option; nullptr: ask for the name
    std::string refusal;            // why the command line was refused, one line without its end
    int16_t code_page = 437;        // the document's code page: the option's, else PEL_CODEPAGE's, else 437
    bool utf8 = false;              // the document and its name are read as UTF-8
    bool mouse = false;             // the terminal's mouse scrolls and clicks while pel runs
    bool large = false;             // -L: a document of any length
    bool ignore_case = false;       // -i: a search text without capitals matches its letters in either case
    bool colours = false;           // -R: the text's colour escapes shown as colours
    bool follow = false;            // --follow: the document's end followed as it grows; takes -L
    std::optional<Palette> palette; // the colours asked for; nothing: as the terminal announces
    // The words of PEL_OPTIONS, which option values may point into; shared
    // by every copy, so that those values stay where they are.
    std::shared_ptr<OptionWords> option_words;
};

// The document argument that stands for standard input.
constexpr char standard_input_argument[] = "-";

// Options may come anywhere before "--"; "--" ends them, and a lone "-" is
// the document, not an option. PEL_OPTIONS holds options taken before the
// command line's, split at blanks; the command line wins, and a refusal of
// one of its words names the variable. PEL_CODEPAGE, set and not empty, gives the
// code page when no option does.
CommandLine read_command_line(int argc, char** argv);

// Answers every request but `view`: the usage or the version on standard
// output and 0, a refusal on standard error and 2.
int answer_command_line(const CommandLine& command);
