#pragma once
// The few windows of a table's rows a model holds in memory, by window
// index. A window not held is read when asked for; past the limit the one
// used longest ago gives way. A window whose read fails is held empty (its
// cells show nothing) until the windows are cleared; then it is read anew.

#include "store/Sql.h"

#include <QHash>

#include <algorithm>
#include <utility>

template <typename Rows>
class RowWindows {
public:
    explicit RowWindows(int maxWindows) : m_maxWindows(maxWindows) {}

    // The rows of window `index`, read by `read(index)` if not held.
    template <typename Read>
    const Rows &get(int index, Read &&read)
    {
        auto it = m_windows.find(index);
        if (it == m_windows.end()) {
            Window w;
            try {
                w.rows = read(index);
            } catch (const DbError &) {
                // Shown as empty cells until the rows are cleared.
            }
            if (m_windows.size() >= m_maxWindows) {
                auto oldest = std::min_element(m_windows.begin(), m_windows.end(),
                                               [](const Window &a, const Window &b) { return a.lastUse < b.lastUse; });
                m_windows.erase(oldest);
            }
            it = m_windows.insert(index, std::move(w));
        }
        it->lastUse = ++m_useCounter;
        return it->rows;
    }

    // The rows of window `index` if held, else nullptr; not counted as a use.
    const Rows *held(int index) const
    {
        const auto it = m_windows.constFind(index);
        return it == m_windows.constEnd() ? nullptr : &it->rows;
    }

    // Rows held in all windows.
    int rowCount() const
    {
        int n = 0;
        for (const Window &w : m_windows)
            n += int(w.rows.size());
        return n;
    }

    void clear() { m_windows.clear(); }
    // Gives the memory of the windows' table back as well.
    void clearAndRelease()
    {
        m_windows.clear();
        m_windows.squeeze();
    }

private:
    struct Window {
        Rows rows;
        quint64 lastUse = 0;
    };
    QHash<int, Window> m_windows;
    quint64 m_useCounter = 0;
    int m_maxWindows;
};
