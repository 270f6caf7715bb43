// main() of the GoogleTest executables that run on the emulated input devices: says why
// and exits with 77 (skipped) where the bed cannot run.
#include "EvdevBed.h"

#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (const std::string why = vistrel::testing::EvdevBed::unavailable(); !why.empty()) {
        std::printf("SKIP: emulated input devices unavailable: %s\n", why.c_str());
        return 77;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
