#pragma once
// What a filter run or the bet workflow tells the windows about the bet list,
// heard by a test's services as the bets page and the main window hear it:
// the grid refreshed with the row count when one is told, and the user
// switch off while the list is being rewritten.

#include <QObject>

#include <optional>

template <class Run, class Services>
void followBetList(Run &run, Services &services)
{
    QObject::connect(&run, &Run::betListChanged, [&services](std::optional<int> rows) {
        if (rows)
            services.refreshGridOfRows(*rows);
        else
            services.refreshGrid_RZ();
    });
    QObject::connect(&run, &Run::betListWriting, [&services](bool writing) { services.setUserSwitchEnabled(!writing); });
}
