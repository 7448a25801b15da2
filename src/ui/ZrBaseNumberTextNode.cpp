/*
 * Turns a float into text and shows it through a bitmap font label. The initialisers settle font,
 * box and size factor and then meet in initLabel(); later numbers go through showNumber(). Both
 * paths format with convertNumberToStr(), which asks a registered script function first and
 * otherwise uses the stored printf format. That format and its count of decimals persist between
 * calls, so changing them for one number affects the following ones. The script handles belong to
 * the node and are released on replacement or destruction.
 */
#include "ui/ZrBaseNumberTextNode.h"

#include <cmath>
#include <cstdio>

#include "app/ZrFileUtils.h"
#include "engine/EngineBMFontConfiguration.h"
#include "engine/EngineDirector.h"
#include "engine/EngineLog.h"
#include "script/ScriptHost.h"

namespace velk {

namespace {

// printf into a string of any length; "" when the format fails.
std::string printNumber(const char* format, double value) {
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0) {
        return std::string();
    }
    // snprintf returns the full length without the terminator, so 63 characters still fit and 64
    // do not. Example: 0.5 with "%.80f" needs 82 characters and takes the second pass below.
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    // One byte more than the text for the terminator that snprintf writes; the resize below cuts
    // it off again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

ZrBaseNumberTextNode* ZrBaseNumberTextNode::node(float number, const std::string& fontName,
                                                 float fontSize) {
    auto* node = new ZrBaseNumberTextNode();
    return engine::autoreleasedOrNull(node, node->initWithStringZr(number, fontName, fontSize));
}

ZrBaseNumberTextNode* ZrBaseNumberTextNode::node(float number, const engine::EngineSize& dimensions,
                                                 ZrTextAlign align, const std::string& fontName,
                                                 float fontSize) {
    auto* node = new ZrBaseNumberTextNode();
    return engine::autoreleasedOrNull(
        node, node->initWithStringZr(number, dimensions, align, fontName, fontSize));
}

ZrBaseNumberTextNode* ZrBaseNumberTextNode::node(float number, const engine::EngineSize& dimensions,
                                                 ZrTextAlign align, const std::string& fntFile,
                                                 float fontSize, float fntFontSize) {
    auto* node = new ZrBaseNumberTextNode();
    return engine::autoreleasedOrNull(
        node, node->initWithStringZr(number, dimensions, align, fntFile, fontSize, fntFontSize));
}

ZrBaseNumberTextNode::~ZrBaseNumberTextNode() {
    // Without this the script host would go on holding the formatter's handles after the node is
    // gone.
    unregisterNumToStrFunc();
}

void ZrBaseNumberTextNode::setScale(float scale) {
    // The logical scale is kept apart so that getScale() returns what was set. Example: scale 2
    // with a size factor of 0.5 gives an engine scale of 1, while getScale() still says 2.
    logicalScale = scale;
    EngineLabelBMFont::setScale(scale * sizeFactor);
}

bool ZrBaseNumberTextNode::initLabel(float number, const std::string& fntFile, float lineWidth,
                                     int labelAlign) {
    bmFontFile = fntFile;
    // Formats with the stored count, 2 at start, so a new node shows 3.5 as "3.50" and 3 as "3".
    const std::string text = convertNumberToStr(number, decimals);
    theNum = number;
    return initWithString(text, fntFile, lineWidth, labelAlign);
}

bool ZrBaseNumberTextNode::initWithStringZr(float number, const std::string& fontName,
                                            float fontSize) {
    dimensions = engine::EngineSize();
    textAlign = ZrAlignTop;
    this->fontName = fontName;
    this->fontSize = fontSize;
    return initLabel(number, autoChooseFntFromFontAndSize(fontName, fontSize), 0,
                     engine::EngineBMFontConfiguration::kAlignLeft);
}

bool ZrBaseNumberTextNode::initWithStringZr(float number, const engine::EngineSize& dimensions,
                                            ZrTextAlign align, const std::string& fontName,
                                            float fontSize) {
    this->dimensions = dimensions;
    textAlign = align;
    this->fontName = fontName;
    this->fontSize = fontSize;
    return initLabel(number, autoChooseFntFromFontAndSize(fontName, fontSize), dimensions.width,
                     zrTextAlignToLabelAlign(align));
}

bool ZrBaseNumberTextNode::initWithStringZr(float number, const engine::EngineSize& dimensions,
                                            ZrTextAlign align, const std::string& fntFile,
                                            float fontSize, float fntFontSize) {
    textAlign = align;
    this->fontSize = fontSize;
    // A drawn size of practically zero cannot be divided by, so the size factor then keeps its
    // value, 1 on a new node.
    if (std::fabs(fntFontSize) >= kEpsilon) {
        bmFontSize = fntFontSize;
        if (fontSize > 0 && std::isfinite(fontSize / fntFontSize)) {
            sizeFactor = fontSize / fntFontSize;
        } else {
            // A zero factor would shrink the node to nothing and divide the box by zero.
            engine::engineLog(
                "ui: ZrBaseNumberTextNode: %s: font size %g is not valid; the size "
                "factor stays %g",
                fntFile.c_str(), static_cast<double>(fontSize), static_cast<double>(sizeFactor));
        }
    }
    // The box is given in final size but laid out before scaling, hence the division. Example:
    // font size 24 from a font drawn at 48 gives factor 0.5, and a width of 100 becomes 200; with
    // content scale 2 the line width is then 400. The factor must be settled before this line.
    this->dimensions =
        engine::EngineSize(dimensions.width / sizeFactor, dimensions.height / sizeFactor);
    const float lineWidth =
        this->dimensions.width * engine::EngineDirector::sharedDirector()->getContentScaleFactor();
    return initLabel(number, fntFile, lineWidth, zrTextAlignToLabelAlign(align));
}

void ZrBaseNumberTextNode::setTheNum(float number, int decimals) {
    showNumber(number, decimals);
}

// A count of 0 or more replaces the stored format for good: after setTheNum(1.5, 1) a plain
// setTheNum(7.5) shows "7.5" and no longer "7.50".
void ZrBaseNumberTextNode::showNumber(float number, int decimals) {
    theNum = number;
    setString(decimals < 0 ? convertNumberToStr(number, format)
                           : convertNumberToStr(number, decimals));
}

void ZrBaseNumberTextNode::registerNumToStrFunc(int targetHandle, int functionHandle) {
    // The old handles must be released before they are overwritten, as nothing else here remembers
    // them. The text on screen stays as it is until the next number is shown.
    unregisterNumToStrFunc();
    formatterTarget = targetHandle;
    formatterFunction = functionHandle;
    formatterFailureLogged = false;
}

void ZrBaseNumberTextNode::unregisterNumToStrFunc() {
    // A positive function handle means that a formatter is set. The reset below to a negative
    // value makes a second call do nothing, so registration and the destructor can both call this
    // freely. Without a script host the handles are just forgotten.
    if (formatterFunction > 0) {
        if (ScriptHost* host = ScriptHost::registeredHost()) {
            host->unRegisterZrFunctionTarget(formatterTarget);
            host->unRegisterZrFunction(formatterFunction);
        }
    }
    formatterTarget = -1000;
    formatterFunction = -1000;
}

std::string ZrBaseNumberTextNode::formatWithScript(float number) {
    std::string out;
    ScriptHost* host = ScriptHost::registeredHost();
    if (host != nullptr && host->executeZrNumToStrFunction(formatterTarget, formatterFunction,
                                                           static_cast<double>(number), out)) {
        return out;
    }
    // Logs the first failure only; registering a formatter clears the flag, so a new one gets its
    // own line.
    if (!formatterFailureLogged) {
        formatterFailureLogged = true;
        engine::engineLog(
            "ui: ZrBaseNumberTextNode: formatter %d/%d %s; the number shows as "
            "an empty text",
            formatterTarget, formatterFunction,
            host == nullptr ? "has no script host" : "gave no string or number");
    }
    return std::string();
}

std::string ZrBaseNumberTextNode::convertNumberToStr(float number, const std::string& format) {
    // The formatter comes before the rules below, so it also receives zero and whole numbers.
    if (formatterFunction > 0) {
        return formatWithScript(number);
    }
    // Also catches negative zero, which printf would show with a minus sign. A small number
    // outside this range keeps its decimals: 0.001 with "%.2f" prints "0.00".
    if (number > -kEpsilon && number < kEpsilon) {
        return "0";
    }
    // trunc cuts toward zero, so -3 leaves a rest of 0 and prints "-3", while 3.25 leaves 0.25 and
    // goes to the format. For infinities and NaN the rest is NaN, which fails the test, so they
    // reach the format too.
    const float whole = std::trunc(number);
    const float rest = number - whole;
    if (rest > -kEpsilon && rest < kEpsilon) {
        // "%d" of the whole part, without its overflow for numbers beyond int.
        return printNumber("%.0f", static_cast<double>(whole));
    }
    return printNumber(format.c_str(), static_cast<double>(number));
}

std::string ZrBaseNumberTextNode::convertNumberToStr(float number, int decimals) {
    // A negative count is refused there, and the number is then printed with the format already
    // stored.
    setFormatByRemainnDigit(decimals);
    return convertNumberToStr(number, format);
}

void ZrBaseNumberTextNode::setFormatByRemainnDigit(int decimals) {
    // Skips rebuilding the string when the count is unchanged, the usual case for a number updated
    // often. Count and format change together below, so comparing the count is enough. Example: 3
    // gives "%.3f".
    if (decimals == this->decimals) {
        return;
    }
    if (decimals < 0) {
        engine::engineLog("ui: ZrBaseNumberTextNode: %d decimals refused; the format stays %s",
                          decimals, format.c_str());
        return;
    }
    this->decimals = decimals;
    format = "%." + std::to_string(decimals) + "f";
}

std::string ZrBaseNumberTextNode::autoChooseFntFromFontAndSize(const std::string& fontName,
                                                               float fontSize) {
    (void)fontName;
    (void)fontSize;
    // Both arguments are ignored, so the requested size does not alter the glyphs; scaling by font
    // size happens only in the initialiser that takes fntFontSize.
    return ZrFileUtils::getActualFullPathFromRelativePath(kDefaultFntFile);
}

}  // namespace velk
