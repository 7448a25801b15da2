/*
 * Creates the element object that fits an info's type and writes placement values to its engine
 * node. createElementByInfo prepares the element and lets createSelf of the subclass build the
 * node; updateByInfo then copies one keyframe, while updateByMotionInfo blends two. Rotation and
 * skew exclude each other in both: a rotation other than zero clears the skews.
 */
#include "ui/ZrMovieClipElement.h"

#include <cmath>

#include "engine/EngineNode.h"
#include "movieclip/ZrMovieClipElementInfo.h"
#include "ui/ZrMovieClipBitmapElement.h"
#include "ui/ZrMovieClipInputTextElement.h"
#include "ui/ZrMovieClipNumberTextElement.h"
#include "ui/ZrMovieClipParticleElement.h"
#include "ui/ZrMovieClipRectElement.h"
#include "ui/ZrMovieClipShapeElement.h"
#include "ui/ZrMovieClipSymbolElement.h"
#include "ui/ZrMovieClipTextElement.h"

namespace velk {

namespace {

bool isZero(float value) {
    // A tolerance, because a blended angle rarely comes out as exactly 0.
    return std::fabs(value) <= ZrMovieClipElement::kEpsilon;
}

ZrMovieClipElement* newElementOfKind(int type) {
    switch (type) {
        case kZrElementMovieClip:
        case kZrElementMovieClipAlt:
        case kZrElementSimpleSprite:
        case kZrElementButton:
            return new ZrMovieClipSymbolElement();
        case kZrElementBitmap:
            return new ZrMovieClipBitmapElement();
        case kZrElementShape:
            return new ZrMovieClipShapeElement();
        case kZrElementText:
            return new ZrMovieClipTextElement();
        case kZrElementEmptyRect:
            return new ZrMovieClipRectElement();
        case kZrElementNumberText:
            return new ZrMovieClipNumberTextElement();
        case kZrElementInputText:
            return new ZrMovieClipInputTextElement();
        case kZrElementParticle:
            return new ZrMovieClipParticleElement();
        default:
            return nullptr;
    }
}

// The end angle moved by a turn so that the tween takes the shorter way round.
float shortestEnd(float from, float to) {
    // From 170 to -170 the difference is 340, so the end becomes 190 and the tween turns 20
    // degrees instead of 340. A difference of exactly 180 is left alone.
    if (from - to > 180) {
        return to + 360;
    }
    if (from - to < -180) {
        return to - 360;
    }
    return to;
}

float mix(float from, float to, double s, double t) {
    return static_cast<float>(from * s + to * t);
}

}  // namespace

ZrMovieClipElement* ZrMovieClipElement::createElementByInfo(ZrMovieClipElementInfo* info,
                                                            int frame) {
    if (info == nullptr) {
        return nullptr;
    }
    ZrMovieClipElement* element = newElementOfKind(info->type);
    if (element == nullptr) {
        return nullptr;
    }
    // Kind, info and frame are set before createSelf, which reads them; a bitmap without its info
    // would build no node. The element is returned even when createSelf made none, and the caller
    // owns it.
    element->kind = info->type;
    element->setPInfo(info);
    element->setCurrentFrameIndex(frame);
    element->createSelf();
    return element;
}

ZrMovieClipElement::~ZrMovieClipElement() {
    setNode(nullptr);
}

void ZrMovieClipElement::setNode(engine::EngineNode* value) {
    engine::assignRetained(node, value);
}

void ZrMovieClipElement::updateByInfo() {
    if (node == nullptr || info == nullptr) {
        return;
    }
    if (isZero(info->rotation)) {
        node->setRotation(0);
        node->setSkewX(info->skewX);
        node->setSkewY(info->skewY);
    } else {
        node->setSkewX(0);
        node->setSkewY(0);
        node->setRotation(info->rotation);
    }
    node->setScaleX(info->scaleX);
    node->setScaleY(info->scaleY);
    node->setAlpha(info->alpha);
    node->setPosition(info->position);
    node->setTag(info->instanceNameId);
    // Half the info's size, as for a clip: 80 x 40 becomes 40 x 20.
    node->setContentSize(engine::EngineSize(info->width * 0.5f, info->height * 0.5f));
}

void ZrMovieClipElement::updateByMotionInfo(ZrMovieClipElementInfo* start,
                                            ZrMovieClipElementInfo* end, int framesSinceStart,
                                            int tweenFrames) {
    // A tween of 0 frames would divide by zero below.
    if (node == nullptr || start == nullptr || end == nullptr || tweenFrames == 0) {
        return;
    }
    // The cast avoids integer division: 3 of 12 frames give 0.25, and a scale from 1 to 3 becomes
    // 1.5. The value is not clamped, so frames past the end extrapolate.
    const double t = static_cast<double>(framesSinceStart) / tweenFrames;
    const double s = 1 - t;
    const float rotation = mix(start->rotation, shortestEnd(start->rotation, end->rotation), s, t);
    // Decided on the blended angle, so a tween from -10 to 10 uses the skews at its midpoint.
    if (isZero(rotation)) {
        node->setRotation(0);
        node->setSkewX(mix(start->skewX, shortestEnd(start->skewX, end->skewX), s, t));
        node->setSkewY(mix(start->skewY, shortestEnd(start->skewY, end->skewY), s, t));
    } else {
        node->setSkewX(0);
        node->setSkewY(0);
        node->setRotation(rotation);
    }
    node->setScaleX(mix(start->scaleX, end->scaleX, s, t));
    node->setScaleY(mix(start->scaleY, end->scaleY, s, t));
    node->setAlpha(mix(start->alpha, end->alpha, s, t));
    node->setPosition(mix(start->position.x, end->position.x, s, t),
                      mix(start->position.y, end->position.y, s, t));
    // The tag is not blended but taken from the start keyframe, and the content size is left as it
    // was.
    node->setTag(start->instanceNameId);
}

}  // namespace velk
