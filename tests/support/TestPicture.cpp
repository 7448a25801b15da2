/*
 * Decodes a picture through the engine's image class and copies its size and bytes out, so the
 * returned Picture stays usable once the local engine image is gone.
 */
#include "support/TestPicture.h"

#include <gtest/gtest.h>

#include "engine/EngineImage.h"

namespace zrtest {

Picture Picture::load(const std::string& path) {
    engine::EngineImage image;
    Picture picture;
    if (!image.initWithImageFile(path)) {
        ADD_FAILURE() << "cannot read the picture " << path;
        return picture;
    }
    picture.width = image.getWidth();
    picture.height = image.getHeight();
    picture.rgba.assign(image.getData(), image.getData() + image.getDataLen());
    return picture;
}

}  // namespace zrtest
