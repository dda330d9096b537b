/*
 * Builds two condition pages and binds each widget to one store field. Each panel's load method
 * refills its widgets through ConditionPanel::load, and each handler passes its write to
 * userChange along with that load method. Handlers hang on activated and clicked, which fire for
 * user actions only, so a refill by load writes nothing back. The history page builds its controls
 * into one sentence of labels and combos, and the wheel page shows one radio button per offered
 * wheel type plus the optimisation box.
 */
#include "conditions/ui/SettingsPanels.h"

#include "conditions/ConditionStore.h"
#include "conditions/ConditionSummary.h"
#include "conditions/IdMap.h"
#include "widgets/Controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using Controls::name;
using Controls::named;
using Controls::place;

namespace {

// The item of a stored value, -1 (nothing chosen) when no item shows it.
int itemOf(const QComboBox *combo, int value) { return combo->findText(QString::number(value)); }

}  // namespace

// --- History match -----------------------------------------------------------

HistoryMatchPanel::HistoryMatchPanel(QWidget *page, AppState &state, MainServices &services)
    : ConditionPanel(state, services, page)
{
    auto *match = named(new QGroupBox(page), QStringLiteral("Frame_historyGuolu"));
    m_use = named(new QCheckBox(QStringLiteral("使用这个条件(如果要使用这个条件来过滤掉历史数据相关的号码，请在前面打上勾)"),
                                match),
                  QStringLiteral("Check_Historyguolu"));
    place(m_use, 240, 300, 7440, 300);
    connect(m_use, &QCheckBox::clicked, this, &HistoryMatchPanel::Check_Historyguolu_Click);
    const struct {
        const char *text;
        double left, width;
    } sentence[] = {{"过滤掉最近：", 240, 1260}, {"期内，", 2520, 720}, {"最大匹配值为", 3300, 1260},
                    {"及以上的号码", 5520, 1440}};
    for (const auto &s : sentence)
        place(new QLabel(QString::fromUtf8(s.text), match), s.left, 900, s.width, 300);
    m_window = named(new QComboBox(match), name(QStringLiteral("Combo_HistoryGuoLu"), 0));
    place(m_window, 1500, 855, 960, 360);
    m_second = named(new QComboBox(match), name(QStringLiteral("Combo_HistoryGuoLu"), 1));
    // Load clears this combo and adds no items, so Combo_HistoryGuoLu_Click(1) finds empty text,
    // toInt fails and nothing is written.
    m_second->setVisible(false);
    m_threshold = named(new QComboBox(match), QStringLiteral("Combo_PiPei"));
    place(m_threshold, 4560, 855, 900, 360);
    // Only the user's choice is stored, never a selection made by code.
    connect(m_window, &QComboBox::activated, this, [this] { Combo_HistoryGuoLu_Click(0); });
    connect(m_second, &QComboBox::activated, this, [this] { Combo_HistoryGuoLu_Click(1); });
    connect(m_threshold, &QComboBox::activated, this, &HistoryMatchPanel::Combo_PiPei_Click);

    auto *note = named(new QLabel(explanationText(), match), QStringLiteral("Label_pipeiShuoming"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(note, 240, 1560, 7395, 3570);
}

void HistoryMatchPanel::loadHistoryGuoLu()
{
    load([&] {
        const HistoryMatchSettings h = store().readHistoryMatch();
        // Clearing before refilling keeps repeated loads from piling up duplicate items.
        m_window->clear();
        m_second->clear();
        m_threshold->clear();
        m_use->setChecked(h.inUse == 1);
        // Threshold items run 1..5 and window items 1..100; a stored window of 150 finds no item,
        // and setCurrentIndex(-1) shows none chosen.
        for (int i = 1; i <= 5; ++i)
            m_threshold->addItem(QString::number(i));
        for (int i = 1; i <= 100; ++i)
            m_window->addItem(QString::number(i));
        // A stored value outside the items shows no choice and stays stored.
        m_window->setCurrentIndex(itemOf(m_window, h.window));
        m_threshold->setCurrentIndex(itemOf(m_threshold, h.threshold));
    });
}

void HistoryMatchPanel::Check_Historyguolu_Click()
{
    const int inUse = m_use->isChecked() ? 1 : 0;
    userChange([inUse](ConditionStore &s) { s.writeHistoryMatchInUse(inUse); }, [this] { loadHistoryGuoLu(); });
}

void HistoryMatchPanel::Combo_HistoryGuoLu_Click(int index)
{
    bool ok = false;
    // The chosen text is parsed back to a number; text that is not a number writes nothing.
    const int value = Combo_HistoryGuoLu(index)->currentText().toInt(&ok);
    if (!ok)
        return;
    userChange([index, value](ConditionStore &s) {
        // Index 0 writes the window; any other index writes the second window.
        index == 0 ? s.writeHistoryMatchWindow(value) : s.writeHistoryMatchSecondWindow(value);
    }, [this] { loadHistoryGuoLu(); });
}

void HistoryMatchPanel::Combo_PiPei_Click()
{
    bool ok = false;
    const int value = m_threshold->currentText().toInt(&ok);
    if (!ok)
        return;
    userChange([value](ConditionStore &s) { s.writeHistoryMatchThreshold(value); }, [this] { loadHistoryGuoLu(); });
}

QString HistoryMatchPanel::explanationText()
{
    return QStringLiteral(
        "关于匹配值的说明：\n"
        "两注号码中相同号码的个数，就是它们的匹配值。\n"
        "匹配值为5：两注号码的5个号码完全相同；\n"
        "匹配值为4：两注号码有4个号码相同；\n"
        "匹配值为3：两注号码有3个号码相同。\n\n"
        "例一：过滤掉最近10期内，最大匹配值为5及以上的号码——去掉与最近10期中任何一期开奖号码完全相同的号码。\n\n"
        "例二：过滤掉最近5期内，最大匹配值为4及以上的号码——去掉与最近5期中任何一期开奖号码有4个或5个号码相同的号码。");
}

// --- Wheel ----------------------------------------------------------------------

WheelPanel::WheelPanel(QWidget *page, AppState &state, MainServices &services)
    : ConditionPanel(state, services, page), m_options(8, nullptr)
{
    auto *frame = named(new QGroupBox(QStringLiteral("缩水设置"), page), QStringLiteral("Frame_Suoshui"));
    auto *group = new QButtonGroup(this);
    // m_options has 8 entries, but only indices 3..7 are filled, and each radio's group id is its
    // type.
    for (int type = 3; type <= 7; ++type) {
        auto *o = named(new QRadioButton(ConditionSummary::wheelCaption(type), frame),
                        name(QStringLiteral("Option_ShuoSuiLeiXing"), type));
        place(o, 360 + (type - 3) * 1500, 480, 1320, 330);
        // This game offers 保三型 to 保五型; six and seven equal five here.
        o->setVisible(type <= 5);
        group->addButton(o, type);
        connect(o, &QRadioButton::clicked, this, [this, type] { Option_ShuoSuiLeiXing_Click(type); });
        m_options[type] = o;
    }
    m_auto = named(new QCheckBox(QStringLiteral("缩水前进行智能优化—自动分析每注号码,提高缩水后大奖命中率"), frame),
                   QStringLiteral("Check_auto"));
    place(m_auto, 360, 1260, 5460, 330);
    connect(m_auto, &QCheckBox::clicked, this, &WheelPanel::Check_auto_Click);
}

void WheelPanel::loadShuoSuiLeiXing()
{
    load([&] {
        ConditionStore s = store();
        // A stored type without an option shows none chosen and stays stored.
        ConditionWidgets::chooseOnly(m_options, s.readValue(IdMap::kWheelTypeId));
        // Condition 45 is the in-use flag behind the optimisation box, and Check_auto_Click writes
        // the same id.
        m_auto->setChecked(s.isInUse(45));
    });
}

void WheelPanel::Option_ShuoSuiLeiXing_Click(int type)
{
    // The type is stored as the wheel value under IdMap::kWheelTypeId, and the page is then loaded
    // again.
    userChange([type](ConditionStore &s) { s.writeValue(IdMap::kWheelTypeId, type); }, [this] { loadShuoSuiLeiXing(); });
}

void WheelPanel::Check_auto_Click()
{
    const int inUse = m_auto->isChecked() ? 1 : 0;
    userChange([inUse](ConditionStore &s) { s.writeUse(45, inUse); }, [this] { loadShuoSuiLeiXing(); });
}
