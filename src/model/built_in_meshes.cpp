// The emblem (a heart, a cross above it and a ring round it) and the tetrahedron.
#include "model/built_in_meshes.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace quorvex {

namespace {

// x, y, z per vertex, ended by the 32-bit marker 0xFFFFFFFF where a 77th vertex would start.
constexpr std::int16_t EMBLEM_VERTICES[EMBLEM_VERTEX_COUNT * 3 + 2] = {
    125, 175, 0,   175, 175, 0,   212, 212, 0,   250, 175, 0,   300, 175, 0,   325, 200, 0,    325, 250, 0,
    300, 300, 0,   212, 350, 0,   125, 300, 0,   100, 250, 0,   100, 200, 0,   175, 250, -20,  250, 250, -20,
    175, 125, 0,   200, 125, 0,   200, 100, 0,   225, 100, 0,   225, 125, 0,   250, 125, 0,    250, 150, 0,
    225, 150, 0,   225, 200, 0,   200, 200, 0,   200, 150, 0,   175, 150, 0,   125, 175, 20,   175, 175, 20,
    212, 212, 20,  250, 175, 20,  300, 175, 20,  325, 200, 20,  325, 250, 20,  300, 300, 20,   212, 350, 20,
    125, 300, 20,  100, 250, 20,  100, 200, 20,  175, 250, 40,  250, 250, 40,  175, 125, 20,   200, 125, 20,
    200, 100, 20,  225, 100, 20,  225, 125, 20,  250, 125, 20,  250, 150, 20,  225, 150, 20,   225, 200, 20,
    200, 200, 20,  200, 150, 20,  175, 150, 20,  50,  250, -25, 50,  250, 25,  100, 250, 75,   175, 250, 100,
    275, 250, 100, 350, 250, 75,  380, 250, 25,  380, 250, -25, 350, 250, -75, 275, 250, -100, 175, 250, -100,
    100, 250, -75, 50,  265, -25, 100, 265, 75,  275, 265, 100, 380, 265, 25,  350, 265, -75,  175, 265, -100,
    50,  250, -50, 75,  260, 103, 275, 240, 150, 365, 250, 25,  350, 260, -41, 150, 240, -125, -1,  -1,
};

} // namespace

// Vertices 0 to 25 and 26 to 51 form two layers with matching x and y, so i pairs with i + 26 (12
// is 175, 250, -20 and 38 is 175, 250, 40); the faces from {0, 1, 26} to {14, 51, 40} join the
// layers. Inserting or removing a vertex means renumbering here. The table stands outside the
// unnamed namespaces because the header declares it extern.
constexpr std::uint16_t EMBLEM_FACES[EMBLEM_FACE_COUNT][3] = {
    {0, 1, 12},   {1, 2, 12},   {8, 9, 12},   {9, 10, 12},  {10, 11, 12}, {11, 0, 12},  {12, 13, 2},
    {12, 13, 8},  {2, 3, 13},   {3, 4, 13},   {4, 5, 13},   {5, 6, 13},   {6, 7, 13},   {7, 8, 13},
    {21, 22, 23}, {23, 24, 21}, {24, 25, 14}, {24, 14, 18}, {24, 18, 20}, {18, 19, 20}, {15, 16, 18},
    {16, 17, 18}, {26, 27, 38}, {27, 28, 38}, {34, 35, 38}, {35, 36, 38}, {36, 37, 38}, {37, 26, 38},
    {38, 39, 34}, {28, 29, 39}, {29, 30, 39}, {30, 31, 39}, {31, 32, 39}, {32, 33, 39}, {33, 34, 39},
    {38, 39, 28}, {47, 48, 49}, {49, 50, 47}, {50, 51, 40}, {50, 40, 44}, {50, 42, 44}, {42, 43, 44},
    {46, 50, 44}, {44, 45, 46}, {0, 1, 26},   {26, 27, 1},  {1, 2, 27},   {27, 28, 2},  {2, 3, 28},
    {28, 29, 3},  {3, 4, 29},   {29, 30, 4},  {4, 5, 30},   {30, 31, 5},  {5, 6, 31},   {31, 32, 6},
    {6, 7, 32},   {32, 33, 7},  {7, 8, 33},   {33, 34, 8},  {8, 9, 34},   {34, 35, 9},  {9, 10, 35},
    {35, 36, 10}, {10, 11, 36}, {36, 37, 11}, {11, 0, 37},  {37, 26, 0},  {14, 15, 40}, {40, 41, 15},
    {15, 16, 41}, {41, 42, 16}, {16, 17, 42}, {42, 43, 17}, {17, 18, 43}, {43, 44, 18}, {18, 19, 44},
    {44, 45, 19}, {19, 20, 45}, {45, 46, 20}, {20, 21, 46}, {46, 47, 21}, {21, 22, 47}, {47, 48, 22},
    {23, 24, 49}, {49, 50, 24}, {24, 25, 50}, {50, 51, 25}, {25, 14, 51}, {14, 51, 40}, {52, 53, 64},
    {53, 54, 65}, {54, 55, 65}, {55, 56, 66}, {56, 57, 66}, {57, 58, 67}, {58, 59, 67}, {59, 60, 68},
    {60, 61, 68}, {61, 62, 69}, {62, 63, 69}, {63, 64, 52}, {52, 64, 70}, {54, 65, 71}, {56, 66, 72},
    {58, 67, 73}, {68, 60, 74}, {69, 62, 75},
};

