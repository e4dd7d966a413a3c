/*
 * One test that succeeds unconditionally and touches no container code.
 */
#include <gtest/gtest.h>
TEST(Containers, Placeholder) { SUCCEED(); }
