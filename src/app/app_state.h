// Every setting and interaction state that the keys and the mouse change.
#pragma once

#include <cstdint>

#include "model/up_axis.h"
#include "pipeline/render_mode.h"

namespace quorvex {

enum SceneKind : std::uint8_t {
    SceneLoadedModel = 0,
    SceneEmblem = 1,
    SceneTetrahedron = 2,
    SceneLathe = 3,
    SceneSweep = 4,
};
inline constexpr int SCENE_COUNT = 5;

inline constexpr bool IsModelerScene(SceneKind scene)
{
    return scene == SceneLathe || scene == SceneSweep;
}

struct AppState {
    std::int32_t autoRotationStep = 1; // added to the current axis's angle after every frame; F11 toggles 1/0
    float scale = 300.0f;              // model units to pixels
    std::uint8_t bodyRotateDrag = 0;   // left button held in the main view of a modeler scene
    std::uint8_t bodyMoveDrag = 0;     // right button held in the lathe scene
    RenderMode renderMode = ModeEnvironment;
    std::uint8_t fadeTrails = 0x00; // 0x00: clear each frame; 0xFF: blur and fade instead
    SceneKind sceneKind = SceneLoadedModel;
    std::uint8_t texCoordProjection = 0; // 0..3
    std::uint8_t heightSource = 0;       // 0: noise, 1: the texture's brightness
    std::uint8_t textureKind = 0;        // 0: stripes, 1: emblem wire-frame
    std::uint8_t autoRotationAxis = 0;   // 0: rotationY advances, 1: rotationX
    std::int32_t rotationY = 0;          // angle units, 0..255
    std::int32_t rotationX = 0;
    std::uint8_t selectedBody = 0;          // lathe body 0..2
    std::int32_t dragOffset[3] = {0, 0, 0}; // frame pixels; z stays 0
    std::int32_t moveDragStart[2] = {0, 0};
    float modelerScale = 1.0f;             // the factor of the last lathe build's unit scaling
    std::int32_t bodyPositions[3][3] = {}; // per body x, y, z in the lathe's own units
    std::int32_t bodyAngles[3][3] = {};    // per body three angles in angle units
    std::uint32_t nodeDrag = 0;            // a profile node is being dragged
    std::uint32_t draggedNode = 0;         // 0..11 profile nodes, 253 and 254 the axis nodes

    // The viewer's own handling, beyond the described commands: each starts where it changes nothing.
    float centreX = 450.0f; // the projection's centre in frame pixels: a right drag pans it, F fits it
    float centreY = 300.0f;
    std::uint8_t turnDrag = 0;          // left button held in a mesh scene: moves turn the mesh
    std::int32_t turnLast[2] = {0, 0};  // the pointer at the press or the last move of the turn
    std::int32_t turnCarry[2] = {0, 0}; // pixels towards the next angle unit, 0..2, x then y
    std::uint8_t panDrag = 0;           // right button held in a mesh scene: moves pan the view
    std::int32_t panStart[2] = {0, 0};  // the pointer at the press
    float panStartCentre[2] = {0, 0};   // the centre at the press
    UpAxis upAxis = UpAxis::PlusY;      // of the model file (Auto: by the file's kind)
    bool keyOverlay = false;            // H: the keys drawn over the window's picture
};

} // namespace quorvex
