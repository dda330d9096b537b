#include "widgets/JinDuProgress.h"

#include "widgets/MyJinDuCTL.h"

void JinDuProgress::start(int maximum)
{
    m_c.setTingzhi(false);
    m_c.setMinJindu(0);
    m_c.setMaxJindu(maximum);
    m_c.setValueJindu(0);
    m_c.setStopEnabled(true);
    m_c.show();
    m_c.raise();
}

void JinDuProgress::setValue(int value) { m_c.setValueJindu(value); }
void JinDuProgress::finish() { m_c.hide(); }
void JinDuProgress::setText(const QString &text) { m_c.setTipTxt(text); }
void JinDuProgress::setStopEnabled(bool enabled) { m_c.setStopEnabled(enabled); }
bool JinDuProgress::stopRequested() const { return m_c.Tingzhi(); }
