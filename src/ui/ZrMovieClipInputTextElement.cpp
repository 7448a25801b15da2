#include "ui/ZrMovieClipInputTextElement.h"

#include "movieclip/ZrMovieClipElementInfo.h"
#include "ui/ZrInputTextNode.h"

namespace velk {

void ZrMovieClipInputTextElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    inputInfo = static_cast<ZrMovieClipInputTextElementInfo*>(value);
}

void ZrMovieClipInputTextElement::createSelf() {
    if (inputInfo == nullptr) {
        return;
    }
    inputNode =
        ZrInputTextNode::node(inputInfo->text.c_str(), inputInfo->rect.size,
                              inputInfo->alignmentType, inputInfo->fontName, inputInfo->fontSize);
    if (inputNode == nullptr) {
        return;
    }
    setNode(inputNode);
    inputNode->setAnchorPoint(engine::EnginePoint(0, 0));
    inputNode->setColor(inputInfo->textColor);
    updateByInfo();
}

}  // namespace velk
