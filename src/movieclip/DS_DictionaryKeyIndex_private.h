#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

/// What DS_Dictionary knows about one dictionary level: its child elements by position and its
/// <key> elements by text. Walking a large dictionary by index or looking up each of its keys
/// would otherwise rescan the node list every time. Built on first use; the owner drops it
/// whenever the level's children change. Clearing keeps the vectors' capacity, so reading
/// level after level allocates nothing once the largest level has been seen.
class DS_DictionaryKeyIndex {
  public:
    /// One <key> child, in document order.
    struct Key {
        const char* text;
        size_t length;
        uint32_t hash;
        /// The next <key> child with the same text, or -1.
        int next;
        /// Only on the first of a run of equal texts: the last of them, for appending.
        int last;
        pugi::xml_node node;
        /// The element after the <key>, which may be null.
        pugi::xml_node value;
    };

    bool isBuiltFor(pugi::xml_node dict) const { return built_ && dict_ == dict; }

    void clear() {
        built_ = false;
        dict_ = pugi::xml_node();
    }

    void build(pugi::xml_node dict) {
        dict_ = dict;
        built_ = true;
        elements_.clear();
        keys_.clear();
        // One pass: a <key> takes the next element as its value, which may itself be a <key>.
        size_t waiting = 0;
        for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
            bool isElement = n.type() == pugi::node_element;
            if (isElement) {
                elements_.push_back(n);
                for (; waiting < keys_.size(); ++waiting) {
                    keys_[waiting].value = n;
                }
            }
            if (isKeyName(n.name())) {
                const char* text = n.child_value();
                size_t length = 0;
                uint32_t hash = hashOf(text, length);
                keys_.push_back(Key{text, length, hash, -1, -1, n, pugi::xml_node()});
            }
        }
        fillSlots();
    }

    size_t elementCount() const { return elements_.size(); }
    pugi::xml_node element(size_t position) const {
        return position < elements_.size() ? elements_[position] : pugi::xml_node();
    }
    size_t keyCount() const { return keys_.size(); }
    const Key& key(size_t index) const { return keys_[index]; }

    /// Index of the first <key> child with exactly that text, or -1.
    int first(const char* text) const {
        if (slots_.empty()) {
            return -1;
        }
        size_t length = 0;
        uint32_t hash = hashOf(text, length);
        size_t mask = slots_.size() - 1;
        for (size_t slot = hash & mask; slots_[slot] >= 0; slot = (slot + 1) & mask) {
            const Key& k = keys_[static_cast<size_t>(slots_[slot])];
            if (k.hash == hash && sameText(k, text, length)) {
                return slots_[slot];
            }
        }
        return -1;
    }

  private:
    static bool isKeyName(const char* name) {
        return name[0] == 'k' && name[1] == 'e' && name[2] == 'y' && name[3] == '\0';
    }

    // FNV-1a; the length comes with it.
    static uint32_t hashOf(const char* text, size_t& length) {
        uint32_t hash = 2166136261u;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        for (; *p; ++p) {
            hash = (hash ^ *p) * 16777619u;
        }
        length = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(text));
        return hash;
    }

    static bool sameText(const Key& k, const char* text, size_t length) {
        return k.length == length && std::memcmp(k.text, text, length) == 0;
    }

    // Open addressing, at most half full; each slot holds the first key of one text.
    void fillSlots() {
        size_t size = 8;
        while (size < 2 * keys_.size()) {
            size *= 2;
        }
        slots_.assign(keys_.empty() ? 0 : size, -1);
        size_t mask = size - 1;
        for (size_t i = 0; i < keys_.size(); ++i) {
            Key& k = keys_[i];
            size_t slot = k.hash & mask;
            for (; slots_[slot] >= 0; slot = (slot + 1) & mask) {
                Key& head = keys_[static_cast<size_t>(slots_[slot])];
                if (head.hash == k.hash && sameText(head, k.text, k.length)) {
                    keys_[static_cast<size_t>(head.last)].next = static_cast<int>(i);
                    head.last = static_cast<int>(i);
                    break;
                }
            }
            if (slots_[slot] < 0) {
                slots_[slot] = static_cast<int>(i);
                k.last = static_cast<int>(i);
            }
        }
    }

    pugi::xml_node dict_;
    bool built_ = false;
    std::vector<pugi::xml_node> elements_;
    std::vector<Key> keys_;
    std::vector<int> slots_;
};
