#include "omission/ui/OmissionPanel.h"

#include "store/AppState.h"
#include "store/MainServices.h"
#include "widgets/Controls.h"

OmissionPanel::OmissionPanel(AppState &state, MainServices &services, QWidget *chartPanel)
    : QGroupBox(chartPanel), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("frm_YLFXmain"));
    Controls::place(this, 75, 420, 7200, 2700);
}

void OmissionPanel::loadYLFXQiuImg() {}
void OmissionPanel::loadCombo_QSofYLFX() {}
void OmissionPanel::showYLFX() {}
