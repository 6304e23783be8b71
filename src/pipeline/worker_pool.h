// A fixed set of threads that run one job at a time together, started once and kept for the whole run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <pthread.h>

namespace quorvex {

inline constexpr int MAX_THREADS = 256;

// The cores this process may run on (its affinity mask), at least 1.
int UsableCoreCount();

// `participants` threads run each job: the calling thread as participant 0 and participants - 1 helpers.
// Between jobs the helpers spin for a short while, then sleep until the next job. The destructor stops
// and joins them.
struct WorkerPool {
    using Job = void (*)(void* context, int participant);

    int participants = 1;
    std::vector<pthread_t> helpers;

    Job job = nullptr;
    void* context = nullptr;
    // Per helper, a count of the jobs handed to it (or the word to stop), on a cache line of its own. A
    // job goes only to the helpers it takes; the others go on sleeping.
    struct alignas(64) WakeWord {
        std::atomic<std::uint32_t> value{0};
        std::atomic<std::uint32_t> asleep{0}; // 1 while the helper may sleep on value
        WorkerPool* pool = nullptr;           // what its helper serves, set before the helper starts
        int participant = 0;
    };
    std::unique_ptr<WakeWord[]> wakeWords;
    std::atomic<int> busyHelpers{0}; // helpers still in the current job
    int active = 1;                  // participants of the current job, for the caller and the barrier

    std::atomic<int> arrived{0};                 // participants at the current barrier
    std::atomic<std::uint32_t> barrierNumber{0}; // advanced when the last one arrives

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();
};

// What StartWorkerPool could start.
struct PoolStart {
    int participants = 1; // the calling thread and the helpers that started
    int error = 0;        // why the next helper could not start (EAGAIN: no memory for its stack, or the
                          // process's thread limit); 0 when all did
};

// Starts participants - 1 helper threads (participants 1..MAX_THREADS); call once per pool. A helper that
// cannot start ends the starting: the pool keeps the ones that did, down to the calling thread alone.
PoolStart StartWorkerPool(WorkerPool& pool, int participants);

// Runs job(context, p) for the participants p = 0 .. participants - 1 at once (all of the pool's by default)
// and returns when all have returned.
void RunOnWorkers(WorkerPool& pool, WorkerPool::Job job, void* context, int participants);

template <class F> void RunOnWorkers(WorkerPool& pool, F& work, int participants)
{
    RunOnWorkers(
        pool, [](void* context, int participant) { (*static_cast<F*>(context))(participant); }, &work,
        participants);
}
template <class F> void RunOnWorkers(WorkerPool& pool, F& work)
{
    RunOnWorkers(pool, work, pool.participants);
}

// Inside a job: returns when every participant of the job has called it; what each wrote before is then
// visible to all. Every participant must call it the same number of times.
void WaitForAllWorkers(WorkerPool& pool);

} // namespace quorvex
