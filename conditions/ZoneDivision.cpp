/*
 * Reads and edits zone membership through the condition store and builds the zone panel's text and
 * colours. refreshQuJianText starts every button at the button face, then calls showQuJianHuaFen
 * for zones 1 to 4 in order; each call adds a line and colours that zone's members.
 */
#include "conditions/ZoneDivision.h"

#include "conditions/ConditionTexts.h"
#include "store/AppState.h"
#include "store/Sql.h"

ZoneDivision::ZoneDivision(ConditionStore &store) : m_store(store) {}

QString ZoneDivision::showQuJianHuaFen(int k, std::array<int, IdMap::kGameNumbers + 1> &colours) const
{
    if (k < 1 || k > IdMap::kZones)
        return QString();
    const QList<int> members = m_store.numbersWith(IdMap::zoneColumn(k));
    for (int n : members) {
        // A member outside 1..kGameNumbers is still listed in the line but colours nothing.
        if (n >= 1 && n <= IdMap::kGameNumbers) {
            int &c = colours[size_t(n)];
            // A number in zones 1 and 2 first takes 0xFF8080, then turns 0xC0C0C0.
            c = c == kButtonFace ? kZoneColour[size_t(k)] : kSeveralZones;
        }
    }
    return ConditionTexts::quJianLine(k, members);
}

ZoneDivision::View ZoneDivision::refreshQuJianText() const
{
    View v;
    v.colours.fill(kButtonFace);
    QStringList lines;
    for (int k = 1; k <= IdMap::kZones; ++k)
        lines << showQuJianHuaFen(k, v.colours);
    v.text = lines.join(QStringLiteral("\r\n\r\n"));
    return v;
}

bool ZoneDivision::toggle(int zone, int number)
{
    const bool yes = m_store.toggleNumberProperty(number, IdMap::zoneColumn(zone));
    m_store.state().HistoryReloadPending = true;
    return yes;
}

void ZoneDivision::clearDivision()
{
    // The HistoryReloadPending flag is set only after the commit.
    Transaction tx(m_store.db());
    QStringList columns;
    for (int k = 1; k <= IdMap::kZones; ++k)
        columns << IdMap::zoneColumn(k);
    m_store.clearNumberProperties(columns);
    for (int k = 1; k <= IdMap::kZones; ++k)
        m_store.writeUse(IdMap::zoneCondition(k), 0);
    tx.commit();
    m_store.state().HistoryReloadPending = true;
}

QString ZoneDivision::clearedMessage()
{
    return QStringLiteral("请注意，重新划分区间后需要重新设置“区间过滤”的过滤条件。");
}
