// The processor the build targets, named once for the code that differs by it.
#pragma once

// SSE2 on an x86 processor: the SSE2 intrinsics are its own instructions, and AVX2 code can be chosen at
// run time. A target that only translates the SSE2 intrinsics (WebAssembly's) has __SSE2__ without this.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define QUORVEX_X86_SSE2 1
#endif
