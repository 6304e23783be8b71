// Up axes: their names, the automatic choice and the turn of the mesh.
#include "model/up_axis.h"

#include "model/file_extension.h"

#include <array>
#include <strings.h>

namespace quorvex {

namespace {

struct AxisName {
    UpAxis axis;
    std::string_view name;
};

constexpr std::array<AxisName, 5> AXIS_NAMES = {{
    {UpAxis::PlusY, "+y"},
    {UpAxis::MinusY, "-y"},
    {UpAxis::PlusZ, "+z"},
    {UpAxis::MinusZ, "-z"},
    {UpAxis::Auto, "auto"},
}};

} // namespace

std::string_view UpAxisName(UpAxis axis)
{
    for (const AxisName& entry : AXIS_NAMES)
        if (entry.axis == axis)
            return entry.name;
    return "?";
}

std::optional<UpAxis> ParseUpAxis(std::string_view name)
{
    for (const AxisName& entry : AXIS_NAMES)
        if (name.size() == entry.name.size() && strncasecmp(name.data(), entry.name.data(), name.size()) == 0)
            return entry.axis;
    return std::nullopt;
}

UpAxis NextUpAxis(UpAxis axis)
{
    switch (axis) {
    case UpAxis::PlusY:
        return UpAxis::MinusY;
    case UpAxis::MinusY:
        return UpAxis::PlusZ;
    case UpAxis::PlusZ:
        return UpAxis::MinusZ;
    case UpAxis::MinusZ:
    case UpAxis::Auto:
        break;
    }
    return UpAxis::PlusY;
}

UpAxis AutoUpAxis(ModelFileKind kind, std::string_view path)
{
    if (kind == FileKind3ds || kind == FileKindAsc)
        return UpAxis::PlusZ;
    // 3D printing and CAD exchange formats are z-up like the two of our own.
    for (const std::string_view extension : {"3ds", "asc", "stl", "3mf", "dxf"})
        if (HasExtensionNoCase(path, extension))
            return UpAxis::PlusZ;
    // The importer's other formats are y-up by their definitions or their tools' habit (glTF, OBJ,
    // FBX, Collada as the importer converts it, PLY scans, ...): as stored they would stand on their heads.
    if (kind == FileKindImported)
        return UpAxis::MinusY;
    return UpAxis::PlusY;
}

UpAxis ResolveUpAxis(UpAxis setting, ModelFileKind kind, std::string_view path)
{
    return setting == UpAxis::Auto ? AutoUpAxis(kind, path) : setting;
}

void TurnToUpAxis(ModelStore& model, UpAxis axis)
{
    // The frame's x runs right, y down and z away from the viewer; each turn is about the x axis.
    const auto turn = [&model](auto to) {
        for (std::size_t i = 0; i < model.vertexCount; ++i)
            model.vertices[i] = to(model.vertices[i]);
    };
    switch (axis) {
    case UpAxis::PlusY:
    case UpAxis::Auto:
        break;
    case UpAxis::MinusY: // half a turn: +y up, +z towards the viewer
        turn([](const Float3& v) { return Float3{v.x, -v.y, -v.z}; });
        break;
    case UpAxis::PlusZ: // a quarter turn: +z up, +y away from the viewer
        turn([](const Float3& v) { return Float3{v.x, -v.z, v.y}; });
        break;
    case UpAxis::MinusZ: // the other quarter turn: -z up, +y towards the viewer
        turn([](const Float3& v) { return Float3{v.x, v.z, -v.y}; });
        break;
    }
}

} // namespace quorvex
