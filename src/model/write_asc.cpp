// Writer of the ASC export text.
#include "model/write_asc.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <span>

namespace quorvex {

void AppendUnsigned(std::string& out, std::uint32_t value)
{
    char digits[10];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendReal(std::string& out, float x)
{
    assert(!out.empty());
    if (std::signbit(x))
        out.back() = '-';
    double a = std::fabs(static_cast<double>(x));
    if (!std::isfinite(a))
        a = 0.0;
    const double whole = std::trunc(a);
    if (whole <= 4294967295.0) {
        AppendUnsigned(out, static_cast<std::uint32_t>(whole));
    } else {
        // An integer-valued double at precision 0 gives its exact digits (at most 39 for a float).
        char digits[48];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0).ptr;
        out.append(digits, end);
    }
    out += '.';
    // Exact in double: the fraction of a float has at most 24 significant bits, and each step by 10
    // adds at most 4, so six steps stay within 48 of the 53 bits.
    double fraction = a - whole;
    for (int k = 0; k < 6; ++k) {
        fraction *= 10.0;
        const int digit = static_cast<int>(fraction); // 0..9: fraction < 10
        fraction -= digit;
        out += static_cast<char>('0' + digit);
        if (fraction == 0.0)
            break;
    }
}

std::string BuildAscText(const ModelStore& model)
{
    std::string out;
    // About 63 bytes per vertex line and 88 per face with its material line; one reserve, few regrowths.
    out.reserve(256 + 64 * std::size_t{model.vertexCount} + 96 * std::size_t{model.faceCount});
    out += "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\nNamed Object: \"Object01\"\r\n";
    out += "Tri-mesh, Vertices:  ";
    AppendUnsigned(out, model.vertexCount);
    out += " Faces:  ";
    AppendUnsigned(out, model.faceCount);
    out += " \r\nVertex list: \r\n";
    for (std::uint32_t i = 0; i < model.vertexCount; ++i) {
        const Float3& v = model.transformedVertices[i];
        out += "Vertex  ";
        AppendUnsigned(out, i);
        out += ":  X:  ";
        AppendReal(out, v.x);
        out += " Y:  ";
        AppendReal(out, v.y);
        out += " Z:  ";
        AppendReal(out, v.z);
        out += "\r\n";
    }
    out += "Face list: \r\n";
    for (std::uint32_t j = 0; j < model.faceCount; ++j) {
        const Face& f = model.faces[j];
        out += "Face ";
        AppendUnsigned(out, j);
        out += ":    A: ";
        AppendUnsigned(out, f.v[0]);
        out += "  B:  ";
        AppendUnsigned(out, f.v[1]);
        out += " C: ";
        AppendUnsigned(out, f.v[2]);
        out += "  AB:1 BC:1 CA:1  \r\nMaterial:\"r0g0b255a255\"\r\n";
    }
    return out;
}

ModelWriteResult WriteAscModel(const ModelStore& model, const std::filesystem::path& target)
{
    const std::string text = BuildAscText(model);
    return ReplaceFile(target, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

} // namespace quorvex
