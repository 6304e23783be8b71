// The worker pool: helpers that spin briefly and then sleep on an atomic between jobs.
#include "pipeline/worker_pool.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvex {

namespace {

// How long a waiting thread spins before it sleeps: longer than a frame's phases and the gap between
// back-to-back frames, so that those never pay a wake-up, and short against a window's 2 ms pause.
constexpr auto SPIN_TIME = std::chrono::microseconds(200);

void CpuRelax()
{
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Returns once value no longer holds old: spinning first, then sleeping in the atomic's wait. Every
// few hundred spins the thread yields, so that with more threads than cores the others can run. Given
// asleep, it holds 1 from before the thread reads value for the last time ahead of sleeping until it
// returns: a writer that stores value and then reads asleep as 0 knows that the thread sees its store
// without a wake-up (both sides sequentially consistent).
template <class T>
T WaitWhileEqual(const std::atomic<T>& value, T old, std::atomic<std::uint32_t>* asleep = nullptr)
{
    const auto spinEnd = std::chrono::steady_clock::now() + SPIN_TIME;
    for (;;) {
        for (int i = 0; i < 256; ++i) {
            const T now = value.load(std::memory_order_acquire);
            if (now != old)
                return now;
            CpuRelax();
        }
        if (std::chrono::steady_clock::now() > spinEnd)
            break;
        std::this_thread::yield();
    }
    if (asleep != nullptr) {
        asleep->store(1, std::memory_order_seq_cst);
        if (const T now = value.load(std::memory_order_seq_cst); now != old) {
            asleep->store(0, std::memory_order_relaxed);
            return now;
        }
    }
    for (;;) {
        value.wait(old, std::memory_order_acquire);
        const T now = value.load(std::memory_order_acquire);
        if (now != old) {
            if (asleep != nullptr)
                asleep->store(0, std::memory_order_relaxed);
            return now;
        }
    }
}

// Every change that a sleeper may be waiting for is sequentially consistent, not merely a release: the
// library's notify skips the wake-up when its own count of sleepers reads 0, and only a full fence between
// the change and that read keeps a thread that is just going to sleep from missing both (seen as a frame
// whose helpers all slept at a barrier, waiting for one that never woke for its job).

// Hands the next job to helpers 1 .. participants - 1 only, each through its own word, so that the
// others sleep on; the store publishes the job, the count of busy helpers and the barrier's count.
// Each word counts its helper's jobs from 1, skipping STOP_WORD, which tells the helper to stop.
// All the words first, so that the helpers still spinning start at once; then a wake-up (a system call)
// for each helper that went to sleep, and only for those: the library keeps its count of sleepers per
// hash of the address, which is the same for all the words (a cache line apart), so after one helper
// slept every word's notify was a system call, and the fifteenth helper started 0.08 ms into a 2.5 ms
// frame.
constexpr std::uint32_t STOP_WORD = 0xFFFFFFFFu;

void PostJob(WorkerPool& pool, int participants, bool stop)
{
    for (int p = 1; p < participants; ++p) {
        std::atomic<std::uint32_t>& word = pool.wakeWords[p].value;
        std::uint32_t next = STOP_WORD;
        if (!stop) {
            next = word.load(std::memory_order_relaxed) + 1;
            if (next == STOP_WORD)
                next = 1;
        }
        word.store(next, std::memory_order_seq_cst);
    }
    for (int p = 1; p < participants; ++p)
        if (pool.wakeWords[p].asleep.load(std::memory_order_seq_cst) != 0)
            pool.wakeWords[p].value.notify_all();
}

void* HelperMain(void* wakeWord)
{
    const WorkerPool::WakeWord& own = *static_cast<const WorkerPool::WakeWord*>(wakeWord);
    WorkerPool& pool = *own.pool;
    const int participant = own.participant;
    std::uint32_t seen = 0;
    for (;;) {
        seen = WaitWhileEqual(pool.wakeWords[participant].value, seen, &pool.wakeWords[participant].asleep);
        if (seen == STOP_WORD)
            return nullptr;
        pool.job(pool.context, participant);
        if (pool.busyHelpers.fetch_sub(1, std::memory_order_seq_cst) == 1)
            pool.busyHelpers.notify_all();
    }
}

} // namespace

int UsableCoreCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return std::max(1, CPU_COUNT(&set));
}

WorkerPool::~WorkerPool()
{
    if (helpers.empty())
        return;
    PostJob(*this, participants, true);
    for (const pthread_t helper : helpers)
        pthread_join(helper, nullptr);
}

PoolStart StartWorkerPool(WorkerPool& pool, int participants)
{
    assert(participants >= 1 && participants <= MAX_THREADS && pool.helpers.empty());
    pool.wakeWords = std::make_unique<WorkerPool::WakeWord[]>(participants);
    pool.helpers.reserve(participants - 1);
    // Started through the status-returning call: a helper without room for its stack is no reason to end.
    PoolStart start;
    for (int p = 1; p < participants && start.error == 0; ++p) {
        pool.wakeWords[p].pool = &pool;
        pool.wakeWords[p].participant = p;
        pthread_t helper{};
        start.error = pthread_create(&helper, nullptr, HelperMain, &pool.wakeWords[p]);
        if (start.error == 0)
            pool.helpers.push_back(helper);
    }
    pool.participants = static_cast<int>(pool.helpers.size()) + 1;
    start.participants = pool.participants;
    return start;
}

void RunOnWorkers(WorkerPool& pool, WorkerPool::Job job, void* context, int participants)
{
    assert(participants >= 1 && participants <= pool.participants);
    pool.active = participants;
    if (participants == 1) {
        job(context, 0);
        return;
    }
    pool.job = job;
    pool.context = context;
    pool.busyHelpers.store(participants - 1, std::memory_order_relaxed);
    PostJob(pool, participants, false);
    job(context, 0);
    for (int busy = pool.busyHelpers.load(std::memory_order_acquire); busy != 0;
         busy = pool.busyHelpers.load(std::memory_order_acquire))
        WaitWhileEqual(pool.busyHelpers, busy);
}

void WaitForAllWorkers(WorkerPool& pool)
{
    const int active = pool.active;
    if (active == 1)
        return;
    // The number is read before arriving: the last to arrive may advance it at once.
    const std::uint32_t number = pool.barrierNumber.load(std::memory_order_acquire);
    if (pool.arrived.fetch_add(1, std::memory_order_acq_rel) == active - 1) {
        pool.arrived.store(0, std::memory_order_relaxed);
        pool.barrierNumber.fetch_add(1, std::memory_order_seq_cst);
        pool.barrierNumber.notify_all();
        return;
    }
    WaitWhileEqual(pool.barrierNumber, number);
}

} // namespace quorvex
