// The queue between the main loop and the encoding thread: every frame, in order, at most eight ahead.
#include "record/frame_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace quorvex;

TEST(FrameQueue, EveryFrameArrivesInOrderAndThePusherWaitsWhenEightAreQueued)
{
    constexpr int FRAMES = 40;
    constexpr std::size_t PIXELS = 5;
    FrameQueue queue;
    ASSERT_TRUE(CreateFrameQueue(queue, PIXELS));
    std::atomic<int> pushed{0};
    std::thread pusher([&] {
        std::uint32_t frame[PIXELS];
        for (int i = 0; i < FRAMES; ++i) {
            for (std::size_t p = 0; p < PIXELS; ++p)
                frame[p] = 0xAB000000u | std::uint32_t(i * 16 + p); // the top byte is never kept
            PushFrame(queue, frame);
            pushed.fetch_add(1);
        }
        CloseFrameQueue(queue);
    });
    int taken = 0;
    int mostAhead = 0;
    while (const std::uint32_t* frame = TakeFrame(queue)) {
        // A slow encoder: now and then the pusher is let as far ahead as it may get, the frame taken
        // still holding its slot. The wait is bounded so that a ring that stops short fails below.
        if (taken % 10 == 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (pushed.load() < std::min(taken + FRAME_QUEUE_CAPACITY, FRAMES) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The pusher, blocked now, must stay blocked: one more frame would overwrite the one held.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const int ahead = pushed.load() - taken;
        EXPECT_LE(ahead, FRAME_QUEUE_CAPACITY) << "frame " << taken;
        mostAhead = std::max(mostAhead, ahead);
        for (std::size_t p = 0; p < PIXELS; ++p)
            ASSERT_EQ(frame[p], 0xFF000000u | std::uint32_t(taken * 16 + p)) << "frame " << taken;
        ReleaseFrame(queue);
        ++taken;
    }
    pusher.join();
    EXPECT_EQ(taken, FRAMES);
    EXPECT_EQ(mostAhead, FRAME_QUEUE_CAPACITY) << "the ring fills before the pusher waits";
}
