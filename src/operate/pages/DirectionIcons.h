#pragma once

#include <QIcon>

// The direction button's images: an arrow pointing ahead for forward, back for reverse.
namespace DirectionIcons {

QIcon forward();
QIcon reverse();

} // namespace DirectionIcons
