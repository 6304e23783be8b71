// Reading other formats with assimp: only the import helper program links this unit.
#pragma once

#include <string>

#include "import/import_record.h"

namespace quorvex {

// Imports the file at path into one merged mesh: every mesh of the scene in node order with the node
// transforms applied, polygons triangulated, points and lines dropped and counted, vertices joined by
// position alone (normals, texture coordinates, colours, materials and textures are not read). The
// file and everything it names are read only from the file's own folder and below, and only when they
// are regular files. NotRecognised when neither the extension nor the content is one assimp reads;
// Refused with assimp's reason when its reader fails. verbose: assimp's log on standard error.
ImportRecord ImportWithAssimp(const std::string& path, bool verbose);

// The extensions assimp reads, lower case, space-separated ("3d 3ds 3mf ...").
std::string AssimpExtensions();

} // namespace quorvex
