/*
 * Runs the number-pick page. A button click asks the condition store to change that number's pick
 * under the mode chosen on the strip. The handler then paints the returned state, refreshes the
 * tip and lets the chart or omission view follow. Select all and clear change the store as a
 * whole, then repaint every button from pickStates. Mouse moves over the button frame, caught by
 * the event filter, also make the views follow.
 */
#include "conditions/ui/PickPanel.h"

#include "conditions/ConditionStore.h"
#include "conditions/IdMap.h"
#include "widgets/Controls.h"
#include "store/Seams.h"
#include "widgets/MainServices.h"
#include "widgets/TabStrip.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>

using Controls::name;
using Controls::named;
using Controls::place;

PickPanel::PickPanel(QWidget *page, AppState &state, MainServices &services)
    : ConditionPanel(state, services, page), m_buttons(IdMap::kFrontPicks.last + 1, nullptr)
{
    auto *front = named(new QWidget(page), QStringLiteral("Frame_QianQu"));
    place(front, 0, 0, 5520, 2925);
    m_front = front;
    // Mouse tracking makes the frame report moves with no button held, which eventFilter turns
    // into a view update.
    front->setMouseTracking(true);
    front->installEventFilter(this);
    for (int n = 1; n <= IdMap::kFrontPicks.last; ++n) {
        // Captions are two-digit, e.g. 7 shows as "07".
        auto *b = named(new QPushButton(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), front),
                        name(QStringLiteral("cmm_C7"), n));
        b->resize(Controls::twipsToPxX(b, 735), Controls::twipsToPxY(b, 615));
        m_buttons[n] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { cmm_C7_Click(n); });
    }

    m_mode = named(new TabStrip(front), QStringLiteral("TabStrip_Qiaqu"));
    m_mode->setCaptions({QStringLiteral("选拖码"), QStringLiteral("选胆码")});
    // Tab 1 is drag numbers and tab 2 is bank numbers; the strip opens on drag without emitting
    // Click.
    m_mode->setSelectedQuietly(1);
    place(m_mode, 120, 1905, 2940, 420);
    connect(m_mode, &TabStrip::Click, this, &PickPanel::TabStrip_Qiaqu_Click);

    auto *all = named(new QPushButton(QStringLiteral("全 选"), front), name(QStringLiteral("cmd_FX"), 0));
    place(all, 3225, 1905, 1050, 420);
    connect(all, &QPushButton::clicked, this, [this] { cmd_FX_Click(0); });
    auto *clear = named(new QPushButton(QStringLiteral("清 空"), front), QStringLiteral("cmm_clsQ"));
    place(clear, 4380, 1905, 1050, 420);
    connect(clear, &QPushButton::clicked, this, &PickPanel::cmm_clsQ_Click);

    m_tip = ConditionWidgets::textBox(page, QStringLiteral("Text_ChoseNumberTip"));
    // The tip's twelve lines fill the box without a scroll bar.
    m_tip->document()->setDocumentMargin(1);
}

void PickPanel::paint(int number, int pickState)
{
    QPushButton *b = m_buttons.value(number);
    if (!b)
        return;
    switch (pickState) {
    case ConditionStore::kNoPick: ConditionWidgets::paintButton(b, 0); break;
    case ConditionStore::kTuoMa: ConditionWidgets::paintButton(b, kTuoMaColour); break;
    case ConditionStore::kDanMa: ConditionWidgets::paintButton(b, kDanMaColour); break;
    default: break;  // a state the buttons do not know leaves the face as it is
    }
}

void PickPanel::cmm_C7_Click(int number)
{
    // Selected tab 2 picks bank numbers; any other value picks drag numbers.
    const PickMode mode = m_mode->selectedIndex() == 2 ? PickMode::Bank : PickMode::Drag;
    ConditionStore s = store();
    int after = -1;
    // If the store refuses the click, every button is repainted from the store, so no button keeps
    // a state that was not stored.
    if (!storeChange([&] { after = s.cmm_C7_Click(number, mode, m_services.windowCaption()); })) {
        refreshPickButtons();
        return;
    }
    paint(number, after);
    showChoseNumberTip();
    Frame_QianQu_selectQianQuItem();
}

bool PickPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_front && event->type() == QEvent::MouseMove)
        Frame_QianQu_selectQianQuItem();
    // The move is not consumed here; the base filter gives the result.
    return ConditionPanel::eventFilter(watched, event);
}

void PickPanel::Frame_QianQu_selectQianQuItem()
{
    if (m_services.Frame_TongjiVisible())
        m_services.selectFirstMSChartItem();
    else
        m_services.selectFirstItemOfYLFX();
}

void PickPanel::TabStrip_Qiaqu_Click()
{
    // The message names the mode just chosen: tab 1 drag numbers, otherwise bank numbers.
    Seams::prompter().message(m_mode->selectedIndex() == 1 ? QStringLiteral("现在点击数字按钮可以把相应的数设为“拖码”。")
                                                           : QStringLiteral("现在点击数字按钮可以把相应的数设为“胆码”。"));
}

// The index is not used.
void PickPanel::cmd_FX_Click(int)
{
    ConditionStore s = store();
    storeChange([&] { s.selectAllQianQu(); });
    refreshPickButtons();
    showChoseNumberTip();
}

void PickPanel::cmm_clsQ_Click()
{
    ConditionStore s = store();
    storeChange([&] { s.clearQianQuPick(); });
    refreshPickButtons();
    showChoseNumberTip();
}

void PickPanel::refreshPickButtons()
{
    ConditionStore s = store();
    std::map<int, int> states;
    // A failed read leaves every button as it was.
    if (!storeChange([&] { states = s.pickStates(); }))
        return;
    for (const auto &[id, value] : states)
        paint(id, value);
}

void PickPanel::showChoseNumberTip()
{
    ConditionStore s = store();
    QString text;
    // The tip keeps its text when the store cannot build a new one.
    if (storeChange([&] { text = s.showChoseNumberTip(); }))
        setChoseNumberTipText(text);
}

void PickPanel::setChoseNumberTipText(const QString &text) { m_tip->setPlainText(text); }
