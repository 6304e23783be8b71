// Parsing and replaying scripts of window messages.
#include "app/event_script.h"
#include "app/parse_number.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <strings.h>

namespace quorvex {

namespace {

// Turns the text of a script into entries and hands them out again pass by pass. ParseEventScript
// cuts the text into lines, SplitWords cuts a line into words, and ParseLine fills one entry from
// them, taking key codes and pointer kinds from the two tables below. The first bad line ends
// parsing. Replay keeps its place in the EventScript itself, so NextScriptEvent must be called
// once per pass for waits to last as long as written.
struct KeyName {
    const char* name;
    std::uint8_t code;
};

constexpr std::array<KeyName, 25> KEY_NAMES = {{
    {"Space", VK_SPACE},
    {"Tab", VK_TAB},
    {"Esc", VK_ESCAPE},
    {"F1", VK_F1},
    {"F2", VK_F2},
    {"F3", VK_F3},
    {"F4", VK_F4},
    {"F5", VK_F5},
    {"F6", VK_F6},
    {"F7", VK_F7},
    {"F8", VK_F8},
    {"F9", VK_F9},
    {"F10", VK_F10},
    {"F11", VK_F11},
    {"F12", VK_F12},
    {"Add", VK_ADD},
    {"Subtract", VK_SUBTRACT},
    {"F", VK_KEY_F},
    {"R", VK_KEY_R},
    {"U", VK_KEY_U},
    {"H", VK_KEY_H},
    {"P", VK_KEY_P},
    {"O", VK_KEY_O},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
}};

struct PointerCommand {
    const char* name;
    WindowEventKind kind;
};

constexpr std::array<PointerCommand, 5> POINTER_COMMANDS = {{
    {"ldown", WindowEventKind::LeftDown},
    {"lup", WindowEventKind::LeftUp},
    {"rdown", WindowEventKind::RightDown},
    {"rup", WindowEventKind::RightUp},
    {"move", WindowEventKind::PointerMove},
}};

// The words of a line up to a word that starts with '#', which begins a comment.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    // The words are views into the caller's text, which must outlive them.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        // Only a '#' at the start of a word begins a comment: "wait 3 #x" gives two words, while
        // "key F#" keeps "F#" as its second.
        if (at == std::string_view::npos || line[at] == '#')
            break;
        // When no blank follows, find_first_of gives npos, and min turns that into the end of the
        // line.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// A word of the script as an error quotes it: cut short when long, with bytes that are no printable
// ASCII shown as '?', so that a binary or huge file gives one readable line.
std::string Quoted(std::string_view word)
{
    constexpr std::size_t MAX_QUOTED = 32;
    std::string text = "'";
    // Bytes from 0x80 up fail one of the two tests whether char is signed (they are negative) or
    // unsigned (they are above 0x7E).
    for (const char c : word.substr(0, MAX_QUOTED))
        text += c >= 0x20 && c < 0x7F ? c : '?';
    if (word.size() > MAX_QUOTED)
        text += "...";
    return text += "'";
}

// Compares names without regard to case. The lengths must agree first: this keeps "F1" from
// matching "F", and bounds the read of a, which has no terminating null.
bool SameName(std::string_view a, const char* b)
{
    return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// Parses one non-blank, non-comment line; returns an error text, empty when it is fine.
std::string ParseLine(const std::vector<std::string_view>& words, ScriptEntry& entry)
{
    // words must hold at least one word; ParseEventScript skips empty lines before calling.
    // Commands are matched in exact case, unlike key names.
    const std::string_view command = words[0];
    if (command == "key") {
        if (words.size() != 2)
            return "key takes one key name";
        for (const KeyName& key : KEY_NAMES)
            if (SameName(words[1], key.name)) {
                entry.event = WindowEvent{WindowEventKind::KeyDown, key.code, 0, 0, 0, {}};
                return {};
            }
        return "unknown key " + Quoted(words[1]) +
               " (Space, Tab, Esc, F1..F12, Add, Subtract, F, R, U, H, P, O, PageUp, PageDown)";
    }
    if (command == "wheel") {
        std::int32_t notches = 0;
        if (words.size() != 2 || !ParseWholeNumber(words[1], notches))
            return "wheel takes a number of notches (negative: towards the user)";
        entry.event = WindowEvent{WindowEventKind::Wheel, 0, 0, 0, notches, {}};
        return {};
    }
    if (command == "wait") {
        // The entry's event stays empty here, which is how NextScriptEvent tells a wait from a
        // message.
        if (words.size() != 2 || !ParseWholeNumber(words[1], entry.waitPasses))
            return "wait takes a number of passes";
        return {};
    }
    for (const PointerCommand& pointer : POINTER_COMMANDS)
        if (command == pointer.name) {
            std::int16_t x = 0, y = 0;
            if (words.size() != 3 || !ParseWholeNumber(words[1], x) || !ParseWholeNumber(words[2], y))
                return std::string(pointer.name) + " takes two coordinates from -32768 to 32767";
            entry.event = WindowEvent{pointer.kind, 0, x, y, 0, {}};
            return {};
        }
    return "unknown command " + Quoted(command);
}

} // namespace

ScriptParseResult ParseEventScript(std::string_view text, EventScript& script)
{
    // Entries and replay position start afresh. After an error the script still holds the entries
    // of the lines before the bad one, so the result's ok decides whether it is complete.
    script = EventScript{};
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    if (text.starts_with(BYTE_ORDER_MARK))
        text.remove_prefix(BYTE_ORDER_MARK.size());
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so that the number in an error
        // matches the line in the file.
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // A newline at the very end leaves an empty text and ends the loop, without a further
        // empty line.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;
        ScriptEntry entry;
        const std::string error = ParseLine(words, entry);
        if (!error.empty())
            return {false, "line " + std::to_string(lineNumber) + ": " + error};
        script.entries.push_back(entry);
    }
    return {};
}

bool ScriptPending(const EventScript& script)
{
    return script.waitingPasses > 0 || script.next < script.entries.size();
}

// With "wait 2" then "key F", the first call loads 2, counts it down to 1 and gives nothing, the
// second reaches 0 and gives nothing, and the third gives the key.
std::optional<WindowEvent> NextScriptEvent(EventScript& script)
{
    while (true) {
        if (script.waitingPasses > 0) {
            --script.waitingPasses;
            return std::nullopt;
        }
        if (script.next == script.entries.size())
            return std::nullopt;
        // The position moves on before the entry is looked at, so each entry is taken once.
        const ScriptEntry& entry = script.entries[script.next++];
        if (entry.event)
            return entry.event;
        script.waitingPasses = entry.waitPasses; // "wait 0" passes nothing
    }
}

} // namespace quorvex
