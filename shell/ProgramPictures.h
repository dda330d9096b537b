#pragma once
// The pictures the program shows: the start-up picture of the splash window
// and the banner of the top strip. They are drawn, not shipped as files.

#include <QPixmap>

namespace ProgramPictures {
QPixmap startupPicture();
QPixmap bannerPicture(const QSize &size);
}
