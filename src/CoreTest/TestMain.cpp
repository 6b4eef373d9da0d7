// The main function of every core test executable: the process starts as every front end does.
#include <gtest/gtest.h>

#include "Gl1/Startup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qv::StartUp();
    return RUN_ALL_TESTS();
}
