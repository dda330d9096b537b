/*
 * The two shortcut buttons that pick every front number or clear all picks. Both run through
 * change, which stores the change, shows any AppError, and refreshes the buttons, the tip and the
 * number distribution.
 */
#include "conditions/PickShortcuts.h"

#include "conditions/ConditionStore.h"
#include "store/IssueQueries.h"
#include "store/MainServices.h"
#include "store/Seams.h"

PickShortcuts::PickShortcuts(ConditionStore &store, MainServices &services) : m_store(store), m_services(services) {}

template <typename Change>
bool PickShortcuts::change(Change &&store)
{
    // True only when the change and the follow-up refresh both succeed. After a failed change, a
    // later refresh error is not shown, so only the first error reaches the user.
    bool stored = true;
    try {
        store();
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        stored = false;
    }
    // The buttons and the tip show the store, whether the change went in or not.
    m_services.refreshPickButtons();
    try {
        m_store.showChoseNumberTip();
        if (stored)
            m_services.buildHaoMaFenBu(IssueQueries().getMaxQiHao(), false);
    } catch (const AppError &e) {
        if (stored)
            Seams::prompter().message(e.text(), PromptIcon::Critical);
        stored = false;
    }
    return stored;
}

void PickShortcuts::cmmtb_quanxuan_Click()
{
    // The completion message appears only when change returned true.
    if (change([this] { m_store.selectAllQianQu(); }))
        Seams::prompter().message(QStringLiteral("完成，所有号码都已选取为拖码！"), PromptIcon::Information);
}

void PickShortcuts::cmmtb_qingkong_Click()
{
    if (change([this] { m_store.clearQianQuPick(); }))
        Seams::prompter().message(QStringLiteral("完成，已清空所有号码的选取！"), PromptIcon::Information);
}
