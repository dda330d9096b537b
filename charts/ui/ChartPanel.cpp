#include "charts/ui/ChartPanel.h"

#include "store/AppState.h"
#include "store/MainServices.h"

ChartPanel::ChartPanel(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("pic_Tuobiao"));
}

void ChartPanel::pic_Tuobiao_Resize() {}

void ChartPanel::loadBallColor() {}

void ChartPanel::buildHaoMaFenBu(qint32 lastIssue, bool showTip)
{
    (void)lastIssue;
    (void)showTip;
}
