#include "conditions/ui/ZoneDivisionPanel.h"

#include "widgets/Controls.h"

#include <QPlainTextEdit>
#include <QPushButton>

using Controls::name;
using Controls::named;
using Controls::place;

ZoneDivisionPanel::ZoneDivisionPanel(QWidget *page) : QGroupBox(page)
{
    setObjectName(QStringLiteral("Frame_QJnumber"));
    for (int n = 1; n <= 40; ++n) {
        auto *b = named(new QPushButton(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), this),
                        name(QStringLiteral("cmm_QujianHuafen"), n));
        const int k = n <= 6 ? n - 1 : n - 7;
        place(b, 180 + k * 705, n <= 6 ? 600 : 1320, 600, 540);
    }
    auto *text = named(new QPlainTextEdit(page), QStringLiteral("Text_QujianHuafen"));
    text->setReadOnly(true);
    auto *tip = named(new QPlainTextEdit(page), QStringLiteral("Text_FenQuTip"));
    tip->setReadOnly(true);
    m_text = text;
    m_tip = tip;
}

void ZoneDivisionPanel::refreshQuJianText() {}

void ZoneDivisionPanel::setPanelVisible(bool visible)
{
    setVisible(visible);
    m_text->setVisible(visible);
    m_tip->setVisible(visible);
}
