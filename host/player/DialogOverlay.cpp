/*
 * Draws the top dialog, or else the busy indicator, as a tree of nodes under one root, and turns
 * window events into answers. Each frame update() makes a key from the state to be shown and
 * rebuilds the whole tree when it differs from the key last drawn. A rebuild also records the
 * button rectangles, which handleEvent() hit-tests later, so clicks are matched against what was
 * last drawn. Events change the dialog's text or the held button without touching the nodes; the
 * next update() makes that visible.
 */
#include "DialogOverlay.h"

#include <SDL.h>

#include <algorithm>

#include "PlayerOverlays.h"
#include "desktop/EngineWindowGLView.h"
#include "engine/EngineDirector.h"
#include "engine/EngineLabelTTF.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineNode.h"
#include "engine/EngineTextRasterizer.h"

using engine::EngineColor3B;
using engine::EngineColor4B;
using engine::EngineLabelTTF;
using engine::EngineLayerColor;
using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;
using engine::EngineSize;

namespace {
const char kFont[] = "DejaVu Sans";
constexpr float kPad = 10;
constexpr float kButtonHeight = 30;
constexpr float kFieldHeight = 24;

// A label centred on the point, or nothing when the text cannot be drawn.
EngineLabelTTF* addLabel(EngineNode* parent, const std::string& text, float size,
                         const EngineSize& box, int align, const EnginePoint& centre,
                         const EngineColor3B& colour) {
    if (text.empty()) {
        return nullptr;
    }
    EngineLabelTTF* label = EngineLabelTTF::create(text, box, align, kFont, size);
    if (label == nullptr) {
        return nullptr;
    }
    label->setColor(colour);
    label->setPosition(centre.x, centre.y);
    parent->addChild(label);
    return label;
}

// Height the text takes at the width (0 for none).
float textHeight(const std::string& text, float size, float width) {
    if (text.empty()) {
        return 0;
    }
    // The probe is created only to be measured and gets no parent. Font, size and width must match
    // those later given to addLabel(), or the rows in buildDialog() would not fit their text.
    EngineLabelTTF* probe = EngineLabelTTF::create(
        text, EngineSize(width, 0), engine::EngineTextRasterizer::kAlignLeft, kFont, size);
    return probe != nullptr ? probe->getContentSize().height : 0;
}

void popLastCharacter(std::string& text) {
    // The text is UTF-8, so one character can be several bytes. For "é" (C3 A9) the first pass
    // removes A9, a continuation byte, and goes on; the second removes C3 and stops.
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) {  // not a continuation byte: the character's first
            break;
        }
    }
}

// Style 2 is drawn masked, with one asterisk per character rather than per byte: "é1" is three
// bytes and gives "**". The dialog's own text stays as typed.
std::string shownText(const PlayerDialogs::Dialog& d) {
    if (d.style == 2) {
        size_t characters = 0;
        for (char c : d.text) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        return std::string(characters, '*');
    }
    return d.text;
}
}  // namespace

DialogOverlay::~DialogOverlay() {
    clear();
}

void DialogOverlay::clear() {
    if (root_ != nullptr) {
        // Hidden before the release, while this object's reference still keeps the node alive.
        PlayerOverlays::hide(root_);
        root_->release();
        root_ = nullptr;
    }
    // The spinner is a child of the root, so its pointer must go with it, or update() would turn a
    // node that may be gone.
    spinner_ = nullptr;
    buttons_.clear();
    shownKey_.clear();
}

