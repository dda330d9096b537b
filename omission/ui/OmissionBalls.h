#pragma once
// The ball pictures of the omission page: the purple set, the number printed
// on each ball.

#include <QPixmap>

namespace OmissionBalls {

QPixmap picture(int number);

}  // namespace OmissionBalls
