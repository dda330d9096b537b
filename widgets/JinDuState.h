#pragma once
// The members of the progress control with a stop button and what its surface
// shows, without the surface: the bounds clamp each other, the value is kept
// as assigned and shown clamped, the maximum label follows only when a value
// is set, and the bar refuses a range or value it cannot hold (the members
// keep the clamped values all the same).

#include <QString>

class JinDuState {
public:
    // Members (the control's public properties).
    qint32 minJindu = 0;
    qint32 maxJindu = 0;
    QString tipTxt;
    qint32 ValueJindu = 0;
    bool StopEnabled = false;
    bool Tingzhi = false;

    // The surface: the bar's range and value, and the two number labels.
    struct Surface {
        qint32 barMin = 0;
        qint32 barMax = 100;
        qint32 barValue = 0;
        QString labelJindu = QStringLiteral("0");
        QString labelJinduAll = QStringLiteral("0");
    } surface;

    void setMinJindu(qint32 v);
    void setMaxJindu(qint32 v);
    void setValueJindu(qint32 v);

private:
    // The bar takes a range only while Min stays below Max, and a value only
    // inside its range.
    void barSetMin(qint32 v);
    void barSetMax(qint32 v);
    void barSetValue(qint32 v);
};
