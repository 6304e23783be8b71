#include <gtest/gtest.h>
#include "math/geometry.h"
TEST(Geometry, Placeholder) { EXPECT_EQ(quorvex::BuildSinCosSet(0, 0).cosA, 1.0f); }
