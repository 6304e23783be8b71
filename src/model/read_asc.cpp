// Reader of ASC text files: a keyword scanner bounded by the end of the bytes.
#include "model/read_asc.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "model/read_notes.h"

namespace quorvex {
namespace {

constexpr std::size_t NOT_FOUND = std::string_view::npos;
constexpr int MAX_FRACTION_DIGITS = 7;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The text as positions; every search starts at a position that may lie past the end and then finds
// nothing, so the p + 1, p + 2 and L + 3 steps of the scan never need a check of their own.
struct Scan {
    std::string_view text;

    std::size_t Find(std::string_view keyword, std::size_t from) const { return text.find(keyword, from); }

    template <class Pred> std::size_t FindIf(std::size_t from, Pred pred) const
    {
        for (std::size_t i = from; i < text.size(); ++i)
            if (pred(text[i]))
                return i;
        return NOT_FOUND;
    }

    std::size_t FindDigit(std::size_t from) const { return FindIf(from, IsDigit); }

    // Position of the last digit of the run that starts at first.
    std::size_t LastDigit(std::size_t first) const
    {
        std::size_t i = first;
        while (i + 1 < text.size() && IsDigit(text[i + 1]))
            ++i;
        return i;
    }

    // The run of digits that ends at last, read back to the first byte before it that is not a digit.
    // Runs too long for 32 bits give the largest value, which no count or index accepts.
    std::uint32_t ParseUnsignedBackward(std::size_t last) const
    {
        std::size_t first = last;
        while (first > 0 && IsDigit(text[first - 1]))
            --first;
        std::uint32_t value = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + first, text.data() + last + 1, value);
        (void)ptr;
        return ec == std::errc{} ? value : std::numeric_limits<std::uint32_t>::max();
    }

    // Optional '-', integer digits, and after a '.' at most seven fraction digits; later digits are
    // cut, not rounded. The decimal is rounded once to the nearest float.
    float ParseAscReal(std::size_t s) const
    {
        const std::size_t start = s;
        const bool negative = text[s] == '-';
        if (negative)
            ++s;
        std::size_t digits = 0;
        for (; s < text.size() && IsDigit(text[s]); ++s)
            ++digits;
        if (s < text.size() && text[s] == '.') {
            ++s;
            for (int k = 0; k < MAX_FRACTION_DIGITS && s < text.size() && IsDigit(text[s]); ++k, ++s)
                ++digits;
        }
        if (digits == 0) // "-", "." and "-." hold no digit and read as a signed zero
            return negative ? -0.0f : 0.0f;
        float value = 0.0f;
        const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + s, value);
        (void)ptr;
        if (ec == std::errc::result_out_of_range) // only overflow: the smallest non-zero value is 1e-7
            return negative ? -std::numeric_limits<float>::infinity()
                            : std::numeric_limits<float>::infinity();
        return value;
    }
};

bool IsRealStart(char c)
{
    return c == '.' || c == '-' || IsDigit(c);
}

// Finds the first digit from `from` and reads its run; false when there is none.
bool ReadCount(const Scan& scan, std::size_t from, std::uint32_t& value, std::size_t& last)
{
    const std::size_t first = scan.FindDigit(from);
    if (first == NOT_FOUND)
        return false;
    last = scan.LastDigit(first);
    value = scan.ParseUnsignedBackward(last);
    return true;
}

// One vertex record: "Vert" from `from`, then each axis letter and the real after it. Returns the
// position of the z number, the place the next search starts from, or NOT_FOUND.
std::size_t ReadVertex(const Scan& scan, std::size_t from, Float3& v, ReadNotes& notes)
{
    std::size_t p = scan.Find("Vert", from);
    for (const char letter : {'X', 'Y', 'Z'}) {
        if (p != NOT_FOUND)
            p = scan.FindIf(p + 1, [letter](char c) { return c == letter; });
        if (p != NOT_FOUND)
            p = scan.FindIf(p + 1, IsRealStart);
        if (p == NOT_FOUND)
            return NOT_FOUND;
        // Only overflow gives an infinity; it would make the box, and the unit scaling, useless.
        float value = scan.ParseAscReal(p);
        if (!std::isfinite(value)) {
            ++notes.nonFiniteCoordinates;
            value = 0.0f;
        }
        (letter == 'X' ? v.x : letter == 'Y' ? v.y : v.z) = value;
    }
    return p;
}

// The fewest bytes a record takes: "Vert", then each axis letter and a number of one byte ("VertX0Y0Z0");
// "Face", its number, and three indices, each with the two bytes the scan skips before the next
// ("Face0 0  0  0"). No record starts inside the one before it, so a count past what the bytes left
// could hold has records missing, and the store is never sized for more.
constexpr std::size_t MIN_VERTEX_RECORD = 10;
constexpr std::size_t MIN_FACE_RECORD = 13;

