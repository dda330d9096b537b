#pragma once
// The statements of MainConnection whose SQL holds a piece of text (or
// begins with it), seen from outside through SQLite's trace: how many began, the rows they handed
// back (all of them, and the most one statement did), and a call as the
// first one begins. Watches from its making to its end; MainConnection must
// be open.

#include <QtGlobal>

#include <functional>
#include <string>

struct sqlite3;

class TracedStatements {
public:
    explicit TracedStatements(std::string text, bool atStart = false);
    ~TracedStatements();
    TracedStatements(const TracedStatements &) = delete;
    TracedStatements &operator=(const TracedStatements &) = delete;

    std::function<void()> onFirst;
    int count() const { return m_count; }
    qint64 rows() const { return m_rows; }
    qint64 mostRows() const { return m_mostRows; }

private:
    static int traced(unsigned what, void *self, void *statement, void *);

    std::string m_text;
    bool m_atStart = false;
    sqlite3 *m_handle = nullptr;
    int m_count = 0;
    qint64 m_rows = 0;
    qint64 m_rowsOfThis = 0;
    qint64 m_mostRows = 0;
};