namespace {

constexpr Float3 TETRAHEDRON_VERTICES[4] = {
    {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, -1.0f}};
// Each triple is wound so that (second - first) x (third - first) points into the solid: {0, 1, 3}
// gives (2, 0, 0) x (1, 0, -2) = (0, 4, 0), towards vertex 2. Swapping two indices would turn that
// face round.
constexpr std::uint16_t TETRAHEDRON_FACES[4][3] = {{0, 2, 1}, {3, 2, 0}, {1, 2, 3}, {0, 1, 3}};

// Two 16-bit values must be readable at the pointer. A vertex with x and y both -1 would also end
// the table.
bool AtEndMarker(const std::int16_t* at)
{
    std::uint32_t word;
    // Vertices lie 6 bytes apart, so one need not be aligned for a direct 32-bit read.
    std::memcpy(&word, at, sizeof word);
    return word == 0xFFFFFFFFu;
}

} // namespace

std::size_t LoadEmblemVertices(Float3* vertices)
{
    std::size_t count = 0;
    // The marker is tested before each vertex is read: after vertex 75 the pointer stands at
    // element 228, and elements 228 and 229 are the two -1 values.
    for (const std::int16_t* at = EMBLEM_VERTICES; !AtEndMarker(at); at += 3)
        vertices[count++] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
    return count;
}

void LoadEmblemMesh(ModelStore& model)
{
    ResizeModel(model, EMBLEM_VERTEX_COUNT, EMBLEM_FACE_COUNT);
    // The element-wise copy widens the 16-bit indices to the store's 32-bit ones, which a raw byte
    // copy would not do.
    for (std::size_t f = 0; f < EMBLEM_FACE_COUNT; ++f)
        std::copy_n(EMBLEM_FACES[f], 3, model.faces[f].v);
    // The count is the table's up to its end marker, which the size above was taken from.
    [[maybe_unused]] const std::size_t count = LoadEmblemVertices(model.vertices.data());
    // The load stands outside the assert, so it still runs when NDEBUG removes the check.
    assert(count == EMBLEM_VERTEX_COUNT);
}

void LoadTetrahedron(ModelStore& model)
{
    ResizeModel(model, 4, 4);
    // One index serves both tables because both counts are 4; normals and texture coordinates are
    // not written here.
    for (std::size_t i = 0; i < 4; ++i) {
        model.vertices[i] = TETRAHEDRON_VERTICES[i];
        std::copy_n(TETRAHEDRON_FACES[i], 3, model.faces[i].v);
    }
}

} // namespace quorvex
