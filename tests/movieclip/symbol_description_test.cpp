// The loaded descriptions of whole fixture files, every field written out, against the
// descriptions recorded beside them: a change in how the loader reads a file (its order, the
// pairs it takes, how it parses numbers) shows here as a difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "MovieClipTestSupport.h"
#include "engine/EngineDirector.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrMovieclipInitFromXml.h"
#include "movieclip/ZrStringIntDict.h"

using namespace velk;

namespace {

// Floats with every digit they need to read back exactly.
std::string num(float value) {
    // Nine significant digits tell any two floats apart, so even a last-bit change in a conversion
    // shows up. The longest result, with sign and exponent, is about 15 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string point(const engine::EnginePoint& p) {
    return "{" + num(p.x) + "," + num(p.y) + "}";
}

// An id that the table does not know is printed as "#" and its number, so the description stays
// readable and the mismatch shows in the comparison.
std::string name(ZrStringIntDict* table, int id) {
    const char* text = table->getStringFromInt(id);
    return text != nullptr ? text : "#" + std::to_string(id);
}

// Writes the fields common to all kinds first, then those of the specific kind. The order and
// spelling of the labels are part of the recorded files, so changing them means recording the
// files again. A negative instance id, used for an empty instance name, prints as "-".
void describeElement(std::ostream& out, ZrMovieClipInfoLib& lib, ZrMovieClipElementInfo* e) {
    out << "      element type " << e->type << " lib "
        << name(lib.getLibNameStringToInt(), e->libNameId) << " instance "
        << (e->instanceNameId < 0 ? "-" : name(lib.getInstanceNameStringToInt(), e->instanceNameId))
        << " depth " << e->depth << " position " << point(e->position) << " pivot "
        << point(e->transformationPoint) << " rect " << point(e->rect.origin)
        << point(engine::EnginePoint(e->rect.size.width, e->rect.size.height)) << " scale "
        << num(e->scaleX) << "," << num(e->scaleY) << " rotation " << num(e->rotation)
        << " transform " << point(e->transformValue) << " skew " << num(e->skewX) << ","
        << num(e->skewY) << " matrix " << num(e->matrix.a) << "," << num(e->matrix.b) << ","
        << num(e->matrix.c) << "," << num(e->matrix.d) << "," << num(e->matrix.tx) << ","
        << num(e->matrix.ty) << " alpha " << num(e->alpha) << " size " << num(e->width) << ","
        << num(e->height) << "\n";
    // Separate tests, not an else-if chain: an element whose class derives from another listed
    // kind gets a line for each kind it matches.
    if (auto* bitmap = dynamic_cast<ZrMovieClipBitmapElementInfo*>(e)) {
        out << "        bitmap " << bitmap->sourceName << "\n";
    }
    if (auto* text = dynamic_cast<ZrMovieClipTextElementInfo*>(e)) {
        // The colour channels are cast to int because a byte-sized value would be streamed as a
        // character instead of a number.
        out << "        text '" << text->text << "' font " << text->fontName << " "
            << num(text->fontSize) << " colour " << int(text->textColor.r) << ","
            << int(text->textColor.g) << "," << int(text->textColor.b) << " align "
            << text->alignmentType << "\n";
    }
    if (auto* number = dynamic_cast<ZrMovieClipNumberTextElementInfo*>(e)) {
        // The data folder's path differs from checkout to checkout.
        std::string file = number->fntFile;
        // rfind with position 0 can only match at the very start, so this is a prefix test. A path
        // made of the data folder and "asset/fnt/digits.fnt" becomes
        // "<data>/asset/fnt/digits.fnt".
        if (file.rfind(mctest::dataDir(), 0) == 0) {
            file = "<data>/" + file.substr(mctest::dataDir().size());
        }
        out << "        fnt " << file << " " << num(number->fntScale) << "\n";
    }
    if (auto* particle = dynamic_cast<ZrMovieClipParticleElementInfo*>(e)) {
        out << "        particle " << particle->particle << " " << particle->particleType << "\n";
    }
}

std::string describe(ZrMovieClipInfoLib& lib) {
    std::ostringstream out;
    ZrStringIntDict* names = lib.getLibNameStringToInt();
    // The library's own table starts at base 360000, so 360001 is its first id. Going by id also
    // puts the order in which the loader interned the names into the output: a changed reading
    // order moves symbols around even if their fields are the same.
    for (int id = 360001; id <= names->getLastId(); ++id) {
        // Interned names without a description, such as a bitmap's library name, are passed over
        // here. Asking getOneSymbolInfo for them would return null.
        if (!lib.isSymbolInfoExist(id)) {
            continue;
        }
        ZrMovieClipSymbolInfo* symbol = lib.getOneSymbolInfo(id);
        out << "symbol " << name(names, id) << " frames " << symbol->frameCount << " rate "
            << symbol->frameRate << " size " << num(symbol->width) << "," << num(symbol->height)
            << "\n";
        for (ZrMovieClipLayerInfo* layer : symbol->layers) {
            out << "  layer frames " << layer->frameCount << "\n";
            for (ZrMovieClipKeyFrameInfo* keyFrame : layer->keyFrames) {
                out << "    key frame start " << keyFrame->startFrame << " motion end "
                    << keyFrame->motionEndFrameIndex << "\n";
                for (ZrMovieClipElementInfo* element : keyFrame->elements) {
                    describeElement(out, lib, element);
                }
            }
        }
    }
    return out.str();
}

// Binary mode keeps line endings as stored, so a recording must use plain line feeds to match. A
// file that cannot be opened gives an empty string, which then differs from any description with a
// symbol in it.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SymbolDescriptions : public mctest::ResourceFolder {};

TEST_F(SymbolDescriptions, FixtureFilesLoadToTheRecordedDescriptions) {
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    // The director is shared by the whole process, so its scale is kept here and put back after
    // the loops.
    const float saved = director->getContentScaleFactor();
    const char* const files[] = {"symbols_a.plist", "symbols_b.plist", "symbols_unpaired_key.plist",
                                 "symbols_edge.plist"};
    for (const char* file : files) {
        for (float scale : {1.0f, 2.0f}) {
            // Has to be set before the load: rectangles are divided by the content scale while the
            // file is being read, not when they are used.
            director->setContentScaleFactor(scale);
            // A new library for each file and scale. In a shared one the first description of a
            // symbol would stay, so the second scale would never show, and ids would run on from
            // the file before.
            ZrMovieClipInfoLib lib(true);
            ASSERT_TRUE(ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(file, &lib));
            // The cast keeps decimals out of the name: "symbols_a.plist" at scale 2 is compared
            // with "symbols_a.plist.scale2.txt".
            const std::string recorded = mctest::dataDir() + file + ".scale" +
                                         std::to_string(static_cast<int>(scale)) + ".txt";
            EXPECT_EQ(describe(lib), readText(recorded)) << recorded;
        }
    }
    director->setContentScaleFactor(saved);
}

}  // namespace
