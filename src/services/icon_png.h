// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include "platform/icon_image.h"

namespace tidora::services {

// Icons are kept at this size.
inline constexpr int kProgramIconSize = 32;

// The icon as a 32 x 32 PNG picture with its transparency; empty when it cannot be converted.
QByteArray IconToPng(const platform::IconImage& icon);
// The program's own icon for a program without one of its own (a plain window), as PNG.
const QByteArray& DefaultProgramIconPng();

}  // namespace tidora::services
