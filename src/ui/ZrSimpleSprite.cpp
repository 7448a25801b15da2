/*
 * Builds a frame of a library symbol as child nodes and resolves dotted instance names to
 * descendants. init finds the symbol description, then updateToFrame walks its layers: buildTween
 * handles a frame inside a motion tween, buildKeyFrame the others. Both ask takeUnusedInstance for
 * an instance made earlier and otherwise create one through cacheElement; takeOffStageUnused then
 * detaches what the frame did not claim. The description belongs to the registry, so it is reached
 * through getSymbolInfo and must not be read after a step that cleared the library.
 */
#include "ui/ZrSimpleSprite.h"

#include <vector>

#include "app/ZrFileUtils.h"
#include "engine/EngineLog.h"
#include "engine/EngineSprite.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrStringIntDict.h"
#include "ui/ZrInputTextNode.h"
#include "ui/ZrMovieClip.h"
#include "ui/ZrMovieClipElement.h"
#include "ui/ZrNumberTextNode.h"
#include "ui/ZrTextNode.h"

namespace velk {

using engine::EngineNode;

bool ZrSimpleSprite::isGlobalForcedToReset = false;
ZrStringIntDict* ZrSimpleSprite::instanceNameStringToInt = nullptr;

namespace {

// The factory sets the table; before that the registry's own table is the same one.
ZrStringIntDict* instanceNames() {
    if (ZrSimpleSprite::instanceNameStringToInt != nullptr) {
        return ZrSimpleSprite::instanceNameStringToInt;
    }
    return ZrMovieClipInfoLib::instance()->getInstanceNameStringToInt();
}

bool tagOf(const char* name, int& tag) {
    ZrStringIntDict* table = instanceNames();
    return name != nullptr && table != nullptr && table->getInt(name, tag);
}

// Two single-element key frames of the same element: the start of a motion tween.
ZrMovieClipKeyFrameInfo* tweenEnd(ZrMovieClipLayerInfo* layer, ZrMovieClipKeyFrameInfo* start,
                                  int frame) {
    // The first frame of a span is no tween frame: with startFrame 10, frame 10 fails the test
    // against 11 and is built as a plain key frame, while frame 11 goes on.
    if (start->elements.size() != 1 || start->motionEndFrameIndex < 0 ||
        frame < start->startFrame + 1) {
        return nullptr;
    }
    ZrMovieClipKeyFrameInfo* end = layer->getKeyFrameInfoByFrameIndex(start->motionEndFrameIndex);
    // The end must start later than the start, which also keeps the tween length at 1 or more, and
    // must show the same library item.
    if (end == nullptr || end->elements.size() != 1 || end->startFrame < start->startFrame + 1 ||
        end->elements[0]->libNameId != start->elements[0]->libNameId) {
        return nullptr;
    }
    return end;
}

}  // namespace

// --- construction

ZrSimpleSprite* ZrSimpleSprite::node(int symbolId) {
    auto* sprite = new ZrSimpleSprite(symbolId);
    return engine::autoreleasedOrNull(sprite, sprite->init());
}

ZrSimpleSprite* ZrSimpleSprite::node(const char* symbolName) {
    auto* sprite = new ZrSimpleSprite(symbolName);
    return engine::autoreleasedOrNull(sprite, sprite->init());
}

ZrSimpleSprite* ZrSimpleSprite::node(const std::string& symbolName) {
    return node(symbolName.c_str());
}

ZrSimpleSprite::ZrSimpleSprite(int id) : symbolId(id) {}

ZrSimpleSprite::ZrSimpleSprite(const char* name) {
    if (name != nullptr) {
        symbolLibName = name;
        hasSymbolLibName = true;
    }
}

ZrSimpleSprite::ZrSimpleSprite(const std::string& name)
    : symbolLibName(name), hasSymbolLibName(true) {}

// Gives back the one reference per element that cacheElement took over. The pointers lead into
// elementCache, which outlives the destructor body.
ZrSimpleSprite::~ZrSimpleSprite() {
    for (SymbolInstanceInfo* instance : allInstances) {
        instance->element->release();
    }
}

bool ZrSimpleSprite::init() {
    ZrMovieClipInfoLib* registry = ZrMovieClipInfoLib::instance();
    if (hasSymbolLibName) {
        ZrStringIntDict* names = registry->getLibNameStringToInt();
        if (names == nullptr || !names->getInt(symbolLibName, symbolId)) {
            engine::engineLog("movieclip: symbol %s: not in the symbol index",
                              symbolLibName.c_str());
            return false;
        }
    }
    symbolInfo = registry->getOneSymbolInfo(symbolId);
    if (symbolInfo == nullptr) {
        ZrStringIntDict* names = registry->getLibNameStringToInt();
        const char* name = names != nullptr ? names->getStringFromInt(symbolId) : nullptr;
        engine::engineLog("movieclip: symbol %s (%d): no description could be loaded",
                          name != nullptr ? name : "?", symbolId);
        return false;
    }
    // Has to be set before updateToFrame, whose first step compares it with the registry's count
    // in getSymbolInfo.
    symbolInfoGeneration = registry->getClearCount();
    updateToFrame(0);
    return true;
}

// Compares clear counts because a pointer into a cleared library looks no different from a live
// one. On a mismatch the pointer is dropped, so the message is logged once, later calls return
// null and updateToFrame leaves the children as they are.
ZrMovieClipSymbolInfo* ZrSimpleSprite::getSymbolInfo() {
    if (symbolInfo != nullptr &&
        ZrMovieClipInfoLib::instance()->getClearCount() != symbolInfoGeneration) {
        engine::engineLog(
            "movieclip: symbol %d: the library was cleared while the clip lives; it keeps its "
            "last frame",
            symbolId);
        symbolInfo = nullptr;
    }
    return symbolInfo;
}

const char* ZrSimpleSprite::getSymbolLibNameStr() const {
    return hasSymbolLibName ? symbolLibName.c_str() : nullptr;
}

void ZrSimpleSprite::resetToFrame(int frame) {
    (void)frame;
    // The old value is put back instead of false, so a reset that runs inside another one leaves
    // the outer one in force. The flag is static, so other sprites rebuilt during this call see it
    // too.
    const bool saved = isGlobalForcedToReset;
    isGlobalForcedToReset = true;
    updateToFrame(0);
    isGlobalForcedToReset = saved;
}

// --- frame building

void ZrSimpleSprite::updateToFrame(int frame) {
    ZrMovieClipSymbolInfo* symbol = getSymbolInfo();
    if (symbol == nullptr) {
        return;
    }
    // Element nodes may run code (nested clips restart); keep this sprite alive meanwhile.
    retain();
    for (SymbolInstanceInfo* instance : allInstances) {
        instance->isUsed = false;
    }
    const int layerCount = static_cast<int>(symbol->layers.size());
    // With 3 layers z starts at -4, so layer 2 gets -3, layer 1 gets -2 and layer 0 gets -1. A
    // layer without a key frame uses up no value: if layer 1 has none, layer 0 gets -2. The values
    // stay below 0, which leaves 0 and up to children added by other callers.
    int z = -layerCount - 1;
    for (int i = layerCount - 1; i >= 0; --i) {
        ZrMovieClipLayerInfo* layer = symbol->layers[i];
        ZrMovieClipKeyFrameInfo* keyFrame = layer->getKeyFrameInfoByFrameIndex(frame);
        if (keyFrame == nullptr) {
            continue;
        }
        ++z;
        if (!buildTween(layer, keyFrame, frame, z)) {
            buildKeyFrame(keyFrame, z);
        }
        // A reset during the build may have cleared the library; symbol and its layers must not be
        // read again then, so the loop ends here.
        if (getSymbolInfo() == nullptr) {
            break;
        }
    }
    takeOffStageUnused();
    release();
}

// True means the layer is dealt with, even when no element could be made or the library was
// cleared, so buildKeyFrame does not go over the same key frame.
bool ZrSimpleSprite::buildTween(ZrMovieClipLayerInfo* layer, ZrMovieClipKeyFrameInfo* keyFrame,
                                int frame, int z) {
    ZrMovieClipKeyFrameInfo* end = tweenEnd(layer, keyFrame, frame);
    if (end == nullptr) {
        return false;
    }
    ZrMovieClipElementInfo* from = keyFrame->elements[0];
    ZrMovieClipElementInfo* to = end->elements[0];
    // For key frames starting at 10 and 20, frame 13 gives since 3 and length 10. The checks in
    // tweenEnd keep both at 1 or more.
    const int since = frame - keyFrame->startFrame;
    const int length = end->startFrame - keyFrame->startFrame;
    SymbolInstanceInfo* instance = takeUnusedInstance(from->libNameId, from->type);
    if (instance != nullptr) {
        if (!resetIfNeeded(*instance)) {
            return true;
        }
        instance->element->setPInfo(from);
        instance->element->setCurrentFrameIndex(0);
        instance->element->updateByMotionInfo(from, to, since, length);
        placeNode(instance->element, z);
    } else {
        // Cached without the reset mark, so the next frame reuses the instance as it stands and
        // does not restart a clip nested in it, unless resets are forced.
        instance = cacheElement(ZrMovieClipElement::createElementByInfo(from, 0), false);
        if (instance != nullptr) {
            placeNode(instance->element, z);
            instance->element->updateByMotionInfo(from, to, since, length);
        }
    }
    if (instance != nullptr) {
        instance->isUsed = true;
    }
    return true;
}

// Claims an instance for each element in turn. Marking it used at once makes a second element with
// the same libNameId take another one: two such elements lead to two cached instances, which later
// frames find again in the same order.
void ZrSimpleSprite::buildKeyFrame(ZrMovieClipKeyFrameInfo* keyFrame, int z) {
    for (ZrMovieClipElementInfo* description : keyFrame->elements) {
        SymbolInstanceInfo* instance =
            takeUnusedInstance(description->libNameId, description->type);
        if (instance != nullptr) {
            // The elements being walked belong to the library, so after a clear the loop must not
            // move on to the next one.
            if (!resetIfNeeded(*instance)) {
                return;
            }
            instance->element->setPInfo(description);
            instance->element->setCurrentFrameIndex(0);
            instance->element->updateByInfo();
            placeNode(instance->element, z);
        } else {
            instance = cacheElement(ZrMovieClipElement::createElementByInfo(description, 0), true);
            if (instance != nullptr) {
                placeNode(instance->element, z);
            }
        }
        if (instance != nullptr) {
            instance->isUsed = true;
        }
    }
}

// Tries instances in creation order and does not mark the result; the caller has to set isUsed
// before asking again, or it would get the same instance twice.
SymbolInstanceInfo* ZrSimpleSprite::takeUnusedInstance(int libNameId, int kind) {
    auto found = elementCache.find(libNameId);
    if (found == elementCache.end()) {
        return nullptr;
    }
    for (SymbolInstanceInfo& instance : found->second) {
        // An instance made for another kind under the same name cannot show this one.
        if (!instance.isUsed && instance.element->getKind() == kind) {
            return &instance;
        }
    }
    return nullptr;
}

bool ZrSimpleSprite::resetIfNeeded(SymbolInstanceInfo& instance) {
    if (instance.needsReset || isGlobalForcedToReset) {
        // Cleared before doRest, so a build of this sprite started from within that call does not
        // reset the instance again, unless resets are forced.
        instance.needsReset = false;
        instance.element->doRest();
        // A restarted clip may run a script callback, and the script may clear the library.
        return getSymbolInfo() != nullptr;
    }
    return true;
}

SymbolInstanceInfo* ZrSimpleSprite::cacheElement(ZrMovieClipElement* element, bool needsReset) {
    if (element == nullptr) {
        return nullptr;
    }
    SymbolInstanceInfo instance;
    instance.element = element;
    instance.needsReset = needsReset;
    std::deque<SymbolInstanceInfo>& list = elementCache[element->getPInfo()->libNameId];
    list.push_back(instance);
    // The pointer stays valid as the cache grows, because push_back on a deque moves no existing
    // element and map entries keep their place.
    allInstances.push_back(&list.back());
    return &list.back();
}

void ZrSimpleSprite::placeNode(ZrMovieClipElement* element, int z) {
    EngineNode* child = element->getNode();
    if (child == nullptr) {
        return;
    }
    if (child->getParent() == this) {
        reorderChild(child, z);
    } else {
        addChild(child, z);
    }
}

// Also visits instances that left the stage in earlier frames, so removeChild is called only while
// the node is still a child here. The parent is checked after removeFromStage, which may have
// changed it. Setting needsReset makes the element start over when it comes back.
void ZrSimpleSprite::takeOffStageUnused() {
    for (SymbolInstanceInfo* instance : allInstances) {
        if (instance->isUsed) {
            continue;
        }
        instance->needsReset = true;
        instance->element->removeFromStage();
        EngineNode* child = instance->element->getNode();
        if (child != nullptr && child->getParent() == this) {
            removeChild(child, true);
        }
    }
}

// --- tag strings

void ZrSimpleSprite::setTagStr(const char* name) {
    ZrStringIntDict* table = instanceNames();
    int tag = 0;
    if (name != nullptr && table != nullptr) {
        table->addString(name, tag);
        setTag(tag);
    }
}

void ZrSimpleSprite::addChildByTagStr(EngineNode* child, int zOrder, const char* name) {
    ZrStringIntDict* table = instanceNames();
    // With a null name or no table the child is not added at all, rather than added without a tag.
    if (child == nullptr || name == nullptr || table == nullptr) {
        return;
    }
    int tag = 0;
    table->addString(name, tag);
    addChild(child, zOrder, tag);
}

EngineNode* ZrSimpleSprite::getChildByTagStr(const char* name) const {
    int tag = 0;
    return tagOf(name, tag) ? getChildByTag(tag) : nullptr;
}

void ZrSimpleSprite::removeChildByTagStr(const char* name, bool cleanup) {
    int tag = 0;
    if (tagOf(name, tag)) {
        removeChildByTag(tag, cleanup);
    }
}

EngineNode* ZrSimpleSprite::getChildByLongTagStr(const char* path, int unused) const {
    (void)unused;
    if (path == nullptr) {
        return nullptr;
    }
    std::vector<std::string> parts;
    strSplit(path, ".", parts);
    const EngineNode* at = this;
    for (const std::string& part : parts) {
        int tag = 0;
        if (!tagOf(part.c_str(), tag)) {
            return nullptr;
        }
        at = at->getChildByTag(tag);
        if (at == nullptr) {
            return nullptr;
        }
    }
    // Without parts the loop never ran and at is still this sprite, which is no descendant, so the
    // result is null. The cast removes the const that came from starting at this.
    return parts.empty() ? nullptr : const_cast<EngineNode*>(at);
}

engine::EngineSprite* ZrSimpleSprite::getChildSpriteByLongTagStr(const char* path,
                                                                 int unused) const {
    // A dynamic_cast of null gives null, so a missing node and one of another class look the same
    // to the caller, here and in the typed lookups below.
    return dynamic_cast<engine::EngineSprite*>(getChildByLongTagStr(path, unused));
}

ZrSimpleSprite* ZrSimpleSprite::getChildSimpleSpriteByLongTagStr(const char* path,
                                                                 int unused) const {
    return dynamic_cast<ZrSimpleSprite*>(getChildByLongTagStr(path, unused));
}

ZrMovieClip* ZrSimpleSprite::getChildMovieClipByLongTagStr(const char* path, int unused) const {
    return dynamic_cast<ZrMovieClip*>(getChildByLongTagStr(path, unused));
}

ZrTextNode* ZrSimpleSprite::getChildTextByLongTagStr(const char* path, int unused) const {
    return dynamic_cast<ZrTextNode*>(getChildByLongTagStr(path, unused));
}

ZrNumberTextNode* ZrSimpleSprite::getChildNumerTextByLongTagStr(const char* path,
                                                                int unused) const {
    return dynamic_cast<ZrNumberTextNode*>(getChildByLongTagStr(path, unused));
}

ZrInputTextNode* ZrSimpleSprite::getChildInputTextByLongTagStr(const char* path, int unused) const {
    return dynamic_cast<ZrInputTextNode*>(getChildByLongTagStr(path, unused));
}

}  // namespace velk
