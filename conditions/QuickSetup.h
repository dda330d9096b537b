#pragma once
// The quick condition setup: the rows of 快速设置, each a numbered condition
// with its allowed values written as bracketed ranges ("[19-40]",
// "[20-39],[41-44]"), read from and written into the condition store.
//
// A row's IDs are cut to its condition's block, so no row reaches into the
// block of another condition. Numbers in a range saturate instead of
// overflowing; a value beyond the row is ignored and a range is cut at its end.

#include "conditions/ConditionStore.h"

#include <QList>
#include <QString>

#include <vector>

class QuickSetup {
public:
    // One row of 快速设置.
    struct Row {
        int number = 0;     // 编号: the row of the window
        int tab = 0;        // 菜单ID: the condition tab that shows the condition
        QString name;       // 条件名称
        int condition = 0;  // 条件编号
        int first = 0;      // ID of value 0
        int last = 0;       // last ID of the row, within the condition's block
    };
    // What the window holds for a row when it is submitted.
    struct Input {
        QString text;
        bool ticked = false;
        // The user changed the text since the row was loaded.
        bool changed = false;
    };
    struct Result {
        bool ok = false;
        // The texts the range boxes show afterwards (normalised, pieces joined by ",").
        QStringList texts;
    };

    explicit QuickSetup(ConditionStore &store);

    // The rows in 编号 order.
    QList<Row> rows() const;
    // The range text of a row from the stored values: runs of allowed values
    // joined by ",", "[1-5],[8]"; "" when nothing is allowed.
    QString getQuickSettingRangeText(const Row &row) const;
    static QString rangeText(const std::vector<int> &values);

    int getTiaoJianShiYong(int condition) const;
    // False (nothing written) when the condition has no row.
    bool setTiaoJianShiYong(int condition, int value);
    // Sets VALUE in the rows firstID..lastID (firstID alone when lastID is below
    // 1); IDs without a row are skipped.
    void markIds(int value, int firstID, int lastID);

    // The text after the window's clean-up: blanks around it, commas and
    // "[]" removed, full-width brackets and dashes made plain, brackets around it.
    static QString normalise(const QString &text);
    // Only "0123456789[]-" may stand in a normalised text.
    static bool legalText(const QString &normalised);
    // The whole number written by the leading digits of a text, a leading "-"
    // ignored, saturated at the largest 32-bit value; 0 without digits.
    static qint64 leadingNumber(const QString &text);
    // The ID ranges a normalised text allows within first..last. An empty
    // piece ("[]", a stray "]") allows nothing.
    static std::vector<IdRange> parse(const QString &normalised, int first, int last);

    // "提交修改": checks every row (one message per faulty row, nothing stored
    // when one is faulty), then writes every changed row in one transaction:
    // its range cleared, then its pieces set. An unchanged row writes nothing.
    // Shows "条件设置完成！" on success and the error's text when the writing
    // fails (the store is then as before).
    Result submit(const QList<Row> &rows, const QList<Input> &inputs);

private:
    ConditionStore &m_store;
};
