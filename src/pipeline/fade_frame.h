// The blur-and-fade background that leaves trails behind moving objects.
#pragma once

#include <cstdint>

namespace quorvex {

// Each pass: row 0 becomes 0; every byte of rows 1..596, walked upwards in place, becomes
// avg(avg(below, above), avg(4 pixels back, 4 pixels on)) - 1, saturating at 0, with
// avg(p, q) = (p + q + 1) >> 1; the rows are one flat run, so a row's ends take their neighbours
// from the rows beside it. Then row 597 becomes 0; rows 598 and 599 are left alone.
// pixels is a 900 x 600 frame.
void FadeFrame(std::uint32_t* pixels, unsigned passes);

// The same, one byte at a time; FadeFrame's result equals it bit for bit.
void FadeFrameReference(std::uint32_t* pixels, unsigned passes);

} // namespace quorvex
