#pragma once
// The two buttons beside the number distribution that change every front pick
// at once: "全 选" makes 01 to 11 drag numbers (bank numbers included) and
// "清 空" removes every front pick. Each stores its change in one transaction,
// repaints the pick buttons and the pick tip, rebuilds the distribution table
// (whose last row mirrors the picks) and confirms with a message. A database
// error is shown and leaves every pick as it was stored.

class ConditionStore;
class MainServices;

class PickShortcuts {
public:
    PickShortcuts(ConditionStore &store, MainServices &services);

    void cmmtb_quanxuan_Click();
    void cmmtb_qingkong_Click();

private:
    // Stores the change and refreshes what shows the picks; false when the
    // change could not be stored (its error is shown).
    template <typename Change>
    bool change(Change &&store);

    ConditionStore &m_store;
    MainServices &m_services;
};
