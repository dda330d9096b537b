#pragma once
// The floor of a visit of a main tab or a condition tab of the main window:
// the least work that leaves the page showing what it shows. The rows the
// page shows are read bare (SQLite, statements prepared once) from where they
// lie, into plain values: the condition rows of its lists and boxes, the
// latest 200 values of its chart, the rows of its ratio grid, the picks, the
// rows of the history grid and the count of the bet grid; the history tab
// that shows the number distribution writes its table anew, as showing it
// does (DistributionFloors.h). Then the page is painted once as it stands
// (QWidget::repaint: what showing it needs, with nothing read or laid out
// again). The draws the omission page counts are kept in memory by the
// program once read; the floor keeps a copy of its own too, read before the
// timing (it checks the file's data version, as the program does, and copies
// the issue lists out of it).
// What the program works out from the rows (ticks, tips, texts, figures,
// marks) is worked out from the floor's rows after the timing, with the
// program's own functions, and compared with what the page shows: a floor
// that does not read what the page shows ends the benchmark with an error.

#include "BenchRatio.h"
#include "DistributionFloors.h"

#include "bets/ui/BetsPage.h"
#include "charts/NumberDistribution.h"
#include "charts/RatioGridModel.h"
#include "charts/TrendChartDispatcher.h"
#include "charts/TrendChartKind.h"
#include "charts/ui/ChartPanel.h"
#include "charts/ui/DistributionView.h"
#include "charts/ui/StatisticsFrame.h"
#include "conditions/ConditionLists.h"
#include "conditions/ConditionSnapshot.h"
#include "conditions/ConditionStore.h"
#include "conditions/ConditionSummary.h"
#include "conditions/ConditionTabs.h"
#include "conditions/ConditionTexts.h"
#include "conditions/IdMap.h"
#include "conditions/ui/ConditionsPage.h"
#include "filter/BetGridModel.h"
#include "omission/IssueLists.h"
#include "omission/NumberOmission.h"
#include "omission/ui/OmissionPanel.h"
#include "shell/MainWindow.h"
#include "store/HistoryStore.h"
#include "store/HistoryTableModel.h"
#include "store/ui/HistoryPage.h"
#include "widgets/TabStrip.h"
#include "widgets/UserControlChart.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace VisitFloors {

// One cell of a bare read: a whole number, a text or nothing.
struct Cell {
    qint64 integer = 0;
    std::string text;
    int type = SQLITE_NULL;
};
using Rows = std::vector<std::vector<Cell>>;

