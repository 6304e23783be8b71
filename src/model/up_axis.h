// Which axis of a model file points up the screen: the file's mesh turned by a quarter or half turn.
#pragma once

#include <optional>
#include <string_view>

#include "model/model_file.h"
#include "model/model_store.h"

namespace quorvex {

// PlusY draws the file as it is, its y down the screen (the frame does not flip y). MinusY stands
// files of y-up tools upright (their +y up the screen), PlusZ those of z-up tools (+z up), MinusZ
// those whose -z is up. Auto takes the file's kind: see AutoUpAxis.
enum class UpAxis : std::uint8_t {
    PlusY,
    MinusY,
    PlusZ,
    MinusZ,
    Auto,
};

// "+y", "-y", "+z", "-z", "auto"; parsed in any case.
std::string_view UpAxisName(UpAxis axis);
std::optional<UpAxis> ParseUpAxis(std::string_view name);

// The next of the four axes, as U steps them: +y, -y, +z, -z, +y. Auto steps from the axis it chose.
UpAxis NextUpAxis(UpAxis axis);

// PlusZ for 3DS and ASC files and for names ending in .stl, .3mf or .dxf (any case), whose tools are
// mostly z-up; MinusY for the other imported formats, which are y-up; PlusY for anything else. Keyed on
// the kind and the name only, so that it needs no reader.
UpAxis AutoUpAxis(ModelFileKind kind, std::string_view path);

// The axis a setting gives for a file: the setting itself, or Auto's choice.
UpAxis ResolveUpAxis(UpAxis setting, ModelFileKind kind, std::string_view path);

// Turns the mesh's vertices so that the axis points up the screen; a proper rotation (never a mirror),
// so faces keep their winding. Exact: coordinates are only swapped and negated. Auto is not allowed.
void TurnToUpAxis(ModelStore& model, UpAxis axis);

} // namespace quorvex
