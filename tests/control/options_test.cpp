// The command line: which argument is the document, where the options end,
// the code page from the option or PEL_CODEPAGE, the palette, and the one
// line that refuses an option.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "control/options.h"

namespace {

// Feeds argument lists to read_command_line and compares the command it returns (request,
// document, code page, palette, refusal) with what a table expects. Three tables drive
// parameterised tests, one case type and one fixture class each, and two plain tests at the end
// loop over their own short lists. They go through read(), which builds an argv and keeps the
// document's name alive afterwards. PEL_CODEPAGE and PEL_OPTIONS belong to the whole process, so a
// test that sets one does so before read() and removes it before checking the result. Expected
// refusals are stored without the common ending, which the checks append.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments; // after the program's name
    Request request;
    const char* document; // nullptr: none, the name is asked for
    const char* refusal;  // without the pointer to the help; "" when not refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failing case would be printed as the raw bytes of the struct instead of its
// name.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

// Takes the arguments by value because argv needs writable char pointers that stay valid during
// the call. The caller's table is const and stays untouched.
CommandLine read(std::vector<std::string> arguments) {
    // The cast only satisfies argv's element type: a string literal must not be written through
    // this pointer.
    std::vector<char*> argv = {const_cast<char*>("pel")};
    // By reference, so that the pointers lead into `arguments` itself. Pointers into a copy made
    // for each turn would dangle before the call.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // As in main, argv ends in a null pointer that the count leaves out: {"-c", "866"} makes four
    // entries with the program's name, and the count passed is 3.
    argv.push_back(nullptr);
    CommandLine command = read_command_line(static_cast<int>(argv.size()) - 1, argv.data());
    // The document points into `arguments`, which goes now.
    static std::string document;
    // A null document means that none was named. It has to stay null, because the tests tell it
    // from an empty name and a std::string cannot be assigned from null.
    if (command.document != nullptr) {
        document = command.document;
        // The static string outlives this call but is overwritten by the next one that finds a
        // document, so a result's document must be checked before read() is called again.
        command.document = document.c_str();
    }
    // The command is returned by value; only its document pointer needed to be redirected first.
    return command;
}

// A std::string rather than a literal, so that `c.refusal + see_help` joins text instead of trying
// to add two pointers.
const std::string see_help = "; see 'pel --help'";

// Adds nothing to the base class. It exists because a parameterised test needs a fixture of its
// own for each parameter type.
class CommandLines : public ::testing::TestWithParam<CommandLineCase> {};

// Sets neither variable, so the expected results hold for an environment in which PEL_OPTIONS and
// PEL_CODEPAGE are absent.
TEST_P(CommandLines, Read) {
    const CommandLineCase& c = GetParam();
    const CommandLine command = read(c.arguments);
    EXPECT_EQ(command.request, c.request);
    // Compares the text, not the pointers. Two nulls count as equal, while null and "" differ, so
    // a missing document is not confused with an empty name.
    EXPECT_STREQ(command.document, c.document);
    // An empty expectation demands an entirely empty refusal, without the ending. Otherwise the
    // whole text must match: "pel: unknown option '-x'" is compared as "pel: unknown option '-x';
    // see 'pel --help'".
    EXPECT_EQ(command.refusal, c.refusal[0] == '\0' ? std::string() : c.refusal + see_help);
}

// Order decides several cases: "-hx" asks for help before x is looked at, whereas "-xh" is refused
// at x. An unknown short option is named by its whole UTF-8 letter, so C3 BC appears as \xC3\xBC,
// but where the bytes form no valid letter only the first is named: E2 82 followed by x gives
// \xE2. The backslash is escaped too, as \x5C, so it cannot be mistaken for the start of an
// escape. The lambda turns `name` into part of the test's name, so names must be unique here and
// without blanks or dashes.
INSTANTIATE_TEST_SUITE_P(
    ArgumentLists, CommandLines,
    ::testing::Values(
        CommandLineCase{"NoArguments", {}, Request::view, nullptr, ""},
        CommandLineCase{"AFile", {"notes.txt"}, Request::view, "notes.txt", ""},
        CommandLineCase{"FurtherArgumentsIgnored", {"a.txt", "b.txt"}, Request::view, "a.txt", ""},
        CommandLineCase{"ALoneDashIsStandardInput", {"-"}, Request::view, "-", ""},
        CommandLineCase{"ADashAfterTheEndOfOptionsStillIs", {"--", "-"}, Request::view, "-", ""},
        CommandLineCase{"DoubleDashEndsTheOptions", {"--", "--help"}, Request::view, "--help", ""},
        CommandLineCase{"OnlyTheFirstDoubleDashEndsThem", {"--", "--", "x"}, Request::view, "--", ""},
        CommandLineCase{"DoubleDashAlone", {"--"}, Request::view, nullptr, ""},
        CommandLineCase{"Help", {"--help"}, Request::help, nullptr, ""},
        CommandLineCase{"ShortHelp", {"-h"}, Request::help, nullptr, ""},
        CommandLineCase{"HelpAfterTheFile", {"notes.txt", "--help"}, Request::help, "notes.txt", ""},
        CommandLineCase{"Version", {"--version"}, Request::version, nullptr, ""},
        CommandLineCase{"TheFirstRequestWins", {"--version", "--help", "--bad"}, Request::version, nullptr, ""},
        CommandLineCase{"Unknown", {"--frobnicate"}, Request::refused, nullptr, "pel: unknown option '--frobnicate'"},
        CommandLineCase{"UnknownShort", {"-x"}, Request::refused, nullptr, "pel: unknown option '-x'"},
        CommandLineCase{"UnknownInAGroup", {"-hx"}, Request::help, nullptr, ""},
        CommandLineCase{"UnknownBeforeHelp", {"-xh"}, Request::refused, nullptr, "pel: unknown option '-x'"},
        CommandLineCase{
            "UnknownNamedWithoutItsValue", {"--frob=1"}, Request::refused, nullptr, "pel: unknown option '--frob'"},
        CommandLineCase{"NoAbbreviations", {"--vers"}, Request::refused, nullptr, "pel: unknown option '--vers'"},
        CommandLineCase{
            "AValueForAFlag", {"--help=yes"}, Request::refused, nullptr, "pel: option '--help' takes no value"},
        CommandLineCase{"ControlBytesAreShownEscaped",
                        {"--\x1b[2J\\\xc3\xa9"},
                        Request::refused,
                        nullptr,
                        "pel: unknown option '--\\x1B[2J\\x5C\\xC3\\xA9'"},
        CommandLineCase{
            "AShortLetterOfTwoBytes", {"-\xc3\xbc"}, Request::refused, nullptr, "pel: unknown option '-\\xC3\\xBC'"},
        CommandLineCase{"AShortLetterOfThreeBytes",
                        {"-L\xe2\x82\xac"},
                        Request::refused,
                        nullptr,
                        "pel: unknown option '-\\xE2\\x82\\xAC'"},
        CommandLineCase{"AShortLetterOfFourBytes",
                        {"-\xf0\x9f\x98\x80x"},
                        Request::refused,
                        nullptr,
                        "pel: unknown option '-\\xF0\\x9F\\x98\\x80'"},
        CommandLineCase{
            "ALetterCutShortIsItsFirstByte", {"-\xe2\x82x"}, Request::refused, nullptr, "pel: unknown option '-\\xE2'"},
        CommandLineCase{
            "ALongerFormIsItsFirstByte", {"-\xe0\x80\xaf"}, Request::refused, nullptr, "pel: unknown option '-\\xE0'"},
        CommandLineCase{
            "ASurrogateIsItsFirstByte", {"-\xed\xa0\x80"}, Request::refused, nullptr, "pel: unknown option '-\\xED'"},
        CommandLineCase{"AControlByteAlone", {"-\x1b[2J"}, Request::refused, nullptr, "pel: unknown option '-\\x1B'"},
        CommandLineCase{
            "UnknownAfterTheEndOfOptionsIsAFile", {"--", "--frobnicate"}, Request::view, "--frobnicate", ""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& c) { return std::string(c.param.name); });

struct CodePageCase {
    const char* name;
    std::vector<std::string> arguments;
    // "" differs from nullptr: the variable is then set but empty. Both are expected to leave 437
    // in force.
    const char* variable; // PEL_CODEPAGE; nullptr: not set
    Request request;
    // Checked for refused commands as well; in this table they all keep 437.
    int16_t code_page;
    const char* refusal; // without the pointer to the help; "" when not refused
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class CodePages : public ::testing::TestWithParam<CodePageCase> {};

// The variable is put in its wanted state first, because read_command_line is expected to take it
// into account during the call.
TEST_P(CodePages, Read) {
    const CodePageCase& c = GetParam();
    // A case without the variable removes it explicitly, so that a value inherited from the shell
    // cannot decide the result.
    if (c.variable != nullptr) {
        ::setenv("PEL_CODEPAGE", c.variable, 1);
    } else {
        ::unsetenv("PEL_CODEPAGE");
    }
    // Must run while the variable is still in place; it is removed straight afterwards so that
    // later tests do not inherit it.
    const CommandLine command = read(c.arguments);
    ::unsetenv("PEL_CODEPAGE");
    EXPECT_EQ(command.request, c.request);
    EXPECT_EQ(command.code_page, c.code_page);
    EXPECT_EQ(command.refusal, c.refusal[0] == '\0' ? std::string() : c.refusal + see_help);
}

// "-c 437" with 866 in the variable must give 437: choosing the default by number still counts as
// a choice. A bad variable matters only when it is needed, so 999 there is refused for plain
// "a.txt" but not alongside "-c 850" or "--help". The word after -c is its value even if it starts
// with a dash, hence "-437" is refused as a value and not as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    OptionAndVariable, CodePages,
    ::testing::Values(
        CodePageCase{"NoneChosen", {"a.txt"}, nullptr, Request::view, 437, ""},
        CodePageCase{"Long", {"--codepage", "866", "a.txt"}, nullptr, Request::view, 866, ""},
        CodePageCase{"LongWithEquals", {"--codepage=850", "a.txt"}, nullptr, Request::view, 850, ""},
        CodePageCase{"Short", {"-c", "852", "a.txt"}, nullptr, Request::view, 852, ""},
        CodePageCase{"ShortJoined", {"-c737"}, nullptr, Request::view, 737, ""},
        CodePageCase{"AfterTheFile", {"a.txt", "-c", "869"}, nullptr, Request::view, 869, ""},
        CodePageCase{"TheLastOptionCounts", {"-c", "866", "-c", "850"}, nullptr, Request::view, 850, ""},
        CodePageCase{"TheDefaultByNumber", {"-c", "437"}, "866", Request::view, 437, ""},
        CodePageCase{"Unknown", {"-c", "999"}, nullptr, Request::refused, 437, "pel: '999' is no value for -c"},
        CodePageCase{"UnknownLong",
                     {"--codepage=1251"},
                     nullptr,
                     Request::refused,
                     437,
                     "pel: '1251' is no value for --codepage"},
        CodePageCase{"NotANumber", {"-c", "cp866"}, nullptr, Request::refused, 437, "pel: 'cp866' is no value for -c"},
        CodePageCase{"TrailingText", {"-c", "866x"}, nullptr, Request::refused, 437, "pel: '866x' is no value for -c"},
        CodePageCase{"Negative", {"-c", "-437"}, nullptr, Request::refused, 437, "pel: '-437' is no value for -c"},
        CodePageCase{"Empty", {"--codepage="}, nullptr, Request::refused, 437, "pel: '' is no value for --codepage"},
        CodePageCase{"NoValue", {"-c"}, nullptr, Request::refused, 437, "pel: option '-c' needs a value"},
        CodePageCase{"FromTheVariable", {"a.txt"}, "866", Request::view, 866, ""},
        CodePageCase{"TheOptionWins", {"-c", "850"}, "866", Request::view, 850, ""},
        CodePageCase{"TheOptionWinsOverAnUnknownVariable", {"-c", "850"}, "999", Request::view, 850, ""},
        CodePageCase{"AnEmptyVariableIsNone", {"a.txt"}, "", Request::view, 437, ""},
        CodePageCase{"AnUnknownVariable",
                     {"a.txt"},
                     "999",
                     Request::refused,
                     437,
                     "pel: '999' in PEL_CODEPAGE is no code page pel knows"},
        CodePageCase{"AVariableIsShownEscaped",
                     {"a.txt"},
                     "\x1b]0;x\x07",
                     Request::refused,
                     437,
                     "pel: '\\x1B]0;x\\x07' in PEL_CODEPAGE is no code page pel knows"},
        CodePageCase{"HelpLooksAtNoVariable", {"--help"}, "999", Request::help, 437, ""}),
    [](const ::testing::TestParamInfo<CodePageCase>& c) { return std::string(c.param.name); });

struct OptionVariableCase {
    const char* name;
    // Handed to setenv as it is, so it must not be nullptr; "" stands for a variable that is set
    // but empty.
    const char* variable; // PEL_OPTIONS
    std::vector<std::string> arguments;
    Request request;
    // 852 means that neither PEL_OPTIONS nor the arguments chose a code page, since the test puts
    // that number in PEL_CODEPAGE.
    int16_t code_page;
    const char* document;
    const char* refusal; // without the pointer to the help; "" when not refused
};

void PrintTo(const OptionVariableCase& c, std::ostream* os) { *os << c.name; }

class OptionVariable : public ::testing::TestWithParam<OptionVariableCase> {};

// Sets PEL_CODEPAGE to 852 in each case so that the ranking of the three sources shows. With an
// empty PEL_OPTIONS the result is 852, with "-c 850" in it 850, and with "-c 866" among the
// arguments as well, 866.
TEST_P(OptionVariable, Read) {
    const OptionVariableCase& c = GetParam();
    ::setenv("PEL_OPTIONS", c.variable, 1);
    ::setenv("PEL_CODEPAGE", "852", 1);
    const CommandLine command = read(c.arguments);
    ::unsetenv("PEL_OPTIONS");
    ::unsetenv("PEL_CODEPAGE");
    EXPECT_EQ(command.request, c.request);
    EXPECT_EQ(command.code_page, c.code_page);
    EXPECT_STREQ(command.document, c.document);
    EXPECT_EQ(command.refusal, c.refusal[0] == '\0' ? std::string() : c.refusal + see_help);
}

// The two sources stay apart: "-c" in the variable does not take "850" from the arguments, which
// remains the document. When both ask for something or are refused, the command line decides, and
// only refusals caused by the variable end in "in PEL_OPTIONS". Options ahead of a refused one
// have already counted, so "-c 850 --frob" is refused with code page 850, while "-c 999" leaves
// 437 and not the 852 of PEL_CODEPAGE.
INSTANTIATE_TEST_SUITE_P(
    BeforeTheCommandLine, OptionVariable,
    ::testing::Values(
        OptionVariableCase{"Empty", "", {"a.txt"}, Request::view, 852, "a.txt", ""},
        OptionVariableCase{"OnlyBlanks", " \t\n ", {"a.txt"}, Request::view, 852, "a.txt", ""},
        OptionVariableCase{"AnOption", "-c 850", {"a.txt"}, Request::view, 850, "a.txt", ""},
        OptionVariableCase{"SplitAtAnyBlanks", "\t --codepage \n 866  ", {"a.txt"}, Request::view, 866, "a.txt", ""},
        OptionVariableCase{"CrVtAndFfAreBlanks", "\r-L\v-c\f850\r\n", {"a.txt"}, Request::view, 850, "a.txt", ""},
        OptionVariableCase{"AWholeLetterNamed",
                           "-\xc3\xbc",
                           {"a.txt"},
                           Request::refused,
                           437,
                           "a.txt",
                           "pel: unknown option '-\\xC3\\xBC' in PEL_OPTIONS"},
        OptionVariableCase{"Joined", "--codepage=737", {}, Request::view, 737, nullptr, ""},
        OptionVariableCase{"TheCommandLineWins", "-c 850", {"-c", "866", "a.txt"}, Request::view, 866, "a.txt", ""},
        OptionVariableCase{"ARequestOfTheCommandLineWins", "--version", {"--help"}, Request::help, 437, nullptr, ""},
        OptionVariableCase{"ARequestFromTheVariable", "--version", {"a.txt"}, Request::version, 437, "a.txt", ""},
        OptionVariableCase{"Unknown",
                           "-c 850 --frob",
                           {"a.txt"},
                           Request::refused,
                           850,
                           "a.txt",
                           "pel: unknown option '--frob' in PEL_OPTIONS"},
        OptionVariableCase{"ABadValue",
                           "-c 999",
                           {"a.txt"},
                           Request::refused,
                           437,
                           "a.txt",
                           "pel: '999' is no value for -c in PEL_OPTIONS"},
        OptionVariableCase{"AValueNotTakenFromTheCommandLine",
                           "-c",
                           {"850"},
                           Request::refused,
                           437,
                           "850",
                           "pel: option '-c' needs a value in PEL_OPTIONS"},
        OptionVariableCase{"NoFileThere",
                           "a.txt",
                           {"b.txt"},
                           Request::refused,
                           437,
                           "b.txt",
                           "pel: 'a.txt' is no option in PEL_OPTIONS"},
        OptionVariableCase{
            "NoEndOfOptionsThere", "--", {}, Request::refused, 437, nullptr, "pel: '--' is no option in PEL_OPTIONS"},
        OptionVariableCase{
            "TheCommandLineRefusalWins", "--frob", {"-x"}, Request::refused, 437, nullptr, "pel: unknown option '-x'"},
        OptionVariableCase{
            "AVersionOfTheCommandLineWinsOverARefusal", "--frob", {"--version"}, Request::version, 437, nullptr, ""}),
    [](const ::testing::TestParamInfo<OptionVariableCase>& c) { return std::string(c.param.name); });

// A plain loop instead of a parameterised suite, so the whole table counts as one test.
TEST(CommandLine, Palette) {
    struct Case {
        const char* variable; // PEL_OPTIONS
        std::vector<std::string> arguments;
        // nullopt means that no palette was chosen, which is distinct from choosing either one.
        // Refused cases expect it too.
        std::optional<Palette> palette;
        const char* refusal; // without the pointer to the help; "" when not refused
    };
    // Each entry needs at least one argument, because the failure message below reads
    // arguments[0]. Values are matched by case, so "VGA" is refused while "vga" is accepted, and
    // of two options the later one counts.
    const std::vector<Case> cases = {
        {"", {"a.txt"}, std::nullopt, ""},
        {"", {"--palette=vga"}, Palette::vga, ""},
        {"", {"--palette", "terminal", "a.txt"}, Palette::terminal, ""},
        {"", {"--palette=vga", "--palette=terminal"}, Palette::terminal, ""},
        {"--palette=vga", {"a.txt"}, Palette::vga, ""},
        {"--palette vga", {"--palette=terminal"}, Palette::terminal, ""},
        {"", {"--palette=VGA"}, std::nullopt, "pel: 'VGA' is no value for --palette"},
        {"", {"--palette="}, std::nullopt, "pel: '' is no value for --palette"},
        {"", {"--palette"}, std::nullopt, "pel: option '--palette' needs a value"},
        {"--palette=ansi", {"a.txt"}, std::nullopt, "pel: 'ansi' is no value for --palette in PEL_OPTIONS"},
    };
    for (const Case& c : cases) {
        ::setenv("PEL_OPTIONS", c.variable, 1);
        const CommandLine command = read(c.arguments);
        ::unsetenv("PEL_OPTIONS");
        // The variable and first argument are printed because a loop has no test name to tell
        // which case failed. EXPECT rather than ASSERT lets the remaining cases run.
        EXPECT_EQ(command.palette, c.palette) << c.variable << " " << c.arguments[0];
        EXPECT_EQ(command.refusal, c.refusal[0] == '\0' ? std::string() : c.refusal + see_help);
    }
}

TEST(CommandLine, ARefusalPointsToTheHelp) {
    // One argument for each kind of refusal that a lone word can cause here: an unknown long
    // option, an unknown short one, and a value given to a flag.
    for (const char* argument : {"--frobnicate", "-x", "--help=1"}) {
        const CommandLine command = read({argument});
        EXPECT_TRUE(command.refusal.ends_with(see_help)) << command.refusal;
        // No newline may occur anywhere, not even at the end, so the refusal is the bare line of
        // text.
        EXPECT_EQ(command.refusal.find('\n'), std::string::npos) << "one line";
    }
}

} // namespace
