// Key translation and pointer-event filtering, without a display.
#include "platform/key_mapping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace quorvex {
namespace {

// SDL's keycodes and modifier bits (stable values of its ABI), so that the test needs no SDL header.
constexpr std::int32_t KEY_RETURN = 0x0D;
constexpr std::int32_t KEY_TAB = 0x09;
constexpr std::int32_t KEY_ESCAPE = 0x1B;
constexpr std::int32_t KEY_SPACE = 0x20;
constexpr std::int32_t KEY_MINUS = 0x2D;
constexpr std::int32_t KEY_EQUALS = 0x3D; // the main-row key that carries '+'
// SDL gives a letter key the keycode of its lower-case character even while Shift is held, whereas
// the virtual-key codes expected below are the upper-case ones: 0x6F goes in for O and 0x4F comes
// out.
constexpr std::int32_t KEY_A = 0x61;
constexpr std::int32_t KEY_O = 0x6F;
// Keys that produce no character have bit 30 set above their scancode, so they cannot collide with
// the character keycodes: 0x4000004B is scancode 0x4B.
constexpr std::int32_t KEY_PAGEUP = 0x4000004B;
constexpr std::int32_t KEY_PAGEDOWN = 0x4000004E;
constexpr std::int32_t KEY_F1 = 0x4000003A; // F1..F12 follow each other
constexpr std::int32_t KEY_NUMLOCK = 0x40000053;
constexpr std::int32_t KEY_KP_MINUS = 0x40000056;
constexpr std::int32_t KEY_KP_PLUS = 0x40000057;
constexpr std::int32_t KEY_LSHIFT = 0x400000E1;
// Each modifier is a single bit, so a case can combine them with |. Left and right keys have
// separate bits, so the mapping has to look at both sides to recognise Ctrl or Alt; the table
// mixes sides for that reason.
constexpr std::uint16_t MOD_LSHIFT = 0x0001;
constexpr std::uint16_t MOD_LCTRL = 0x0040;
constexpr std::uint16_t MOD_RCTRL = 0x0080;
constexpr std::uint16_t MOD_LALT = 0x0100;
constexpr std::uint16_t MOD_RALT = 0x0200; // also AltGr on X11
// The lock state, which other keys' events carry while NumLock is on. Pressing the key itself is
// KEY_NUMLOCK.
constexpr std::uint16_t MOD_NUM = 0x1000;

// Counts from 1 and holds for 1 to 12 only, the range in which the keycodes are consecutive: F(3)
// is 0x4000003A + 2 = 0x4000003C.
constexpr std::int32_t F(int n)
{
    return KEY_F1 + n - 1;
}

struct KeyCase {
    const char* name;
    std::int32_t keycode;
    std::uint16_t modifiers;
    // Wider than the 8-bit code on purpose, so that -1 lies outside 0..255 and cannot be mistaken
    // for a key.
    int expected; // virtual-key code, or -1 for nothing
};

// The cases fix these rules: Alt alone suppresses a key that otherwise has a command, but Alt
// together with Ctrl on either side lets it through; Shift or Ctrl alone changes nothing; the
// keypad signs map whatever the NumLock state, while the main-row signs do not map; F10 gives
// nothing with or without Alt.
constexpr KeyCase KEY_CASES[] = {
    {"Space", KEY_SPACE, 0, 0x20},
    {"Tab", KEY_TAB, 0, 0x09},
    {"Esc", KEY_ESCAPE, 0, 0x1B},
    {"F1", F(1), 0, 0x70},
    {"F2", F(2), 0, 0x71},
    {"F3", F(3), 0, 0x72},
    {"F4", F(4), 0, 0x73},
    {"F5", F(5), 0, 0x74},
    {"F6", F(6), 0, 0x75},
    {"F7", F(7), 0, 0x76},
    {"F8", F(8), 0, 0x77},
    {"F9", F(9), 0, 0x78},
    {"F10 is a system key", F(10), 0, -1},
    {"F11", F(11), 0, 0x7A},
    {"F12", F(12), 0, 0x7B},
    {"keypad plus, NumLock off", KEY_KP_PLUS, 0, 0x6B},
    {"keypad plus, NumLock on", KEY_KP_PLUS, MOD_NUM, 0x6B},
    {"keypad minus, NumLock off", KEY_KP_MINUS, 0, 0x6D},
    {"keypad minus, NumLock on", KEY_KP_MINUS, MOD_NUM, 0x6D},
    {"main-row plus (Shift+=)", KEY_EQUALS, MOD_LSHIFT, -1},
    {"main-row =", KEY_EQUALS, 0, -1},
    {"main-row minus", KEY_MINUS, 0, -1},
    {"Return", KEY_RETURN, 0, -1},
    {"O opens a file", KEY_O, 0, 0x4F},
    {"Ctrl+O opens a file too", KEY_O, MOD_LCTRL, 0x4F},
    {"Alt+O is a system key", KEY_O, MOD_LALT, -1},
    {"letter without a command", KEY_A, 0, -1},
    {"F fits", 'f', 0, 0x46},
    {"R resets", 'r', 0, 0x52},
    {"U steps the up axis", 'u', 0, 0x55},
    {"H toggles the overlay", 'h', 0, 0x48},
    {"P saves the picture", 'p', 0, 0x50},
    {"Shift+P still maps", 'p', MOD_LSHIFT, 0x50},
    {"Alt+F is a system key", 'f', MOD_LALT, -1},
    {"Page Up", KEY_PAGEUP, 0, 0x21},
    {"Page Down", KEY_PAGEDOWN, 0, 0x22},
    {"Shift itself", KEY_LSHIFT, MOD_LSHIFT, -1},
    {"NumLock itself", KEY_NUMLOCK, 0, -1},
    {"Shift+F3 still maps", F(3), MOD_LSHIFT, 0x72},
    {"Ctrl+F3 still maps", F(3), MOD_LCTRL, 0x72},
    {"Alt+F3 is a system key", F(3), MOD_LALT, -1},
    {"Alt+F4 is a system key, not a zoom", F(4), MOD_LALT, -1},
    {"AltGr+Space is a system key", KEY_SPACE, MOD_RALT, -1},
    {"Ctrl+Alt+F3 maps", F(3), MOD_LCTRL | MOD_LALT, 0x72},
    {"right Ctrl with left Alt maps", F(3), MOD_RCTRL | MOD_LALT, 0x72},
    {"Alt+F10 stays nothing", F(10), MOD_LALT, -1},
};

TEST(KeyMapping, MapsCommandKeysOnlyAndDropsSystemKeys)
{
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        const std::optional<std::uint8_t> key = ToVirtualKey(c.keycode, c.modifiers);
        EXPECT_EQ(key ? int(*key) : -1, c.expected);
    }
}

