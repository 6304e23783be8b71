// Parsing and replaying event scripts.
#include "app/event_script.h"

#include <gtest/gtest.h>

using namespace quorvex;

// Feeds short scripts to ParseEventScript and checks either the error text it returns or the
// events that NextScriptEvent then hands out. Parsing fills an EventScript, and replay uses that
// same object, so a parse has to succeed before its events mean anything. Each NextScriptEvent
// call stands for one pass and moves the script on, giving one event or nothing. The order and
// number of calls therefore matter: one call too many or too few shifts every later comparison.
TEST(EventScript, ParsesEveryCommandAndReplaysOnePerPass)
{
    EventScript script;
    // The text mixes forms that must all parse: a blank line, leading and trailing spaces, a CRLF
    // ending, key names in either case and a last line without a newline.
    const ScriptParseResult result = ParseEventScript("# a comment\n"
                                                      "\n"
                                                      "key Space\n"
                                                      "  key f12   \r\n"
                                                      "key Subtract\n"
                                                      "wait 2\n"
                                                      "ldown 520 250\n"
                                                      "lup -5 700\n"
                                                      "rdown 1 2\n"
                                                      "rup 3 4\n"
                                                      "wait 0\n"
                                                      "move 32767 -32768\n"
                                                      "wheel -3\n"
                                                      "wheel 2147483647\n"
                                                      "key PageUp\n"
                                                      "key pagedown\n"
                                                      "key F\n"
                                                      "key r\n"
                                                      "key U\n"
                                                      "key H\n"
                                                      "key P",
                                                      script);
    ASSERT_TRUE(result.ok) << result.error;

    struct Expected {
        bool event;
        WindowEventKind kind;
        std::uint8_t key;
        std::int16_t x, y;
        std::int32_t notches = 0;
    };
    // One row per pass, in script order. "wait 2" gives the two empty rows after Subtract, and the
    // two at the end check that a used-up script keeps giving nothing.
    const Expected passes[] = {
        {true, WindowEventKind::KeyDown, VK_SPACE, 0, 0},
        {true, WindowEventKind::KeyDown, VK_F12, 0, 0},
        {true, WindowEventKind::KeyDown, VK_SUBTRACT, 0, 0},
        {false, {}, 0, 0, 0},
        {false, {}, 0, 0, 0},
        {true, WindowEventKind::LeftDown, 0, 520, 250},
        {true, WindowEventKind::LeftUp, 0, -5, 700},
        {true, WindowEventKind::RightDown, 0, 1, 2},
        {true, WindowEventKind::RightUp, 0, 3, 4},
        {true, WindowEventKind::PointerMove, 0, 32767, -32768}, // "wait 0" takes no pass
        {true, WindowEventKind::Wheel, 0, 0, 0, -3},
        {true, WindowEventKind::Wheel, 0, 0, 0, 2147483647},
        {true, WindowEventKind::KeyDown, VK_PRIOR, 0, 0},
        {true, WindowEventKind::KeyDown, VK_NEXT, 0, 0},
        {true, WindowEventKind::KeyDown, VK_KEY_F, 0, 0},
        {true, WindowEventKind::KeyDown, VK_KEY_R, 0, 0},
        {true, WindowEventKind::KeyDown, VK_KEY_U, 0, 0},
        {true, WindowEventKind::KeyDown, VK_KEY_H, 0, 0},
        {true, WindowEventKind::KeyDown, VK_KEY_P, 0, 0},
        {false, {}, 0, 0, 0},
        {false, {}, 0, 0, 0},
    };
    for (std::size_t pass = 0; pass < std::size(passes); ++pass) {
        SCOPED_TRACE(pass);
        const std::optional<WindowEvent> event = NextScriptEvent(script);
        // Fatal on a mismatch, since the rows after it would be compared with the wrong events.
        ASSERT_EQ(event.has_value(), passes[pass].event);
        // An empty pass has no event to dereference, so the row's other fields are not compared.
        if (!event)
            continue;
        EXPECT_EQ(event->kind, passes[pass].kind);
        EXPECT_EQ(event->virtualKey, passes[pass].key);
        EXPECT_EQ(event->x, passes[pass].x);
        EXPECT_EQ(event->y, passes[pass].y);
        EXPECT_EQ(event->notches, passes[pass].notches);
    }
}

