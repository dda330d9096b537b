#pragma once
// What a results page holds, read from its bytes a slice at a time: each
// slice decoded (PageDecoder), turned into text lines (HtmlText) and its
// lines read by the results-line rule (DrawLineRule), so that the page's
// text is never held whole, nor a line of it however long, and a stop is
// read between two slices. It touches nothing but what it is given: it runs
// beside the window. QtCore only.

#include "store/DrawLineRule.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

struct ResultsPageReading {
    bool hasMark = false;  // the page's text holds "11选5"
    QList<Draw> draws;     // the draws of its lines, in the page's order
};

// The page's draws; nothing when stopped said true. stopped is asked before
// each slice and at the end, with the bytes of the page read so far;
// sliceBytes: the bytes read between two questions.
std::optional<ResultsPageReading> readResultsPage(const QByteArray &body, const QByteArray &contentType,
                                                  const std::function<bool(qsizetype read)> &stopped,
                                                  qsizetype sliceBytes = 64 * 1024);
