/*
 * Turns symbol-library files into trees of symbols, layers, key frames and elements, and adds them
 * to a registry. A load takes the file's "pix" rate first, then walks "libItemDict", interning
 * names and building the symbols whose ids the registry does not hold yet. The reading steps are
 * templates over a reader, so both dictionary kinds go through the same code. Registry pointer,
 * open dictionary and rate are state kept outside those steps, so setInfoLib must come before a
 * load and one load must end before the next begins.
 */
#include "movieclip/ZrMovieclipInitFromXml.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/AppInformation.h"
#include "app/ZrFileUtils.h"
#include "engine/EngineDictionary.h"
#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineString.h"
#include "movieclip/DS_Dictionary.h"
#include "movieclip/PlistNumber_private.h"
#include "movieclip/ZrListFile_private.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrResFileNameStr.h"
#include "movieclip/ZrSymbolDsReader_private.h"
#include "movieclip/ZrSymbolKeys_private.h"

namespace velk {

namespace {

// The rate is 0 outside a PixRateScope; 1 stands in for it so that the divisions leave values as
// they are.
float pointPixRate() {
    float rate = ZrMovieClipInfoLib::processingPointPixRate;
    return rate != 0 ? rate : 1.0f;
}

float contentScale() {
    float scale = engine::EngineDirector::sharedDirector()->getContentScaleFactor();
    return scale > 0 ? scale : 1.0f;
}

// Matters where long is wider than int: 3000000000 becomes 2147483647 instead of being cut to its
// low bits.
int clampToInt(long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// The indexes 0 .. count-1 whose decimal text (without leading zeros) is one of the keys, in
// ascending order. Walking the keys that exist keeps a huge count in a hostile file from
// costing a loop over every number up to it.
std::vector<int> presentIndexes(const std::vector<std::string>& keys, int count) {
    // With count 11, the keys "10", "2", "02" and "x" give 2 and 10. A count of 0 or less gives an
    // empty list.
    std::vector<int> indexes;
    for (const std::string& key : keys) {
        // Ten characters are enough for the largest int, 2147483647. "0" passes but "02" does not,
        // because callers fetch the entry again by std::to_string, which would look for "2".
        if (key.empty() || key.size() > 10 || (key[0] == '0' && key.size() > 1)) {
            continue;
        }
        if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        // Ten digits can exceed int, and strtol returns LONG_MAX where long is too narrow. Such a
        // value is not below count, so the cast after the test stays in range.
        long value = std::strtol(key.c_str(), nullptr, 10);
        if (value < count) {
            indexes.push_back(static_cast<int>(value));
        }
    }
    // Sorting by number matters because text order would put "10" before "2", and layers, key
    // frames and elements are appended in the order returned here.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// The two readers of the format share every step: ZrSymbolDsReader over DS_Dictionary, and
// this one over engine dictionaries.

class EngineReader {
  public:
    explicit EngineReader(engine::EngineDictionary* dict) : dict_(dict) {}
    // Empty text converts to 0, and a value outside int is clamped rather than wrapped.
    int getInt(const ZrSymbolKey& key) { return clampToInt(plistToLong(text(key.text))); }
    float getFloat(const char* key) { return static_cast<float>(plistToDouble(text(key))); }
    float getFloat(const ZrSymbolKey& key) { return getFloat(key.text); }
    std::string getString(const ZrSymbolKey& key) { return text(key.text); }
    engine::EnginePoint getPoint(const ZrSymbolKey& key) {
        engine::EnginePoint p;
        engine::EnginePoint::fromString(text(key.text), p);
        return p;
    }
    engine::EngineRect getRect(const ZrSymbolKey& key) {
        engine::EngineRect r;
        engine::EngineRect::fromString(text(key.text), r);
        return r;
    }
    bool has(const ZrSymbolKey& key) { return dict_->objectForKey(key.text) != nullptr; }
    // Tests for non-empty text, not mere presence as has() does, so a key with an empty value
    // counts as no motion tween.
    bool hasMotionEnd() { return !text(symbolkey::motionEndFrameIndex.text).empty(); }
    float getSymbolSize(const ZrSymbolKey& key) { return getFloat(key); }
    std::vector<std::string> keys() { return dict_->allKeys(); }
    // Hands f a separate reader on the nested dictionary. This reader stays at its own level, so
    // unlike with DS_Dictionary there is no step to undo.
    template <typename F>
    bool withSub(const char* key, F f) {
        engine::EngineDictionary* sub = dict_->dictionaryForKey(key);
        if (sub == nullptr) {
            return false;
        }
        EngineReader reader(sub);
        f(reader);
        return true;
    }
    /// The numbered dictionaries "0" .. count - 1 under key, in ascending number.
    template <typename F>
    void forEachNumbered(const ZrSymbolKey& key, int count, F f) {
        withSub(key.text, [&](EngineReader& entries) {
            // The count is an upper limit, not a promise: with count 3 and the keys "0", "2" and
            // "5", f runs for 0 and 2. Missing numbers leave no placeholder behind.
            for (int i : presentIndexes(entries.keys(), count)) {
                entries.withSub(std::to_string(i).c_str(), f);
            }
        });
    }

  private:
    std::string text(const char* key) { return ZrMovieclipInitFromXml::valueForKey(key, dict_); }
    engine::EngineDictionary* dict_;
};

bool isSymbolKind(int type) {
    return type == 1 || (type >= 5 && type <= 8);
}

// The class chosen here must agree with the static_casts in readKindFields and readKeyFrame, which
// go by the same type number. A type without a case, such as 12, still yields a plain element, so
// it keeps its place in the key frame.
ZrMovieClipElementInfo* createElement(int type) {
    if (isSymbolKind(type)) {
        return new ZrMovieClipSymbolElementInfo();
    }
    switch (type) {
        case kZrElementBitmap:
            return new ZrMovieClipBitmapElementInfo();
        case kZrElementShape:
            return new ZrMovieClipShapeElementInfo();
        case kZrElementText:
            return new ZrMovieClipTextElementInfo();
        case kZrElementNumberText:
            return new ZrMovieClipNumberTextElementInfo();
        case kZrElementInputText:
            return new ZrMovieClipInputTextElementInfo();
        case kZrElementParticle:
            return new ZrMovieClipParticleElementInfo();
        default:
            return new ZrMovieClipElementInfo();
    }
}

bool isKnownKind(int type) {
    return type >= 1 && type <= 11;
}

template <typename R>
void readKindFields(R& r, ZrMovieClipElementInfo* element, int type) {
    if (type == kZrElementBitmap) {
        static_cast<ZrMovieClipBitmapElementInfo*>(element)->sourceName =
            r.getString(symbolkey::sourceName);
    } else if (type == kZrElementText || type == kZrElementNumberText ||
               type == kZrElementInputText) {
        // Number and input texts derive from the text class, so one cast serves the three kinds.
        // The extra fields of number texts are filled later by readNumberTextFields.
        auto* text = static_cast<ZrMovieClipTextElementInfo*>(element);
        text->text = r.getString(symbolkey::textOriginContext);
        text->fontName = r.getString(symbolkey::fontName);
        text->fontSize = r.getFloat(symbolkey::fontSize);
        // Only the low byte is kept, so 300 becomes 44 and -1 becomes 255.
        text->textColor.r = static_cast<uint8_t>(r.getInt(symbolkey::textRed) & 0xFF);
        text->textColor.g = static_cast<uint8_t>(r.getInt(symbolkey::textGrain) & 0xFF);
        text->textColor.b = static_cast<uint8_t>(r.getInt(symbolkey::textBlue) & 0xFF);
        text->alignmentType = r.getInt(symbolkey::alignmentType);
    } else if (type == kZrElementParticle) {
        auto* particle = static_cast<ZrMovieClipParticleElementInfo*>(element);
        particle->particle = r.getString(symbolkey::particle);
        // Without the key, the default of 1 set by the class stays in place.
        if (r.has(symbolkey::particleType)) {
            particle->particleType = r.getInt(symbolkey::particleType);
        }
    }
}

template <typename R>
void readCommonFields(R& r, ZrMovieClipInfoLib* lib, ZrMovieClipElementInfo* e, int type) {
    e->type = type;
    e->libNameId = lib->internLibName(r.getString(symbolkey::libName));
    std::string instanceName = r.getString(symbolkey::instanceName);
    // An empty name is not interned, which keeps -1 as the sign of an element without a name.
    e->instanceNameId = instanceName.empty() ? -1 : lib->internInstanceName(instanceName);
    e->depth = -r.getInt(symbolkey::depth);
    // Two divisors are in play: position and pivot go by the file's rate, the rectangle by the
    // director's content scale. With a rate of 2, position (100, 40) becomes (50, 20), while the
    // rectangle does not depend on that rate. transformValue, matrix, width and height are stored
    // as read.
    float rate = pointPixRate();
    engine::EnginePoint position = r.getPoint(symbolkey::position);
    e->position = engine::EnginePoint(position.x / rate, position.y / rate);
    engine::EnginePoint pivot = r.getPoint(symbolkey::transformationPoint);
    e->transformationPoint = engine::EnginePoint(pivot.x / rate, pivot.y / rate);
    float scale = contentScale();
    engine::EngineRect rect = r.getRect(symbolkey::rect);
    e->rect = engine::EngineRect(rect.origin.x / scale, rect.origin.y / scale,
                                 rect.size.width / scale, rect.size.height / scale);
    engine::EnginePoint scaleValue = r.getPoint(symbolkey::scaleValue);
    e->scaleX = scaleValue.x;
    e->scaleY = scaleValue.y;
    e->rotation = r.getFloat(symbolkey::rotation);
    engine::EnginePoint skew = r.getPoint(symbolkey::skewValue);
    e->skewX = skew.x;
    e->skewY = -skew.y;
    e->transformValue = r.getPoint(symbolkey::transformValue);
    e->matrix = engine::EngineAffineTransform::make(
        r.getFloat(symbolkey::matrix_a), r.getFloat(symbolkey::matrix_b),
        r.getFloat(symbolkey::matrix_c), r.getFloat(symbolkey::matrix_d),
        r.getFloat(symbolkey::matrix_tx), r.getFloat(symbolkey::matrix_ty));
    e->width = r.getFloat(symbolkey::width);
    e->height = r.getFloat(symbolkey::height);
    // Skewed but not rotated: the exporter's scale values do not hold the shown scale then.
    bool unrotated = std::fabs(e->rotation) <= FLT_EPSILON;
    bool skewed = std::fabs(e->skewX) > FLT_EPSILON || std::fabs(e->skewY) > FLT_EPSILON;
    if (unrotated && skewed) {
        // Needs the matrix, rotation and skew set above, so it cannot move up. With rotation 0,
        // skew (10, 0) and a matrix with a = 0.5 and d = 2, the scale becomes (0.5, 2) whatever
        // scaleValue held.
        e->scaleX = e->matrix.a;
        e->scaleY = e->matrix.d;
    }
    // The file gives whole percent: 45 becomes 0.45. An absent key means fully opaque, so presence
    // is tested instead of relying on the number read.
    e->alpha =
        r.has(symbolkey::alpha) ? static_cast<float>(r.getInt(symbolkey::alpha)) / 100.0f : 1.0f;
}

template <typename R>
void readNumberTextFields(R& r, ZrMovieClipNumberTextElementInfo* element) {
    element->fntFile = AppInformation::getInstance()->getRealFileName(
        "asset/fnt/" + r.getString(symbolkey::fnt), "asset");
    // Despite its name the key is read as a number, not as a flag: 3 with a file rate of 2 gives
    // 1.5.
    element->fntScale = r.getFloat(symbolkey::isScaleFnt) / pointPixRate();
}

template <typename R>
void readKeyFrame(R& r, ZrMovieClipInfoLib* lib, ZrMovieClipKeyFrameInfo* keyFrame) {
    // Empty text would convert to 0, which is a real frame number, so the key is tested first and
    // -1 stands for no tween.
    keyFrame->motionEndFrameIndex =
        r.hasMotionEnd() ? r.getInt(symbolkey::motionEndFrameIndex) : -1;
    keyFrame->startFrame = r.getInt(symbolkey::startFrame);
    int count = r.getInt(symbolkey::elementNum);
    r.forEachNumbered(symbolkey::elementDict, count, [&](R& er) {
        // The type comes first because it decides which class is created, and that class must
        // exist before its fields can be filled.
        int type = er.getInt(symbolkey::type);
        ZrMovieClipElementInfo* element = createElement(type);
        readKindFields(er, element, type);
        // A type outside 1 to 11 is stored as 0, but its common fields are still read and the
        // element is kept.
        readCommonFields(er, lib, element, isKnownKind(type) ? type : kZrElementUnknown);
        if (type == kZrElementNumberText) {
            readNumberTextFields(er, static_cast<ZrMovieClipNumberTextElementInfo*>(element));
        }
        keyFrame->elements.push_back(element);
    });
}

template <typename R>
void readLayer(R& r, ZrMovieClipInfoLib* lib, ZrMovieClipLayerInfo* layer) {
    layer->frameCount = r.getInt(symbolkey::frameCount);
    int count = r.getInt(symbolkey::keyFrameCount);
    // Key frames are kept in the order of their numbers and not sorted by startFrame.
    // getKeyFrameInfoByFrameIndex searches from the end, so it depends on the file numbering them
    // by ascending start.
    r.forEachNumbered(symbolkey::keyFrameDict, count, [&](R& kr) {
        auto* keyFrame = new ZrMovieClipKeyFrameInfo();
        readKeyFrame(kr, lib, keyFrame);
        layer->keyFrames.push_back(keyFrame);
    });
}

template <typename R>
void readSymbol(R& r, ZrMovieClipInfoLib* lib, ZrMovieClipSymbolInfo* symbol) {
    symbol->frameCount = r.getInt(symbolkey::frameCount);
    symbol->frameRate = r.getInt(symbolkey::frameRate);
    int count = r.getInt(symbolkey::layerCount);
    symbol->width = r.getSymbolSize(symbolkey::width);
    symbol->height = r.getSymbolSize(symbolkey::height);
    r.forEachNumbered(symbolkey::layerDict, count, [&](R& lr) {
        auto* layer = new ZrMovieClipLayerInfo();
        readLayer(lr, lib, layer);
        symbol->layers.push_back(layer);
    });
}

// Sets the file's point-to-pixel rate for as long as the file is read.
class PixRateScope {
  public:
    explicit PixRateScope(float pix) {
        // A rate of 0, as from a file that names none, is stored as 1, so 0 keeps its meaning of
        // no file being read.
        ZrMovieClipInfoLib::processingPointPixRate = pix != 0 ? pix : 1.0f;
    }
    // Resets on each way out of the block. It writes 0 rather than the former value, so scopes
    // must not be nested.
    ~PixRateScope() { ZrMovieClipInfoLib::processingPointPixRate = 0; }
};

}  // namespace

ZrMovieclipInitFromXml::~ZrMovieclipInitFromXml() {
    delete dsDict;
}

ZrMovieclipInitFromXml* ZrMovieclipInitFromXml::sharedLoader() {
    static ZrMovieclipInitFromXml* shared = new ZrMovieclipInitFromXml();
    return shared;
}

bool ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(const char* fileName,
                                                              ZrMovieClipInfoLib* library) {
    if (fileName == nullptr || fileName[0] == '\0') {
        return false;
    }
    ZrMovieclipInitFromXml* loader = sharedLoader();
    // One loader serves all callers, so the target registry is set before each file, and the last
    // one stays set afterwards.
    loader->setInfoLib(library);
    return loader->acceptOneFileDsDict(fileName);
}

bool ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(ZrResFileNameStr* file,
                                                              ZrMovieClipInfoLib* library) {
    if (file == nullptr) {
        return false;
    }
    // A marked file reports success without being opened. A file that was read but lacks the
    // wanted symbol is therefore not parsed again at each request.
    if (file->isLoaded) {
        return true;
    }
    if (!acceptOneFileDictAutoChoseParser(file->fileName.c_str(), library)) {
        return false;
    }
    file->isLoaded = true;
    return true;
}

bool ZrMovieclipInitFromXml::initInfoLibByListFile(const char* listFile,
                                                   ZrMovieClipInfoLib* library) {
    forEachListFileLine(ZrFileUtils::getActualFullPathFromRelativePath(listFile),
                        [library](const std::string& line) {
                            // The result is not used, so one file that fails does not stop the
                            // rest. The empty line that follows a final line feed is turned away
                            // by the file-name check.
                            acceptOneFileDictAutoChoseParser(line.c_str(), library);
                        });
    return true;
}

bool ZrMovieclipInitFromXml::acceptOneFileDsDict(const char* fileName) {
    delete dsDict;
    dsDict = new DS_Dictionary();
    dsDict->loadRootSubDictFromFileToRead(ZrFileUtils::getActualFullPathFromRelativePath(fileName));

    // The rate is fetched before any symbol, because element values are divided by it as they are
    // read. It stays 0 without "fileInfo", which PixRateScope turns into 1.
    float pix = 0;
    if (dsDict->stepIntoSubDictWithKey("fileInfo")) {
        pix = dsDict->getFloatForKey("pix");
        // Back at the root, where "libItemDict" is looked up next.
        dsDict->stepOutOfSubDict();
    }
    {
        PixRateScope rate(pix);
        if (infoLib != nullptr && dsDict->stepIntoSubDictWithKey("libItemDict")) {
            int count = dsDict->getNumKeys();
            for (int i = 0; i < count; ++i) {
                std::string name = dsDict->getKey(i);
                int id = infoLib->internLibName(name);
                // Stepping in is tested last on purpose: once it succeeds, a continue would leave
                // the dictionary one level down, and the next getKey(i) would count in the wrong
                // place.
                if (id < 0 || infoLib->isSymbolInfoExist(id) ||
                    !dsDict->stepIntoSubDictWithKey(name.c_str())) {
                    continue;
                }
                auto* symbol = new ZrMovieClipSymbolInfo();
                processOneSymbol(symbol);
                // Ownership passes to the registry here, even when it refuses the id and frees the
                // symbol, so the pointer is not used again.
                infoLib->addSymbolInfo(id, symbol);
                dsDict->stepOutOfSubDict();
            }
        }
    }
    // The loop leaves the position inside "libItemDict", so the return to the root happens here.
    dsDict->stepBackToRootSubDict();
    delete dsDict;
    // The processOne methods test this pointer, so they return false from here until another
    // dictionary is opened.
    dsDict = nullptr;
    return true;
}

// Reads from wherever dsDict stands, so the caller must have stepped into the symbol's dictionary
// and must step out afterwards.
bool ZrMovieclipInitFromXml::processOneSymbol(ZrMovieClipSymbolInfo* symbol) {
    if (dsDict == nullptr || infoLib == nullptr || symbol == nullptr) {
        return false;
    }
    ZrSymbolDsReader reader(*dsDict);
    readSymbol(reader, infoLib, symbol);
    return true;
}

// Expects dsDict to stand in the layer's own dictionary, and appends to whatever key frames the
// layer already has.
bool ZrMovieclipInitFromXml::processOneLayer(ZrMovieClipLayerInfo* layer) {
    if (dsDict == nullptr || infoLib == nullptr || layer == nullptr) {
        return false;
    }
    ZrSymbolDsReader reader(*dsDict);
    readLayer(reader, infoLib, layer);
    return true;
}

// Expects dsDict to stand in the key frame's own dictionary; the elements read are appended and
// belong to the key frame.
bool ZrMovieclipInitFromXml::processOneKeyFrame(ZrMovieClipKeyFrameInfo* keyFrame) {
    if (dsDict == nullptr || infoLib == nullptr || keyFrame == nullptr) {
        return false;
    }
    ZrSymbolDsReader reader(*dsDict);
    readKeyFrame(reader, infoLib, keyFrame);
    return true;
}

// Fills the shared fields and leaves out those of the particular kind, such as a bitmap's source
// name. The type is stored as given, without the 1 to 11 check that readKeyFrame makes.
bool ZrMovieclipInitFromXml::processOneElement(ZrMovieClipElementInfo* element, int type) {
    if (dsDict == nullptr || infoLib == nullptr || element == nullptr) {
        return false;
    }
    ZrSymbolDsReader reader(*dsDict);
    readCommonFields(reader, infoLib, element, type);
    return true;
}

bool ZrMovieclipInitFromXml::processOneKeyFrameForNumText(
    ZrMovieClipNumberTextElementInfo* element) {
    // This call also rejects a null element and a loader without dictionary or registry, so the
    // pointers used below are not null.
    if (!processOneElement(element, kZrElementNumberText)) {
        return false;
    }
    ZrSymbolDsReader reader(*dsDict);
    readNumberTextFields(reader, element);
    return true;
}

bool ZrMovieclipInitFromXml::acceptOneFileDict(const char* fileName) {
    engine::EngineDictionary* root =
        engine::EngineFileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(
            ZrFileUtils::getActualFullPathFromRelativePath(fileName));
    // A null root from a failed read needs no test here, since the overload returns false for it.
    return acceptOneFileDict(root);
}

bool ZrMovieclipInitFromXml::acceptOneFileDict(engine::EngineDictionary* root) {
    if (root == nullptr || infoLib == nullptr) {
        return false;
    }
    EngineReader reader(root);
    float pix = 0;
    reader.withSub("fileInfo", [&](EngineReader& info) { pix = info.getFloat("pix"); });
    // Lives until the function returns, so the rate covers the whole walk below.
    PixRateScope rate(pix);
    reader.withSub("libItemDict", [&](EngineReader& items) {
        for (const std::string& name : items.keys()) {
            // Interned before the value is looked at, so a name gets an id even when its value
            // turns out not to be a dictionary.
            int id = infoLib->internLibName(name);
            if (id < 0 || infoLib->isSymbolInfoExist(id)) {
                continue;
            }
            items.withSub(name.c_str(), [&](EngineReader& sr) {
                // Created inside the callback, so nothing is allocated for a name without a
                // dictionary.
                auto* symbol = new ZrMovieClipSymbolInfo();
                readSymbol(sr, infoLib, symbol);
                infoLib->addSymbolInfo(id, symbol);
            });
        }
    });
    return true;
}

// A null key or dictionary reads as empty text, which the numeric getters of EngineReader turn
// into 0.
std::string ZrMovieclipInitFromXml::valueForKey(const char* key, engine::EngineDictionary* dict) {
    if (key == nullptr || dict == nullptr) {
        return "";
    }
    return dict->valueForKey(key);
}

}  // namespace velk
