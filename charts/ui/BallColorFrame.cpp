#include "charts/ui/BallColorFrame.h"

BallColorFrame::BallColorFrame(QWidget *page) : QGroupBox(page) { setObjectName(QStringLiteral("frame_BallColor")); }
