// The worker pool: every participant runs every job once, the barrier publishes what each wrote, and the
// helpers come back from sleeping between jobs, also when a job comes just as they fall asleep.
#include "pipeline/worker_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace quorvex {
namespace {

// A job may take only the first participants; the others sit it out.
TEST(WorkerPool, EveryParticipantOfAJobRunsItOnceTheCallerAsTheFirst)
{
    for (int participants : {1, 2, 5, 16}) {
        SCOPED_TRACE(participants);
        WorkerPool pool;
        StartWorkerPool(pool, participants);
        std::array<int, MAX_THREADS> runs{}, expected{};
        std::array<std::thread::id, MAX_THREADS> ids{};
        for (int job = 0; job < 300; ++job) {
            // Now and then the helpers have gone to sleep before the next job comes.
            if (job % 100 == 99)
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            const int taking = job % 3 == 0 ? participants : 1 + job % participants;
            for (int p = 0; p < taking; ++p)
                ++expected[p];
            auto work = [&](int p) {
                ++runs[p];
                ids[p] = std::this_thread::get_id();
            };
            RunOnWorkers(pool, work, taking);
        }
        for (int p = 0; p < MAX_THREADS; ++p)
            EXPECT_EQ(runs[p], expected[p]) << "participant " << p;
        EXPECT_EQ(ids[0], std::this_thread::get_id());
        for (int p = 1; p < participants; ++p)
            EXPECT_NE(ids[p], ids[0]);
    }
}

// Helpers that never had a job, or only sat them out, stop when the pool goes (a fault hangs here).
TEST(WorkerPool, StopsHelpersThatNeverRan)
{
    {
        WorkerPool idle;
        StartWorkerPool(idle, 4);
    }
    WorkerPool pool;
    StartWorkerPool(pool, 6);
    std::atomic<int> runs{0};
    auto work = [&](int) { ++runs; };
    for (int job = 0; job < 5; ++job)
        RunOnWorkers(pool, work, 2);
    EXPECT_EQ(runs, 10);
}

// Jobs that come just as the helpers stop spinning and go to sleep (pauses around the 200 us they spin,
// with barriers inside the jobs): no helper may sleep through its job or a barrier's end (a lost wake-up
// hangs here).
TEST(WorkerPool, HelpersWakeForJobsPostedAsTheyFallAsleep)
{
    constexpr int PARTICIPANTS = 8, JOBS = 1500;
    WorkerPool pool;
    StartWorkerPool(pool, PARTICIPANTS);
    std::atomic<int> runs{0};
    auto work = [&](int p) {
        runs.fetch_add(1, std::memory_order_relaxed);
        if (p == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(190 + runs.load() % 25));
        WaitForAllWorkers(pool);
    };
    for (int job = 0; job < JOBS; ++job) {
        std::this_thread::sleep_for(std::chrono::microseconds(140 + job % 13 * 10));
        RunOnWorkers(pool, work, PARTICIPANTS);
    }
    EXPECT_EQ(runs.load(), JOBS * PARTICIPANTS);
}

// Plain writes before the barrier, plain reads after it: every participant sees all the others' values
// (and ThreadSanitizer sees no race).
TEST(WorkerPool, BarrierPublishesWhatEveryParticipantWrote)
{
    for (int participants : {1, 3, 16}) {
        SCOPED_TRACE(participants);
        WorkerPool pool;
        StartWorkerPool(pool, participants);
        std::array<long, MAX_THREADS> values{};
        std::array<int, MAX_THREADS> wrongSums{};
        for (long job = 0; job < 200; ++job) {
            const int taking = job % 2 == 0 ? participants : 1 + static_cast<int>(job % participants);
            auto work = [&](int p) {
                for (long round = 0; round < 3; ++round) {
                    values[p] = job * 1000 + round * 100 + p;
                    WaitForAllWorkers(pool);
                    long sum = 0;
                    for (int q = 0; q < taking; ++q)
                        sum += values[q];
                    const long n = taking;
                    if (sum != n * (job * 1000 + round * 100) + n * (n - 1) / 2)
                        ++wrongSums[p];
                    WaitForAllWorkers(pool); // nobody writes the next round before all have read
                }
            };
            RunOnWorkers(pool, work, taking);
        }
        for (int p = 0; p < participants; ++p)
            EXPECT_EQ(wrongSums[p], 0) << "participant " << p;
    }
}

} // namespace
} // namespace quorvex
