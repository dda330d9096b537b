#pragma once
// The bet-list grid's model: every row of 日志表, ordered by 期号, 序号 and
// then ID so that rows with equal running numbers keep one order. It knows
// how many rows there are and reads a window of rows as the views ask for
// it, from the index in the grid's order: by a seek from the edge of a
// window held beside it, or from the key of the window's first row, else
// from the nearest key known or the nearer end of the list; only a few
// windows stay in memory. The keys of every window's first row are found
// after a refresh by a walk over the index, a slice between two turns of the
// events, so that a jump of the scroll thumb into a list of millions is a
// seek, not a walk over half of it. A list of millions of bets is shown,
// scrolled and refreshed without being loaded. The view hides the ID and the
// mark columns.

#include "store/RowWindows.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

class BetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Table order: ID, 序号, 期号, 号码1..号码5, 买中个数, 过滤标记, 缩水标记, 精选标记, 临时数据.
    static constexpr int kColumns = 13;
    enum Column { ID = 0, XuHao = 1, QiHao = 2, HaoMa1 = 3, MaiZhong = 8, GuoLuBiaoJi = 9, ShuoSuiBiaoJi = 10,
                  JingXuanBiaoJi = 11, LinShiShuJu = 12 };
    static constexpr int kWindowRows = 256;
    static constexpr int kMaxWindows = 12;
    static QString columnName(int column);
    // The columns the grid does not show: ID and the four marks.
    static bool isHiddenColumn(int column);

    // Reads MainConnection at each refresh (the page exists before it opens).
    explicit BetGridModel(QObject *parent = nullptr);

    // Counts the table's rows again and forgets the rows held; the views read
    // what they show anew. A table that cannot be read leaves the model
    // empty, without a message.
    // knownRows: the table's row count, when the caller knows it (an
    // operation that just stored or deleted the rows); it is not counted.
    // When nothing was written to the list since the rows were counted (its
    // writers say so, DataChanges), the count stands whatever knownRows says.
    void refresh(std::optional<int> knownRows = std::nullopt);
    // Rows currently held in memory.
    int cachedRows() const;
    // Runs change while the views see no rows (a change of the views'
    // layout that costs a step per row shown), then shows the same rows
    // again; the rows held stay.
    template <typename Change>
    void withoutRows(Change &&change)
    {
        const int rows = m_count;
        beginResetModel();
        m_count = 0;
        endResetModel();
        change();
        beginResetModel();
        m_count = rows;
        endResetModel();
    }

    // The walk over the grid's index that finds the first key of every
    // window: one slice of at most `entries` index entries (and, from the
    // timer, at most kWalkSliceMs). False once there is nothing left to walk
    // (done, or the keys cannot be sought). The timer runs it after a
    // refresh, a slice each turn of the events, and waits while the table
    // changes under it.
    bool walkIndex(int entries);
    static constexpr int kWalkSliceMs = 8;
    // Windows whose first key the walk has found.
    int windowsFound() const { return int(m_anchors.size()); }
    // For a view: while the walk is under way, data() gives nothing for a
    // window that only a long pass over the index would reach (a jump of
    // the scroll thumb into the middle of millions of rows) and tells the
    // views of its rows once the walk can seek it. value() always reads.
    void setDeferFarWindows(bool defer) { m_deferFar = defer; }
    // The entries a read may pass over before a window is far.
    static constexpr int kFarEntries = 65536;

    qint32 issueAt(int row) const;
    qint64 idAt(int row) const;
    // A cell's stored value; an invalid QVariant for a Null.
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A refresh is about to tell the views that the list has `rows` rows,
    // not the number they show.
    void rowCountChanging(int rows);

private:
    using Row = std::array<QVariant, kColumns>;
    // A row's place in the grid's order.
    struct Key {
        qint64 issue = 0, seq = 0, id = 0;
    };
    const std::vector<Row> &window(int index) const;
    std::vector<Row> readWindow(int index) const;
    // The keys found hold for the table as it is now.
    bool anchorsHold() const;
    // A writer said it wrote the bet list: the count and the keys found go.
    void betListChanged();
    // The index entries a read of the window would pass over (and how it
    // would find its rows).
    enum class From { Start, End, After, Before, AtOrAfter };
    struct Path {
        From from = From::Start;
        int skip = 0;
        std::optional<Key> key;
    };
    Path pathTo(int index) const;
    // Windows data() gave nothing for, and the views told once they can be read.
    void tellWindowsFound();
    void restartWalk();
    void walkTick();

    int m_count = 0;
    // Nothing was written to the bet list since the rows were counted.
    bool m_countStands = false;
    // A write of the bet list that MainConnection sees is under way: the
    // rows are neither the old nor the new ones.
    bool m_writing = false;
    // No key of the grid's order is a Null: a window beside one held is
    // found by a seek from that window's edge.
    bool m_keysSeekable = false;
    QString m_columnList;
    mutable RowWindows<std::vector<Row>> m_windows{kMaxWindows};
    // m_anchors[k]: the key of row k * kWindowRows, for the table as it was
    // last written; the walk goes on from the last one, m_walkLast.
    std::vector<Key> m_anchors;
    Key m_walkLast;
    bool m_walkOver = true;
    bool m_deferFar = false;
    mutable std::vector<int> m_deferred;
    QTimer m_walker;
};
