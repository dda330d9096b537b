#pragma once
// The twenty custom number groups as their page edits them: members, allowed
// counts, the in-use switch, the display name, clearing, and the common
// groups ("常用分组") that fill a group in one step from a fixed rule or from
// the latest draws. Everything is stored at once; the page shows what the
// operations return.

#include "conditions/ConditionStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class CustomGroups {
public:
    // The count list offers the counts 0 to 5 (a draw holds five numbers).
    static constexpr int kCountItems = 6;

    // What the group's page shows.
    struct PageState {
        int group = 0;
        std::array<bool, IdMap::kGameNumbers + 1> members{};  // index = number 1..11
        std::array<bool, kCountItems> counts{};               // index = count 0..5
        bool inUse = false;  // the stored switch, after the load
        bool hasMembers() const;
        bool hasCounts() const;
        // The count list is usable while the group has a member; the in-use
        // box while it also has an allowed count.
        bool countListEnabled() const { return hasMembers(); }
        bool useBoxEnabled() const { return hasMembers() && hasCounts(); }
    };

    // The outcome of a common group chosen in the combo.
    struct Preset {
        bool recognised = false;  // the caption names a rule
        QList<int> members;       // ascending, 1..11
        QString message;          // why it cannot be built ("" when it can)
    };

    explicit CustomGroups(ConditionStore &store);

    // Reads the group's page. A group without members or without an allowed
    // count cannot filter, so loading its page switches it off.
    PageState loadZDYgroup(int group);
    // The state without switching anything.
    PageState pageState(int group) const;

    // A number button: flips its membership. Taking out the last member
    // clears every allowed count and switches the group off.
    PageState toggleMember(int group, int number);
    // A count item ticked or unticked: the first allowed count switches the
    // group on, taking out the last one switches it off.
    PageState storeCountChoice(int group, int count, bool ticked);
    // The in-use box.
    void setInUse(int group, bool on);

    // "清空当前组" and "清空全部自定义组" (the latter in one transaction).
    void clearGroup(int group);
    void clearAllGroups();

    // Renames the group; "" leaves it as it is. Throws AppError (with the
    // message to show) for a name that is too long.
    void rename(int group, const QString &name);

    // The 42 items of the common-group list; upcoming is the coming issue,
    // written in front of the six captions built from the latest draws.
    static QStringList commonGroupItems(qint32 upcoming);
    // The text of the combo when nothing is chosen.
    static QString comboPlaceholder();
    // What the caption stands for, from the draws stored now.
    Preset commonGroup(const QString &caption) const;
    // Applies a recognised preset that could be built: the group holds
    // exactly its members and takes the caption as its name. One transaction.
    void applyCommonGroup(int group, const QString &caption, const QList<int> &members);

    enum class ComboOutcome {
        Separator,  // a "-------" line: the combo shows its placeholder again
        NotAGroup,  // a text no rule knows: nothing happens
        NotBuilt,   // its draws are missing: the message was shown, nothing changed
        Applied,    // the group holds the preset and is named after it
    };
    // A common group chosen (or typed) for the group.
    ComboOutcome ComboZDYcyfz_Click(int group, const QString &text);

private:
    // The numbers of the latest draw (first) and the one before it, as stored.
    QList<QList<int>> latestDraws(int count) const;

    ConditionStore &m_store;
};
