// PNG and JPEG images through SDL2_image, encoded into memory.
#include "platform/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/surface_pixels.h"

namespace quorvex {

namespace {

// An SDL stream that writes into a byte vector; the encoders may seek back over what they wrote.
struct VectorStream {
    // The caller's own vector, held by reference, so whatever the encoder writes lands in the
    // caller's output directly and grows it as needed.
    std::vector<std::uint8_t>& bytes;
    // Offset of the next write. It may lie before the end, after a seek back, or past it, in which
    // case the next write fills the gap.
    std::size_t at = 0;
};

// The callbacks receive nothing but rw, so Encode parks the address of its VectorStream in data1
// and this gets it back. It holds only for streams set up that way.
VectorStream& StreamOf(SDL_RWops* rw)
{
    return *static_cast<VectorStream*>(rw->hidden.unknown.data1);
}

Sint64 StreamSize(SDL_RWops* rw)
{
    return static_cast<Sint64>(StreamOf(rw).bytes.size());
}

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    VectorStream& s = StreamOf(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.at)
                                                : static_cast<Sint64>(s.bytes.size());
    // A refused seek returns -1 and leaves the position alone. Going past the end is allowed: with
    // 10 bytes, 4 from the end gives 14, and a 2-byte write then resizes to 16 with bytes 10 to 13
    // zero.
    if (base + offset < 0)
        return SDL_SetError("seek before the start of the image");
    s.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(s.at);
}

// The stream is write-only; 0 tells SDL that no object was read.
size_t StreamRead(SDL_RWops*, void*, size_t, size_t)
{
    return 0;
}

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count)
{
    VectorStream& s = StreamOf(rw);
    const std::size_t n = size * count;
    if (n == 0)
        return count;
    // Grows but never shrinks, so patching 4 bytes at offset 4 of 100 keeps the other 96.
    if (s.bytes.size() < s.at + n)
        s.bytes.resize(s.at + n);
    std::memcpy(s.bytes.data() + s.at, data, n);
    s.at += n;
    // SDL2 expects the number of objects written, not of bytes.
    return count;
}

enum class Encoding { Png, PngWithAlpha, Jpeg };

bool Encode(Encoding encoding, const std::uint32_t* pixels, int width, int height,
            std::vector<std::uint8_t>& bytes, std::string& error)
{
    // XRGB8888 unless alpha is asked for: frames leave the top byte 0 or set it to whatever a filler
    // wrote, which as alpha would hide the picture.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels), width, height, 32, width * 4,
        encoding == Encoding::PngWithAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    // Allocated only once the surface exists, so the one null check below covers both failures;
    // the surface may then still need freeing.
    SDL_RWops* rw = surface != nullptr ? SDL_AllocRW() : nullptr;
    if (rw == nullptr) {
        error = std::string("cannot encode the image: ") + SDL_GetError();
        if (surface != nullptr)
            SDL_FreeSurface(surface);
        return false;
    }
    // Cleared only here, so a failure above leaves the caller's bytes as they were, while a failed
    // save below may leave a partial image in them.
    bytes.clear();
    VectorStream stream{bytes};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &stream;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    // Not handed over (freedst 0): the stream has no close of its own and is freed here.
    const bool ok = (encoding == Encoding::Jpeg ? IMG_SaveJPG_RW(surface, rw, 0, 90)
                                                : IMG_SavePNG_RW(surface, rw, 0)) == 0 &&
                    !bytes.empty();
    SDL_FreeRW(rw);
    SDL_FreeSurface(surface);
    if (!ok)
        error = std::string("cannot encode the image: ") + SDL_GetError();
    return ok;
}

} // namespace

bool EncodePng(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& bytes,
               std::string& error)
{
    return Encode(Encoding::Png, pixels, width, height, bytes, error);
}

// Here 0x00FF0000 is a fully transparent pixel, whereas EncodePng stores it as plain red.
bool EncodePngWithAlpha(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& bytes,
                        std::string& error)
{
    return Encode(Encoding::PngWithAlpha, pixels, width, height, bytes, error);
}

bool EncodeJpeg(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& bytes,
                std::string& error)
{
    return Encode(Encoding::Jpeg, pixels, width, height, bytes, error);
}

namespace {

bool Load(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height, bool alpha,
          std::string& error)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // On failure pixels, width and height keep their old values, as CopySurfacePixels sets them
    // only after its conversion succeeds.
    const bool ok = loaded != nullptr && CopySurfacePixels(loaded, pixels, width, height, alpha);
    if (!ok)
        error = "cannot read " + path + ": " + SDL_GetError();
    if (loaded != nullptr)
        SDL_FreeSurface(loaded);
    return ok;
}

} // namespace

// A pixel decoded as 0xFF102030 comes back as 0x00102030, so it compares equal to a frame whose
// top byte is 0.
bool LoadPng(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height,
             std::string& error)
{
    return Load(path, pixels, width, height, false, error);
}

bool LoadPngWithAlpha(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height,
                      std::string& error)
{
    return Load(path, pixels, width, height, true, error);
}

} // namespace quorvex
