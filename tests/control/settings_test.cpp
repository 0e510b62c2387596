// The settings file: what its contents give for the six colours, which of
// the two places is read, and files that must neither crash nor hang.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "console/display.h"
#include "control/settings.h"
#include "tests/support/session.h"

namespace {

namespace fs = std::filesystem;

using Colours = std::array<int16_t, 6>;

// Values no file in these tests holds, so that a test sees whether the file
// was read at all.
constexpr Colours untouched = {91, 92, 93, 94, 95, 96};

Colours current_colours() {
    return {colours.text_attr,      colours.status_attr,    colours.box_attr,
            colours.highlight_attr, colours.box_title_attr, colours.title_attr};
}

void set_colours(const Colours& c) { colours = ColourSet{c[0], c[1], c[2], c[3], c[4], c[5]}; }

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Each test runs in a scratch folder of its own as the current directory;
// a folder "root" beside it stands in for the root directory.
class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_directory = fs::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        folder = fs::temp_directory_path() / ("pel_settings_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(folder);
        fs::create_directories(folder / "work");
        fs::create_directories(folder / "root");
        fs::current_path(folder / "work");
        fresh_session();
        session_surroundings().settings_root = root_file().string();
    }
    void TearDown() override {
        fs::current_path(saved_directory);
        fs::remove_all(folder);
    }
    fs::path here_file() const { return folder / "work" / "pelset.up"; }
    fs::path root_file() const { return folder / "root" / "pelset.up"; }

    fs::path saved_directory;
    fs::path folder;
};