// A queue over a fixed list, as SDL's event queue is seen through peek and take.
struct ListQueue {
    std::deque<InputRecord> records;
    // Leaves the record in place, so a reader can find that it does not belong to the current run
    // and keep it for the next call. In the case with F3 between two moves, the key must still be
    // there after "move 1,1" has been returned.
    std::optional<InputRecord> Peek() const
    {
        if (records.empty())
            return std::nullopt;
        return records.front();
    }
    // Must not be called on an empty queue, since pop_front on an empty deque is undefined; Peek
    // tells the two states apart.
    void Pop() { records.pop_front(); }
};

InputRecord Key(std::int32_t keycode, std::uint16_t modifiers = 0, bool repeat = false)
{
    InputRecord r;
    r.kind = InputKind::KeyDown;
    r.keycode = keycode;
    r.modifiers = modifiers;
    r.repeat = repeat;
    return r;
}

// Motion records leave button at 0, which matches none of the button constants below.
InputRecord Pointer(InputKind kind, std::int32_t x, std::int32_t y, std::uint8_t button = 0)
{
    InputRecord r;
    r.kind = kind;
    r.x = x;
    r.y = y;
    r.button = button;
    return r;
}

InputRecord Move(std::int32_t x, std::int32_t y)
{
    return Pointer(InputKind::Motion, x, y);
}
InputRecord Down(std::uint8_t button, std::int32_t x, std::int32_t y)
{
    return Pointer(InputKind::ButtonDown, x, y, button);
}
InputRecord Up(std::uint8_t button, std::int32_t x, std::int32_t y)
{
    return Pointer(InputKind::ButtonUp, x, y, button);
}
// Takes the record by value and returns the marked copy, so it can wrap any of the builders above,
// as in Touch(Down(LEFT, 1, 1)).
InputRecord Touch(InputRecord r)
{
    r.fromTouch = true;
    return r;
}
InputRecord Wheel(std::int32_t notches)
{
    InputRecord r;
    r.kind = InputKind::Wheel;
    r.notches = notches;
    return r;
}
// For kinds that carry no data, or whose data the caller fills in afterwards as Dropped does; the
// other fields keep the defaults of InputRecord.
InputRecord Of(InputKind kind)
{
    InputRecord r;
    r.kind = kind;
    return r;
}
InputRecord Dropped(const char* file)
{
    InputRecord r = Of(InputKind::DropFile);
    r.file = file;
    return r;
}

