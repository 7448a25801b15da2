#include "app/ZrInputBox.h"

#include "app/ZrJavaHost.h"

std::string ZrInputBox::addButton(const std::string& title, int handle) {
    m_buttonTitles.push_back(title);
    m_buttonHandles.push_back(handle);
    return title;
}

void ZrInputBox::show() {
    ZrJavaHost::InputBox box;
    box.title = m_title;
    box.message = m_message;
    box.text = m_text;
    box.placeholder = m_placeholder;
    box.style = m_style;
    box.keyboardType = m_keyboardType;
    box.textAlignment = m_textAlignment;
    box.fontSize = m_fontSize;
    box.buttons.reserve(m_buttonTitles.size());
    for (std::size_t i = 0; i < m_buttonTitles.size(); ++i) {
        box.buttons.emplace_back(m_buttonTitles[i], m_buttonHandles[i]);
    }
    ZrJavaHost::instance().showInputBox(box);
}
