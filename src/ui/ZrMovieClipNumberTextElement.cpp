#include "ui/ZrMovieClipNumberTextElement.h"

#include <cmath>

#include "movieclip/ZrMovieClipElementInfo.h"
#include "ui/ZrNumberTextNode.h"

namespace velk {

void ZrMovieClipNumberTextElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    numberInfo = static_cast<ZrMovieClipNumberTextElementInfo*>(value);
}

void ZrMovieClipNumberTextElement::createSelf() {
    if (numberInfo == nullptr) {
        return;
    }
    numberNode =
        ZrNumberTextNode::node(0, numberInfo->rect.size, numberInfo->alignmentType,
                               numberInfo->fntFile, numberInfo->fontSize, numberInfo->fntScale);
    if (numberNode == nullptr) {
        return;
    }
    setNode(numberNode);
    // The preset text as it stands, not formatted as a number.
    numberNode->engine::EngineLabelBMFont::setString(numberInfo->text);
    numberNode->setAnchorPoint(engine::EnginePoint(0, 0));
    const engine::EngineColor3B& color = numberInfo->textColor;
    // (1, 1, 1) keeps the font's own colours.
    if (!(color.r == 1 && color.g == 1 && color.b == 1)) {
        numberNode->setColor(color);
    }
    numberNode->isTouchEnable = false;
    numberNode->isTouchChildren = false;
    updateByInfo();
    if (std::fabs(numberInfo->fntScale) > kEpsilon) {
        numberNode->setScale(1);
    }
}

}  // namespace velk
