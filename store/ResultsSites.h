#pragma once
// Every outside results address the download reads, in one place: one page
// of the latest 100 draws per province, the chart page of the results site and
// the day pages.

#include <QString>

class ResultsSites {
public:
    // The query of every province page: the latest 100 draws.
    static QString provinceQuery() { return QStringLiteral("?op=dcjb&num=100"); }

    // The province page for a lottery name: the province words are tested in a
    // fixed order, each match replacing the page of an earlier one; "" when the
    // name holds none of them.
    static QString pageForName(const QString &lotteryName);

    // The chart page of the results site ("/chart.asp?siteid=2").
    static QString chartPageURL();
    // A day page of the other results site ("/syxw/syxwlssj/" + name + ".html").
    static QString dayPageURL(const QString &pageName);
};