void DialogOverlay::update(float dt) {
    const PlayerDialogs::Dialog* top = dialogs_.top();
    const bool wantText = top != nullptr && top->inputBox;
    // Acts only when the need changes, so SDL is not called every frame.
    if (wantText != textInput_) {
        textInput_ = wantText;
        // The game's own text field keeps its text input once the box is gone.
        auto* view = dynamic_cast<engine::EngineWindowGLView*>(
            engine::EngineDirector::sharedDirector()->getOpenGLView());
        if (wantText || (view != nullptr && view->isIMEKeyboardOpen())) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    // The key holds what can change in the drawing: "d7:-1:abc" is dialog 7 with no button held
    // and the text abc. A typed letter or a pressed button gives a new key and so a rebuild. With
    // nothing to show it stays empty, and rebuild() then only clears.
    std::string key;
    if (top != nullptr) {
        key = "d" + std::to_string(top->serial) + ":" + std::to_string(pressed_) + ":" + top->text;
    } else if (dialogs_.progressStyle() != 0) {
        key = "p" + std::to_string(dialogs_.progressStyle());
    }
    if (key != shownKey_) {
        rebuild();
        // Stored after the rebuild because clear(), which rebuild() calls, empties it.
        shownKey_ = key;
    }
    if (spinner_ != nullptr) {
        // A dt of 1 is one full turn. The angle is kept across rebuilds.
        spin_ += dt * 360;
        spinner_->setRotation(spin_);
    }
}

void DialogOverlay::rebuild() {
    clear();
    const PlayerDialogs::Dialog* top = dialogs_.top();
    if (top == nullptr && dialogs_.progressStyle() == 0) {
        return;
    }
    root_ = EngineNode::node();
    // This is the reference that clear() gives back.
    root_->retain();
    const EngineSize win = engine::EngineDirector::sharedDirector()->getWinSize();
    // Behind a dialog the game shows dimmed; the indicator's background image hides it.
    const uint8_t dim = top == nullptr && dialogs_.progressStyle() == 2 ? 255 : 140;
    root_->addChild(EngineLayerColor::create(EngineColor4B{0, 0, 0, dim}, win.width, win.height));
    if (top != nullptr) {
        buildDialog(root_, *top);
    } else {
        buildProgress(root_);
    }
    PlayerOverlays::show(root_, PlayerOverlays::kDialogs);
}

void DialogOverlay::buildDialog(EngineNode* root, const PlayerDialogs::Dialog& d) {
    const EngineSize win = engine::EngineDirector::sharedDirector()->getWinSize();
    // At most 300 wide, with a margin on both sides in a narrow window: a window 200 wide gives a
    // panel of 180 and an inner width of 160.
    const float width = std::min(win.width - 2 * kPad, 300.0f);
    const float inner = width - 2 * kPad;
    const float titleH = textHeight(d.title, 15, inner);
    const float messageH = textHeight(d.message, 12, inner);
    const float fieldH = d.inputBox ? kFieldHeight * (d.style == 3 ? 3 : 1) : 0;
    // These gaps must match the steps y takes below, or the rows would run into the buttons. A
    // title of 18, a message of 30 and a one-line field give 10 + 18 + 35 + 34 + 10 + 30 + 10 =
    // 147.
    float height = kPad + titleH + (messageH > 0 ? kPad / 2 + messageH : 0) +
                   (fieldH > 0 ? kPad + fieldH : 0) + kPad + kButtonHeight + kPad;
    const float left = (win.width - width) / 2;
    const float bottom = (win.height - height) / 2;
    EngineLayerColor* panel =
        EngineLayerColor::create(EngineColor4B{44, 48, 58, 255}, width, height);
    panel->setPosition(left, bottom);
    root->addChild(panel);

    const int align = engine::EngineTextRasterizer::kAlignLeft;
    // GL points grow upwards, so y falls from row to row. Labels are placed by their centre, hence
    // the half heights.
    float y = bottom + height - kPad;  // top of the next row
    addLabel(root, d.title, 15, EngineSize(inner, 0), align,
             EnginePoint(win.width / 2, y - titleH / 2), EngineColor3B{255, 255, 255});
    y -= titleH;
    if (messageH > 0) {
        y -= kPad / 2;
        addLabel(root, d.message, 12, EngineSize(inner, 0), align,
                 EnginePoint(win.width / 2, y - messageH / 2), EngineColor3B{210, 214, 222});
        y -= messageH;
    }
    if (fieldH > 0) {
        y -= kPad;
        EngineLayerColor* field =
            EngineLayerColor::create(EngineColor4B{250, 250, 250, 255}, inner, fieldH);
        field->setPosition(left + kPad, y - fieldH);
        root->addChild(field);
        // An empty field shows the grey placeholder without a caret. The caret is added to the
        // drawn string only, not to d.text.
        const bool empty = d.text.empty();
        // The caret shows where typing goes.
        std::string text = empty ? d.placeholder : shownText(d) + "|";
        addLabel(root, text, 12, EngineSize(inner - 8, fieldH - 4),
                 engine::EngineTextRasterizer::kAlignLeft,
                 EnginePoint(win.width / 2, y - fieldH / 2),
                 empty ? EngineColor3B{150, 150, 150} : EngineColor3B{20, 20, 20});
        y -= fieldH;
    }
    const int count = PlayerDialogs::shownButtons(d);
    // The gaps between buttons come off first: an inner width of 280 with two buttons gives (280 -
    // 10) / 2 = 135 each. The count must be at least 1 here and, when the dialog has buttons of
    // its own, no larger than their number, as it also indexes them.
    const float buttonW =
        (inner - kPad * static_cast<float>(count - 1)) / static_cast<float>(count);
    const float buttonY = bottom + kPad;
    for (int i = 0; i < count; ++i) {
        const float x = left + kPad + static_cast<float>(i) * (buttonW + kPad);
        const bool held = i == pressed_;
        EngineLayerColor* button = EngineLayerColor::create(
            held ? EngineColor4B{120, 160, 240, 255} : EngineColor4B{64, 110, 210, 255}, buttonW,
            kButtonHeight);
        button->setPosition(x, buttonY);
        root->addChild(button);
        const std::string title =
            d.buttons.empty() ? "OK" : d.buttons[static_cast<size_t>(i)].title;
        addLabel(root, title, 13, EngineSize(), engine::EngineTextRasterizer::kAlignCenter,
                 EnginePoint(x + buttonW / 2, buttonY + kButtonHeight / 2),
                 EngineColor3B{255, 255, 255});
        // Pushed in drawing order, so a rectangle's index is the button's index, on which
        // buttonAt() and press() rely.
        buttons_.push_back(EngineRect(x, buttonY, buttonW, kButtonHeight));
    }
}

void DialogOverlay::buildProgress(EngineNode* root) {
    const EngineSize win = engine::EngineDirector::sharedDirector()->getWinSize();
    const float side = 24;
    EngineLayerColor* square =
        EngineLayerColor::create(EngineColor4B{240, 240, 240, 255}, side, side);
    // Turned about its centre: the layer's anchor is its middle.
    square->setIgnoreAnchorPointForPosition(false);
    square->setPosition(win.width / 2, win.height / 2 + 10);
    root->addChild(square);
    spinner_ = square;
    addLabel(root, "Please wait", 12, EngineSize(), engine::EngineTextRasterizer::kAlignCenter,
             EnginePoint(win.width / 2, win.height / 2 - 24), EngineColor3B{240, 240, 240});
}

int DialogOverlay::buttonAt(const EnginePoint& p) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const EngineRect& r = buttons_[i];
        // The left and bottom edges belong to the button, the right and top ones do not: with x 20
        // and width 135, 20 hits and 155 misses.
        if (p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y &&
            p.y < r.origin.y + r.size.height) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DialogOverlay::press(int index) {
    std::string error;
    PlayerDialogs::Dialog* top = dialogs_.top();
    if (top != nullptr) {
        // Answers count buttons from 1, so index 0 is sent as 1. The text goes along only for an
        // input box.
        dialogs_.answer(index + 1, top->inputBox ? &top->text : nullptr, error);
    }
    pressed_ = -1;
}

bool DialogOverlay::handleEvent(const SDL_Event& e, const EnginePoint& glPoint) {
    if (!isModal()) {
        return false;
    }
    PlayerDialogs::Dialog* top = dialogs_.top();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            // A press beside the buttons stores -1 and is still taken, so it does not reach the
            // game.
            pressed_ = buttonAt(glPoint);
            return true;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
            // A button counts only when pressed and released on it: sliding from button 0 to
            // button 1 answers nothing.
            if (pressed_ >= 0 && buttonAt(glPoint) == pressed_) {
                press(pressed_);
            }
            pressed_ = -1;
            return true;
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
            return true;
        case SDL_TEXTINPUT:
            if (top != nullptr && top->inputBox) {
                // One event can carry several bytes or characters, so the whole string is
                // appended.
                top->text += e.text.text;
            }
            return true;
        case SDL_KEYDOWN:
            if (top == nullptr) {
                return e.key.keysym.sym != SDLK_ESCAPE;  // the back key still reaches the game
            }
            if (e.key.keysym.sym == SDLK_BACKSPACE && top->inputBox) {
                popLastCharacter(top->text);
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                if (top->inputBox && top->style == 3) {
                    top->text += "\n";
                } else {
                    press(0);
                }
            }
            // Keys without a use here are taken too, so the game does not react to them behind the
            // dialog.
            return true;
        case SDL_KEYUP:
            return true;
        default:
            return false;
    }
}
