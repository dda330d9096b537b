#pragma once
// The three commands on the whole condition set: the menu items
// "导出过滤条件...", "导入过滤条件..." and "全部还原为默认值" of "2.过滤条件(&T)",
// also reached from the quick setup window through the action codes 1 to 3.
// The file work is ConditionSetFiles'; these add what the pages show afterwards.

#include "conditions/ConditionSetFiles.h"

class ConditionSetCommands {
public:
    explicit ConditionSetCommands(AppState &state, MainServices &services = noServices());

    // Export; nothing is refreshed.
    void daocu_Click();
    // Import, then the pick buttons and the number-pick page show the store
    // (also when the dialog was cancelled).
    void daoru_Click();
    // Restore of the defaults, then no number is picked.
    void huanyuan_Click();

private:
    AppState &m_state;
    MainServices &m_services;
    ConditionSetFiles m_files;
};
