// Tests of sizing the mesh store.
#include "model/model_store.h"

#include <fstream>
#include <memory>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quorvex::test {
namespace {

// A store that cannot grow to the largest mesh throws and is left empty, not with counts past the arrays
// it released on the way. In a child whose address space is held to a little more than it has, with
// room for none of the largest mesh's arrays (about 200 MB each) or for two of them.
TEST(ModelStore, AGrowthWithoutTheMemoryLeavesAnEmptyStore)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit this test sets";
#else
    for (const rlim_t room : {rlim_t{16} << 20, rlim_t{450} << 20}) {
        SCOPED_TRACE(room);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto model = std::make_unique<ModelStore>();
            ResizeModel(*model, 1000, 2000);
            rlim_t pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t bytes = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + room;
            const rlimit limit{bytes, bytes};
            if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(3);
            try {
                ResizeModel(*model, MAX_VERTICES, MAX_FACES);
            } catch (const std::bad_alloc&) {
                ::_exit(model->vertexCount == 0 && model->faceCount == 0 ? 0 : 1);
            }
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: counts left past the arrays; 2: the store grew; 3: no limit";
    }
#endif
}

} // namespace
} // namespace quorvex::test
