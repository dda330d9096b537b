#pragma once
// Changes to single draws with what must follow them: a stored draw with
// recomputation gets its indicators at once, and a draw stored or deleted
// below the latest one has the draws after it computed again, because their
// indicators look back at the draws before them.

#include <QDate>

#include <array>

class HistoryPasses;
class HistoryView;

class HistoryEditor {
public:
    HistoryEditor(HistoryPasses &passes, HistoryView &view) : m_passes(passes), m_view(view) {}

    // Adds or replaces the draw of issue. With recompute: one indicator pass
    // over this draw and, when it is not the latest, the draws after it; then
    // the active view refreshed with its tip. Throws AppError when the draw could
    // not be stored or its pass failed: then the draw is not kept either.
    void saveHistoryRecord(qint32 issue, const QDate &date, const std::array<int, 5> &numbers, bool recompute);

    // Deletes the draw of issue and computes the draws after it again. Throws AppError.
    void deleteDraw(qint32 issue);
    // The draw of issue left the history some other way (the grid).
    void afterDrawDeleted(qint32 issue);

private:
    HistoryPasses &m_passes;
    HistoryView &m_view;
};
