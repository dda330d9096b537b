#pragma once
// The four zones "区间1" to "区间4" of the numbers 01 to 11: membership in the
// 区间 columns of 号码特性, the zone lines and button colours of the
// zone-division panel, and the two edits (one number in one zone, clearing the
// whole division). The history's zone counts are not touched here: every edit
// marks them stale (HistoryReloadPending) and the history tab recounts them.

#include "conditions/ConditionStore.h"

#include <QString>

#include <array>

class ZoneDivision {
public:
    // Button colours as RGB values; kButtonFace stands for the system colour.
    static constexpr int kButtonFace = -1;
    static constexpr int kSeveralZones = 0xC0C0C0;
    // The text colour of zone k's option and the colour of its members (index 1..4).
    static constexpr std::array<int, 5> kZoneColour = {kButtonFace, 0xFF8080, 0x8080FF, 0x00C000, 0xC0C000};

    // What the panel shows: the four lines and the colour of each number button.
    struct View {
        QString text;
        std::array<int, IdMap::kGameNumbers + 1> colours{};  // index = number 1..11
    };

    explicit ZoneDivision(ConditionStore &store);

    // The line of zone k (1..4), " 区间1：　" followed by its members in full-width
    // digits, each with two blanks, or by "无号码"; "" for any other k. Members
    // still in the button face take the zone's colour, the others turn grey.
    QString showQuJianHuaFen(int k, std::array<int, IdMap::kGameNumbers + 1> &colours) const;
    // All four lines separated by an empty line, and the colours from the button face up.
    View refreshQuJianText() const;

    // Flips the membership of number n in zone k; the zone counts are stale.
    bool toggle(int zone, int number);
    // "清空重新划分": no number is in any zone and the four zone conditions are
    // switched off (written directly, whether their page was ever shown or
    // not); one transaction. The zone counts are stale.
    void clearDivision();
    // The message shown after the division was cleared.
    static QString clearedMessage();

private:
    ConditionStore &m_store;
};
