#pragma once
// The regional games of 彩票类型 as the lottery-type window offers them, and
// the choice of the game in use: exactly one row carries 使用 = 1.

#include <QList>
#include <QString>

class LotteryTypes {
public:
    // Options of the window: 序号 0..29.
    static constexpr int kOptionCount = 30;

    struct Type {
        int index;  // 序号, the option that shows the game
        QString name;
    };
    // The games in 序号 order; a row whose 序号 has no option is left out.
    static QList<Type> readTypes();
    // Makes game index the one in use, in one transaction: a game that is not
    // in the table changes nothing and is an error.
    static void setTypeInUse(int index);
};