struct ContentCase {
    const char* name;
    std::string content;
    Colours expected;
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class SettingsContent : public Settings, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(SettingsContent, GivesTheSixColours) {
    write_file(here_file(), GetParam().content);
    EXPECT_EQ(settings_file_found(session_surroundings().settings_root), GetParam().expected != untouched)
        << "the file found is the file read";
    set_colours(untouched);
    load_settings(session_surroundings().settings_root);
    EXPECT_EQ(current_colours(), GetParam().expected);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    SettingsFileContents, SettingsContent,
    ::testing::Values(ContentCase{"DefaultsWrittenOut", "2 48 64 15 78 4\n0 0 0 0\n", {2, 48, 64, 15, 78, 4}},
                      ContentCase{"SixOnSixLines", "30\n112\n79\n14\n78\n27\n", {30, 112, 79, 14, 78, 27}},
                      ContentCase{"AnyWhiteSpace", "\t30\t\t112 \n\n 79\v14\f78  27", {30, 112, 79, 14, 78, 27}},
                      ContentCase{"OnlyTwo", "31 78", {31, 78, 0, 0, 0, 0}},
                      ContentCase{"WordFirst", "blue 2 48 64 15 78 4", {0, 0, 0, 0, 0, 0}},
                      ContentCase{"WordInTheMiddleStopsBothReads", "30 112 x 14 78 27 1 2 3 4", {30, 112, 0, 0, 0, 0}},
                      ContentCase{"SignWithoutDigits", "30 - 79", {30, 0, 0, 0, 0, 0}},
                      ContentCase{"PastEightBits", "286 48 64 15 78 4", {286, 48, 64, 15, 78, 4}},
                      ContentCase{"Signs", "-1 +30 -32768 32767 -0 7", {-1, 30, -32768, 32767, 0, 7}},
                      ContentCase{"PastSixteenBitsWraps", "65566 40000 1 1 1 1", {30, -25536, 1, 1, 1, 1}},
                      ContentCase{"CtrlZEndsTheFile", "2 48\x1a 64 15 78 4", {2, 48, 0, 0, 0, 0}},
                      ContentCase{"CrLfLineEnds", "31 112 79\r\n14 78 27\r\n0 0 0 0\r\n", {31, 112, 79, 14, 78, 27}},
                      ContentCase{"Empty", "", {0, 0, 0, 0, 0, 0}},
                      ContentCase{"MoreThanTen", "1 2 3 4 5 6 7 8 9 10 11 12", {1, 2, 3, 4, 5, 6}},
                      ContentCase{"BinaryAfterANumber", "30\0 112 79"s, {30, 0, 0, 0, 0, 0}},
                      ContentCase{"Binary",
                                  "\x7f"
                                  "ELF\x02\x01\x01\0\0\0\xff\xfe"s,
                                  {0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ContentCase>& c) { return std::string(c.param.name); });

// Only the low 8 bits of a colour reach the screen: 286 shows as 30 and 260
// as 4, on the text, the status row and the title row.
TEST_F(Settings, OnlyTheLowEightBitsAreDrawn) {
    write_file(here_file(), "286 304 64 15 78 260\n");
    open_document(write_document("colours.txt", "some text\n"));
    EXPECT_EQ(row_text(2, 0, 9), "some text");
    EXPECT_EQ(attr_at(2, 0), 30);
    EXPECT_EQ(attr_at(24, 0), 48);
    EXPECT_EQ(attr_at(0, 0), 4);
    EXPECT_EQ(attr_at(1, 0), 4);
}

// A word first makes every colour black on black, the refusal of a
// missing document included.
TEST_F(Settings, WordFirstMakesFileNotFoundBlackOnBlack) {
    write_file(here_file(), "colours: 30 31\n");
    EXPECT_EQ(run_viewer((folder / "missing.txt").string()), 1);
    EXPECT_EQ(row_text(0, 0, 15), "File not found.");
    EXPECT_EQ(attr_at(0, 0), 0);
}

TEST_F(Settings, WithoutAFileTheColoursStay) {
    set_colours(untouched);
    load_settings(session_surroundings().settings_root);
    EXPECT_EQ(current_colours(), untouched);
}

// What the current directory and the root hold, and which of them gives
// the colours. A place that is not a readable regular file counts as
// missing, and none of them may make the start-up wait.
struct PlaceCase {
    const char* name;
    void (*make_here)(const fs::path& file);
    void (*make_root)(const fs::path& file);
    Colours expected;
};

const Colours here_scheme = {30, 112, 79, 14, 78, 27};
const Colours root_scheme = {7, 112, 23, 14, 31, 6};

void nothing(const fs::path&) {}
void here_settings(const fs::path& file) { write_file(file, "30 112 79 14 78 27 0 0 0 0\n"); }
void root_settings(const fs::path& file) { write_file(file, "7 112 23 14 31 6\n0 0 0 0\n"); }
void empty_file(const fs::path& file) { write_file(file, ""); }
void directory(const fs::path& file) { fs::create_directory(file); }
void fifo(const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }
void unreadable(const fs::path& file) {
    here_settings(file);
    fs::permissions(file, fs::perms::none);
}
void backslash_name_only(const fs::path& file) { here_settings(file.parent_path() / "\\pelset.up"); }
// 4 GiB, nearly all of it a hole: the numbers at its start are all that is
// read.
void huge_file(const fs::path& file) {
    here_settings(file);
    fs::resize_file(file, 4ull << 30);
}

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// While it lives, this thread holds to the files' permissions as any user
// does, root too: it lays down the capabilities that let root read a file
// without read permission, and takes them up again at its end. For another
// user it changes nothing.
class PermissionsHeld {
  public:
    PermissionsHeld() {
        EXPECT_EQ(::syscall(SYS_capget, &header_, held_.data()), 0);
        auto fewer = held_;
        fewer[0].effective &= ~(1U << CAP_DAC_OVERRIDE | 1U << CAP_DAC_READ_SEARCH);
        EXPECT_EQ(::syscall(SYS_capset, &header_, fewer.data()), 0);
    }
    ~PermissionsHeld() { ::syscall(SYS_capset, &header_, held_.data()); }
    PermissionsHeld(const PermissionsHeld&) = delete;
    PermissionsHeld& operator=(const PermissionsHeld&) = delete;

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};     // the form of the sets below
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> held_{}; // the sets the thread had
};

class SettingsPlace : public Settings, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SettingsPlace, ChoosesTheFile) {
    GetParam().make_here(here_file());
    GetParam().make_root(root_file());
    const PermissionsHeld permissions;
    EXPECT_EQ(settings_file_found(session_surroundings().settings_root), GetParam().expected != untouched)
        << "the file found is the file read";
    set_colours(untouched);
    load_settings(session_surroundings().settings_root);
    EXPECT_EQ(current_colours(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFilePlaces, SettingsPlace,
    ::testing::Values(PlaceCase{"HereWinsOverRoot", here_settings, root_settings, here_scheme},
                      PlaceCase{"RootWhenNoneHere", nothing, root_settings, root_scheme},
                      PlaceCase{"AnEmptyFileHereStillWins", empty_file, root_settings, {0, 0, 0, 0, 0, 0}},
                      PlaceCase{"DirectoryHere", directory, root_settings, root_scheme},
                      PlaceCase{"FifoHereDoesNotWait", fifo, root_settings, root_scheme},
                      PlaceCase{"UnreadableHere", unreadable, root_settings, root_scheme},
                      PlaceCase{"BackslashIsPartOfTheName", backslash_name_only, nothing, untouched},
                      PlaceCase{"DirectoryAtRoot", nothing, directory, untouched},
                      PlaceCase{"FifoAtRoot", nothing, fifo, untouched},
                      PlaceCase{"NeitherPlace", nothing, nothing, untouched},
                      PlaceCase{"HugeFile", huge_file, root_settings, here_scheme}),
    [](const ::testing::TestParamInfo<PlaceCase>& c) { return std::string(c.param.name); });

} // namespace
