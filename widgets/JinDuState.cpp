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

QVariantMap JinDuState::writeProperties() const
{
    QVariantMap bag;
    if (Enabled)
        bag.insert(QStringLiteral("Enabled"), Enabled);
    if (minJindu != 0)
        bag.insert(QStringLiteral("minJindu"), minJindu);
    if (maxJindu != 0)
        bag.insert(QStringLiteral("maxJindu"), maxJindu);
    if (!tipTxt.isEmpty())
        bag.insert(QStringLiteral("tipTxt"), tipTxt);
    if (ValueJindu != 0)
        bag.insert(QStringLiteral("ValueJindu"), ValueJindu);
    if (StopEnabled)
        bag.insert(QStringLiteral("StopEnabled"), StopEnabled);
    if (Tingzhi)
        bag.insert(QStringLiteral("Tingzhi"), Tingzhi);
    return bag;
}

void JinDuState::readProperties(const QVariantMap &bag)
{
    Enabled = bag.value(QStringLiteral("Enabled"), false).toBool();
    minJindu = bag.value(QStringLiteral("minJindu"), 0).toInt();
    maxJindu = bag.value(QStringLiteral("maxJindu"), 0).toInt();
    tipTxt = bag.value(QStringLiteral("tipTxt"), QString()).toString();
    ValueJindu = bag.value(QStringLiteral("ValueJindu"), 0).toInt();
    StopEnabled = bag.value(QStringLiteral("StopEnabled"), false).toBool();
    Tingzhi = bag.value(QStringLiteral("Tingzhi"), false).toBool();
}
