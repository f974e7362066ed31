#pragma once

// The SDK's doubly linked list of values (the front end keeps record pointers in it). One
// heap node per value; no limit on the count. The list never frees what its values point
// to: clear() and the destructor free the nodes only. Iterators are node pointers that
// nothing updates: an iterator kept across clear() or another iterator's erase() is the
// owner's to reset.
template <typename T>
class List {
public:
    struct SKListNode {
        SKListNode* next;
        SKListNode* prev;
        T value;
    };

    class Iterator {
    public:
        Iterator() : m_node(nullptr) {}
        explicit Iterator(SKListNode* node) : m_node(node) {}
        T& operator*() { return m_node->value; }
        Iterator& operator++() {
            m_node = m_node->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            m_node = m_node->next;
            return before;
        }
        bool operator==(Iterator const& other) const { return m_node == other.m_node; }
        bool operator!=(Iterator const& other) const { return m_node != other.m_node; }

    private:
        friend class List;
        SKListNode* m_node;
    };

    List() : m_head(nullptr), m_tail(nullptr), m_count(0) {}
    ~List() { clear(); }
    List(List const&) = delete;
    List& operator=(List const&) = delete;

    void push_back(T const& value) {
        SKListNode* node = new SKListNode{nullptr, m_tail, value};
        if (m_tail != nullptr) {
            m_tail->next = node;
        } else {
            m_head = node;
        }
        m_tail = node;
        ++m_count;
    }

    // Unlinks and frees the iterator's node; `it` becomes the end position and the
    // iterator after the erased node is returned. The end position erases nothing.
    Iterator erase(Iterator& it) {
        SKListNode* node = it.m_node;
        it.m_node = nullptr;
        if (node == nullptr) {
            return Iterator();
        }
        SKListNode* next = node->next;
        if (node->prev != nullptr) {
            node->prev->next = next;
        } else {
            m_head = next;
        }
        if (next != nullptr) {
            next->prev = node->prev;
        } else {
            m_tail = node->prev;
        }
        delete node;
        --m_count;
        return Iterator(next);
    }

    void clear() {
        SKListNode* node = m_head;
        while (node != nullptr) {
            SKListNode* next = node->next;
            delete node;
            node = next;
        }
        m_head = nullptr;
        m_tail = nullptr;
        m_count = 0;
    }

    int getSize() const { return m_count; }
    Iterator begin() { return Iterator(m_head); }
    Iterator end() { return Iterator(); }

    // For checks of the links.
    SKListNode* head() const { return m_head; }
    SKListNode* tail() const { return m_tail; }

private:
    SKListNode* m_head;
    SKListNode* m_tail;
    int m_count;
};
