// Splitting a recording's name at its number field.
#include "record/record_name.h"

#include "model/file_extension.h"

namespace quorvex {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The name is built in a local RecordName and moved out at the end, so on a refusal the caller's
// name keeps what it held and only reason changes.
bool ParseRecordName(std::string_view path, RecordName& name, std::string& reason)
{
    RecordName parsed;
    if (HasExtensionNoCase(path, "png"))
        parsed.format = RecordFormat::PngSequence;
    else if (HasExtensionNoCase(path, "webp"))
        parsed.format = RecordFormat::WebP;
    else if (HasExtensionNoCase(path, "mp4"))
        parsed.format = RecordFormat::Mp4;
    else {
        reason = "name a PNG sequence (pass-%04d.png), a .webp or an .mp4 file";
        return false;
    }
    // Where the file's own name begins: in runs/p%d.png the slash is at 4, so the name starts at 5
    // and the field at 6 is accepted; in a%d/p.png the field at 1 lies before 4 and is refused.
    const std::size_t fileStart = path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1;
    int fields = 0;
    std::string* text = &parsed.prefix;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            *text += path[i];
            continue;
        }
        // Tested before the field, so that %%d gives the plain text %d and no number.
        if (i + 1 < path.size() && path[i + 1] == '%') {
            *text += '%';
            ++i;
            continue;
        }
        // %[0][width]d
        std::size_t at = i + 1;
        const bool zeroPad = at < path.size() && path[at] == '0';
        if (zeroPad)
            ++at;
        int width = 0;
        // The width test in the loop keeps a long run of digits from overflowing: %999d stops at
        // 99, already above 20, and is refused below.
        while (at < path.size() && IsDigit(path[at]) && width <= MAX_NUMBER_WIDTH)
            width = width * 10 + (path[at++] - '0');
        if (at >= path.size() || path[at] != 'd' || width > MAX_NUMBER_WIDTH) {
            reason = "the only field a name may hold is one number: %d, %4d or %04d (up to " +
                     std::to_string(MAX_NUMBER_WIDTH) + " digits; %% for a percent sign)";
            return false;
        }
        if (parsed.format != RecordFormat::PngSequence) {
            reason = "a number field makes a PNG sequence: a .webp or .mp4 name takes none";
            return false;
        }
        if (i < fileStart) {
            reason = "the number field belongs in the file's name, not in a folder's";
            return false;
        }
        if (++fields > 1) {
            reason = "a PNG sequence takes one number field, not two";
            return false;
        }
        parsed.width = width;
        parsed.zeroPad = zeroPad;
        text = &parsed.suffix;
        // Leaves i on the d; the loop's own step moves past it.
        i = at;
    }
    if (parsed.format == RecordFormat::PngSequence && fields == 0) {
        reason = "a PNG sequence needs one number field for the pass, as in pass-%04d.png";
        return false;
    }
    name = std::move(parsed);
    return true;
}

std::string FramePath(const RecordName& name, std::uint64_t pass)
{
    if (name.format != RecordFormat::PngSequence)
        return name.prefix;
    std::string digits = std::to_string(pass);
    // The comparison also guards the subtraction, which is unsigned and would wrap for a longer
    // number. With %04d pass 7 becomes 0007, while 12345 keeps its five digits.
    if (digits.size() < static_cast<std::size_t>(name.width))
        digits.insert(0, name.width - digits.size(), name.zeroPad ? '0' : ' ');
    return name.prefix + digits + name.suffix;
}

} // namespace quorvex
