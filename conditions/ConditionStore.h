#pragma once
// The condition store: the picks, the allowed-value blocks, the single
// settings and the use switches in 过滤条件 and 过滤条件使用情况, the number
// properties, the custom group names and the history-match settings. Every
// page, the pick row and the filter run read and write them through here.
// The store never adds or deletes rows; writers update the delivered rows.
// Every write of several rows is one transaction; failures throw DbError or
// AppError with a text fit to show.

#include "conditions/ConditionSnapshot.h"
#include "conditions/IdMap.h"
#include "conditions/ValueBlock.h"
#include "store/Sql.h"

#include <QSqlDatabase>
#include <QString>

#include <map>

struct AppState;

// Which pair of condition tables a snapshot reads.
enum class ConditionTables {
    Working,   // 过滤条件 and 过滤条件使用情况 (also in condition files)
    Defaults,  // 默认过滤条件 and 默认过滤条件使用情况 (working database only)
};

// What a click on a number button sets: the selected tab of the pick-mode strip.
enum class PickMode { Drag = 1, Bank = 2 };

class ConditionStore {
public:
    // The pick state of a number.
    static constexpr int kNoPick = 0, kTuoMa = 1, kDanMa = 2;
    // At most this many front bank numbers through the number buttons.
    static constexpr int kMaxDanMa = 4;

    explicit ConditionStore(AppState &state, QSqlDatabase db = Sql::mainDb());

    // --- Allowed-value array and blocks -----------------------------------

    // Fills TiaoJianValue from the rows firstID..lastID in ID order, the k-th
    // row (k from 0) into slot firstID Mod 10 + k; other slots keep their
    // contents. A range that would pass slot 199 changes nothing and throws.
    void loadTiaoJianValues(int firstID, int lastID);
    // Sets VALUE in every row firstID..lastID.
    void setTiaoJianValues(int firstID, int lastID, int value);
    // The same rows as a bounded private copy (see ValueBlock).
    ValueBlock valueBlock(int firstID, int lastID) const;
    // The whole condition set of this connection, for a filter run.
    ConditionSnapshot snapshot() const;
    // The same from any database that holds the condition tables (a condition file).
    static ConditionSnapshot readSnapshot(const QSqlDatabase &db, ConditionTables tables = ConditionTables::Working);

    // --- Single rows ----------------------------------------------------

    // VALUE of one row of 过滤条件; throws when the row is missing.
    int readValue(int id) const;
    // Writes VALUE of one existing row; false (nothing stored) when there is none.
    bool writeValue(int id, int value);
    // 使用情况 of a condition, 0 when it has no row.
    int readUse(int condition) const;
    // A filter step works only when 使用情况 is exactly 1, so a box or a
    // line shows a condition in use exactly then (a file from elsewhere may
    // hold other values).
    bool isInUse(int condition) const { return readUse(condition) == 1; }
    // Writes 使用情况 (the pages store 1 or 0); false when the condition has no row.
    bool writeUse(int condition, int value);

    // --- Custom groups ----------------------------------------------------

    // Clears custom group 1..20: its allowed counts, its members and its
    // display name; a group left in use would fail every combination, so its
    // use switch goes off too.
    void clearZDYgroup(int group);
    // 自定义别名.别名 holds at most this many characters.
    static constexpr int kMaxAliasLength = 50;
    // The display name of group n, "" when there is no row n.
    QString getZDYalias(int n) const;
    // Stores the display name of group n; returns n, or -1 when there is no row
    // n. A name longer than the column (kMaxAliasLength) is refused with AppError.
    int setZDYalias(int n, const QString &name);

    // --- Number properties (号码特性) -------------------------------------

    // Yes/no of one number in a class, zone, group or position column; throws
    // for an unknown column or number.
    bool readNumberProperty(int number, const QString &column) const;
    // False (nothing stored) when the number has no row.
    bool writeNumberProperty(int number, const QString &column, bool yes);
    // Flips the flag and returns its new state; throws when the number has no row.
    bool toggleNumberProperty(int number, const QString &column);
    // The numbers whose column holds Yes, ascending.
    QList<int> numbersWith(const QString &column) const;
    // Sets the columns to No for every number (a custom group, the zones).
    void clearNumberProperties(const QStringList &columns);

    // --- History-match settings (历史数据过滤) -----------------------------

    HistoryMatchSettings readHistoryMatch() const;
    void writeHistoryMatchInUse(int value);       // 使用状态
    void writeHistoryMatchWindow(int value);      // 最小值
    void writeHistoryMatchSecondWindow(int value);  // 最大值
    void writeHistoryMatchThreshold(int value);   // 匹配值

    // --- Picks ----------------------------------------------------------

    // Picks of the game's numbers (IDs 1..11) that are 胆码: what the
    // expansion holds in every combination. Front pick rows 12..39 count for
    // nothing (no page shows them).
    int countQianQuDanMa() const;
    // Every row with ID up to 11 becomes 拖码, bank numbers included.
    void selectAllQianQu();
    // Every row with ID below 40 becomes unpicked (ID 40 keeps its value).
    void clearQianQuPick();
    // Every row with ID above 100 and below 200 becomes unpicked.
    void clearHouQuPick();
    // ID -> pick state of every row below 200, from which the buttons are painted.
    std::map<int, int> pickStates() const;
    // The click on number button `number` in the given mode: asks the
    // questions, keeps the bank limit (its message titled caption, or the
    // program's name when that is empty), stores the result, keeps only bank
    // numbers in the back zone once it holds two, counts the combinations
    // again (ZuHeZongShu). Returns the number's stored state afterwards; the
    // page paints the button from it, shows the pick tip and refreshes the
    // statistics or omission view.
    int cmm_C7_Click(int number, PickMode mode, const QString &caption = QString());

    // --- Texts ----------------------------------------------------------

    // The allowed values of a sum-like condition as runs, "[１９-４０]" or
    // "[０-４] , [６-７]"; "" when nothing is allowed or the kind has no block.
    QString getValueRangeText(int kind) const;
    // The display names of the groups 1..20 (index 0 = group 1); "" where a row is missing.
    QStringList zdyAliases() const;
    // The twenty lines of the custom-group list, group 1 first.
    QStringList zdyListLines() const;
    // Counts the picks, stores the combination total in ZuHeZongShu and
    // returns the pick tip, which the number-pick page shows.
    QString showChoseNumberTip();
    // How many 5-number combinations hold all `dan` bank numbers and are
    // completed from the `tuo` drag numbers; 0 with more than five banks.
    static qint64 comboTotal(int tuo, int dan);
    static QString choseNumberTipText(int tuo, int dan, qint64 total);

    // The connection the store works on.
    const QSqlDatabase &db() const { return m_db; }
    AppState &state() const { return m_state; }

private:
    static HistoryMatchSettings readHistoryMatchOf(const QSqlDatabase &db);
    int countPicks(const QString &where) const;
    // The front 拖码, front 胆码 and back 胆码 counted in one query.
    struct PickCounts {
        int frontTuo = 0, frontDan = 0, backDan = 0;
    };
    PickCounts countPicks() const;
    QString showChoseNumberTip(int tuo, int dan);
    QList<int> zdyMembers(int group) const;
    void writeHistoryMatchColumn(const QString &column, int value);

    AppState &m_state;
    QSqlDatabase m_db;
};
