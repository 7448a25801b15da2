// Symbol-library loader: the file format, the conversions of element fields, the element
// kinds, list files and the second reader over engine dictionaries.
#include <gtest/gtest.h>

#include <typeinfo>

#include "MovieClipTestSupport.h"
#include "engine/EngineDirector.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrMovieclipInitFromXml.h"
#include "movieclip/ZrResFileNameStr.h"
#include "movieclip/ZrStringIntDict.h"

using engine::EnginePoint;
using engine::EngineRect;
using namespace velk;

namespace {

class SymbolLibrary : public mctest::ResourceFolder {
  protected:
    int idOf(const char* name) {
        int id = -1;
        lib.getLibNameStringToInt()->getInt(name, id);
        return id;
    }
    int instanceIdOf(const char* name) {
        int id = -1;
        lib.getInstanceNameStringToInt()->getInt(name, id);
        return id;
    }
    bool load(const char* file) {
        return ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(file, &lib);
    }
    // The elements of Hero's second key frame, in file order.
    const std::vector<ZrMovieClipElementInfo*>& heroSecondKeyFrame() {
        return lib.getOneSymbolInfo("Hero")->layers.at(0)->keyFrames.at(1)->elements;
    }

    ZrMovieClipInfoLib lib{true};
};

template <typename T>
T* as(ZrMovieClipElementInfo* element) {
    EXPECT_EQ(typeid(*element), typeid(T));
    return static_cast<T*>(element);
}

}  // namespace

