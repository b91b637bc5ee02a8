#pragma once
// The file this build's migrations make of a new database, as an image the
// helper creates new databases from. Its source is generated at build time
// by make_database_image.

#include "data/DatabaseImage.h"

namespace tarnwick {

const DatabaseImage& freshDatabaseImage();

}  // namespace tarnwick
