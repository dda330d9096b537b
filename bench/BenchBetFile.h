#pragma once
// A GBK bet file as the bets page exports one (numbers only, separated by
// spaces, running numbers from 1), for the benchmarks that import it.

#include "bets/BetText.h"
#include "store/Gbk.h"

#include <QFile>

#include <array>
#include <vector>

inline void writeBenchBetFile(const QString &path, qint32 issue, const std::vector<std::array<int, 5>> &bets)
{
    BetExportOptions o;
    o.separator = QStringLiteral(" ");
    QString text;
    int i = 0;
    for (const auto &b : bets)
        BetText::appendExportRow(text, o, ++i, {i, issue, b});
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Gbk::encode(text));
}
