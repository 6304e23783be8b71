// The bounded ring of frames that feeds the encoding thread.
#include "record/frame_queue.h"

#include <new>

namespace quorvex {

// Hands frames from one thread to another through a fixed ring, which has to be created before
// either side uses it. Pixels are copied outside the lock, and the count published under it
// decides who may touch a slot. Both sides wait on one condition variable, each with its own test.
bool CreateFrameQueue(FrameQueue& queue, std::size_t pixelsPerFrame)
{
    queue.slots.reset(new (std::nothrow) std::uint32_t[pixelsPerFrame * FRAME_QUEUE_CAPACITY]);
    queue.pixelsPerFrame = pixelsPerFrame;
    return queue.slots != nullptr;
}

void PushFrame(FrameQueue& queue, const std::uint32_t* pixels)
{
    std::uint32_t* slot = nullptr;
    {
        std::unique_lock held(queue.lock);
        queue.changed.wait(held, [&] { return queue.count < FRAME_QUEUE_CAPACITY; });
        // With first 6 and count 3 the slot is (6 + 3) % 8 = 1, one frame's pixels into the array.
        slot = queue.slots.get() + (queue.first + queue.count) % FRAME_QUEUE_CAPACITY * queue.pixelsPerFrame;
    }
    // The slot is free until it is counted: the taker never looks past count.
    for (std::size_t i = 0; i < queue.pixelsPerFrame; ++i)
        slot[i] = pixels[i] | 0xFF000000u;
    {
        std::lock_guard held(queue.lock);
        ++queue.count;
    }
    queue.changed.notify_all();
}

const std::uint32_t* TakeFrame(FrameQueue& queue)
{
    std::unique_lock held(queue.lock);
    queue.changed.wait(held, [&] { return queue.count > 0 || queue.closed; });
    if (queue.count == 0)
        return nullptr;
    // The frame stays counted, so the pusher cannot reuse its slot before ReleaseFrame.
    return queue.slots.get() + queue.first * queue.pixelsPerFrame;
}

void ReleaseFrame(FrameQueue& queue)
{
    {
        std::lock_guard held(queue.lock);
        queue.first = (queue.first + 1) % FRAME_QUEUE_CAPACITY;
        --queue.count;
    }
    queue.changed.notify_all();
}

void CloseFrameQueue(FrameQueue& queue)
{
    {
        std::lock_guard held(queue.lock);
        queue.closed = true;
    }
    queue.changed.notify_all();
}

} // namespace quorvex
