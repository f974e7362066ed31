#pragma once

// MINIMAL FORM — the menu navigation stack as far as the game object uses it (create,
// reset, push the pause menu, ask which menu is shown, clean); it switches no GUI screen.
// The issue that builds the menus replaces this file.
class Menu {
public:
    static const int kDepth = 16;

    Menu() : m_depth(0) {}
    void Clean() {}
    void ResetMenu() { m_depth = 0; }
    // Refused (false) when the stack is full.
    bool PushMenu(int menu, int screen, int parent) {
        if (m_depth >= kDepth) return false;
        m_entries[m_depth++] = {menu, screen, parent};
        return true;
    }
    int GetCurrentMenu() const { return m_depth > 0 ? m_entries[m_depth - 1].menu : -1; }
    int GetDepth() const { return m_depth; }

private:
    struct Entry {
        int menu, screen, parent;
    };
    Entry m_entries[kDepth];
    int m_depth;
};
