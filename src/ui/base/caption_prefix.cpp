// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/caption_prefix.h"

#include "frame/app_environment.h"

namespace tidora::ui {

QString CaptionLeftPart() {
    const frame::TwAppEnvironment* env = frame::AppEnvironment();
    // With no environment the fixed name is used; otherwise the parameter string is converted with
    // fromStdString, which reads it as UTF-8.
    return env ? QString::fromStdString(env->Params().CaptionLeftPart) : QStringLiteral("Tidora");
}

}  // namespace tidora::ui
