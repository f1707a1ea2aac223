// The main of every test program: tests run headless, and find the built programs
// (the component library, regsvr, datagen) beside themselves in the bin folder. These
// choices replace whatever the caller's environment holds: a player's backends reach no test.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("SPRALLION_VIDEO", "headless", 1);
    ::setenv("SPRALLION_AUDIO", "null", 1);
    ::setenv("SPRALLION_MIDI", "null", 1);
    ::setenv("SPRALLION_TEXT", "headless", 1);
    ::setenv("SPRALLION_BIN_DIR", SPRALLION_TEST_BIN_DIR, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