void ReadMesh(const Scan& scan, ModelStore& model, std::uint32_t limit, ReadNotes& notes)
{
    // Counts header: "Vertices", the vertex count, "Face", the face count.
    std::size_t p = scan.Find("Vertices", 0);
    std::uint32_t vertexTotal = 0, faceTotal = 0;
    std::size_t last = 0;
    if (p == NOT_FOUND) {
        // Every file that is not 3DS comes here: say what it is not, rather than what it lacks.
        notes.Fault(scan.text.empty()
                        ? "empty file, not a model"
                        : "not a model file: no 3DS main chunk, and no \"Vertices\" of an ASC file");
        return;
    }
    if (!ReadCount(scan, p + 8, vertexTotal, last)) {
        notes.Fault("no vertex count after \"Vertices\"");
        return;
    }
    p = scan.Find("Face", last + 1);
    if (p == NOT_FOUND || !ReadCount(scan, p + 4, faceTotal, last)) {
        notes.Fault("no face count after \"Face\"");
        return;
    }
    if (vertexTotal > limit || faceTotal > limit) {
        // Only the counts that pass the limit are named.
        std::string text = "the object's ";
        if (vertexTotal > limit)
            AppendNumber(text, vertexTotal) += " vertices";
        if (vertexTotal > limit && faceTotal > limit)
            text += " and ";
        if (faceTotal > limit)
            AppendNumber(text, faceTotal) += " faces";
        text += vertexTotal > limit && faceTotal > limit ? " each pass" : " pass";
        AppendNumber(text += " the limit of ", limit) += "; nothing read";
        notes.Fault(text);
        notes.limitReached = true;
        return;
    }

    const std::size_t rest = scan.text.size() - (last + 1);
    const auto room = [rest](std::uint32_t count, std::size_t recordBytes) {
        return static_cast<std::uint32_t>(std::min<std::size_t>(count, rest / recordBytes));
    };
    const std::uint32_t vertexRoom = room(vertexTotal, MIN_VERTEX_RECORD);
    const std::uint32_t faceRoom = room(faceTotal, MIN_FACE_RECORD);
    ResizeModel(model, vertexRoom, faceRoom);
    ResizeModel(model, 0, 0);        // the counts follow the records read
    p = scan.Find("Vert", last + 1); // the vertex-list marker
    if (p == NOT_FOUND) {
        notes.Fault("no vertex list after the counts");
        return;
    }
    std::uint32_t i = 0;
    for (; i < vertexRoom; ++i) {
        p = ReadVertex(scan, p + (i == 0 ? 2 : 1), model.vertices[i], notes);
        if (p == NOT_FOUND)
            break;
    }
    ResizeModel(model, i, 0);
    if (i < vertexTotal) {
        std::string text = "vertex list ends after ";
        AppendNumber(text, i) += " of ";
        AppendNumber(text, vertexTotal) += " vertices; the face list was not reached";
        notes.Fault(text);
        return;
    }

    p = scan.Find("Face", p + 1); // the face-list marker
    std::uint32_t stored = 0, j = 0;
    for (; p != NOT_FOUND && j < faceTotal; ++j) {
        p = j < faceRoom ? scan.Find("Face", p + 1) : NOT_FOUND;
        std::size_t from = NOT_FOUND;
        if (p != NOT_FOUND) {
            const std::size_t number = scan.FindDigit(p + 1); // the face's own number, ignored
            if (number != NOT_FOUND)
                from = scan.LastDigit(number) + 2; // e + 1, with e the byte after the number
        }
        std::uint32_t index[3];
        for (int k = 0; k < 3 && from != NOT_FOUND; ++k) {
            if (!ReadCount(scan, from, index[k], last))
                from = NOT_FOUND;
            else
                from = last + 3; // the two bytes after an index are never looked at
        }
        if (from == NOT_FOUND) {
            p = NOT_FOUND;
            break;
        }
        // The next record is searched from right after the third index. Searching only from two bytes
        // further on, as the index separators are skipped, would hide the next "Face" of a file with
        // bare LF line ends and lose every other face; in CR LF files nothing can start in between.
        p = last;
        if (index[0] >= vertexTotal || index[1] >= vertexTotal || index[2] >= vertexTotal) {
            ++notes.droppedFaces;
            continue;
        }
        Face& f = model.faces[stored++];
        for (int k = 0; k < 3; ++k)
            f.v[k] = index[k];
    }
    ResizeModel(model, i, stored);
    if (p == NOT_FOUND && j < faceTotal) {
        std::string text = "face list ends after ";
        AppendNumber(text, j) += " of ";
        AppendNumber(text, faceTotal) += " faces";
        notes.Fault(text);
        return;
    }
    // Each object has a counts header of its own; the reader takes the first object only.
    std::uint32_t objects = 1;
    for (std::size_t at = scan.Find("Vertices", last + 1); at != NOT_FOUND;
         at = scan.Find("Vertices", at + 8))
        ++objects;
    notes.objectsInFile = objects;
}

} // namespace

ModelReadResult ReadAscModel(std::span<const std::uint8_t> bytes, ModelStore& model, std::uint32_t limit)
{
    assert(limit <= MAX_VERTICES && limit <= MAX_FACES);
    ResizeModel(model, 0, 0);
    ReadNotes notes;
    const Scan scan{{reinterpret_cast<const char*>(bytes.data()), bytes.size()}};
    ReadMesh(scan, model, limit, notes);
    return FinishRead(std::move(notes));
}

} // namespace quorvex