TEST_F(SymbolLibrary, ReadsSymbolsLayersAndKeyFrames) {
    ASSERT_TRUE(load("symbols_a.plist"));
    EXPECT_EQ(ZrMovieClipInfoLib::processingPointPixRate, 0.0f);

    ZrMovieClipSymbolInfo* hero = lib.getOneSymbolInfo("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->frameCount, 10);
    EXPECT_EQ(hero->frameRate, 24);
    EXPECT_EQ(hero->width, 100.0f);  // a real is cut to its integer part
    EXPECT_EQ(hero->height, 50.0f);
    // layerCount 3 with layers "0" and "2" only: two layers, no gap.
    ASSERT_EQ(hero->layers.size(), 2u);
    ZrMovieClipLayerInfo* first = hero->layers[0];
    ZrMovieClipLayerInfo* second = hero->layers[1];
    EXPECT_EQ(first->frameCount, 10);
    EXPECT_EQ(second->frameCount, 4);
    ASSERT_EQ(first->keyFrames.size(), 2u);
    EXPECT_EQ(first->keyFrames[0]->startFrame, 0);
    EXPECT_EQ(first->keyFrames[0]->motionEndFrameIndex, 5);
    EXPECT_EQ(first->keyFrames[1]->startFrame, 5);
    EXPECT_EQ(first->keyFrames[1]->motionEndFrameIndex, -1);
    // Present but empty: the key exists, so its integer (0) is taken.
    EXPECT_EQ(second->keyFrames.at(0)->motionEndFrameIndex, 0);

    EXPECT_EQ(first->getKeyFrameInfoByFrameIndex(0), first->keyFrames[0]);
    EXPECT_EQ(first->getKeyFrameInfoByFrameIndex(4), first->keyFrames[0]);
    EXPECT_EQ(first->getKeyFrameInfoByFrameIndex(5), first->keyFrames[1]);
    EXPECT_EQ(first->getKeyFrameInfoByFrameIndex(9), first->keyFrames[1]);
    EXPECT_EQ(first->getKeyFrameInfoByFrameIndex(10), nullptr);
    EXPECT_EQ(first->getKeyFrameInfoByFrameIndex(-1), nullptr);

    EXPECT_TRUE(lib.isSymbolInfoExist("Coin"));
    EXPECT_TRUE(lib.isSymbolInfoExist("Shared"));
    // An entry that is not a dictionary is skipped; its name is still interned.
    EXPECT_FALSE(lib.isSymbolInfoExist("NotADict"));
    EXPECT_GT(idOf("NotADict"), 360000);
    EXPECT_EQ(lib.getSymbolCount(), 3u);
}

TEST_F(SymbolLibrary, ConvertsTheCommonElementFields) {
    ASSERT_TRUE(load("symbols_a.plist"));
    const auto& elements = lib.getOneSymbolInfo("Hero")->layers[0]->keyFrames[0]->elements;
    ASSERT_EQ(elements.size(), 2u);

    auto* bitmap = as<ZrMovieClipBitmapElementInfo>(elements[0]);
    EXPECT_EQ(bitmap->type, 2);
    EXPECT_EQ(bitmap->sourceName, "body.png");
    EXPECT_EQ(bitmap->libNameId, idOf("hero_body"));
    EXPECT_GT(bitmap->instanceNameId, 370000);
    EXPECT_EQ(bitmap->instanceNameId, instanceIdOf("body"));
    EXPECT_EQ(bitmap->depth, -3);
    EXPECT_EQ(bitmap->position, EnginePoint(50, 25));  // divided by "pix" 2
    EXPECT_EQ(bitmap->transformationPoint, EnginePoint(5, 10));
    EXPECT_EQ(bitmap->rect, EngineRect(0, 0, 64, 32));
    EXPECT_EQ(bitmap->transformValue, EnginePoint(1, 2));
    EXPECT_EQ(bitmap->rotation, 0.0f);
    EXPECT_EQ(bitmap->skewX, 10.0f);
    EXPECT_EQ(bitmap->skewY, 0.0f);
    // Not rotated but skewed: the scale comes from the matrix.
    EXPECT_FLOAT_EQ(bitmap->scaleX, 0.98f);
    EXPECT_FLOAT_EQ(bitmap->scaleY, 1.02f);
    EXPECT_FLOAT_EQ(bitmap->matrix.b, 0.1f);
    EXPECT_FLOAT_EQ(bitmap->matrix.c, 0.2f);
    EXPECT_FLOAT_EQ(bitmap->matrix.tx, 3.0f);
    EXPECT_FLOAT_EQ(bitmap->matrix.ty, 4.0f);
    EXPECT_FLOAT_EQ(bitmap->alpha, 0.35f);
    EXPECT_EQ(bitmap->width, 64.0f);
    EXPECT_EQ(bitmap->height, 32.0f);

    // The same values with rotation 5 keep the file's scale; no alpha key means 1.
    auto* nested = as<ZrMovieClipSymbolElementInfo>(elements[1]);
    EXPECT_EQ(nested->type, 1);
    EXPECT_EQ(nested->scaleX, 1.0f);
    EXPECT_EQ(nested->scaleY, 1.0f);
    EXPECT_EQ(nested->skewX, 10.0f);
    EXPECT_EQ(nested->alpha, 1.0f);
    EXPECT_EQ(nested->instanceNameId, -1);  // empty instance name
    // A nested symbol's libNameId is the id its symbol is registered under.
    EXPECT_EQ(nested->libNameId, idOf("Coin"));
    EXPECT_EQ(lib.getOneSymbolInfo(nested->libNameId), lib.getOneSymbolInfo("Coin"));
}

TEST_F(SymbolLibrary, ReadsEveryElementKind) {
    ASSERT_TRUE(load("symbols_a.plist"));
    const auto& elements = heroSecondKeyFrame();
    // elementNum 10: "5" and "8" are missing, "09" is not the text of an index and "10" is
    // past the count.
    ASSERT_EQ(elements.size(), 8u);

    auto* text = as<ZrMovieClipTextElementInfo>(elements[0]);
    EXPECT_EQ(text->type, 4);
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(text->fontName, "Arial");
    EXPECT_EQ(text->fontSize, 12.5f);
    EXPECT_EQ(text->alignmentType, 1);
    EXPECT_EQ(text->textColor.r, 44);  // 300, low byte
    EXPECT_EQ(text->textColor.g, 128);
    EXPECT_EQ(text->textColor.b, 255);  // -1, low byte
    EXPECT_EQ(text->position, EnginePoint(2, 4));
    EXPECT_EQ(text->skewY, 4.0f);  // stored negated
    // Skewed and not rotated, with no matrix in the file: the absent entries are 0.
    EXPECT_EQ(text->scaleX, 0.0f);
    EXPECT_EQ(text->scaleY, 0.0f);

    auto* number = as<ZrMovieClipNumberTextElementInfo>(elements[1]);
    EXPECT_EQ(number->type, 9);
    EXPECT_EQ(number->fntFile, mctest::dataDir() + "asset/fnt/digits.fnt");
    EXPECT_EQ(number->fntScale, 1.5f);  // "isScaleFnt" 3 over "pix" 2
    EXPECT_EQ(number->text, "0");
    EXPECT_EQ(number->textColor.b, 3);
    EXPECT_EQ(number->libNameId, idOf("score"));

    auto* particle = as<ZrMovieClipParticleElementInfo>(elements[2]);
    EXPECT_EQ(particle->particle, "fire");
    EXPECT_EQ(particle->particleType, 2);

    auto* unknown = as<ZrMovieClipElementInfo>(elements[3]);
    EXPECT_EQ(unknown->type, 0);
    EXPECT_EQ(unknown->instanceNameId, instanceIdOf("what"));

    auto* input = as<ZrMovieClipInputTextElementInfo>(elements[4]);
    EXPECT_EQ(input->type, 10);
    EXPECT_EQ(input->text, "your name");
    EXPECT_EQ(input->fontName, "Sans");

    auto* emptyRect = as<ZrMovieClipSymbolElementInfo>(elements[5]);
    EXPECT_EQ(emptyRect->type, 8);
    EXPECT_EQ(emptyRect->rect, EngineRect(2, 4, 6, 8));

    auto* shape = as<ZrMovieClipShapeElementInfo>(elements[6]);
    EXPECT_FLOAT_EQ(shape->alpha, 0.5f);  // a real 50.7 is read as the integer 50

    auto* defaultParticle = as<ZrMovieClipParticleElementInfo>(elements[7]);
    EXPECT_EQ(defaultParticle->particle, "smoke");
    EXPECT_EQ(defaultParticle->particleType, 1);
}

TEST_F(SymbolLibrary, RectanglesAreDividedByTheContentScale) {
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    float saved = director->getContentScaleFactor();
    director->setContentScaleFactor(2);
    ASSERT_TRUE(load("symbols_a.plist"));
    director->setContentScaleFactor(saved);
    const auto& elements = lib.getOneSymbolInfo("Hero")->layers[0]->keyFrames[0]->elements;
    EXPECT_EQ(elements[0]->rect, EngineRect(0, 0, 32, 16));
    EXPECT_EQ(elements[0]->position, EnginePoint(50, 25));  // positions follow "pix" only
}

TEST_F(SymbolLibrary, WithoutPixPositionsStayAsWritten) {
    ASSERT_TRUE(load("symbols_b.plist"));
    ZrMovieClipSymbolInfo* shared = lib.getOneSymbolInfo("Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->layers.at(0)->keyFrames.at(0)->elements.at(0)->position,
              EnginePoint(100, 50));
}

TEST_F(SymbolLibrary, TheFirstLoadedDescriptionOfASymbolStays) {
    ASSERT_TRUE(load("symbols_a.plist"));
    ZrMovieClipSymbolInfo* shared = lib.getOneSymbolInfo("Shared");
    ASSERT_TRUE(load("symbols_b.plist"));
    EXPECT_EQ(lib.getOneSymbolInfo("Shared"), shared);
    EXPECT_EQ(shared->frameRate, 12);
    EXPECT_TRUE(lib.isSymbolInfoExist("Gem"));
}

TEST_F(SymbolLibrary, NumberedEntriesAreFoundByKeyEvenAfterAKeyWithoutValue) {
    // Layer "0" lacks its dictionary: layer "1" still loads, found by its key's text.
    ASSERT_TRUE(load("symbols_unpaired_key.plist"));
    ZrMovieClipSymbolInfo* symbol = lib.getOneSymbolInfo("S");
    ASSERT_NE(symbol, nullptr);
    ASSERT_EQ(symbol->layers.size(), 1u);
    EXPECT_EQ(symbol->layers[0]->frameCount, 7);
}

TEST_F(SymbolLibrary, FilesThatCannotBeReadRegisterNothing) {
    EXPECT_FALSE(load(""));
    EXPECT_FALSE(load(nullptr));
    EXPECT_TRUE(load("no_such_library.plist"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load("plist_broken.plist"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(lib.getSymbolCount(), 0u);
    EXPECT_EQ(ZrMovieClipInfoLib::processingPointPixRate, 0.0f);
}

TEST_F(SymbolLibrary, AFileMarkedLoadedIsNotReadAgain) {
    ZrResFileNameStr* file = ZrResFileNameStr::create("symbols_b.plist");
    EXPECT_FALSE(file->isLoaded);
    ASSERT_TRUE(ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(file, &lib));
    EXPECT_TRUE(file->isLoaded);
    EXPECT_TRUE(lib.isSymbolInfoExist("Gem"));
    lib.clearInfo();
    EXPECT_TRUE(ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(file, &lib));
    EXPECT_FALSE(lib.isSymbolInfoExist("Gem"));

    // A file object with an empty name is not marked.
    ZrResFileNameStr* unnamed = ZrResFileNameStr::create("");
    EXPECT_FALSE(ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(unnamed, &lib));
    EXPECT_FALSE(unnamed->isLoaded);
}

TEST_F(SymbolLibrary, ListFilesNameOneLibraryPerLine) {
    // Both files, in order (the second definition of Shared is ignored); the empty line and
    // the last line without a line feed are fine.
    EXPECT_TRUE(ZrMovieclipInitFromXml::initInfoLibByListFile("symbol_list.txt", &lib));
    EXPECT_TRUE(lib.isSymbolInfoExist("Hero"));
    EXPECT_EQ(lib.getOneSymbolInfo("Shared")->frameRate, 30);
}

TEST_F(SymbolLibrary, ALineLongerThan78CharactersEndsTheList) {
    EXPECT_TRUE(ZrMovieclipInitFromXml::initInfoLibByListFile("symbol_list_long.txt", &lib));
    EXPECT_EQ(lib.getSymbolCount(), 0u);
    EXPECT_TRUE(ZrMovieclipInitFromXml::initInfoLibByListFile("no_such_list.txt", &lib));
}

TEST_F(SymbolLibrary, ACarriageReturnStaysPartOfTheName) {
    EXPECT_TRUE(ZrMovieclipInitFromXml::initInfoLibByListFile("symbol_list_crlf.txt", &lib));
    EXPECT_FALSE(lib.isSymbolInfoExist("Gem"));  // "symbols_b.plist\r" does not exist
    EXPECT_TRUE(lib.isSymbolInfoExist("Hero"));
}

TEST_F(SymbolLibrary, TheEngineDictionaryReaderAndItsDifferences) {
    ZrMovieclipInitFromXml loader(&lib);
    ASSERT_TRUE(loader.acceptOneFileDict("symbols_a.plist"));
    EXPECT_EQ(ZrMovieClipInfoLib::processingPointPixRate, 0.0f);
    ZrMovieClipSymbolInfo* hero = lib.getOneSymbolInfo("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->width, 100.7f);  // keeps its fraction
    ASSERT_EQ(hero->layers.size(), 2u);
    EXPECT_EQ(hero->layers[0]->keyFrames[0]->motionEndFrameIndex, 5);
    EXPECT_EQ(hero->layers[1]->keyFrames.at(0)->motionEndFrameIndex, -1);  // empty: absent

    const auto& first = hero->layers[0]->keyFrames[0]->elements;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->position, EnginePoint(50, 25));
    EXPECT_FLOAT_EQ(first[0]->scaleX, 0.98f);
    EXPECT_FLOAT_EQ(first[0]->alpha, 0.35f);
    EXPECT_EQ(first[1]->libNameId, idOf("Coin"));
    EXPECT_EQ(hero->layers[0]->keyFrames[1]->elements.size(), 8u);
    EXPECT_FALSE(lib.isSymbolInfoExist("NotADict"));
    EXPECT_FALSE(loader.acceptOneFileDict(static_cast<engine::EngineDictionary*>(nullptr)));
}