constexpr std::uint8_t LEFT = 1, MIDDLE = 2, RIGHT = 3, X1 = 4;

// Turns an event into one line of text, so that a whole sequence can be compared as a list of
// strings and a mismatch prints readably. Key codes appear in decimal: F3, 0x72, reads "key 114".
// Kinds with a position only choose their word in the switch and share the formatting at the end;
// the others return at once.
std::string Describe(const WindowEvent& e)
{
    const char* what = "?";
    switch (e.kind) {
    case WindowEventKind::KeyDown:
        return "key " + std::to_string(e.virtualKey);
    case WindowEventKind::Destroy:
        return "destroy";
    case WindowEventKind::Wheel:
        return "wheel " + std::to_string(e.notches);
    case WindowEventKind::FileDrop: {
        std::string text = "drop";
        for (const std::string& path : e.paths)
            text += " " + path;
        return text;
    }
    case WindowEventKind::LeftDown:
        what = "left down";
        break;
    case WindowEventKind::LeftUp:
        what = "left up";
        break;
    case WindowEventKind::RightDown:
        what = "right down";
        break;
    case WindowEventKind::RightUp:
        what = "right up";
        break;
    case WindowEventKind::PointerMove:
        what = "move";
        break;
    }
    // The longest text is "right down" with two 11-character numbers: 10 + 1 + 11 + 1 + 11 = 34
    // characters and the terminator, so 48 is enough.
    char text[48];
    std::snprintf(text, sizeof text, "%s %d,%d", what, e.x, e.y);
    return text;
}

struct QueueCase {
    const char* name;
    std::vector<InputRecord> input;
    std::vector<std::string> expected; // the messages, one call each, until the queue is empty
};

