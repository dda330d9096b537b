#pragma once
// The text a browser would show for a page, lines separated by CR LF: no
// script runs, script, style and title are dropped, block elements and table
// rows become line breaks, table cells are separated by one blank, runs of
// blanks collapse, entities are decoded. QtCore only (the fuzz build takes it).

#include <QString>

class HtmlText {
public:
    static QString toText(const QString &html);
    // Decodes the character references of a text ("&amp;", "&#20013;", "&#x4E2D;").
    static QString decodeEntities(const QString &text);
};
