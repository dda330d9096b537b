/*
 * Holds three panels in one page and shows exactly one of them, the zone panel at first; the
 * accessors hand the panels out to callers.
 */
#include "shell/OtherPage.h"

#include "charts/ui/BallColorFrame.h"
#include "conditions/ui/ZoneDivisionPanel.h"
#include "widgets/Controls.h"

#include <QPlainTextEdit>

OtherPage::OtherPage(AppState &state, MainServices &services, QWidget *parent) : QWidget(parent)
{
    setObjectName(Controls::name(QStringLiteral("Frm_Sub"), 5));
    m_zones = new ZoneDivisionPanel(this, state, services);
    m_balls = new BallColorFrame(state, services, this);
    m_text = Controls::named(new QPlainTextEdit(this), QStringLiteral("Text_TiaojianDY"));
    m_text->setReadOnly(true);
    showPanel(Panel::Zones);
}

// Each call sets all three visibilities, so whichever panel was shown before gets hidden.
void OtherPage::showPanel(Panel panel)
{
    m_zones->setPanelVisible(panel == Panel::Zones);
    m_balls->setVisible(panel == Panel::BallColours);
    m_text->setVisible(panel == Panel::Text);
}
