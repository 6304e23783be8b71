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

bool RenderOne(TTF_Font* font, RenderMode mode, CaptionImage& image)
{
    const std::string text(ModeName(mode));
    // Shaded: black on an opaque white box, trailing spaces included, like the default text output.
    SDL_Surface* shaded =
        TTF_RenderText_Shaded(font, text.c_str(), SDL_Color{0, 0, 0, 255}, SDL_Color{255, 255, 255, 255});
    if (shaded == nullptr)
        return false;
    const bool ok = CopySurfacePixels(shaded, image.pixels, image.width, image.height);
    SDL_FreeSurface(shaded);
    // The surface is one line of the font, whose height was checked when the size was chosen.
    if (ok && image.height > MAX_CAPTION_HEIGHT)
        return SDL_SetError("a caption is %d rows high, more than the strip holds", image.height) == 0;
    return ok;
}

} // namespace

bool RenderCaptions(CaptionSet& captions, std::string& warning)
{
    for (CaptionImage& image : captions.images)
        image = CaptionImage{};
    if (TTF_Init() != 0) { // counted: each TTF_Init is paired with one TTF_Quit
        warning = std::string("captions left blank: cannot start the font renderer: ") + TTF_GetError();
        return false;
    }
    const std::string matched = MatchMonospaceFont();
    TTF_Font* font = matched.empty() ? nullptr : OpenFittingFont(matched);
    if (font == nullptr)
        font = OpenFittingFont(FALLBACK_FONT);
    if (font == nullptr) {
        warning = "captions left blank: no usable monospace font (" +
                  (matched.empty() ? std::string("fontconfig found none") : matched) + ", " + FALLBACK_FONT +
                  ")";
        TTF_Quit();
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
    TTF_CloseFont(font);
    TTF_Quit();
    return ok;
}

} // namespace quorvex
