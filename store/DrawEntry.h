#pragma once
// The typed draw of the history page: which keys the entry boxes take, and the
// check that rewrites the five number boxes in ascending order.

#include <QString>

#include <array>

class DrawEntry {
public:
    // Box 0 the issue, boxes 1..5 the numbers.
    using Boxes = std::array<QString, 6>;

    // Enter, Backspace and the digits pass; every other typed character is discarded.
    static bool acceptsKey(QChar c);
    // What an entry box may hold: digits only, or nothing. Typed keys, pastes
    // and input methods all meet this rule; keys that move or edit (Tab,
    // Delete, the arrows, the editing shortcuts) work as in any form.
    static bool acceptsText(const QString &text);

    // True when the five numbers are 1..11 and distinct and the issue is 1 to
    // 2147483646 (the issue after it must fit too). Rewrites the number boxes in ascending order with
    // the numbers counted; boxes beyond them keep their text, also when the check fails.
    static bool checkInputHistory(Boxes &boxes);

    // The numeric value of a box as the old Val() read it (leading number,
    // decimals allowed); an empty box is 0.
    static double boxValue(const QString &text);
};
