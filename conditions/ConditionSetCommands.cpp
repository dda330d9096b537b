#include "conditions/ConditionSetCommands.h"

#include "conditions/ConditionStore.h"
#include "store/Seams.h"

ConditionSetCommands::ConditionSetCommands(AppState &state, MainServices &services)
    : m_state(state), m_services(services), m_files(state, services)
{
}

void ConditionSetCommands::daocu_Click() { m_files.exportTiaoJian(); }

void ConditionSetCommands::daoru_Click()
{
    m_files.importTiaoJian();
    m_services.refreshPickButtons();
    m_services.selectTopTab(2);
    m_services.selectConditionTab(1);
}

void ConditionSetCommands::huanyuan_Click()
{
    // A restore that failed changed nothing; the picks stay with it.
    if (!m_files.restoreTiaoJian())
        return;
    try {
        ConditionStore store(m_state, m_services);
        store.clearHouQuPick();
        store.clearQianQuPick();
    } catch (const AppError &e) {
        Seams::prompter().message(e.text());
    }
    m_services.refreshPickButtons();
    // The tab switch of the restore counted the picks before they were cleared.
    m_services.showChoseNumberTip();
}
