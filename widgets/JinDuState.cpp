/*
 * Mirrors the control's bound and value rules without widgets: the setters clamp against the other
 * bound, then the private bar setters apply only what the bar would accept.
 */
#include "widgets/JinDuState.h"

void JinDuState::barSetMin(qint32 v)
{
    if (v < surface.barMax)
        surface.barMin = v;
}

void JinDuState::barSetMax(qint32 v)
{
    if (v > surface.barMin)
        surface.barMax = v;
}

void JinDuState::barSetValue(qint32 v)
{
    if (v >= surface.barMin && v <= surface.barMax)
        surface.barValue = v;
}

void JinDuState::setMinJindu(qint32 v)
{
    // With max 10, setMinJindu(15) stores 10; the bar keeps its old minimum, because 10 is not
    // below barMax 10.
    const qint32 r = v > maxJindu ? maxJindu : v;
    barSetMin(r);
    minJindu = r;
}

void JinDuState::setMaxJindu(qint32 v)
{
    const qint32 r = minJindu > v ? minJindu : v;
    barSetMax(r);
    maxJindu = r;
}

void JinDuState::setValueJindu(qint32 v)
{
    ValueJindu = v;
    const qint32 c = v < minJindu ? minJindu : (v > maxJindu ? maxJindu : v);
    // The maximum label is brought up to date here, not when the bound is set.
    if (surface.labelJinduAll.trimmed().toLongLong() != maxJindu)
        surface.labelJinduAll = QString::number(maxJindu);
    barSetValue(c);
    surface.labelJindu = QString::number(c);
}
