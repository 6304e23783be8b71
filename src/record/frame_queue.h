// The frames between the main loop and the encoding thread: at most eight, copied in, never dropped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace quorvex {

inline constexpr int FRAME_QUEUE_CAPACITY = 8;

// A ring of FRAME_QUEUE_CAPACITY frames allocated once. One thread pushes, one takes; the pusher
// waits while the ring is full, the taker while it is empty.
struct FrameQueue {
    std::size_t pixelsPerFrame = 0;
    std::unique_ptr<std::uint32_t[]> slots;
    std::mutex lock;
    std::condition_variable changed;
    int first = 0; // the oldest frame's slot
    int count = 0; // frames waiting, including one being encoded
    bool closed = false;
};

// Allocates the slots (without throwing). False when the memory cannot be had.
bool CreateFrameQueue(FrameQueue& queue, std::size_t pixelsPerFrame);

// Copies a frame of 0x00RRGGBB pixels in as 0xFFRRGGBB (opaque), waiting first while the ring is full.
void PushFrame(FrameQueue& queue, const std::uint32_t* pixels);

// The oldest frame, waiting while there is none; nullptr once the queue is closed and empty. The frame
// stays in its slot until ReleaseFrame.
const std::uint32_t* TakeFrame(FrameQueue& queue);
void ReleaseFrame(FrameQueue& queue);

// No more frames come; the taker gets the ones waiting, then nullptr.
void CloseFrameQueue(FrameQueue& queue);

} // namespace quorvex
