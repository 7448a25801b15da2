#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ui/ZrBaseNode.h"

namespace engine {
class EngineSprite;
}

namespace velk {

class ZrBaseButton;
class ZrInputTextNode;
class ZrMovieClip;
class ZrMovieClipElement;
class ZrMovieClipKeyFrameInfo;
class ZrMovieClipLayerInfo;
class ZrMovieClipSymbolInfo;
class ZrNumberTextNode;
class ZrStringIntDict;
class ZrTextNode;

/// One element instance of a sprite, kept for reuse across frames.
struct SymbolInstanceInfo {
    /// One reference owned by the sprite's cache.
    ZrMovieClipElement* element = nullptr;
    /// Part of the frame being built.
    bool isUsed = false;
    /// Set on creation and after the instance left the stage: reset it when it is reused.
    bool needsReset = true;
};

/// Shows frame 0 of a symbol of the registry; nested movie clips inside it still animate.
///
/// Element nodes are created once per instance and reused frame after frame (keyed by the
/// element's library-name id); an element that leaves the frame is detached, not destroyed.
/// Children carry their instance names as tags, which the tag-string lookups resolve.
class ZrSimpleSprite : public ZrBaseNode {
  public:
    /// Autoreleased, or null when the symbol cannot be found or loaded.
    static ZrSimpleSprite* node(int symbolId);
    static ZrSimpleSprite* node(const char* symbolName);
    static ZrSimpleSprite* node(const std::string& symbolName);

    explicit ZrSimpleSprite(int symbolId);
    explicit ZrSimpleSprite(const char* symbolName);
    explicit ZrSimpleSprite(const std::string& symbolName);
    ~ZrSimpleSprite() override;

    /// Resolves the symbol (the name is looked up, never interned) and builds frame 0.
    bool init() override;
    /// Builds frame 0 again with every nested instance reset (the frame is not used here).
    virtual void resetToFrame(int frame);
    /// Builds the frame from the symbol's layers; see the class comment.
    void updateToFrame(int frame);

    // --- tag strings (instance names)
    /// Interns the name and makes its id the node's tag; a null name changes nothing.
    void setTagStr(const char* name);
    void addChildByTagStr(engine::EngineNode* child, int zOrder, const char* name);
    /// The direct child tagged with the name; null for a name never interned.
    engine::EngineNode* getChildByTagStr(const char* name) const;
    void removeChildByTagStr(const char* name, bool cleanup = true);
    /// The descendant reached by instance names separated by "."; null when a part was never
    /// interned or a child is missing on the way. The int is not used.
    engine::EngineNode* getChildByLongTagStr(const char* path, int unused = 0) const;
    // The same, null when the node found is not of the class.
    engine::EngineSprite* getChildSpriteByLongTagStr(const char* path, int unused = 0) const;
    ZrSimpleSprite* getChildSimpleSpriteByLongTagStr(const char* path, int unused = 0) const;
    ZrMovieClip* getChildMovieClipByLongTagStr(const char* path, int unused = 0) const;
    ZrBaseButton* getChildButtonByLongTagStr(const char* path, int unused = 0) const;
    ZrTextNode* getChildTextByLongTagStr(const char* path, int unused = 0) const;
    ZrNumberTextNode* getChildNumerTextByLongTagStr(const char* path, int unused = 0) const;
    ZrInputTextNode* getChildInputTextByLongTagStr(const char* path, int unused = 0) const;

    /// The name given at construction; null when constructed by id.
    const char* getSymbolLibNameStr() const;
    int getSymbolId() const { return symbolId; }
    /// The description shown; null before init, or once the registry was cleared under it.
    ZrMovieClipSymbolInfo* getSymbolInfo();
    /// Every instance this sprite created, by library-name id (a deque, so that entries stay
    /// where they are while a build adds more).
    const std::map<int, std::deque<SymbolInstanceInfo>>& getElementCache() const {
        return elementCache;
    }

    /// While set, every reused instance is reset (resetToFrame sets it).
    static bool isGlobalForcedToReset;
    /// The registry's instance-name table; set by the factory.
    static ZrStringIntDict* instanceNameStringToInt;

  protected:
    std::string symbolLibName;
    bool hasSymbolLibName = false;
    int symbolId = -1;
    /// Owned by the registry.
    ZrMovieClipSymbolInfo* symbolInfo = nullptr;
    /// The registry's clear count when symbolInfo was taken.
    unsigned int symbolInfoGeneration = 0;
    std::map<int, std::deque<SymbolInstanceInfo>> elementCache;
    /// The same instances in creation order, for the walks over all of them every frame.
    std::vector<SymbolInstanceInfo*> allInstances;

  private:
    void buildKeyFrame(ZrMovieClipKeyFrameInfo* keyFrame, int z);
    /// False when the key frame starts no tween at this frame.
    bool buildTween(ZrMovieClipLayerInfo* layer, ZrMovieClipKeyFrameInfo* keyFrame, int frame,
                    int z);
    /// The first instance of the id and kind not yet used in this frame, or null.
    SymbolInstanceInfo* takeUnusedInstance(int libNameId, int kind);
    /// Resets the instance when it asks for it (or when every reset is forced); false when the
    /// library was cleared meanwhile, which ends the build.
    bool resetIfNeeded(SymbolInstanceInfo& instance);
    /// Caches a new element; null when it could not be made.
    SymbolInstanceInfo* cacheElement(ZrMovieClipElement* element, bool needsReset);
    void placeNode(ZrMovieClipElement* element, int z);
    void takeOffStageUnused();
};

}  // namespace velk
