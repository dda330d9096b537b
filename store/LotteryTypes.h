#pragma once
// The lottery types of 彩票类型: which regional game the history belongs to.
// Exactly one row is in use; its name picks the results page of the download.

#include <QList>
#include <QString>

struct LotteryType {
    int index = 0;  // 序号, the option that shows the row
    QString name;
    bool inUse = false;
};

class LotteryTypes {
public:
    // The rows in 序号 order.
    static QList<LotteryType> loadCaiPiaoLeiXing();
    // Makes the type of index the one in use, in one transaction; an index
    // without a row changes nothing and throws DbError.
    static void OptionSSC_Click(int index);
    // 名称 of the type in use; "" when none is.
    static QString getCaiPiaoLeiXingName();
};
