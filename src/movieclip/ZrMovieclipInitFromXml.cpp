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
#include "movieclip/ZrListFile_private.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrResFileNameStr.h"

namespace velk {

namespace {

float pointPixRate() {
    float rate = ZrMovieClipInfoLib::processingPointPixRate;
    return rate != 0 ? rate : 1.0f;
}

float contentScale() {
    float scale = engine::EngineDirector::sharedDirector()->getContentScaleFactor();
    return scale > 0 ? scale : 1.0f;
}

int clampToInt(long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// The indexes 0 .. count-1 whose decimal text (without leading zeros) is one of the keys, in
// ascending order. Walking the keys that exist keeps a huge count in a hostile file from
// costing a loop over every number up to it.
std::vector<int> presentIndexes(const std::vector<std::string>& keys, int count) {
    std::vector<int> indexes;
    for (const std::string& key : keys) {
        if (key.empty() || key.size() > 10 || (key[0] == '0' && key.size() > 1)) {
            continue;
        }
        if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        long value = std::strtol(key.c_str(), nullptr, 10);
        if (value < count) {
            indexes.push_back(static_cast<int>(value));
        }
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// The two readers of the format share every step through these adapters.

class DsReader {
  public:
    explicit DsReader(DS_Dictionary& dict) : dict_(dict) {}
    int getInt(const char* key) { return dict_.getIntegerForKey(key); }
    float getFloat(const char* key) { return dict_.getFloatForKey(key); }
    std::string getString(const char* key) { return dict_.getStringForKey(key); }
    engine::EnginePoint getPoint(const char* key) { return dict_.getVec2ForKey(key); }
    engine::EngineRect getRect(const char* key) { return dict_.getRectForKey(key); }
    bool has(const char* key) { return dict_.getIndexOfKey(key) >= 0; }
    bool hasMotionEnd() { return has("motionEndFrameIndex"); }
    float getSymbolSize(const char* key) { return static_cast<float>(getInt(key)); }
    std::vector<std::string> keys() { return dict_.getAllKeys(); }
    /// Candidates for the numbered entries, which are found by key text, not by position.
    std::vector<std::string> keyTexts() { return dict_.getKeyTexts(); }
    template <typename F>
    bool withSub(const char* key, F f) {
        if (!dict_.stepIntoSubDictWithKey(key)) {
            return false;
        }
        DsReader sub(dict_);
        f(sub);
        dict_.stepOutOfSubDict();
        return true;
    }

  private:
    DS_Dictionary& dict_;
};

class EngineReader {
  public:
    explicit EngineReader(engine::EngineDictionary* dict) : dict_(dict) {}
    int getInt(const char* key) { return clampToInt(std::strtol(text(key).c_str(), nullptr, 10)); }
    float getFloat(const char* key) {
        return static_cast<float>(std::strtod(text(key).c_str(), nullptr));
    }
    std::string getString(const char* key) { return text(key); }
    engine::EnginePoint getPoint(const char* key) {
        engine::EnginePoint p;
        engine::EnginePoint::fromString(text(key), p);
        return p;
    }
    engine::EngineRect getRect(const char* key) {
        engine::EngineRect r;
        engine::EngineRect::fromString(text(key), r);
        return r;
    }
    bool has(const char* key) { return dict_->objectForKey(key) != nullptr; }
    bool hasMotionEnd() { return !text("motionEndFrameIndex").empty(); }
    float getSymbolSize(const char* key) { return getFloat(key); }
    std::vector<std::string> keys() { return dict_->allKeys(); }
    std::vector<std::string> keyTexts() { return dict_->allKeys(); }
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

  private:
    std::string text(const char* key) { return ZrMovieclipInitFromXml::valueForKey(key, dict_); }
    engine::EngineDictionary* dict_;
};

bool isSymbolKind(int type) {
    return type == 1 || (type >= 5 && type <= 8);
}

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
        static_cast<ZrMovieClipBitmapElementInfo*>(element)->sourceName = r.getString("sourceName");
    } else if (type == kZrElementText || type == kZrElementNumberText ||
               type == kZrElementInputText) {
        auto* text = static_cast<ZrMovieClipTextElementInfo*>(element);
        text->text = r.getString("textOriginContext");
        text->fontName = r.getString("fontName");
        text->fontSize = r.getFloat("fontSize");
        text->textColor.r = static_cast<uint8_t>(r.getInt("textRed") & 0xFF);
        text->textColor.g = static_cast<uint8_t>(r.getInt("textGrain") & 0xFF);
        text->textColor.b = static_cast<uint8_t>(r.getInt("textBlue") & 0xFF);
        text->alignmentType = r.getInt("alignmentType");
    } else if (type == kZrElementParticle) {
        auto* particle = static_cast<ZrMovieClipParticleElementInfo*>(element);
        particle->particle = r.getString("particle");
        if (r.has("particleType")) {
            particle->particleType = r.getInt("particleType");
        }
    }
}

template <typename R>
void readCommonFields(R& r, ZrMovieClipInfoLib* lib, ZrMovieClipElementInfo* e, int type) {
    e->type = type;
    e->libNameId = lib->internLibName(r.getString("libName"));
    std::string instanceName = r.getString("instanceName");
    e->instanceNameId = instanceName.empty() ? -1 : lib->internInstanceName(instanceName);
    e->depth = -r.getInt("depth");
    float rate = pointPixRate();
    engine::EnginePoint position = r.getPoint("position");
    e->position = engine::EnginePoint(position.x / rate, position.y / rate);
    engine::EnginePoint pivot = r.getPoint("transformationPoint");
    e->transformationPoint = engine::EnginePoint(pivot.x / rate, pivot.y / rate);
    float scale = contentScale();
    engine::EngineRect rect = r.getRect("rect");
    e->rect = engine::EngineRect(rect.origin.x / scale, rect.origin.y / scale,
                                 rect.size.width / scale, rect.size.height / scale);
    engine::EnginePoint scaleValue = r.getPoint("scaleValue");
    e->scaleX = scaleValue.x;
    e->scaleY = scaleValue.y;
    e->rotation = r.getFloat("rotation");
    engine::EnginePoint skew = r.getPoint("skewValue");
    e->skewX = skew.x;
    e->skewY = -skew.y;
    e->transformValue = r.getPoint("transformValue");
    e->matrix = engine::EngineAffineTransform::make(
        r.getFloat("matrix_a"), r.getFloat("matrix_b"), r.getFloat("matrix_c"),
        r.getFloat("matrix_d"), r.getFloat("matrix_tx"), r.getFloat("matrix_ty"));
    e->width = r.getFloat("width");
    e->height = r.getFloat("height");
    // Skewed but not rotated: the exporter's scale values do not hold the shown scale then.
    bool unrotated = std::fabs(e->rotation) <= FLT_EPSILON;
    bool skewed = std::fabs(e->skewX) > FLT_EPSILON || std::fabs(e->skewY) > FLT_EPSILON;
    if (unrotated && skewed) {
        e->scaleX = e->matrix.a;
        e->scaleY = e->matrix.d;
    }
    e->alpha = r.has("alpha") ? static_cast<float>(r.getInt("alpha")) / 100.0f : 1.0f;
}

template <typename R>
void readNumberTextFields(R& r, ZrMovieClipNumberTextElementInfo* element) {
    element->fntFile =
        AppInformation::getInstance()->getRealFileName("asset/fnt/" + r.getString("fnt"), "asset");
    element->fntScale = r.getFloat("isScaleFnt") / pointPixRate();
}

template <typename R>
void readKeyFrame(R& r, ZrMovieClipInfoLib* lib, ZrMovieClipKeyFrameInfo* keyFrame) {
    keyFrame->motionEndFrameIndex = r.hasMotionEnd() ? r.getInt("motionEndFrameIndex") : -1;
    keyFrame->startFrame = r.getInt("startFrame");
    int count = r.getInt("elementNum");
    r.withSub("elementDict", [&](R& elements) {
        for (int i : presentIndexes(elements.keyTexts(), count)) {
            elements.withSub(std::to_string(i).c_str(), [&](R& er) {
                int type = er.getInt("type");
                ZrMovieClipElementInfo* element = createElement(type);
                readKindFields(er, element, type);
                readCommonFields(er, lib, element, isKnownKind(type) ? type : kZrElementUnknown);
                if (type == kZrElementNumberText) {
                    readNumberTextFields(er,
                                         static_cast<ZrMovieClipNumberTextElementInfo*>(element));
                }
                keyFrame->elements.push_back(element);
            });
        }
    });
}

template <typename R>
void readLayer(R& r, ZrMovieClipInfoLib* lib, ZrMovieClipLayerInfo* layer) {
    layer->frameCount = r.getInt("frameCount");
    int count = r.getInt("keyFrameCount");
    r.withSub("keyFrameDict", [&](R& keyFrames) {
        for (int i : presentIndexes(keyFrames.keyTexts(), count)) {
            keyFrames.withSub(std::to_string(i).c_str(), [&](R& kr) {
                auto* keyFrame = new ZrMovieClipKeyFrameInfo();
                readKeyFrame(kr, lib, keyFrame);
                layer->keyFrames.push_back(keyFrame);
            });
        }
    });
}

template <typename R>
void readSymbol(R& r, ZrMovieClipInfoLib* lib, ZrMovieClipSymbolInfo* symbol) {
    symbol->frameCount = r.getInt("frameCount");
    symbol->frameRate = r.getInt("frameRate");
    int count = r.getInt("layerCount");
    symbol->width = r.getSymbolSize("width");
    symbol->height = r.getSymbolSize("height");
    r.withSub("layerDict", [&](R& layers) {
        for (int i : presentIndexes(layers.keyTexts(), count)) {
            layers.withSub(std::to_string(i).c_str(), [&](R& lr) {
                auto* layer = new ZrMovieClipLayerInfo();
                readLayer(lr, lib, layer);
                symbol->layers.push_back(layer);
            });
        }
    });
}

// Sets the file's point-to-pixel rate for as long as the file is read.
class PixRateScope {
  public:
    explicit PixRateScope(float pix) {
        ZrMovieClipInfoLib::processingPointPixRate = pix != 0 ? pix : 1.0f;
    }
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
    loader->setInfoLib(library);
    return loader->acceptOneFileDsDict(fileName);
}

bool ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(ZrResFileNameStr* file,
                                                              ZrMovieClipInfoLib* library) {
    if (file == nullptr) {
        return false;
    }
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
                            acceptOneFileDictAutoChoseParser(line.c_str(), library);
                        });
    return true;
}

bool ZrMovieclipInitFromXml::acceptOneFileDsDict(const char* fileName) {
    delete dsDict;
    dsDict = new DS_Dictionary();
    dsDict->loadRootSubDictFromFile(ZrFileUtils::getActualFullPathFromRelativePath(fileName));

    float pix = 0;
    if (dsDict->stepIntoSubDictWithKey("fileInfo")) {
        pix = dsDict->getFloatForKey("pix");
        dsDict->stepOutOfSubDict();
    }
    {
        PixRateScope rate(pix);
        if (infoLib != nullptr && dsDict->stepIntoSubDictWithKey("libItemDict")) {
            int count = dsDict->getNumKeys();
            for (int i = 0; i < count; ++i) {
                std::string name = dsDict->getKey(i);
                int id = infoLib->internLibName(name);
                if (id < 0 || infoLib->isSymbolInfoExist(id) ||
                    !dsDict->stepIntoSubDictWithKey(name.c_str())) {
                    continue;
                }
                auto* symbol = new ZrMovieClipSymbolInfo();
                processOneSymbol(symbol);
                infoLib->addSymbolInfo(id, symbol);
                dsDict->stepOutOfSubDict();
            }
        }
    }
    dsDict->stepBackToRootSubDict();
    delete dsDict;
    dsDict = nullptr;
    return true;
}

bool ZrMovieclipInitFromXml::processOneSymbol(ZrMovieClipSymbolInfo* symbol) {
    if (dsDict == nullptr || infoLib == nullptr || symbol == nullptr) {
        return false;
    }
    DsReader reader(*dsDict);
    readSymbol(reader, infoLib, symbol);
    return true;
}

bool ZrMovieclipInitFromXml::processOneLayer(ZrMovieClipLayerInfo* layer) {
    if (dsDict == nullptr || infoLib == nullptr || layer == nullptr) {
        return false;
    }
    DsReader reader(*dsDict);
    readLayer(reader, infoLib, layer);
    return true;
}

bool ZrMovieclipInitFromXml::processOneKeyFrame(ZrMovieClipKeyFrameInfo* keyFrame) {
    if (dsDict == nullptr || infoLib == nullptr || keyFrame == nullptr) {
        return false;
    }
    DsReader reader(*dsDict);
    readKeyFrame(reader, infoLib, keyFrame);
    return true;
}

bool ZrMovieclipInitFromXml::processOneElement(ZrMovieClipElementInfo* element, int type) {
    if (dsDict == nullptr || infoLib == nullptr || element == nullptr) {
        return false;
    }
    DsReader reader(*dsDict);
    readCommonFields(reader, infoLib, element, type);
    return true;
}

bool ZrMovieclipInitFromXml::processOneKeyFrameForNumText(
    ZrMovieClipNumberTextElementInfo* element) {
    if (!processOneElement(element, kZrElementNumberText)) {
        return false;
    }
    DsReader reader(*dsDict);
    readNumberTextFields(reader, element);
    return true;
}

bool ZrMovieclipInitFromXml::acceptOneFileDict(const char* fileName) {
    engine::EngineDictionary* root =
        engine::EngineFileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(
            ZrFileUtils::getActualFullPathFromRelativePath(fileName));
    return acceptOneFileDict(root);
}

bool ZrMovieclipInitFromXml::acceptOneFileDict(engine::EngineDictionary* root) {
    if (root == nullptr || infoLib == nullptr) {
        return false;
    }
    EngineReader reader(root);
    float pix = 0;
    reader.withSub("fileInfo", [&](EngineReader& info) { pix = info.getFloat("pix"); });
    PixRateScope rate(pix);
    reader.withSub("libItemDict", [&](EngineReader& items) {
        for (const std::string& name : items.keys()) {
            int id = infoLib->internLibName(name);
            if (id < 0 || infoLib->isSymbolInfoExist(id)) {
                continue;
            }
            items.withSub(name.c_str(), [&](EngineReader& sr) {
                auto* symbol = new ZrMovieClipSymbolInfo();
                readSymbol(sr, infoLib, symbol);
                infoLib->addSymbolInfo(id, symbol);
            });
        }
    });
    return true;
}

std::string ZrMovieclipInitFromXml::valueForKey(const char* key, engine::EngineDictionary* dict) {
    if (key == nullptr || dict == nullptr) {
        return "";
    }
    return dict->valueForKey(key);
}

}  // namespace velk
