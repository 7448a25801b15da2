/*
 * Holds the layers, moves them together and owns one reference to each object added through it.
 * Adding marks the object with this stage, and removal and teardown use that mark to tell which
 * references are theirs to drop. Objects put straight on a layer carry no such mark and are left
 * alone.
 */
#include "iso/IsoStage.h"

#include <algorithm>

#include "engine/EngineNode.h"
#include "iso/IsoLayer.h"
#include "iso/IsoObject.h"

using engine::EnginePoint;

IsoStage* IsoStage::create(int width, int height) {
    auto* stage = new IsoStage();
    return engine::autoreleasedOrNull(stage, stage->init(width, height));
}

IsoStage::~IsoStage() {
    // The references taken over by addIsoObject go with the stage.
    for (IsoLayer* layer : isoLayers) {
        // Copied first, because removeIsoObject erases from the very list being read.
        std::vector<IsoObject*> held;
        for (IsoObject* object : layer->getIsoObjects()) {
            if (object->stage == this) {
                held.push_back(object);
            }
        }
        for (IsoObject* object : held) {
            layer->removeIsoObject(object);
            object->stage = nullptr;
            object->release();
        }
    }
    isoLayers.clear();
}

bool IsoStage::init(int width, int height) {
    if (!EngineLayer::init() || !astarMap.initMap(width, height)) {
        return false;
    }
    mapSize = engine::EngineSize(static_cast<float>(width), static_cast<float>(height));
    // Runs last, so the hook finds the path finder and the map size ready.
    initStage();
    return true;
}

void IsoStage::addIsoLayer(IsoLayer* layer, int tag, int zOrder) {
    if (layer == nullptr || layer->getParent() != nullptr) {
        return;
    }
    isoLayers.push_back(layer);
    // A layer added after the stage was moved starts level with the others.
    layer->setPosition(stagePosition);
    addChild(layer, zOrder == -1 ? static_cast<int>(isoLayers.size()) : zOrder, tag);
}

IsoLayer* IsoStage::getIsoLayerByTag(int tag) {
    // A child of another type under that tag also gives null.
    return dynamic_cast<IsoLayer*>(getChildByTag(tag));
}

bool IsoStage::addIsoObject(IsoObject* object, int layerTag) {
    IsoLayer* layer = getIsoLayerByTag(layerTag);
    if (layer == nullptr || object == nullptr || object->sprite->getParent() != nullptr) {
        return false;
    }
    // Set before the layer adds the object, since adding positions it and may call updateDepth on
    // its stage.
    object->stage = this;
    layer->addIsoObject(object, false);
    return true;
}

void IsoStage::removeIsoObject(IsoObject* object, int layerTag) {
    IsoLayer* layer = getIsoLayerByTag(layerTag);
    if (layer == nullptr || object == nullptr || object->stage != this) {
        return;
    }
    const std::vector<IsoObject*>& objects = layer->getIsoObjects();
    // Without this check a wrong tag would drop the reference while the object is still listed in
    // another layer.
    if (std::find(objects.begin(), objects.end(), object) == objects.end()) {
        return;
    }
    layer->removeIsoObject(object);
    object->stage = nullptr;
    // The release may destroy the object, so nothing touches it afterwards.
    object->release();
}

void IsoStage::setPosition(const EnginePoint& position) {
    for (IsoLayer* layer : isoLayers) {
        layer->setPosition(position);
    }
    stagePosition = position;
}
