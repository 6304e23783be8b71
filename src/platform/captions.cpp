// The fourteen mode names rendered once with SDL2_ttf in the monospace font fontconfig picks.
#include "platform/captions.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "platform/surface_pixels.h"

namespace quorvex {

namespace {

constexpr const char* FALLBACK_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int MAX_CAPTION_HEIGHT = CAPTION_STRIP_HEIGHT - CAPTION_Y; // rows 10..29
constexpr int LARGEST_POINT_SIZE = 16;
constexpr int SMALLEST_POINT_SIZE = 6;

// The file of the best scalable monospace font; scalable, so that a bitmap "fixed" font is never chosen.
std::string MatchMonospaceFont()
{
    std::string file;
    if (!FcInit())
        return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
    if (pattern == nullptr)
        return file;
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
        file = reinterpret_cast<const char*>(path);
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    // No FcFini: GTK's text layout uses fontconfig later, and FcFini with references out asserts.
    return file;
}

// The largest size whose line fits the strip below the caption's top (rows 10..29): fonts differ in
// how tall a line of a given point size is.
TTF_Font* OpenFittingFont(const std::string& file)
{
    for (int points = LARGEST_POINT_SIZE; points >= SMALLEST_POINT_SIZE; --points) {
        TTF_Font* font = TTF_OpenFont(file.c_str(), points);
        if (font == nullptr)
            return nullptr;
        if (TTF_FontHeight(font) <= MAX_CAPTION_HEIGHT)
            return font;
        TTF_CloseFont(font);
    }
    return nullptr;
}

// One line, shaded: the text in one colour on an opaque box of the other, trailing spaces included.
bool RenderLine(TTF_Font* font, const std::string& text, SDL_Color ink, SDL_Color paper, CaptionImage& image)
{
    SDL_Surface* shaded = TTF_RenderText_Shaded(font, text.empty() ? " " : text.c_str(), ink, paper);
    if (shaded == nullptr)
        return false;
    const bool ok = CopySurfacePixels(shaded, image.pixels, image.width, image.height);
    SDL_FreeSurface(shaded);
    return ok;
}

constexpr SDL_Color BLACK{0, 0, 0, 255};
constexpr SDL_Color WHITE{255, 255, 255, 255};

bool RenderOne(TTF_Font* font, RenderMode mode, CaptionImage& image)
{
    // Black on white, like the default text output.
    const bool ok = RenderLine(font, std::string(ModeName(mode)), BLACK, WHITE, image);
    // The surface is one line of the font, whose height was checked when the size was chosen.
    if (ok && image.height > MAX_CAPTION_HEIGHT)
        return SDL_SetError("a caption is %d rows high, more than the strip holds", image.height) == 0;
    return ok;
}

// Starts the font renderer and opens the caption font: fontconfig's monospace, else DejaVu's. On
// failure the renderer is stopped again and warning says why.
TTF_Font* OpenCaptionFont(std::string& warning)
{
    if (TTF_Init() != 0) { // counted: each TTF_Init is paired with one TTF_Quit
        warning = std::string("cannot start the font renderer: ") + TTF_GetError();
        return nullptr;
    }
    const std::string matched = MatchMonospaceFont();
    TTF_Font* font = matched.empty() ? nullptr : OpenFittingFont(matched);
    if (font == nullptr)
        font = OpenFittingFont(FALLBACK_FONT);
    if (font == nullptr) {
        warning = "no usable monospace font (" +
                  (matched.empty() ? std::string("fontconfig found none") : matched) + ", " + FALLBACK_FONT +
                  ")";
        TTF_Quit();
    }
    return font;
}

void CloseCaptionFont(TTF_Font* font)
{
    TTF_CloseFont(font);
    TTF_Quit();
}

} // namespace

bool RenderCaptions(CaptionSet& captions, std::string& warning)
{
    for (CaptionImage& image : captions.images)
        image = CaptionImage{};
    TTF_Font* font = OpenCaptionFont(warning);
    if (font == nullptr) {
        warning = "captions left blank: " + warning;
        return false;
    }
    bool ok = true;
    for (int mode = 0; mode < RENDER_MODE_COUNT && ok; ++mode)
        ok = RenderOne(font, static_cast<RenderMode>(mode), captions.images[mode]);
    if (!ok) {
        for (CaptionImage& image : captions.images)
            image = CaptionImage{};
        warning = std::string("captions left blank: ") + TTF_GetError();
    }
    CloseCaptionFont(font);
    return ok;
}

bool RenderOverlayText(const std::vector<std::string>& lines, const std::string& hint, OverlayText& text,
                       std::string& warning)
{
    text = OverlayText{};
    TTF_Font* font = OpenCaptionFont(warning);
    if (font == nullptr) {
        warning = "the key overlay is left out: " + warning;
        return false;
    }
    text.lines.resize(lines.size());
    bool ok = RenderLine(font, hint, BLACK, WHITE, text.hint);
    for (std::size_t i = 0; i < lines.size() && ok; ++i)
        ok = RenderLine(font, lines[i], WHITE, BLACK, text.lines[i]);
    if (!ok) {
        text = OverlayText{};
        warning = std::string("the key overlay is left out: ") + TTF_GetError();
    }
    CloseCaptionFont(font);
    return ok;
}

} // namespace quorvex
