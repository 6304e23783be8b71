// The kernel levels the per-level tests run on, with readable names.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame_check.h"
#include "raster/triangle_kernels.h"

namespace quorvex::test {

inline const auto ALL_KERNEL_LEVELS =
    ::testing::Values(KernelLevel::Reference, KernelLevel::Sse2, KernelLevel::Avx2);

inline std::string LevelName(const ::testing::TestParamInfo<KernelLevel>& level)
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

// Draws through the kernels of the parameter's level into cleared buffers; skips an unsupported level.
class KernelLevelTest : public ::testing::TestWithParam<KernelLevel> {
protected:
    void SetUp() override
    {
        if (!KernelLevelSupported(GetParam()))
            GTEST_SKIP() << "kernel level not supported on this processor";
        kernels = KernelsFor(GetParam());
        buffers = ClearedBuffers();
    }

    TriangleKernels kernels;
    std::unique_ptr<FrameBuffers> buffers;
};

} // namespace quorvex::test