// The floor's statements, prepared the first time they run and kept for the
// session (finalized before the connection closes).
class Statements {
public:
    ~Statements()
    {
        for (auto &[sql, st] : m_prepared)
            sqlite3_finalize(st);
    }
    // Every row of sql with the values bound in order.
    Rows read(const std::string &sql, const std::vector<qint64> &values = {})
    {
        sqlite3_stmt *&st = m_prepared[sql];
        if (!st)
            sqlite3_prepare_v2(sqliteHandle(), sql.c_str(), -1, &st, nullptr);
        Rows rows;
        if (!st)
            return rows;
        for (std::size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_int64(st, int(i + 1), values[i]);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<Cell> row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                Cell &cell = row[std::size_t(c)];
                cell.type = sqlite3_column_type(st, c);
                if (cell.type == SQLITE_INTEGER)
                    cell.integer = sqlite3_column_int64(st, c);
                else if (cell.type != SQLITE_NULL)
                    cell.text.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                     std::size_t(sqlite3_column_bytes(st, c)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(st);
        return rows;
    }

private:
    std::map<std::string, sqlite3_stmt *> m_prepared;
};

// The floor's copy of the draws, oldest first, with the figures the omission
// page shows for the latest of them (worked out when the copy is taken).
struct DrawCopy {
    std::vector<qint32> issues;
    std::vector<WindowDraw> numbers;
    OmissionFigures figures;
    qint64 dataVersion = 0;

    void take(Statements &st)
    {
        issues.clear();
        numbers.clear();
        OmissionCounter counter;
        for (const auto &row : st.read("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 ORDER BY 期号")) {
            issues.push_back(qint32(row[0].integer));
            WindowDraw d{};
            for (int j = 0; j < 5; ++j)
                d[std::size_t(j)] = std::uint8_t(row[std::size_t(1 + j)].integer);
            numbers.push_back(d);
            counter.add(d);
        }
        figures = counter.figures();
        dataVersion = st.read("PRAGMA data_version").at(0).at(0).integer;
    }
};

// A visit's floor: the bare reads (timed), what the page would show from
// them (untimed) and what it does show, and the page painted once.
struct Floor {
    std::function<std::vector<Rows>()> read;
    std::function<QStringList(const std::vector<Rows> &)> worked;
    std::function<QStringList()> shown;
    QWidget *page = nullptr;
};

inline QString yes(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// The VALUE of the rows of ids as the program's blocks hold them.
inline ValueBlock blockOf(const Rows &rows, IdRange ids)
{
    std::vector<int> values;
    for (const auto &r : rows)
        if (r[0].integer >= ids.first && r[0].integer <= ids.last)
            values.push_back(int(r[1].integer));
    return ValueBlock(ids, std::move(values));
}

// The custom groups' display names, one a group, from rows of 序号 and 别名
// (a group without a row has none).
inline QStringList aliasesOf(const Rows &rows)
{
    QStringList out;
    for (int g = 1; g <= IdMap::kCustomGroups; ++g)
        out << QString();
    for (const auto &r : rows)
        if (r[0].integer >= 1 && r[0].integer <= IdMap::kCustomGroups)
            out[int(r[0].integer - 1)] = QString::fromStdString(r[1].text);
    return out;
}

inline std::map<int, int> idValues(const Rows &rows)
{
    std::map<int, int> out;
    for (const auto &r : rows)
        out[int(r[0].integer)] = int(r[1].integer);
    return out;
}

inline QStringList ticksOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << yes(list->item(i)->checkState() == Qt::Checked);
    return out;
}

inline QStringList ticksFrom(const ConditionLists::ValueList &list, const ValueBlock &block)
{
    QStringList out;
    for (bool t : ConditionLists::ticks(list, block))
        out << yes(t);
    return out;
}

// The omission page's figures as texts, one for each number.
inline QStringList figuresText(const OmissionFigures &f)
{
    QStringList out;
    for (int n = 1; n <= 11; ++n)
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(f[n].hits).arg(f[n].longest).arg(f[n].average).arg(f[n].last).arg(
                   f[n].current);
    return out << QStringLiteral("%1 %2").arg(f.scaleMax).arg(f.windowSize);
}

inline std::string quoted(const QString &column) { return "\"" + column.toStdString() + "\""; }

// The statements of the reads.
inline const std::string kBlock = "SELECT ID,VALUE FROM 过滤条件 WHERE ID BETWEEN ? AND ? ORDER BY ID";
inline const std::string kUse = "SELECT 使用情况 FROM 过滤条件使用情况 WHERE 条件=?";
inline const std::string kValue = "SELECT VALUE FROM 过滤条件 WHERE ID=?";

// Everything the floors of one session need.
class Session {
public:
    explicit Session(MainWindow &window) : m_window(window) {}

    // The copy of the draws brought up to date (untimed): after an import or
    // a typed draw.
    void takeDrawCopy() { m_copy.take(m_st); }

    // The floor of a visit of condition tab `tab` (1..25).
    Floor conditionTab(int tab);
    // The floors of the main tabs (1 history, 2 conditions, 3 bets).
    Floor mainTab(int tab);

private:
    QWidget *control(const QString &name) const { return m_window.control(name); }
    template <typename T>
    T *find(const QString &name) const
    {
        return qobject_cast<T *>(control(name));
    }
    bool checked(const QString &name) const
    {
        auto *b = find<QAbstractButton>(name);
        return b && b->isChecked();
    }
    QString text(const QString &name) const
    {
        auto *t = find<QPlainTextEdit>(name);
        return t ? t->toPlainText() : QStringLiteral("<none>");
    }
    qint64 use(int condition)
    {
        const Rows r = m_st.read(kUse, {condition});
        return r.empty() ? 0 : r[0][0].integer;
    }

    // The chart under the tab: its latest values, and the rows and marks it
    // draws of them.
    void addChart(Floor &f, const QString &caption);

    MainWindow &m_window;
    Statements m_st;
    DrawCopy m_copy;
};

inline void Session::addChart(Floor &f, const QString &caption)
{
    const ChartAction action = ChartDispatch::actionFor(caption);
    if (action.kind == ChartAction::Chart) {
        const TrendChartKind kind = *action.chart;
        const std::string sql = "SELECT 期号," + quoted(kind.column) + " FROM 历史记录 ORDER BY 期号 DESC LIMIT 200";
        auto read = f.read;
        f.read = [this, read, sql] {
            std::vector<Rows> rows = read();
            rows.push_back(m_st.read(sql));
            return rows;
        };
        auto worked = f.worked;
        f.worked = [worked, kind](const std::vector<Rows> &rows) {
            QStringList out = worked(rows);
            int marks = 0, segments = 0;
            bool previous = false;
            for (auto r = rows.back().rbegin(); r != rows.back().rend(); ++r) {
                const QVariant v = (*r)[1].type == SQLITE_INTEGER ? QVariant(qlonglong((*r)[1].integer))
                                   : (*r)[1].type == SQLITE_NULL  ? QVariant(QMetaType::fromType<QString>())
                                                                  : QVariant(QString::fromStdString((*r)[1].text));
                const bool mark = kind.columnOf(v).has_value();
                marks += mark;
                segments += mark && previous;
                previous = mark;
            }
            return out << QString::number(rows.back().size()) << QString::number(marks) << QString::number(segments);
        };
        auto shown = f.shown;
        f.shown = [this, shown] {
            const TrendBodyResult &body = m_window.chartPanel()->dispatcher().lastBody();
            return shown() << QString::number(body.rows) << QString::number(body.marks)
                           << QString::number(body.segments);
        };
    } else if (action.kind == ChartAction::RatioGrid) {
        // As many of the latest rows as the grid holds.
        const RatioGridModel *grid = m_window.chartPanel()->ratioGridModel();
        const std::string sql = "SELECT " + RatioGridModel::fieldNames().join(QLatin1Char(',')).toStdString() +
                                " FROM 历史记录 ORDER BY 期号 DESC LIMIT ?";
        auto read = f.read;
        f.read = [this, read, sql, grid] {
            std::vector<Rows> rows = read();
            rows.push_back(m_st.read(sql, {grid->rowCount()}));
            return rows;
        };
        auto worked = f.worked;
        f.worked = [worked](const std::vector<Rows> &rows) {
            QStringList out = worked(rows);
            for (const auto &r : rows.back())
                for (const Cell &c : r)
                    out << (c.type == SQLITE_NULL ? QString() : QString::number(c.integer));
            return out;
        };
        auto shown = f.shown;
        f.shown = [shown, grid] {
            QStringList out = shown();
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c) {
                    const QVariant v = grid->data(grid->index(r, c));
                    out << (v.isNull() ? QString() : QString::number(v.toLongLong()));
                }
            return out;
        };
    }
}

inline Floor Session::conditionTab(int tab)
{
    using namespace ConditionLists;
    Floor f;
    f.page = m_window.conditionsPage();
    f.read = [] { return std::vector<Rows>(); };
    f.worked = [](const std::vector<Rows> &) { return QStringList(); };
    f.shown = [] { return QStringList(); };
    const QString caption = ConditionTabs::captions().value(tab - 1);

    // Lists of values with their in-use boxes: each list's block and its box's condition.
    struct ListOnPage {
        QString list, box;
        ValueList values;
        int condition;
    };
    std::vector<ListOnPage> lists;
    // A tip of allowed values as runs: its kind and the lead text before them.
    std::optional<std::pair<int, QString>> rangeTip;
    QString tipBox;
    if (tab >= 2 && tab <= 10) {
        lists.push_back({QStringLiteral("List_TiaoJian"), QStringLiteral("Check_useTiaojiao(1)"), tiaoJianList(tab),
                         conditionOfTab(tab)});
        if (tab <= 6)
            rangeTip = {tab - 1, QStringLiteral("\r\n当前取值阅览：\r\n\r\n")};
        tipBox = QStringLiteral("Text_tiaojianTip");
    } else if (tab >= 11 && tab <= 13) {
        for (int side = 0; side <= 1; ++side)
            lists.push_back({QStringLiteral("List_TJ(%1)").arg(side), QStringLiteral("Check_useTiaojiao(%1)").arg(10 + side),
                             tjList(tab, side), tjUseBox(tab, side).condition});
    } else if (tab == 14) {
        for (int k = 1; k <= IdMap::kZones; ++k)
            lists.push_back({QStringLiteral("List_QJ(%1)").arg(k), QStringLiteral("Check_useTiaojiao(%1)").arg(15 + k),
                             qjList(k), 15 + k});
    } else if (tab >= 16 && tab <= 21) {
        lists.push_back({QStringLiteral("List_TiaojianElse"), QStringLiteral("Check_useTiaojiao_else"),
                         elseList(conditionOfTab(tab)), conditionOfTab(tab)});
        if (tab == 18 || tab == 19)
            rangeTip = {tab == 18 ? 22 : 23, QStringLiteral("\r\n") + caption + QStringLiteral("\r\n\r\n")};
        tipBox = QStringLiteral("Text_elseTiaojianTip");
    }

    if (!lists.empty()) {
        std::vector<IdRange> blocks;
        for (const ListOnPage &l : lists)
            if (l.values.block)
                blocks.push_back(*l.values.block);
        if (rangeTip) {
            const IdRange r = *ConditionTexts::rangeKindBlock(rangeTip->first);
            if (std::find_if(blocks.begin(), blocks.end(),
                             [&r](const IdRange &b) { return b.first == r.first && b.last == r.last; }) == blocks.end())
                blocks.push_back(r);
        }
        f.read = [this, blocks, lists] {
            std::vector<Rows> rows;
            for (const IdRange &b : blocks)
                rows.push_back(m_st.read(kBlock, {b.first, b.last}));
            for (const ListOnPage &l : lists)
                rows.push_back(m_st.read(kUse, {l.condition}));
            return rows;
        };
        const std::size_t blockCount = blocks.size();
        f.worked = [blocks, lists, rangeTip, blockCount](const std::vector<Rows> &rows) {
            Rows all;
            for (std::size_t i = 0; i < blockCount; ++i)
                all.insert(all.end(), rows[i].begin(), rows[i].end());
            QStringList out;
            for (std::size_t i = 0; i < lists.size(); ++i) {
                const ListOnPage &l = lists[i];
                out << (l.values.block ? ticksFrom(l.values, blockOf(all, *l.values.block))
                                       : QStringList(QStringLiteral("-")));
                const Rows &use = rows[blockCount + i];
                out << yes(!use.empty() && use[0][0].integer == 1);
            }
            if (rangeTip)
                out << rangeTip->second + ConditionTexts::valueRangeText(idValues(all), rangeTip->first);
            return out;
        };
        f.shown = [this, lists, rangeTip, tipBox] {
            QStringList out;
            for (const ListOnPage &l : lists) {
                out << (l.values.block ? ticksOf(find<QListWidget>(l.list)) : QStringList(QStringLiteral("-")));
                out << yes(checked(l.box));
            }
            if (rangeTip)
                out << text(tipBox);
            return out;
        };
        addChart(f, caption);
        return f;
    }

    if (tab == 1) {
        // The picks and their tip, the omission page and the statistics chart over it.
        f.read = [this] {
            std::vector<Rows> rows;
            rows.push_back(m_st.read(kBlock, {1, IdMap::kGameNumbers}));
            // The issue lists out of the copy, newest first.
            rows.push_back(m_st.read("PRAGMA data_version"));
            Rows every, latest;
            every.reserve(m_copy.issues.size());
            for (auto i = m_copy.issues.rbegin(); i != m_copy.issues.rend(); ++i)
                every.push_back({Cell{*i, {}, SQLITE_INTEGER}});
            latest.assign(every.begin(), every.begin() + std::min<std::ptrdiff_t>(IssueLists::kLatestCount,
                                                                                   std::ptrdiff_t(every.size())));
            rows.push_back(std::move(every));
            rows.push_back(std::move(latest));
            // The statistics chart counts the latest ten draws.
            if (m_window.Frame_TongjiVisible() && m_copy.issues.size() > 10)
                rows.push_back(m_st.read("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号>=? AND 期号<=?",
                                         {m_copy.issues[m_copy.issues.size() - 10], m_copy.issues.back()}));
            return rows;
        };
        f.worked = [this](const std::vector<Rows> &rows) {
            QStringList out;
            int tuo = 0, dan = 0;
            for (const auto &r : rows[0]) {
                const qint64 v = r[1].integer;
                tuo += v == ConditionStore::kTuoMa;
                dan += v == ConditionStore::kDanMa;
                out << QString::number(v == ConditionStore::kTuoMa ? 0x00C000 : v == ConditionStore::kDanMa ? 0xC00000 : 0);
            }
            out << ConditionStore::choseNumberTipText(tuo, dan, ConditionStore::comboTotal(tuo, dan));
            out << yes(rows[1][0][0].integer == m_copy.dataVersion);
            for (std::size_t list = 2; list <= 3; ++list) {
                QStringList issues;
                for (const auto &r : rows[list])
                    issues << QString::number(r[0].integer);
                out << issues.join(QLatin1Char(' '));
            }
            out << figuresText(m_copy.figures);
            if (rows.size() > 4) {
                std::array<int, 12> counts{};
                for (const auto &r : rows[4])
                    for (const Cell &c : r)
                        if (c.integer >= 1 && c.integer <= 11)
                            ++counts[std::size_t(c.integer)];
                for (int n = 1; n <= 11; ++n)
                    out << QString::number(counts[std::size_t(n)]);
            }
            return out;
        };
        f.shown = [this] {
            QStringList out;
            for (int n = 1; n <= IdMap::kGameNumbers; ++n) {
                const QWidget *b = control(QStringLiteral("cmm_C7(%1)").arg(n));
                out << QString::number(b ? b->property("faceColour").toUInt() : 1u);
            }
            out << text(QStringLiteral("Text_ChoseNumberTip"));
            out << yes(true);
            OmissionPanel *omission = m_window.omissionPanel();
            const auto *latest = qobject_cast<const IssueListModel *>(omission->Combo_QSofYLFX()->model());
            const auto *every = qobject_cast<const IssueListModel *>(
                m_window.statisticsFrame()->Combo_pic_TiaoJian(0)->model());
            for (const IssueListModel *list : {every, latest}) {
                QStringList issues;
                for (qint32 i : list ? list->issues() : std::vector<qint32>())
                    issues << QString::number(i);
                out << issues.join(QLatin1Char(' '));
            }
            out << figuresText(omission->figures());
            if (m_window.Frame_TongjiVisible())
                for (int n = 1; n <= 11; ++n)
                    out << QString::number(m_window.statisticsFrame()->UserControlChart1(n)->Value());
            return out;
        };
        return f;
    }

    if (tab == 15) {
        // The numbers allowed at positions 1 to 5, their boxes and the tolerance.
        f.read = [this] {
            return std::vector<Rows>{
                m_st.read("SELECT 号码,第1位,第2位,第3位,第4位,第5位 FROM 号码特性 ORDER BY 号码"),
                m_st.read("SELECT 条件,使用情况 FROM 过滤条件使用情况 WHERE 条件 BETWEEN 30 AND 34 ORDER BY 条件"),
                m_st.read(kValue, {IdMap::kPositionalToleranceId})};
        };
        f.worked = [](const std::vector<Rows> &rows) {
            QStringList out;
            std::array<bool, 6> any{};
            for (int k = 1; k <= 5; ++k) {
                std::array<bool, 11> ticked{};
                for (const auto &r : rows[0])
                    if (r[0].integer >= 1 && r[0].integer <= 11 && r[std::size_t(k)].integer != 0)
                        ticked[std::size_t(r[0].integer - 1)] = any[std::size_t(k)] = true;
                for (bool t : ticked)
                    out << yes(t);
            }
            // A position without allowed numbers is switched off.
            for (const auto &r : rows[1])
                out << yes(r[1].integer == 1 && any[std::size_t(r[0].integer - 29)]);
            const qint64 tolerance = rows[2].empty() ? -1 : rows[2][0][0].integer;
            for (int i = 0; i <= 7; ++i)
                out << yes(i == tolerance);
            return out;
        };
        f.shown = [this] {
            QStringList out;
            for (int k = 1; k <= 5; ++k)
                out << ticksOf(find<QListWidget>(QStringLiteral("List_DingweiNumber(%1)").arg(k)));
            for (int c = 30; c <= 34; ++c)
                out << yes(checked(QStringLiteral("Check_useDingWeiTiaojiao(%1)").arg(c)));
            for (int i = 0; i <= 7; ++i)
                out << yes(checked(QStringLiteral("Option_DingweiRongcuo(%1)").arg(i)));
            return out;
        };
        return f;
    }

    if (tab == 22) {
        // The list of the custom groups (alias, switch, members and allowed
        // counts of those in use) and the page of the chosen group.
        f.read = [this] {
            std::vector<Rows> rows;
            rows.push_back(m_st.read("SELECT 序号,别名 FROM 自定义别名 ORDER BY 序号"));
            std::string members = "SELECT 号码";
            for (int g = 1; g <= IdMap::kCustomGroups; ++g)
                members += "," + quoted(IdMap::customGroupColumn(g));
            rows.push_back(m_st.read(members + " FROM 号码特性 ORDER BY 号码"));
            const int chosen = find<TabStrip>(QStringLiteral("TabStrip_ZDYchose"))->selectedIndex();
            for (int g = 1; g <= IdMap::kCustomGroups; ++g) {
                rows.push_back(m_st.read(kUse, {IdMap::customGroupCondition(g)}));
                const IdRange b = IdMap::customGroupBlock(g);
                rows.push_back(g == chosen || (!rows.back().empty() && rows.back()[0][0].integer == 1)
                                   ? m_st.read(kBlock, {b.first, b.last})
                                   : Rows());
            }
            return rows;
        };
        f.worked = [this](const std::vector<Rows> &rows) {
            const QStringList aliases = aliasesOf(rows[0]);
            const int chosen = find<TabStrip>(QStringLiteral("TabStrip_ZDYchose"))->selectedIndex();
            QStringList out;
            for (int g = 1; g <= IdMap::kCustomGroups; ++g) {
                QList<int> members;
                for (const auto &r : rows[1])
                    if (r[std::size_t(g)].integer != 0)
                        members << int(r[0].integer);
                const Rows &use = rows[std::size_t(2 * g)];
                const bool inUse = !use.empty() && use[0][0].integer == 1;
                const ValueBlock block = blockOf(rows[std::size_t(2 * g + 1)], IdMap::customGroupBlock(g));
                out << ConditionTexts::zdyListLine(g, aliases[g - 1], inUse, inUse ? members : QList<int>(),
                                                   inUse ? block : ValueBlock());
                if (g == chosen) {
                    for (int k = 0; k <= 5; ++k)
                        out << yes(block.slot(k) > 0);
                    out << yes(inUse);
                }
            }
            return out;
        };
        f.shown = [this] {
            QStringList out;
            const auto *list = find<QListWidget>(QStringLiteral("List_ZDY"));
            const int chosen = find<TabStrip>(QStringLiteral("TabStrip_ZDYchose"))->selectedIndex();
            for (int i = 0; list && i < list->count(); ++i) {
                out << list->item(i)->text();
                if (i + 1 == chosen) {
                    out << ticksOf(find<QListWidget>(QStringLiteral("List_ZDYset")));
                    out << yes(checked(QStringLiteral("Check_Zdy")));
                }
            }
            return out;
        };
        return f;
    }

    if (tab == 23) {
        f.read = [this] { return std::vector<Rows>{m_st.read("SELECT 使用状态,最小值,匹配值 FROM 历史数据过滤")}; };
        f.worked = [](const std::vector<Rows> &rows) {
            const auto &r = rows[0].at(0);
            const auto item = [](qint64 v, int last) { return v >= 1 && v <= last ? QString::number(v) : QString(); };
            return QStringList{yes(r[0].integer == 1), item(r[1].integer, 100), item(r[2].integer, 5)};
        };
        f.shown = [this] {
            return QStringList{yes(checked(QStringLiteral("Check_Historyguolu"))),
                               find<QComboBox>(QStringLiteral("Combo_HistoryGuoLu(0)"))->currentText(),
                               find<QComboBox>(QStringLiteral("Combo_PiPei"))->currentText()};
        };
        return f;
    }

    if (tab == 24) {
        f.read = [this] {
            return std::vector<Rows>{m_st.read(kValue, {IdMap::kWheelTypeId}), m_st.read(kUse, {45})};
        };
        f.worked = [](const std::vector<Rows> &rows) {
            QStringList out;
            for (int type = 3; type <= 7; ++type)
                out << yes(!rows[0].empty() && rows[0][0][0].integer == type);
            return out << yes(!rows[1].empty() && rows[1][0][0].integer == 1);
        };
        f.shown = [this] {
            QStringList out;
            for (int type = 3; type <= 7; ++type)
                out << yes(checked(QStringLiteral("Option_ShuoSuiLeiXing(%1)").arg(type)));
            return out << yes(checked(QStringLiteral("Check_auto")));
        };
        return f;
    }

    if (tab == 25) {
        // The whole condition set, as the summary states it.
        f.read = [this] {
            const QStringList columns = IdMap::numberPropertyColumns();
            std::string flags = "SELECT ";
            for (int i = 0; i < columns.size(); ++i)
                flags += (i ? "," : "") + quoted(columns[i]);
            return std::vector<Rows>{m_st.read("SELECT ID,VALUE FROM 过滤条件 ORDER BY ID"),
                                     m_st.read("SELECT 条件,使用情况 FROM 过滤条件使用情况 ORDER BY 条件"),
                                     m_st.read(flags + " FROM 号码特性 ORDER BY \"INDEX\""),
                                     m_st.read("SELECT 使用状态,最小值,最大值,匹配值 FROM 历史数据过滤"),
                                     m_st.read("SELECT 序号,别名 FROM 自定义别名 ORDER BY 序号")};
        };
        f.worked = [](const std::vector<Rows> &rows) {
            std::map<int, ConditionSnapshot::PropertyFlags> properties;
            for (const auto &r : rows[2]) {
                ConditionSnapshot::PropertyFlags flags;
                for (std::size_t i = 2; i < r.size(); ++i)
                    flags.push_back(r[i].integer != 0);
                properties[int(r[1].integer)] = std::move(flags);
            }
            const auto &h = rows[3].at(0);
            const ConditionSnapshot set(idValues(rows[0]), idValues(rows[1]), std::move(properties),
                                        {int(h[0].integer), int(h[1].integer), int(h[2].integer), int(h[3].integer)});
            const QStringList aliases = aliasesOf(rows[4]);
            return QStringList{ConditionSummary::text(set, aliases)};
        };
        f.shown = [this] { return QStringList{text(QStringLiteral("Text_TiaoJianList"))}; };
        return f;
    }
    return f;
}

inline Floor Session::mainTab(int tab)
{
    if (tab == 2) {
        // The conditions tab shows its condition tab as it stands.
        Floor f = conditionTab(m_window.conditionsPage()->TabStrip_TiaoJian()->selectedIndex());
        f.page = m_window.conditionsPage();
        return f;
    }
    Floor f;
    if (tab == 3) {
        // The bet grid: its count and the rows it holds.
        f.page = m_window.betsPage();
        f.read = [this] { return std::vector<Rows>{m_st.read("SELECT count(*) FROM 日志表")}; };
        f.worked = [](const std::vector<Rows> &rows) { return QStringList{QString::number(rows[0][0][0].integer)}; };
        f.shown = [this] { return QStringList{QString::number(m_window.betsPage()->gridModel().rowCount())}; };
        return f;
    }
    f.page = m_window.historyPage();
    if (!m_window.historyTableViewChosen()) {
        // The number distribution: its table written anew over the window
        // of the latest draws (what showing it does), the model holding the
        // rows written. The floor leaves the rows the visit left.
        const int window = NumberDistribution::windowSize(m_window.historyLatest100Chosen());
        const char *const table = "SELECT * FROM 号码分布 ORDER BY 期号";
        const QString left = QString::number(bareDigest(table));
        f.read = [window] {
            bareRebuild(bareScalar("SELECT max(期号) FROM 历史记录"), window);
            return std::vector<Rows>();
        };
        f.worked = [this, table](const std::vector<Rows> &) {
            QStringList issues;
            for (const auto &r : m_st.read("SELECT 期号 FROM 号码分布 ORDER BY 期号"))
                issues << QString::number(r[0].integer);
            return QStringList{QString::number(bareDigest(table)), issues.join(QLatin1Char(' '))};
        };
        f.shown = [this, left] {
            const auto *model = qobject_cast<const DistributionModel *>(m_window.distributionView()->grid()->model());
            QStringList issues;
            for (int r = 0; model && r < model->rowCount(); ++r)
                issues << QString::number(model->issueAt(r));
            return QStringList{left, issues.join(QLatin1Char(' '))};
        };
        return f;
    }
    // The history grid: the rows it shows, every column.
    QStringList columns;
    for (const QString &c : HistoryStore::columnNames())
        columns << QLatin1Char('"') + c + QLatin1Char('"');
    const std::string sql = "SELECT " + columns.join(QLatin1Char(',')).toStdString() +
                            " FROM 历史记录 ORDER BY 期号 DESC LIMIT ?";
    const HistoryTableModel *model = &m_window.historyPage()->historyModel();
    f.read = [this, sql, model] { return std::vector<Rows>{m_st.read(sql, {model->rowCount()})}; };
    f.worked = [](const std::vector<Rows> &rows) {
        QStringList out;
        for (auto r = rows[0].rbegin(); r != rows[0].rend(); ++r)
            out << QString::number((*r)[0].integer);
        return out;
    };
    f.shown = [model] {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << QString::number(model->issueAt(r));
        return out;
    };
    return f;
}

}  // namespace VisitFloors
