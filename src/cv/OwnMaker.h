#pragma once

#include <QtGlobal>

// The maker id our own decoders report in CV 8; the burst write only talks to those.
inline constexpr quint8 OwnMakerId = 13;
