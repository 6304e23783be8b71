// The fourteen render modes and their caption names.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvex {

// Each mode's number is also its index into the table of names below, where ModeName finds the
// caption by multiplying, so enumerators and names must stay in the same order. A new mode takes
// the next number, a padded name at the table's end and a higher count.
enum RenderMode : std::uint8_t {
    ModeNodes = 0,
    ModeFlat = 1,
    ModeGouraud = 2,
    ModeEnvironment = 3,
    ModeBump = 4,
    ModeTexture = 5,
    ModeGouraudTexture = 6,
    ModeDoubleTexture = 7,
    ModeBumpTexture = 8,
    ModeGouraudLine = 9,
    ModeFlatFloatDepth = 10,
    ModeEnvironmentLine = 11,
    ModeTexturedLine = 12,
    ModeSimpleLine = 13,
};

// One more than the highest enumerator; the assertion below ties it to the table, not to the enum.
inline constexpr int RENDER_MODE_COUNT = 14;
inline constexpr int MODE_NAME_LENGTH = 36;

// Fourteen names of exactly 36 characters, padded with spaces, back to back with no terminator between.
inline constexpr char RENDER_MODE_NAMES[] = "Nodes of object                     "
                                            "Flat Shading                        "
                                            "Gouraud Shading                     "
                                            "Spherical Environment Mapping       "
                                            "Bump Mapping                        "
                                            "Texture Maping                      "
                                            "Gouraud Shading and Texture Mapping "
                                            "Double Texture Mapping              "
                                            "Bump and Texture Mapping Pararell   "
                                            "Gouraud Shaded Line                 "
                                            "Flat Shading with Float zBuffer     "
                                            "Textured Line - Env. Mapping        "
                                            "Textured Line                       "
                                            "Simple line without z coord. interp.";
// 14 * 36 = 504 characters plus the literal's own terminator make 505. Only the total is checked:
// one name a space short and another a space long would still pass.
static_assert(sizeof(RENDER_MODE_NAMES) == RENDER_MODE_COUNT * MODE_NAME_LENGTH + 1);

// The 36 characters of a mode's name, trailing spaces included.
constexpr std::string_view ModeName(RenderMode mode)
{
    // ModeSimpleLine starts at 13 * 36 = 468 and ends at 504. The mode must be below
    // RENDER_MODE_COUNT.
    return std::string_view(RENDER_MODE_NAMES + mode * MODE_NAME_LENGTH, MODE_NAME_LENGTH);
}

} // namespace quorvex
