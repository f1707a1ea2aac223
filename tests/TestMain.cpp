// The main of every test program: tests run headless, and find the built programs
// (the component library, regsvr, datagen) beside themselves in the bin folder. A player's
// settings reach no test, also when a test program is run by hand rather than by CTest: every
// SPRALLION_ entry of the caller's environment goes, but the test harness's own switches. A copy
// of a test program that a test starts (SPRALLION_TEST_COPY) keeps what that test gave it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Chosen for a test by CTest (the window manager), or by a developer who wants pictures.
bool HarnessOwn(std::string_view name) {
    return name == "SPRALLION_TEST_WM" || name == "SPRALLION_PAGE_SHOT" || name == "SPRALLION_SCREENS_DUMP";
}

void DropCallersSettings() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (name.starts_with("SPRALLION_") && !HarnessOwn(name)) names.emplace_back(name);
    }
    for (const std::string& name : names) ::unsetenv(name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("SPRALLION_TEST_COPY")) DropCallersSettings();
    ::setenv("SPRALLION_VIDEO", "headless", 1);
    ::setenv("SPRALLION_AUDIO", "null", 1);
    ::setenv("SPRALLION_MIDI", "null", 1);
    ::setenv("SPRALLION_TEXT", "headless", 1);
    ::setenv("SPRALLION_BIN_DIR", SPRALLION_TEST_BIN_DIR, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
