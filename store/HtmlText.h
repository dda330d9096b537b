#pragma once
// The text a browser would show for a page, lines separated by CR LF: no
// script runs, script, style and title are dropped, block elements and table
// rows become line breaks, table cells are separated by one blank, runs of
// blanks collapse, entities are decoded. QtCore only (the fuzz build takes it).

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

class HtmlText {
public:
    static QString toText(const QString &html);

    // The same text read a part of the page at a time, however the page is
    // cut: each line is handed over as it ends (a line holds no CR or LF;
    // the empty lines at the end are handed over too), and what is held
    // between two parts stays a few characters, whatever the page, but for
    // the line under way. shorten, when given, bounds that too: it is handed
    // the line each time it grows past kLongLine characters, and leaves it
    // shorter; the line handed over is then what it left.
    class Reader {
    public:
        static constexpr qsizetype kLongLine = 4096;
        explicit Reader(std::function<void(const QString &line)> line,
                        std::function<void(QString &line)> shorten = {});
        ~Reader();
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;
        void feed(QStringView part);
        // The page is over: what was held is read as the end of the page.
        void finish();

    private:
        struct State;
        std::unique_ptr<State> d;
    };
};
