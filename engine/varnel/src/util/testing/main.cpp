// Test main of the engine's tests: every test runs with the invalid-operation trap on (see
// fp_trap.h), so a NaN shows where it is made.
#include <gtest/gtest.h>

#include "engine/varnel/src/util/testing/fp_trap.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    varnel::testing::trap_invalid();
    return RUN_ALL_TESTS();
}