TEST(KeyMapping, TakesOneMessagePerCallFilteredAndMerged)
{
    // All cases use a 900 x 630 client area. Merging works on neighbours once records without a
    // message are skipped: wheel turns 1, 2, Other, -1 add up to one "wheel 2", while the
    // following move closes that sum and -4 starts a new one. Key repeats are not merged, so three
    // presses give three messages. In the saturation case the space key separates the two sums;
    // without it the positive and negative turns would run together and neither limit would be
    // seen on its own.
    const QueueCase cases[] = {
        {"release outside is dropped, the next release inside arrives",
         {Down(LEFT, 10, 40), Move(1000, 700), Up(LEFT, 1000, 700), Move(20, 50), Up(LEFT, 20, 50)},
         {"left down 10,40", "move 20,50", "left up 20,50"}},
        {"right button the same",
         {Down(RIGHT, 5, 35), Up(RIGHT, 950, 20), Up(RIGHT, 6, 36)},
         {"right down 5,35", "right up 6,36"}},
        {"client-area edges: 0 and 899 x 629 are inside, 900 / 630 / -1 are not",
         {Move(0, 0), Down(LEFT, 0, 0), Up(LEFT, 899, 629), Up(LEFT, 900, 10), Up(LEFT, 10, 630),
          Up(LEFT, -1, 10), Up(LEFT, 10, -1)},
         {"move 0,0", "left down 0,0", "left up 899,629"}},
        {"a run of moves becomes its newest, a button in the middle keeps its place",
         {Move(1, 1), Move(2, 2), Move(3, 3), Down(RIGHT, 3, 3), Move(4, 4), Move(5, 5)},
         {"move 3,3", "right down 3,3", "move 5,5"}},
        {"an outside move and records without a message do not end a run",
         {Move(1, 1), Of(InputKind::Other), Move(1000, 5), Key(KEY_A), Move(2, 2), Move(-3, 4)},
         {"move 2,2"}},
        {"a key with a command ends a run",
         {Move(1, 1), Key(F(3)), Move(2, 2)},
         {"move 1,1", "key 114", "move 2,2"}},
        {"moves only outside give nothing", {Move(900, 0), Move(-1, -1)}, {}},
        {"middle, X and touch buttons and touch moves are ignored",
         {Down(MIDDLE, 1, 1), Up(MIDDLE, 1, 1), Down(X1, 1, 1), Touch(Down(LEFT, 1, 1)), Touch(Move(2, 2)),
          Touch(Up(LEFT, 1, 1)), Down(LEFT, 7, 8)},
         {"left down 7,8"}},
        {"a held key repeats; key-ups, text and window events are skipped",
         {Key(KEY_SPACE), Of(InputKind::Other), Key(KEY_SPACE, 0, true), Key(KEY_SPACE, 0, true)},
         {"key 32", "key 32", "key 32"}},
        {"system keys and F10 are skipped", {Key(F(4), MOD_LALT), Key(F(10)), Key(KEY_ESCAPE)}, {"key 27"}},
        {"quit becomes destroy and ends no run of its own",
         {Move(3, 4), Of(InputKind::Quit), Move(5, 6)},
         {"move 3,4", "destroy", "move 5,6"}},
        {"a drop is one message with its files, in order",
         {Of(InputKind::DropBegin), Dropped("/a.obj"), Dropped("/b c.ply"), Of(InputKind::DropComplete),
          Key(KEY_SPACE)},
         {"drop /a.obj /b c.ply", "key 32"}},
        {"a file dropped without a begin (as a pushed event comes) is a drop of its own",
         {Dropped("/a.obj"), Dropped("/b.obj")},
         {"drop /a.obj", "drop /b.obj"}},
        {"a drop with no file gives nothing; one cut short ends at the next other record",
         {Of(InputKind::DropBegin), Of(InputKind::DropComplete), Of(InputKind::DropBegin), Dropped("/a.stl"),
          Move(3, 4)},
         {"drop /a.stl", "move 3,4"}},
        {"a drop ends a run of moves",
         {Move(1, 1), Of(InputKind::DropBegin), Dropped("/a.obj"), Of(InputKind::DropComplete), Move(2, 2)},
         {"move 1,1", "drop /a.obj", "move 2,2"}},
        {"wheel turns anywhere in the window; a run of them adds up, a move ends it",
         {Wheel(1), Wheel(2), Of(InputKind::Other), Wheel(-1), Move(5, 6), Wheel(-4)},
         {"wheel 2", "move 5,6", "wheel -4"}},
        {"a run of wheel turns saturates instead of wrapping",
         {Wheel(INT32_MAX), Wheel(INT32_MAX), Key(KEY_SPACE), Wheel(INT32_MIN), Wheel(-1)},
         {"wheel 2147483647", "key 32", "wheel -2147483648"}},
        {"a turn of less than a notch gives nothing", {Wheel(0), Wheel(0)}, {}},
        {"empty queue", {}, {}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own copy of the input, because taking events consumes the records.
        ListQueue queue{std::deque<InputRecord>(c.input.begin(), c.input.end())};
        std::vector<std::string> got;
        // An empty result ends the loop. It has to mean that nothing is left to report, not merely
        // that one record was skipped, or the messages behind a skipped record would be missing
        // from the list.
        while (const std::optional<WindowEvent> e = TakeWindowEvent(queue, 900, 630))
            got.push_back(Describe(*e));
        EXPECT_EQ(got, c.expected);
        // Records that give no message must be consumed as well: after moves that are all outside,
        // the list is empty and so must the queue be.
        EXPECT_TRUE(queue.records.empty());
    }
}

TEST(KeyMapping, PlacesTheClientAreaAtWholeMultiplesAndMapsPointsBack)
{
    struct PlaceCase {
        const char* name;
        int windowWidth, windowHeight;
        // Initialised in the order scale, left, top; the last two are the window position of the
        // picture's top left corner.
        ClientPlacement expected;
    };
    // The scale is the smaller of the two whole quotients, but at least 1, and each offset is half
    // the space left over. For 3600 x 1300 the quotients are 4 and 2, so the scale is 2, left is
    // (3600 - 1800) / 2 = 900 and top is (1300 - 1260) / 2 = 20. For 800 x 600 the quotients are
    // 0, so the scale stays 1 and left becomes (800 - 900) / 2 = -50.
    const PlaceCase cases[] = {
        {"exact size", 900, 630, {1, 0, 0}},
        {"twice", 1800, 1260, {2, 0, 0}},
        {"wider than twice: bars left and right", 2000, 1260, {2, 100, 0}},
        {"one pixel short of twice stays once, centred", 1799, 1260, {1, 449, 315}},
        {"the smaller side decides", 3600, 1300, {2, 900, 20}},
        {"a window smaller than the client area is cut, centred", 800, 600, {1, -50, -15}},
        {"an odd bar puts the extra pixel right and below", 901, 631, {1, 0, 0}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ClientPlacement got = PlaceClientArea(c.windowWidth, c.windowHeight, 900, 630);
        EXPECT_EQ(got.scale, c.expected.scale);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
    }

    // At twice the size, with 100-pixel bars left and right: every window pixel of a client pixel maps to
    // it, and the bars, however close to the picture, map outside the client area.
    const ClientPlacement twice = PlaceClientArea(2000, 1260, 900, 630);
    struct PointCase {
        std::int32_t x, y, clientX, clientY;
    };
    // The division by the scale must round down, not towards zero. Window x 99 is -1 from the
    // picture's edge, and -1 / 2 has to give -1; truncation would give 0 and put the bar's last
    // pixel on the picture. On the other side, (1900 - 100) / 2 = 900 is the first column outside.
    for (const PointCase& c : std::initializer_list<PointCase>{{100, 0, 0, 0},
                                                               {101, 1, 0, 0},
                                                               {102, 2, 1, 1},
                                                               {1899, 1259, 899, 629},
                                                               {99, 0, -1, 0},
                                                               {1900, 10, 900, 5},
                                                               {0, 0, -50, 0}}) {
        // ToClientPoint changes its arguments in place, so it works on copies and the failure
        // messages can still name the window point.
        std::int32_t x = c.x, y = c.y;
        ToClientPoint(twice, x, y);
        EXPECT_EQ(x, c.clientX) << "window x " << c.x;
        EXPECT_EQ(y, c.clientY) << "window y " << c.y;
    }
    // So a press in a bar gives no message, and one on the picture the client point.
    ListQueue queue{{Down(LEFT, 99, 0), Up(LEFT, 99, 0), Down(LEFT, 101, 3)}};
    // The conversion comes before the events are taken, because TakeWindowEvent compares positions
    // with the client size. Unconverted, x 99 would count as inside 900 and the press in the bar
    // would get through.
    for (InputRecord& r : queue.records)
        ToClientPoint(twice, r.x, r.y);
    std::vector<std::string> got;
    while (const std::optional<WindowEvent> e = TakeWindowEvent(queue, 900, 630))
        got.push_back(Describe(*e));
    // The press and release at x 99 become x -1 and are dropped; the press at 101,3 becomes (101 -
    // 100) / 2 = 0 and 3 / 2 = 1.
    EXPECT_EQ(got, std::vector<std::string>{"left down 0,1"});
}

} // namespace
} // namespace quorvex
