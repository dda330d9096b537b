/*
 * Edits the zone division. The user picks a zone with the radio options; each number button then
 * adds that number to the zone or removes it, and the clear button wipes every zone. Each action
 * builds a ConditionStore on the shared AppState and applies a ZoneDivision operation. It then
 * calls refreshQuJianText, which repaints the buttons and rewrites the division text from what the
 * store now holds. AppErrors are shown as critical messages and do not leave a handler.
 */
#include "conditions/ui/ZoneDivisionPanel.h"

#include "conditions/ConditionStore.h"
#include "conditions/ListLoadingGuard.h"
#include "conditions/ZoneDivision.h"
#include "conditions/ui/ConditionPanel.h"
#include "store/AppState.h"
#include "store/Errors.h"
#include "store/Seams.h"
#include "widgets/Controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using Controls::name;
using Controls::named;
using Controls::place;

namespace {

const char16_t kHelp[] =
    u"区间划分说明：\r\n\r\n"
    u"1.先点击“清空重新划分”清除原来的划分，再选择要设置的区间（区间1～区间4），然后点击号码按钮，"
    u"把号码划入这个区间；再次点击则把它移出。\r\n"
    u"2.每个区间的号码以该区间的颜色显示；同时属于几个区间的号码显示为灰色，不属于任何区间的号码不着色。\r\n"
    u"3.重新划分区间后，请到“区间设置”页重新设置各区间允许开出的个数，并重新勾选各区间的使用框。\r\n"
    u"4.历史数据中各区间的开出个数会在下次打开“历史开奖数据”页时按新的划分重新计算。";

// The panel paints the button face for "no zone".
void paint(QPushButton *b, int rgb) { ConditionWidgets::paintButton(b, rgb == ZoneDivision::kButtonFace ? 0 : unsigned(rgb)); }

}  // namespace

ZoneDivisionPanel::ZoneDivisionPanel(QWidget *page, AppState &state, MainServices &services)
    : QGroupBox(page), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("Frame_QJnumber"));
    // Slot 0 stays null, so zones index the vector directly as 1..4.
    m_options.resize(5);
    auto *zones = new QButtonGroup(this);
    for (int k = 1; k <= 4; ++k) {
        auto *o = named(new QRadioButton(QStringLiteral("区间%1").arg(k), this), name(QStringLiteral("Option_QujianDingyi"), k));
        QPalette p = o->palette();
        // Each option's caption is drawn in its zone's colour from ZoneDivision::kZoneColour.
        p.setColor(QPalette::WindowText, QColor::fromRgb(QRgb(ZoneDivision::kZoneColour[size_t(k)])));
        o->setPalette(p);
        place(o, 180 + (k - 1) * 1050, 260, 1000, 320);
        zones->addButton(o, k);
        m_options[k] = o;
    }
    // Zone 1 starts chosen, matching the fallback in chosenZone.
    m_options[1]->setChecked(true);

    m_numbers = ConditionWidgets::numberButtons(this, QStringLiteral("cmm_QujianHuafen"), 180, 705, 720, 1320, 600, 540);
    // Only this game's numbers have a row to change.
    for (int n = 1; n <= IdMap::kGameNumbers; ++n)
        connect(m_numbers[n], &QPushButton::clicked, this, [this, n] { cmm_QujianHuafen_Click(n); });
    m_clear = named(new QPushButton(QStringLiteral("清空重新划分"), this), QStringLiteral("cmm_CLSQujianHuafen"));
    place(m_clear, 180, 2130, 1920, 540);
    connect(m_clear, &QPushButton::clicked, this, &ZoneDivisionPanel::cmm_CLSQujianHuafen_Click);

    // Both text boxes are parented to the page, not the frame, which is why setPanelVisible
    // switches them along with the frame.
    m_text = ConditionWidgets::textBox(page, QStringLiteral("Text_QujianHuafen"));
    m_tip = ConditionWidgets::textBox(page, QStringLiteral("Text_FenQuTip"));
    m_tip->setPlainText(QString::fromUtf16(kHelp));
}

int ZoneDivisionPanel::chosenZone() const
{
    for (int k = 1; k <= 4; ++k)
        if (m_options[k]->isChecked())
            return k;
    // Reached only when no option is checked.
    return 1;
}

void ZoneDivisionPanel::refreshQuJianText()
{
    try {
        ConditionStore store(m_state);
        const ZoneDivision::View v = ZoneDivision(store).refreshQuJianText();
        for (int n = 1; n <= IdMap::kGameNumbers; ++n)
            paint(m_numbers[n], v.colours[size_t(n)]);
        m_text->setPlainText(v.text);
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
}

void ZoneDivisionPanel::cmm_QujianHuafen_Click(int number)
{
    try {
        ConditionStore store(m_state);
        // The zone is read at click time; after a failed toggle the repaint below still shows what
        // the store holds.
        ZoneDivision(store).toggle(chosenZone(), number);
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
    refreshQuJianText();
}

void ZoneDivisionPanel::cmm_CLSQujianHuafen_Click()
{
    // The buttons are repainted from the store below, whichever way it ends.
    try {
        ConditionStore store(m_state);
        ZoneDivision(store).clearDivision();
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        // On failure the in-use boxes are left as they are, and only the buttons and text are
        // redrawn.
        refreshQuJianText();
        return;
    }
    // The zone conditions are off in the store; their boxes show it, whether
    // their page has been shown yet or not.
    {
        // The boxes sit on another page, so they are found by name from the top window; the guard
        // marks these unticks as loading.
        ListLoadingGuard guard(m_state);
        for (int k = 16; k <= 19; ++k)
            if (auto *box = window()->findChild<QCheckBox *>(name(QStringLiteral("Check_useTiaojiao"), k)))
                box->setChecked(false);
    }
    refreshQuJianText();
    // The confirmation comes after the repaint, so the buttons already show the cleared division.
    Seams::prompter().message(ZoneDivision::clearedMessage());
}

void ZoneDivisionPanel::setPanelVisible(bool visible)
{
    setVisible(visible);
    m_text->setVisible(visible);
    m_tip->setVisible(visible);
}