TEST(EventScript, ErrorsNameTheLine)
{
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"unknown command", "key Space\n\n# c\njump 3", "line 4: unknown command 'jump'"},
        {"unknown key", "key Enter", "line 1: unknown key 'Enter'"},
        {"key without name", "key", "line 1: key takes one key name"},
        {"coordinate out of range", "key Tab\nmove 40000 1", "line 2: move takes two coordinates"},
        {"missing coordinate", "ldown 5", "line 1: ldown takes two coordinates"},
        {"not a number", "rup 5 x", "line 1: rup takes two coordinates"},
        {"negative wait", "wait -1", "line 1: wait takes a number"},
        {"extra word", "wait 1 2", "line 1: wait takes a number"},
        {"wheel without notches", "wheel", "line 1: wheel takes a number of notches"},
        {"wheel past 32 bits", "wheel 2147483648", "line 1: wheel takes a number of notches"},
        {"wheel of a fraction", "wheel 0.5", "line 1: wheel takes a number of notches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventScript script;
        const ScriptParseResult result = ParseEventScript(c.text, script);
        EXPECT_FALSE(result.ok);
        // rfind with position 0 matches only at the start, so this is a prefix test and a message
        // may go on after the quoted part.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
    }
}

TEST(EventScript, TakesTheReadmesExampleWithItsCommentsAndAByteOrderMark)
{
    EventScript script;
    const ScriptParseResult result = ParseEventScript("\xEF\xBB\xBF# comments and blank lines are skipped\n"
                                                      "key Space        # Space, Tab, Esc, F1..F12\n"
                                                      "wait 1           # one pass without a message\n"
                                                      "ldown 520 250    # client coordinates\n"
                                                      "key Esc#quit\n",
                                                      script);
    EXPECT_FALSE(result.ok); // "Esc#quit" is no key name: a comment starts a word
    EXPECT_EQ(result.error.rfind("line 5: unknown key 'Esc#quit'", 0), 0u) << result.error;

    // Parses into the script the failed text was given to; events left from that text would show
    // up in the replay below. Here the mark stands directly before "key", and a # after a space or
    // a tab starts a comment.
    ASSERT_TRUE(
        ParseEventScript("\xEF\xBB\xBFkey Space   # next mode\nwait 1 # one pass\nkey Esc\t#quit", script)
            .ok);
    const std::optional<WindowEvent> first = NextScriptEvent(script);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->virtualKey, VK_SPACE);
    // This call uses up the pass of "wait 1"; without it the next one would not reach Esc.
    EXPECT_FALSE(NextScriptEvent(script));
    const std::optional<WindowEvent> last = NextScriptEvent(script);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->virtualKey, VK_ESCAPE);
}

TEST(EventScript, ErrorsQuoteLongAndBinaryWordsCutShort)
{
    EventScript script;
    const std::string longWord(100000, 'x');
    const ScriptParseResult long_ = ParseEventScript("key Space\n" + longWord + " 1 2\n", script);
    // The whole message is compared: 32 characters of the word are kept, then three dots.
    EXPECT_EQ(long_.error, "line 2: unknown command '" + std::string(32, 'x') + "...'");
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // "key " is 4 bytes and the word 7, together 11. The bytes 0x89, 0x1A and 0 each appear as ?
    // in the message.
    const ScriptParseResult binary = ParseEventScript(std::string("key \x89PNG\x1a\x00z", 11), script);
    EXPECT_EQ(binary.error.rfind("line 1: unknown key '?PNG??z' (", 0), 0u) << binary.error;
    EXPECT_EQ(binary.error.find('\n'), std::string::npos);
}
