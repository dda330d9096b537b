/*
 * Adapts ThrottledProgress to MyJinDuCTL: each call forwards to the control, and stopRequested
 * reads its Tingzhi flag.
 */
#include "widgets/JinDuProgress.h"

#include "widgets/Controls.h"
#include "widgets/MyJinDuCTL.h"

void JinDuProgress::open()
{
    // Clears the stop request left by an earlier run before the stop button goes live.
    m_c.setTingzhi(false);
    m_c.setStopEnabled(true);
    m_c.show();
    Controls::raiseIfCovered(m_c);
}

void JinDuProgress::showRange(int maximum)
{
    m_c.setMinJindu(0);
    m_c.setMaxJindu(maximum);
    m_c.setValueJindu(0);
}

void JinDuProgress::showValue(int value) { m_c.setValueJindu(value); }
void JinDuProgress::close() { m_c.hide(); }
void JinDuProgress::showText(const QString &text) { m_c.setTipTxt(text); }
void JinDuProgress::setStopEnabled(bool enabled) { m_c.setStopEnabled(enabled); }
bool JinDuProgress::stopRequested() const { return m_c.Tingzhi(); }
