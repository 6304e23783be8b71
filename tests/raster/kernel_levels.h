// Test helpers: the kernel levels as test parameters, each named in the report.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "raster/triangle_kernels.h"

namespace quorvex::test {

inline std::string KernelLevelName(const ::testing::TestParamInfo<KernelLevel>& level)
{
    switch (level.param) {
    case KernelLevel::Reference:
        return "Reference";
    case KernelLevel::Sse2:
        return "Sse2";
    case KernelLevel::Avx2:
        return "Avx2";
    }
    return "Unknown";
}

inline const auto ALL_KERNEL_LEVELS =
    ::testing::Values(KernelLevel::Reference, KernelLevel::Sse2, KernelLevel::Avx2);

// A fixture drawing through one kernel level, skipped where the processor lacks it.
class KernelLevelTest : public ::testing::TestWithParam<KernelLevel> {
protected:
    void SetUp() override
    {
        if (!KernelLevelSupported(GetParam()))
            GTEST_SKIP() << KernelLevelName({GetParam(), 0}) << " not supported on this processor";
        kernels = KernelsFor(GetParam());
    }

    TriangleKernels kernels;
};

} // namespace quorvex::test
