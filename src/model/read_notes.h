// What the two readers collect while reading, and how it becomes their result (internal to src/model).
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/model_file.h"

namespace quorvex {

struct ReadNotes {
    bool limitReached = false;
    std::string fault;        // the first fault met, one line; empty when there was none
    std::uint32_t faults = 0; // every fault met, the first included
    std::uint32_t droppedFaces = 0;
    std::uint32_t nonFiniteCoordinates = 0; // NaN or infinite coordinates, stored as 0
    std::uint32_t objectsInFile = 0;        // ASC: the objects of a file of which only the first is read

    // Keeps the first fault only: later ones are usually its consequences.
    void Fault(std::string text)
    {
        ++faults;
        if (fault.empty())
            fault = std::move(text);
    }
};

// Decimal (or, with base 16, lower-case hex) digits of value appended to text.
inline std::string& AppendNumber(std::string& text, std::uint64_t value, int base = 10)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
    text.append(digits, end);
    return text;
}

// "1 vertex", "7 vertices": the count and the word that goes with it.
inline std::string& AppendCount(std::string& text, std::uint64_t count, const char* one, const char* many)
{
    return AppendNumber(text, count).append(" ").append(count == 1 ? one : many);
}

ModelReadResult FinishRead(ReadNotes&& notes);

} // namespace quorvex
