#pragma once
// The regional games of 彩票类型: which one the draw history belongs to.
// Exactly one row is in use; its name picks the results page of the download.

#include <QList>
#include <QString>

class LotteryTypes {
public:
    // The options that show the games: 序号 0..29.
    static constexpr int kOptionCount = 30;

    struct Type {
        int index = 0;  // 序号, the option that shows the game
        QString name;
        bool inUse = false;
    };
    // The games in 序号 order; a row whose 序号 has no option is left out.
    static QList<Type> readTypes();
    // Makes game index the one in use, in one transaction: a game that is not
    // in the table changes nothing and throws DbError.
    static void setTypeInUse(int index);
    // 名称 of the game in use; "" when none is.
    static QString getCaiPiaoLeiXingName();
};
