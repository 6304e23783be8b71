// The window procedure: key commands and the modeler's mouse interaction, between two frames.
#pragma once

#include "app/viewer.h"
#include "app/window_event.h"

namespace quorvex {

// Handles one message. Esc and Destroy post the quit message (Viewer::quitPosted), which the main
// loop takes at a later message step. O (Viewer::openWanted) and a drop (Viewer::dropped) leave a
// request that the main loop answers after the message, as it answers the empty model scene's.
void WindowProcedure(Viewer& viewer, const WindowEvent& event);

} // namespace quorvex
