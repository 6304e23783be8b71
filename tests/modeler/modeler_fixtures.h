// Shared by the builder tests: node layouts, a panel redraw, and a plain reading of the axis turns.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "model/model_store.h"
#include "modeler/profile_panel.h"

namespace quorvex::test {

struct ModelerFixture : testing::Test {
    ModelerState modeler;
    std::unique_ptr<ProfilePanel> panel = std::make_unique<ProfilePanel>();
    std::unique_ptr<ModelStore> model = std::make_unique<ModelStore>();

    // Random nodes from a fixed seed, then the redraw every build follows.
    void RandomNodes(std::uint16_t seed)
    {
        RandomGenerator random{seed};
        RandomizeProfileNodes(modeler, random);
        RedrawProfilePanel(modeler, *panel);
    }

    void SameNodes(ProfileNode node)
    {
        modeler.profileNodes.fill(node);
        RedrawProfilePanel(modeler, *panel);
    }
};

struct FaceCase {
    int face;
    std::uint16_t a, b, c;
};

inline void ExpectFaces(const ModelStore& model, std::initializer_list<FaceCase> cases)
{
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.face);
        const Face& f = model.faces[c.face];
        EXPECT_EQ(f.v[0], c.a);
        EXPECT_EQ(f.v[1], c.b);
        EXPECT_EQ(f.v[2], c.c);
    }
}

// The distinct corners of faces f and f + 1, in increasing order: four for a quad.
inline std::vector<int> PairCorners(const ModelStore& model, int f)
{
    std::vector<int> corners;
    for (int g : {f, f + 1})
        for (std::uint32_t v : model.faces[g].v)
            corners.push_back(v);
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return corners;
}

inline bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline void ExpectSameBits(const Float3& actual, const Float3& expected)
{
    EXPECT_TRUE(SameBits(actual.x, expected.x) && SameBits(actual.y, expected.y) &&
                SameBits(actual.z, expected.z))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

inline Float3 Minus(const Float3& a, const Float3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline double Length(const Float3& v)
{
    return std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
}

// Element (row, column) of the right-handed turn about the unit axis a, cosine c and sine s, from
// R = a a^T (1 - c) + c I - s [a]x, each formed in double from the float inputs and rounded once.
inline float TurnElement(const Float3& a, float c, float s, int row, int column)
{
    const double v[3] = {a.x, a.y, a.z};
    if (row == column)
        return static_cast<float>(v[row] * v[row] + (1.0 - v[row] * v[row]) * c);
    // The cross-product matrix's entry: the third axis, with the sign of the permutation.
    const int third = 3 - row - column;
    const double sign = (column - row + 3) % 3 == 1 ? -1.0 : 1.0;
    return static_cast<float>(v[row] * v[column] * (1.0 - c) + sign * v[third] * s);
}

// The turn applied to p in floats, the x and y columns summed first.
inline Float3 Turn(const Float3& a, float c, float s, const Float3& p)
{
    float out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = (p.x * TurnElement(a, c, s, row, 0) + p.y * TurnElement(a, c, s, row, 1)) +
                   p.z * TurnElement(a, c, s, row, 2);
    return {out[0], out[1], out[2]};
}

// Cosine and sine of k steps of 2 pi / 16 held as the float 0x3EC90FDB, the product formed in double.
inline float StepCos(int k)
{
    return static_cast<float>(std::cos(k * static_cast<double>(std::bit_cast<float>(0x3EC90FDBu))));
}
inline float StepSin(int k)
{
    return static_cast<float>(std::sin(k * static_cast<double>(std::bit_cast<float>(0x3EC90FDBu))));
}

// The unit axis from axis node 253 to 254, normalised in double.
inline Float3 UnitAxis(const ModelerState& modeler)
{
    const Float3 d = Minus(modeler.axisEnd, modeler.axisStart);
    const double len = Length(d);
    if (len == 0.0)
        return {};
    return {static_cast<float>(d.x / len), static_cast<float>(d.y / len), static_cast<float>(d.z / len)};
}

} // namespace quorvex::test
