// Key commands and mouse interaction.
#include "app/window_procedure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "app/pass_pacing.h"
#include "app/presentation.h"
#include "app/view_fit.h"
#include "maps/tex_coords.h"
#include "math/rounding.h"
#include "model/export_model.h"

namespace quorvex {

namespace {

constexpr float ZOOM_IN = 1.2f;  // bits 0x3F99999A
constexpr float ZOOM_OUT = 0.8f; // bits 0x3F4CCCCD
// The wheel steps only while the scale stays between these, so that no number of notches overflows
// it or shrinks it to nothing; F3 and F4 keep their unlimited zoom.
constexpr float WHEEL_MIN_SCALE = 1e-3f;
constexpr float WHEEL_MAX_SCALE = 1e7f;
// More notches than cross that range (about 126), so that a burst or a script is bounded in time even
// from a scale F4 has made 0.
constexpr std::int32_t MAX_WHEEL_STEPS = 256;
// A left drag turns the mesh one angle unit per this many pixels.
constexpr std::int32_t TURN_PIXELS = 3;
// However far pans add up, the centre stays where a float holds whole pixels exactly.
constexpr float MAX_CENTRE = 1 << 22;
constexpr const char* EXPORT_ASC_NAME = "object.asc";
constexpr const char* EXPORT_3DS_NAME = "object.3ds";

void NextScene(Viewer& viewer)
{
    AppState& state = viewer.state;
    state.sceneKind = static_cast<SceneKind>((state.sceneKind + 1) % SCENE_COUNT);
    LoadSceneMesh(viewer);
}

// The mesh as the last frame showed it, both files as one. A failed export keeps both earlier files and
// the program goes on; the outcome is said in one line, since the window shows no sign of it.
void ExportModel(Viewer& viewer)
{
    // The texts are as large as the mesh. Without the memory for them the export fails like one the disk
    // refuses, and the viewer goes on: the one catch below main's.
    ModelWriteResult result;
    try {
        result = ExportModelFiles(viewer.model, EXPORT_ASC_NAME, EXPORT_3DS_NAME);
    } catch (const std::bad_alloc&) {
        result = {false, "not enough memory to export the mesh; neither file is replaced"};
    }
    if (!result.ok) {
        std::fprintf(stderr, "quorvex: F8: %s\n", result.message.c_str());
        viewer.exportFailed = true;
        return;
    }
    std::printf("quorvex: exported %s and %s (%u vertices, %u faces)\n", EXPORT_ASC_NAME, EXPORT_3DS_NAME,
                unsigned{viewer.model.vertexCount}, unsigned{viewer.model.faceCount});
}

// U: the model file's mesh read again and stood on the next axis, as a start with --up would.
void StepUpAxis(Viewer& viewer)
{
    AppState& state = viewer.state;
    if (state.sceneKind != SceneLoadedModel || !viewer.file.loaded)
        return;
    state.upAxis = NextUpAxis(ResolveUpAxis(state.upAxis, viewer.file.kind, viewer.file.path));
    LoadSceneMesh(viewer);
    std::printf("quorvex: up axis %s\n", std::string(UpAxisName(state.upAxis)).c_str());
}

void KeyDown(Viewer& viewer, std::uint8_t key)
{
    AppState& state = viewer.state;
    switch (key) {
    case VK_SPACE:
        state.renderMode = static_cast<RenderMode>((state.renderMode + 1) % RENDER_MODE_COUNT);
        ClearCaptionStrip(viewer.client);
        break;
    case VK_TAB:
        SeedRandom(viewer);
        RandomizeLights(viewer.lights, viewer.random);
        BakeLightMaps(viewer);
        break;
    case VK_F1:
        state.fadeTrails = static_cast<std::uint8_t>(~state.fadeTrails);
        break;
    case VK_F2:
        NextScene(viewer);
        break;
    case VK_F3:
    case VK_ADD:
        state.scale *= ZOOM_IN;
        break;
    case VK_F4:
    case VK_SUBTRACT:
        state.scale *= ZOOM_OUT;
        break;
    case VK_F5:
        state.texCoordProjection = (state.texCoordProjection + 1) % 4;
        GenerateTexCoords(viewer.model, state.texCoordProjection);
        break;
    case VK_F6:
        state.heightSource = (state.heightSource + 1) % 2;
        BakeHeightMap(viewer);
        break;
    case VK_F7:
        // The height map follows a new texture even when it is noise, which then draws afresh.
        state.textureKind = (state.textureKind + 1) % 2;
        PaintTexture(viewer);
        BakeHeightMap(viewer);
        break;
    case VK_F8:
        ExportModel(viewer);
        break;
    case VK_F9:
        if (state.sceneKind == SceneLathe) {
            state.selectedBody = (state.selectedBody + 1) % 3;
            BuildLatheScene(viewer);
        }
        break;
    case VK_F11:
        state.autoRotationStep = (state.autoRotationStep + 1) & 1;
        break;
    case VK_F12:
        state.autoRotationAxis = state.autoRotationAxis + 1 == 2 ? 0 : state.autoRotationAxis + 1;
        break;
    case VK_KEY_O:
        viewer.openWanted = true; // the dialog comes after this message, from the main loop
        break;
    case VK_ESCAPE:
        viewer.quitPosted = true;
        break;
    case VK_KEY_F:
        FitView(viewer);
        break;
    case VK_KEY_R:
        state.rotationX = 0;
        state.rotationY = 0;
        SetView(state, viewer.startView);
        break;
    case VK_KEY_U:
        StepUpAxis(viewer);
        break;
    case VK_KEY_H:
        state.keyOverlay = !state.keyOverlay;
        break;
    case VK_KEY_P:
        viewer.snapshotWanted = true;
        break;
    case VK_PRIOR:
    case VK_NEXT:
        std::printf("quorvex: %g passes per second%s\n",
                    ChangePace(viewer.pacing, viewer.pacingClock, key == VK_PRIOR ? 2.0 : 0.5),
                    viewer.pacing.held ? ", the recording's rate" : "");
        break;
    default:
        break;
    }
}

bool InPanel(int x, int y)
{
    return x - PANEL_LEFT >= 0 && x - PANEL_LEFT < PANEL_SIZE && y - PANEL_TOP >= 0 &&
           y - PANEL_TOP < PANEL_SIZE;
}

void LeftDown(Viewer& viewer, int x, int y)
{
    AppState& state = viewer.state;
    if (!IsModelerScene(state.sceneKind)) {
        if (y >= CAPTION_STRIP_HEIGHT) {
            state.turnDrag = 1;
            state.turnLast[0] = x;
            state.turnLast[1] = y;
            state.turnCarry[0] = 0;
            state.turnCarry[1] = 0;
        }
        return;
    }
    if (InPanel(x, y)) {
        // Only a marker's pixel names a node; a press anywhere else in the panel starts nothing.
        const std::uint32_t pixel = viewer.panel.pixels[(y - PANEL_TOP) * PANEL_SIZE + (x - PANEL_LEFT)];
        if (const std::optional<std::uint8_t> node = NodeOfPixel(pixel)) {
            state.draggedNode = *node;
            state.nodeDrag = 1;
        }
        return;
    }
    if (y >= CAPTION_STRIP_HEIGHT)
        state.bodyRotateDrag = 1;
}

// One angle's turn by the pointer's movement: one unit per whole TURN_PIXELS in either direction, the
// rest carried to the next move (-2..2 pixels, so that moving back and forth never drifts and a pixel
// to the left turns no more than a pixel to the right).
void TurnBy(std::int32_t moved, std::int32_t& carry, std::int32_t& angle)
{
    // |moved| < 2^16, so the sum fits easily; the steps are taken modulo 256 before the add.
    const std::int32_t total = carry + moved;
    const std::int32_t steps = TruncDiv(total, TURN_PIXELS);
    carry = total - steps * TURN_PIXELS;
    angle = (angle + (steps & 255)) & 255;
}

// The mesh scenes' drags: the left turns the mesh, the right pans the view. They act only while a mesh
// scene is shown: the modeler scenes keep their own mouse.
void MeshSceneMove(AppState& state, int x, int y)
{
    const bool meshScene = !IsModelerScene(state.sceneKind);
    if (state.turnDrag == 1) {
        if (meshScene) {
            TurnBy(x - state.turnLast[0], state.turnCarry[0], state.rotationY);
            TurnBy(y - state.turnLast[1], state.turnCarry[1], state.rotationX);
        }
        state.turnLast[0] = x;
        state.turnLast[1] = y;
    }
    if (state.panDrag == 1 && meshScene) {
        // Pixel for pixel, from where the press was: pointer positions are whole and |x|, |y| < 2^15.
        state.centreX = std::clamp(state.panStartCentre[0] + static_cast<float>(x - state.panStart[0]),
                                   -MAX_CENTRE, MAX_CENTRE);
        state.centreY = std::clamp(state.panStartCentre[1] + static_cast<float>(y - state.panStart[1]),
                                   -MAX_CENTRE, MAX_CENTRE);
    }
}

void RightDown(AppState& state, int x, int y)
{
    if (state.sceneKind == SceneLathe) {
        state.bodyMoveDrag = 1;
        state.moveDragStart[0] = x;
        state.moveDragStart[1] = y;
    } else if (!IsModelerScene(state.sceneKind) && y >= CAPTION_STRIP_HEIGHT) {
        state.panDrag = 1;
        state.panStart[0] = x;
        state.panStart[1] = y;
        state.panStartCentre[0] = state.centreX;
        state.panStartCentre[1] = state.centreY;
    }
}

// One notch is one press of F3 (up, away from the user) or F4 (down).
void Wheel(AppState& state, std::int32_t notches)
{
    if (IsModelerScene(state.sceneKind))
        return;
    notches = std::clamp(notches, -MAX_WHEEL_STEPS, MAX_WHEEL_STEPS);
    for (; notches > 0 && state.scale * ZOOM_IN <= WHEEL_MAX_SCALE; --notches)
        state.scale *= ZOOM_IN;
    for (; notches < 0 && state.scale * ZOOM_OUT >= WHEEL_MIN_SCALE; ++notches)
        state.scale *= ZOOM_OUT;
}

// Three independent steps. A node drag acts in whatever scene is shown and rebuilds the lathe bodies
// there, unless it is the tubes' scene.
void PointerMove(Viewer& viewer, int x, int y)
{
    AppState& state = viewer.state;
    if (state.sceneKind == SceneLathe && state.bodyMoveDrag == 1) {
        // |x|, |y| < 2^15 and the start is a pointer position too, so the differences fit easily.
        state.dragOffset[0] = x - state.moveDragStart[0];
        state.dragOffset[1] = y - state.moveDragStart[1];
        state.dragOffset[2] = 0;
        BuildLatheScene(viewer);
    }
    if (state.bodyRotateDrag == 1 && state.sceneKind == SceneLathe) {
        // The angles follow the pointer's position, not its movement since the press.
        state.bodyAngles[state.selectedBody][0] = x & 255;
        state.bodyAngles[state.selectedBody][1] = (y - CAPTION_STRIP_HEIGHT) & 255;
        BuildLatheScene(viewer);
    }
    if (state.nodeDrag == 1 && x >= PANEL_LEFT && y >= PANEL_TOP) {
        // Right of or below the panel the node follows the pointer past the panel's edge.
        PlaceProfileNode(
            viewer.modeler, state.draggedNode,
            {static_cast<std::uint16_t>(x - PANEL_LEFT), static_cast<std::uint16_t>(y - PANEL_TOP)});
        if (state.sceneKind == SceneSweep)
            BuildSweepScene(viewer);
        else
            BuildLatheScene(viewer);
    }
}

// units = moved / scale / modelerScale in double, rounded to the nearest integer (ties to even) and
// added to the position. Zoomed far out the quotient leaves the 32-bit range, or is infinite with a
// scale of 0; it is bounded first and the sum saturates, so a position never wraps and never jumps by
// the processor's out-of-range value. A quotient that is not a number (0 / 0) moves nothing.
std::int32_t MovedPosition(std::int32_t position, float moved, float scale, float modelerScale)
{
    constexpr double LOW = std::numeric_limits<std::int32_t>::min();
    constexpr double HIGH = std::numeric_limits<std::int32_t>::max();
    const double units = static_cast<double>(moved) / scale / modelerScale;
    if (std::isnan(units))
        return position;
    const std::int64_t sum = std::int64_t{position} + RoundToInt32(std::clamp(units, LOW, HIGH));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Makes the released move permanent: undo the frame's rotation, its projection scale and the lathe's
// unit scaling, so that the offset is added in the lathe's own units.
void EndBodyMove(Viewer& viewer)
{
    AppState& state = viewer.state;
    state.bodyMoveDrag = 0;
    const double dx = static_cast<float>(state.dragOffset[0]);
    const double dy = static_cast<float>(state.dragOffset[1]);
    const double dz = static_cast<float>(state.dragOffset[2]);
    const SinCosSet set = BuildSinCosSet(state.rotationY, state.rotationX);
    // About y by -rotationY, then about x by -rotationX: the exact inverse of the frame's rotation.
    const float x1 = static_cast<float>(dx * set.cosA + dz * set.sinA);
    const float z1 = static_cast<float>(dz * set.cosA - dx * set.sinA);
    const float y2 = static_cast<float>(dy * set.cosB - static_cast<double>(z1) * set.sinB);
    const float z2 = static_cast<float>(static_cast<double>(z1) * set.cosB + dy * set.sinB);
    const float moved[3] = {x1, y2, z2};
    std::int32_t* position = state.bodyPositions[state.selectedBody];
    for (int axis = 0; axis < 3; ++axis)
        position[axis] = MovedPosition(position[axis], moved[axis], state.scale, state.modelerScale);
    for (std::int32_t& d : state.dragOffset)
        d = 0;
    BuildLatheScene(viewer);
}

} // namespace

void WindowProcedure(Viewer& viewer, const WindowEvent& event)
{
    AppState& state = viewer.state;
    switch (event.kind) {
    case WindowEventKind::KeyDown:
        KeyDown(viewer, event.virtualKey);
        break;
    case WindowEventKind::RightDown:
        RightDown(state, event.x, event.y);
        break;
    case WindowEventKind::LeftDown:
        LeftDown(viewer, event.x, event.y);
        break;
    case WindowEventKind::PointerMove:
        PointerMove(viewer, event.x, event.y);
        MeshSceneMove(state, event.x, event.y);
        break;
    case WindowEventKind::LeftUp:
        state.bodyRotateDrag = 0;
        state.nodeDrag = 0;
        state.turnDrag = 0;
        break;
    case WindowEventKind::RightUp:
        state.panDrag = 0;
        if (state.sceneKind == SceneLathe)
            EndBodyMove(viewer);
        break;
    case WindowEventKind::Wheel:
        Wheel(state, event.notches);
        break;
    case WindowEventKind::Destroy:
        viewer.quitPosted = true;
        break;
    case WindowEventKind::FileDrop:
        viewer.dropped = event.paths;
        break;
    }
}

} // namespace quorvex
