// Up axes: names, the automatic choice by file kind and name, and the turns they make.
#include "model/up_axis.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorvex;

TEST(UpAxis, NamesStepsAndTheAutomaticChoice)
{
    for (const UpAxis axis : {UpAxis::PlusY, UpAxis::MinusY, UpAxis::PlusZ, UpAxis::MinusZ, UpAxis::Auto})
        EXPECT_EQ(ParseUpAxis(UpAxisName(axis)), axis);
    EXPECT_EQ(ParseUpAxis("+Z"), UpAxis::PlusZ);
    EXPECT_EQ(ParseUpAxis("AUTO"), UpAxis::Auto);
    for (const char* bad : {"w", "y", "z", "+x", "", "+y "})
        EXPECT_FALSE(ParseUpAxis(bad)) << bad;

    EXPECT_EQ(NextUpAxis(UpAxis::PlusY), UpAxis::MinusY);
    EXPECT_EQ(NextUpAxis(UpAxis::MinusY), UpAxis::PlusZ);
    EXPECT_EQ(NextUpAxis(UpAxis::PlusZ), UpAxis::MinusZ);
    EXPECT_EQ(NextUpAxis(UpAxis::MinusZ), UpAxis::PlusY);

    struct Case {
        ModelFileKind kind;
        const char* path;
        UpAxis expected;
    };
    // Kinds other than the two the readers know come from other importers; only their names tell.
    const auto other = static_cast<ModelFileKind>(200);
    const Case cases[] = {
        {FileKind3ds, "any.name", UpAxis::PlusZ},
        {FileKindAsc, "model.txt", UpAxis::PlusZ},
        {other, "part.stl", UpAxis::PlusZ},
        {other, "PART.STL", UpAxis::PlusZ},
        {other, "dir.stl/model.obj", UpAxis::PlusY},
        {other, "model.obj", UpAxis::PlusY},
        {other, "stl", UpAxis::PlusY},
        {FileKindImported, "part.stl", UpAxis::PlusZ},
        {FileKindImported, "print.3MF", UpAxis::PlusZ},
        {FileKindImported, "plan.dxf", UpAxis::PlusZ},
        {FileKindImported, "scene.glb", UpAxis::MinusY},
        {FileKindImported, "dir.stl/model.obj", UpAxis::MinusY},
        {FileKindImported, "scan.ply", UpAxis::MinusY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AutoUpAxis(c.kind, c.path), c.expected);
        EXPECT_EQ(ResolveUpAxis(UpAxis::Auto, c.kind, c.path), c.expected);
        EXPECT_EQ(ResolveUpAxis(UpAxis::MinusY, c.kind, c.path), UpAxis::MinusY);
    }
}

// Each axis is a proper turn (the turned x and y axes' cross product is the turned z axis, so faces
// keep their winding) that puts the named direction up the screen, where the frame's y is negative.
TEST(UpAxis, TurnsPutTheAxisUpTheScreenWithoutMirroring)
{
    struct Case {
        UpAxis axis;
        Float3 up; // the file direction that must end up as (0, -1, 0)
    };
    const Case cases[] = {{UpAxis::PlusY, {0, -1, 0}},
                          {UpAxis::MinusY, {0, 1, 0}},
                          {UpAxis::PlusZ, {0, 0, 1}},
                          {UpAxis::MinusZ, {0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(UpAxisName(c.axis)));
        auto model = std::make_unique<ModelStore>();
        ResizeModel(*model, 4, 0);
        model->vertices[0] = {1, 0, 0};
        model->vertices[1] = {0, 1, 0};
        model->vertices[2] = {0, 0, 1};
        model->vertices[3] = c.up;
        TurnToUpAxis(*model, c.axis);
        const Float3 x = model->vertices[0], y = model->vertices[1], z = model->vertices[2];
        EXPECT_EQ(x.x, 1.0f); // x stays across the screen
        const Float3 cross{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
        EXPECT_EQ(cross.x, z.x);
        EXPECT_EQ(cross.y, z.y);
        EXPECT_EQ(cross.z, z.z);
        EXPECT_EQ(model->vertices[3].x, 0.0f);
        EXPECT_EQ(model->vertices[3].y, -1.0f);
        EXPECT_EQ(model->vertices[3].z, 0.0f);
    }
}
